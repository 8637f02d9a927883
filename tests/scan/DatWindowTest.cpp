// The window that indexes the user's DAT files, and the setting that keeps their folder.
#include "CollectionFiles.h"
#include "ScanFiles.h"

#include "app/frmMain.h"
#include "maintenance/UtilitiesPage.h"
#include "scan/DatFolder.h"
#include "scan/frmDats.h"
#include "shell/General.h"
#include "support/TempProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <sys/stat.h>

using namespace testing_support;
using namespace scan_test;

namespace {

// The settings file sits in the program's data folder. The tests read and write it through
// QSettings in INI form, so whatever scan::setDatFolder and scan::datFolder do must agree with the
// toolkit's own reading and writing.
QString settingsFile() {
    return QDir(general::dataFolder()).filePath("collection.ini");
}

// Folders as users name them, and names that test the escapes of the settings file.
const QString kFolders[] = {
    "/home/ann/DATs",
    "/home/ann/TOSEC DATs, 2023; \"final\" = yes",
    " /leading and trailing blanks ",
    "C:\\Users\\ann\\DATs",
    "@home",
    "@@twice",
    QString::fromUtf8("/home/anné/Dätéien/日本"),
    "/tab\there/bell\a/escape\x1b"
    "abc/nul-free\x01"
    "9",
    "",
};

// Each folder makes the round trip both ways: written by setDatFolder and read by QSettings, then
// written by QSettings and read by datFolder. The "(none)" default makes a missing key fail the
// check, and the empty folder must come back as a written empty value.
TEST(DatFolderSetting, ReadsAndWritesWhatTheToolkitsSettingsDo) {
    TempProgram program;
    for (const QString& folder : kFolders) {
        SCOPED_TRACE(folder.toStdString());
        ASSERT_TRUE(scan::setDatFolder(folder));
        EXPECT_EQ(QSettings(settingsFile(), QSettings::IniFormat)
                      .value("Collection/DatFolder", "(none)")
                      .toString(),
                  folder);
        // Without this removal, the second half would read a file that setDatFolder wrote, not one
        // that only QSettings wrote.
        QFile::remove(settingsFile());
        {
            // The scope makes the QSettings object write its file before datFolder reads it.
            QSettings settings(settingsFile(), QSettings::IniFormat);
            settings.setValue("Collection/DatFolder", folder);
        }
        EXPECT_EQ(scan::datFolder(), folder);
    }
    // What else the file holds stays.
    {
        // The scope ends the QSettings object, so these keys are on disk before setDatFolder
        // rewrites the file.
        QSettings settings(settingsFile(), QSettings::IniFormat);
        settings.setValue("Other/Key", "kept");
        settings.setValue("Collection/Later", 3);
    }
    ASSERT_TRUE(scan::setDatFolder("/home/ann/DATs"));
    QSettings settings(settingsFile(), QSettings::IniFormat);
    EXPECT_EQ(settings.value("Other/Key").toString(), "kept");
    EXPECT_EQ(settings.value("Collection/Later").toInt(), 3);
    EXPECT_EQ(settings.value("Collection/DatFolder").toString(), "/home/ann/DATs");
}

// Each case puts something other than a regular file at the settings path. The setting then reads
// as empty, and setDatFolder leaves a regular file there.
TEST(DatFolderSetting, ALinkOrFifoInPlaceOfTheSettingsIsReplaced) {
    TempProgram program;
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath("settings.ini");
    makeFile(victim, "[Collection]\nDatFolder=/someone/else\n");
    const QByteArray native = QFile::encodeName(settingsFile());
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"a link to a file", [&] { ASSERT_TRUE(QFile::link(victim, settingsFile())); }},
        {"a link to nothing",
         [&] { ASSERT_EQ(::symlink("/nonexistent/collection.ini", native.constData()), 0); }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(native.constData(), 0644), 0); }},
    };
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        // This runs on each pass, so the path must be free: the removal at the end of the previous
        // pass frees it, since link, symlink and mkfifo fail on a path that exists.
        make();
        EXPECT_EQ(scan::datFolder(), "");
        ASSERT_TRUE(scan::setDatFolder("/home/ann/DATs"));
        EXPECT_TRUE(QFileInfo(settingsFile()).isFile());
        EXPECT_FALSE(QFileInfo(settingsFile()).isSymLink());
        EXPECT_EQ(scan::datFolder(), "/home/ann/DATs");
        ASSERT_TRUE(QFile::remove(settingsFile()));
    }
    // The link's target still holds exactly what it held, so the write replaced the link and did
    // not go through it.
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "[Collection]\nDatFolder=/someone/else\n");
}

class DatWindowTest : public MainWindowTest {
protected:
    // Every prompt answer that a test queued must have been taken by the window.
    void TearDown() override { prompts.expectAllUsed(); }

    // The main window starts on the first call only. The folder answer is queued before the click,
    // so the prompt that cmdDats raises gets it.
    scan::frmDats* open(const QString& folder) {
        if (!main_) startMain();
        prompts.folder(folder);
        main().utilities().cmdDats->click();
        return scan::datsWindow(main());
    }
    QString dats() const { return program.file("dats"); }
};

TEST_F(DatWindowTest, TheIndexIsBuiltOffTheWindowWithProgressAndCancel) {
    const QByteArray tape = gameFileContents("x.tap");
    makeFile(dats() + "/A.dat", datFile("A", {{"Ace (1986)(Cascade)", "Ace.tap", tape, {}}}));
    // Read long enough to be cancelled part-way: megabytes of blanks are one stretch of text.
    makeFile(dats() + "/B.dat", "<datafile>" + QByteArray(32 * 1024 * 1024, ' ') + "</datafile>");
    makeFile(dats() + "/C.dat", "Elite                         Firebird 1985\r\n");
    scan::frmDats* w = open(dats());
    ASSERT_NE(w, nullptr);
    // Before any run the bar is at 0 and shows no text.
    EXPECT_EQ(w->prgDats->value(), 0);
    EXPECT_FALSE(w->prgDats->isTextVisible());

    // While the long file is read the window shows where it is and takes the click on Cancel.
    QStringList seen;
    int polls = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, w, [&] {
        // 3000 polls at 10 ms bound the wait to about 30 seconds. If the count is never seen, seen
        // stays empty and the check below fails.
        if (++polls > 3000) poll.stop(); // a bound: the test fails below
        if (w->lblFiles->text() != "DAT files: 1 of 3") return;
        poll.stop();
        seen << w->prgDats->text() << QString::number(w->cmdAction[0]->isEnabled())
             << QString::number(w->cmdAction[1]->isEnabled())
             << QString::number(w->cmdAction[2]->isEnabled());
        w->cmdAction[2]->click();
    });
    // The timer fires while the click below has not returned, so reading must keep events flowing
    // for Cancel to be clicked.
    poll.start(10);
    w->cmdAction[0]->click();
    // While the run reads, Start and the second button are disabled and Cancel is enabled.
    EXPECT_EQ(seen, QStringList({"1 of 3 DAT files", "0", "0", "1"}));
    EXPECT_EQ(w->logLines(),
              QStringList({"Reading the DAT files in: " + dats(),
                           "Cancelled; the DAT files chosen before are used as they were."}));
    // A cancelled run saves neither the folder nor an index file.
    EXPECT_EQ(scan::datFolder(), "");
    EXPECT_FALSE(QFileInfo::exists(scan::datIndexFile()));
    EXPECT_FALSE(w->cmdAction[2]->isEnabled());

    // Without the long file it runs to its end.
    ASSERT_TRUE(QFile::remove(dats() + "/B.dat"));
    w->cmdAction[0]->click();
    // mid(2) skips the two lines of the cancelled run. C.dat is refused as not XML, and A.dat's
    // one entry is listed.
    EXPECT_EQ(w->logLines().mid(2),
              QStringList({"Reading the DAT files in: " + dats(),
                           dats() + "/C.dat is not a DAT file (line 1: Start tag expected.)",
                           "Finished. 1 files listed; scans identify files by them."}));
    EXPECT_EQ(w->prgDats->text(), "2 of 2 DAT files");
    EXPECT_EQ(w->lblFiles->text(), "DAT files: 2");
    EXPECT_EQ(w->lblRefused->text(), "Not read: 1");
    EXPECT_EQ(w->lblEntries->text(), "Files listed: 1");
    EXPECT_EQ(scan::datFolder(), dats());
    EXPECT_TRUE(QFileInfo(scan::datIndexFile()).isFile());
    EXPECT_TRUE(w->cmdAction[0]->isEnabled());
    EXPECT_TRUE(w->cmdAction[1]->isEnabled());
}

} // namespace
