/*
 * Checks files::writeOwnFile, readOwnFile, removeIfNotRegular and NewFile against whatever already
 * sits at a path. A table of makers puts nothing there, or a link to a file elsewhere, a dangling
 * link, a link to a folder, a FIFO or a bound Unix socket. The tests then require that writing
 * leaves one regular file with the program's contents and mode, that a link's target stays
 * untouched, and that reading accepts only a regular file within its size bound. Type and mode
 * come from lstat, so a link is judged as itself.
 */
#include "files/OwnFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The POSIX calls below need the path as local 8-bit bytes.
QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

// A failed ASSERT here returns only from this helper, not from the calling test.
void put(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(data), data.size());
}

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// lstat reports a link as S_IFLNK instead of its target's type; 0 means nothing is at the path,
// which the removal test relies on.
mode_t typeOf(const QString& path) {
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// 07777 keeps the permission bits together with setuid, setgid and sticky.
mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// What may hold a file's name before the program writes it.
struct InPlace {
    const char* what;
    std::function<void(const QString& path, const QString& victim)> make;
};

// Each maker gets the path to fill and the victim, a file kept in a separate temporary folder.
const InPlace kInPlace[] = {
    {"nothing", [](const QString&, const QString&) {}},
    {"a link to someone else's file",
     [](const QString& path, const QString& victim) { ASSERT_TRUE(QFile::link(victim, path)); }},
    {"a link that leads nowhere",
     [](const QString& path, const QString&) {
         ASSERT_EQ(::symlink("/nonexistent/file", native(path).constData()), 0);
     }},
    {"a link to a folder",
     [](const QString& path, const QString& victim) {
         ASSERT_TRUE(QFile::link(QFileInfo(victim).absolutePath(), path));
     }},
    {"a FIFO", [](const QString& path,
                  const QString&) { ASSERT_EQ(::mkfifo(native(path).constData(), 0644), 0); }},
    {"a socket",
     [](const QString& path, const QString&) {
         // bind creates the socket file at the path, and it stays after the descriptor is closed;
         // the size check keeps at least one zero byte of the zeroed sun_path as terminator.
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         const QByteArray name = native(path);
         ASSERT_LT(size_t(name.size()), sizeof address.sun_path);
         std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
         ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(fd);
     }},
};

TEST(OwnFile, WhateverHoldsTheNameIsReplacedAndNeverFollowed) {
    for (const InPlace& in : kInPlace) {
        SCOPED_TRACE(in.what);
        QTemporaryDir data, elsewhere;
        const QString victim = elsewhere.filePath("victim");
        put(victim, "someone else's");
        const QString path = data.filePath("dats.index");
        in.make(path, victim);

        // An empty (false) error code means the write succeeded.
        ASSERT_FALSE(files::writeOwnFile(path, "the program's own"));
        EXPECT_EQ(typeOf(path), mode_t(S_IFREG));
        // What replaced a non-regular entry gets newFileMode(), while an existing regular file
        // keeps its own mode (see the 0600 test below).
        EXPECT_EQ(modeOf(path), files::newFileMode());
        EXPECT_EQ(contents(path), "the program's own");
        EXPECT_EQ(contents(victim), "someone else's");
        // Nothing may appear next to the victim, which covers the link-to-folder case writing
        // through into that folder.
        EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{"victim"});
        // Nothing is left beside it.
        EXPECT_EQ(
            QDir(data.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList{"dats.index"});

        QByteArray read;
        EXPECT_FALSE(files::readOwnFile(path, 1024, read));
        EXPECT_EQ(read, "the program's own");
    }
}

TEST(OwnFile, ARegularFileKeepsItsPermissionsAndAFolderIsLeftAlone) {
    QTemporaryDir data;
    const QString path = data.filePath("collection.ini");
    put(path, "old");
    // A mode the write must keep as it is.
    ASSERT_EQ(::chmod(native(path).constData(), 0600), 0);
    ASSERT_FALSE(files::writeOwnFile(path, "new"));
    EXPECT_EQ(contents(path), "new");
    EXPECT_EQ(modeOf(path), mode_t(0600));

    const QString folder = data.filePath("dats.index");
    ASSERT_TRUE(QDir().mkpath(folder + "/inside"));
    // A folder is refused with is_a_directory and keeps its contents; removeIfNotRegular reports
    // no error and also leaves it in place.
    EXPECT_EQ(files::writeOwnFile(folder, "x"), std::errc::is_a_directory);
    EXPECT_TRUE(QFileInfo(folder + "/inside").isDir());
    EXPECT_FALSE(files::removeIfNotRegular(folder));
    EXPECT_TRUE(QFileInfo(folder + "/inside").isDir());
}

TEST(OwnFile, AWriteNotCommittedLeavesTheOldFileAndNothingElse) {
    QTemporaryDir data;
    const QString path = data.filePath("Spectrum Software Database.bak");
    put(path, "the old backup");
    {
        // The write succeeds, but the NewFile is destroyed without being committed, so the old
        // contents remain and only the old name is listed.
        files::NewFile file(path);
        ASSERT_FALSE(file.error());
        ASSERT_FALSE(file.write("half a new one"));
    }
    EXPECT_EQ(contents(path), "the old backup");
    EXPECT_EQ(QDir(data.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"Spectrum Software Database.bak"});
}

TEST(OwnFile, ReadsOnlyARegularFileOfItsOwnWithinItsBound) {
    QTemporaryDir data, elsewhere;
    const QString real = elsewhere.filePath("index");
    put(real, "an index");
    const QString link = data.filePath("link"), fifo = data.filePath("fifo"),
                  own = data.filePath("own"), large = data.filePath("large");
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_EQ(::mkfifo(native(fifo).constData(), 0644), 0);
    put(own, "an index");
    put(large, QByteArray(1025, 'x'));
    // The bound is 1024, so the 1025-byte file fails with file_too_large; a link and a FIFO both
    // give invalid_argument, and the FIFO must fail without blocking.
    const std::pair<QString, std::error_code> cases[] = {
        {own, {}},
        {link, std::make_error_code(std::errc::invalid_argument)},
        // Not waited on for a writer.
        {fifo, std::make_error_code(std::errc::invalid_argument)},
        {large, std::make_error_code(std::errc::file_too_large)},
        {data.filePath("gone"), std::make_error_code(std::errc::no_such_file_or_directory)},
    };
    for (const auto& [path, expected] : cases) {
        QByteArray read = "stale";
        EXPECT_EQ(files::readOwnFile(path, 1024, read), expected) << path.toStdString();
        // On any error the buffer comes back empty, not "stale".
        EXPECT_EQ(read, expected ? QByteArray() : QByteArray("an index")) << path.toStdString();
    }
}

TEST(OwnFile, LinksAndSpecialFilesMakeWayForANewFile) {
    QTemporaryDir data, elsewhere;
    const QString victim = elsewhere.filePath("victim");
    put(victim, "someone else's");
    // The same folder and name are reused on every pass, so each removal must clear the path, or
    // the next symlink, mkfifo or bind would fail on an existing entry.
    for (const InPlace& in : kInPlace) {
        SCOPED_TRACE(in.what);
        const QString path = data.filePath("compact.mdb");
        in.make(path, victim);
        EXPECT_FALSE(files::removeIfNotRegular(path));
        // 0 from typeOf means lstat found nothing at the path.
        EXPECT_EQ(typeOf(path), mode_t(0));
    }
    EXPECT_EQ(contents(victim), "someone else's");
    const QString regular = data.filePath("compact.mdb");
    put(regular, "the user's");
    // A regular file counts as the user's and is kept with its contents.
    EXPECT_FALSE(files::removeIfNotRegular(regular));
    EXPECT_EQ(contents(regular), "the user's");
}

} // namespace
