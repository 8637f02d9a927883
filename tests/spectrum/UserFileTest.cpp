/*
 * Checks how files the user names are read. readUserFile reads only regular files, following
 * symbolic links, up to a byte bound. It tells missing, unreadable, oversized and non-regular
 * paths apart, and it reads a name that is not valid UTF-8 by its raw bytes. readUserImage returns
 * a picture only when the contents decode, whatever the extension, and this includes 6912-byte
 * .scr screen dumps. Each test builds its files in a QTemporaryDir, which is removed when the test
 * ends.
 */
#include "spectrum/UserFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using spectrum::readUserFile;
using spectrum::UserFile;

namespace {

// If the open fails, ASSERT_TRUE returns only from this helper, not from the test. The file is
// flushed and closed when f goes out of scope.
void write(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

TEST(UserFiles, OnlyRegularFilesWithinTheBoundAreRead) {
    QTemporaryDir dir;
    const QString small = dir.filePath("small.tap");
    write(small, QByteArray(100, 'x'));
    const QString big = dir.filePath("big.tap");
    write(big, QByteArray(101, 'x'));
    const QString fifo = dir.filePath("fifo.pok");
    // A FIFO with no writer would block an ordinary open for reading, so readUserFile must report
    // it as NotRegular without waiting.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString toZero = dir.filePath("zero.pok");
    // Following this link reaches a character device that never ends, so it counts as not regular
    // instead of being read up to the bound.
    ASSERT_TRUE(QFile::link("/dev/zero", toZero));
    const QString toSmall = dir.filePath("link.tap");
    ASSERT_TRUE(QFile::link(small, toSmall));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.tap"));

    struct Case {
        QString path;
        UserFile::Status status;
    };
    // The bound of 100 is inclusive: the 100-byte file is Ok and the 101-byte one is TooLarge. An
    // empty path counts as Missing.
    const Case cases[] = {
        {small, UserFile::Status::Ok},
        {toSmall, UserFile::Status::Ok},
        {big, UserFile::Status::TooLarge},
        {fifo, UserFile::Status::NotRegular}, // must not wait for a writer
        {toZero, UserFile::Status::NotRegular},
        {dir.filePath("folder.tap"), UserFile::Status::NotRegular},
        {dir.filePath("gone.tap"), UserFile::Status::Missing},
        {QString(), UserFile::Status::Missing},
    };
    for (const Case& c : cases) {
        const UserFile f = readUserFile(c.path, 100);
        EXPECT_EQ(f.status, c.status) << c.path.toStdString();
        // On any status other than Ok the data is empty, never a partial read.
        EXPECT_EQ(f.data.size(), c.status == UserFile::Status::Ok ? 100 : 0)
            << c.path.toStdString();
    }
    EXPECT_TRUE(spectrum::isRegularFile(toSmall));
    EXPECT_FALSE(spectrum::isRegularFile(fifo));
}

TEST(UserFiles, AnUnreadableFileAndNamesThatAreNotText) {
    QTemporaryDir dir;
    const QString locked = dir.filePath("locked.tap");
    write(locked, "data");
    ::chmod(QFile::encodeName(locked).constData(), 0);
    if (::geteuid() != 0) // root reads every file
        EXPECT_EQ(readUserFile(locked).status, UserFile::Status::Unreadable);

    // The UTF-8 form of é is accepted, and the lone Latin-1 byte for the same letter is not.
    EXPECT_TRUE(spectrum::isRepresentable("Caf\xc3\xa9 (1986).tap"));
    EXPECT_FALSE(spectrum::isRepresentable("Caf\xe9 (1986).tap"));
    // A Latin-1 name is still read by its bytes.
    const QByteArray latin1 = QFile::encodeName(dir.path()) + "/Caf\xe9.pok";
    {
        // The file is created through fopen, so the name's raw bytes reach the file system
        // unchanged.
        FILE* f = std::fopen(latin1.constData(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("Y\n", f);
        std::fclose(f);
    }
    const UserFile f = readUserFile(latin1);
    EXPECT_EQ(f.status, UserFile::Status::Ok);
    EXPECT_EQ(f.data, QByteArray("Y\n"));
}

TEST(UserFiles, PicturesAreReadOnlyWhenTheyDecode) {
    QTemporaryDir dir;
    const QString png = dir.filePath("shot.png");
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(png));
    const QString junk = dir.filePath("junk.png");
    write(junk, QByteArray(500, 'j'));
    // A PNG under a .gif name still decodes, so the format is taken from the contents, not from
    // the extension.
    const QString renamed = dir.filePath("really-a-png.gif");
    ASSERT_TRUE(QFile::copy(png, renamed));
    const QString screen = dir.filePath("screen.scr");
    // 6912 zero bytes is the full size of a screen dump, which decodes by its .scr name into a 256
    // by 192 picture.
    write(screen, QByteArray(6912, '\0'));
    const QString fifo = dir.filePath("fifo.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    struct Case {
        QString path;
        QSize size;
        UserFile::Status status;
    };
    const Case cases[] = {
        {png, {8, 4}, UserFile::Status::Ok},
        {renamed, {8, 4}, UserFile::Status::Ok},
        {screen, {256, 192}, UserFile::Status::Ok},
        {junk, {}, UserFile::Status::NotAPicture},
        {fifo, {}, UserFile::Status::NotRegular},
        {dir.filePath("gone.png"), {}, UserFile::Status::Missing},
    };
    for (const Case& c : cases) {
        // status starts as Ok, so the Ok cases only show that no other status was stored.
        UserFile::Status status = UserFile::Status::Ok;
        const QImage image = spectrum::readUserImage(c.path, &status);
        EXPECT_EQ(status, c.status) << c.path.toStdString();
        // A null image is compared as an invalid QSize, which matches the {} size of the failing
        // cases.
        EXPECT_EQ(image.isNull() ? QSize() : image.size(), c.size) << c.path.toStdString();
    }
}

} // namespace
