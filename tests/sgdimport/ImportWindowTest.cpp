#include "SgdFiles.h"

#include "app/General.h"
#include "db/Database.h"
#include "records/GameListView.h"
#include "support/Finders.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLibrary>
#include <QPointer>
#include <QTextStream>

using namespace testing_support;
using namespace sgd_test;
using sgdimport::frmConvertDB;

namespace {

void processDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

const std::vector<Rec> kThree = {
    {.name = "Jetpac"},
    {.name = "Atic Atac", .author = "Tim Stamper"},
    {.name = "Manic Miner", .year = "1983", .publisher = "Bug-Byte", .author = "Matthew Smith"},
};

TEST_F(ImportTest, ConvertButtonWarnsAndCancelOpensNothing) {
    startMain();
    prompts.no();
    main().utilities().ConvertSGD->click();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last().text, "If you have already imported the file you select. Games WILL "
                                   "NOT BE OVERWRITTEN. THEY WILL BEAPPENDED.\nContinue?");
    EXPECT_EQ(prompts.last().title, "WARNING!!!");
    EXPECT_EQ(prompts.last().buttons, ui::Buttons::YesNo);
    EXPECT_EQ(prompts.last().icon, ui::Icon::Critical);
    EXPECT_EQ(sgdimport::importWindow(main()), nullptr);

    // A cancelled file dialog answers with an empty path: no window.
    prompts.yes();
    prompts.file(QString());
    main().utilities().ConvertSGD->click();
    ASSERT_EQ(prompts.shown.size(), 3u);
    EXPECT_EQ(prompts.last().kind, "file");
    EXPECT_EQ(prompts.last().text, "SGD Data Files (*.DAT)|*.dat");
    EXPECT_EQ(sgdimport::importWindow(main()), nullptr);
}

TEST_F(ImportTest, WindowOpensBesideTheMainWindowWithItsControls) {
    const QString path = sgdFile("ALL.DAT", kThree);
    frmConvertDB* w = open(path);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(w->windowType(), Qt::Tool);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_EQ(w->windowTitle(), "Convert Database: ALL.DAT");
    EXPECT_EQ(w->filename, path);

    EXPECT_EQ(list(w, "lvwConvert")->headerItem()->text(0), "Data");
    EXPECT_EQ(list(w, "lvwConvert")->topLevelItemCount(), 0);
    auto* ignore = find<QCheckBox>(w, "chkIgnore");
    EXPECT_EQ(ignore->text(), "Ignore games that already exist in Tapevault Database.");
    EXPECT_EQ(ignore->toolTip(), "All games that have a matching Game, Publisher, Author and Year "
                                 "in the Tapevault database are ignored.");
    EXPECT_FALSE(ignore->isChecked());
    EXPECT_EQ(find<QCheckBox>(w, "chkLog")->text(), "Create Log");
    EXPECT_EQ(find<QGroupBox>(w, "fraStatistics")->title(), "Stats");
    EXPECT_EQ(statistics(w), QStringList({"Games in File: 0", "Failed: 0", "Ignored: 0",
                                          "Written: 0", "Publishers Added: 0", "Authors Added: 0",
                                          "Types Added: 0", "Languages Added: 0"}));
    EXPECT_EQ(button(w, "cmdAction(0)")->text(), "Start");
    EXPECT_EQ(button(w, "cmdAction(1)")->text(), "Exit");
    EXPECT_EQ(button(w, "cmdAction(2)")->text(), "View File");

    // Windows-style paths show the name after the last backslash.
    w->setFilename("C:\\Games\\ALL.DAT");
    EXPECT_EQ(w->windowTitle(), "Convert Database: ALL.DAT");
    w->setFilename("ALL.DAT");
    EXPECT_EQ(w->windowTitle(), "Convert Database: ALL.DAT");

    // A second Convert hands the open window the new file instead of opening another.
    const QString other = sgdFile("OTHER.DAT", kThree);
    prompts.yes();
    prompts.file(other);
    main().utilities().ConvertSGD->click();
    EXPECT_EQ(main().findChildren<frmConvertDB*>().size(), 1);
    EXPECT_EQ(sgdimport::importWindow(main()), w);
    EXPECT_EQ(w->filename, other);
    EXPECT_EQ(w->windowTitle(), "Convert Database: OTHER.DAT");

    QPointer<frmConvertDB> guard(w);
    click(w, "cmdAction(1)");
    processDeletes();
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(prompts.messages().size(), 2u); // only the two warnings
}

TEST_F(ImportTest, ThreeRecordsGiveTheFullLogAndCounters) {
    const QString path = sgdFile("three.dat", kThree);
    frmConvertDB* w = open(path);
    prompts.clear();
    start(w);

    ASSERT_EQ(prompts.messages().size(), 2u);
    EXPECT_EQ(prompts.messages()[0].text, "Convert this file?");
    EXPECT_EQ(prompts.messages()[0].title, "Convert");
    EXPECT_EQ(prompts.messages()[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(prompts.messages()[0].icon, ui::Icon::Information);
    EXPECT_EQ(prompts.messages()[1].text, "Database converted successfully.");
    EXPECT_EQ(prompts.messages()[1].title, "(Conversion Successful)");
    EXPECT_EQ(prompts.messages()[1].icon, ui::Icon::Information);

    auto retrieved = [](const QString& name) {
        return "Retrieved Game: " + name.leftJustified(36);
    };
    EXPECT_EQ(logLines(w), QStringList({
                               "Opening file: " + path,
                               "Opened File: " + path,
                               "Retrieving Data from file...",
                               retrieved("Jetpac"),
                               retrieved("Atic Atac"),
                               retrieved("Manic Miner"),
                               "",
                               "Data retrieved from file.",
                               "   Added New Publisher: Ultimate",
                               "   Added New Game Type: Arc",
                               "   Added New Language: Eng",
                               "   Added New Author: Chris Stamper",
                               "Added Game: Jetpac, Ultimate",
                               "   Added New Author: Tim Stamper",
                               "Added Game: Atic Atac, Ultimate",
                               "   Added New Publisher: Bug-Byte",
                               "   Added New Author: Matthew Smith",
                               "Added Game: Manic Miner, Bug-Byte",
                           }));
    EXPECT_EQ(statistics(w), QStringList({"Games in file: 3", "Failed: 0", "Ignored: 0",
                                          "Written: 3/3", "Publishers Added: 2", "Authors Added: 3",
                                          "Types Added: 1", "Languages Added: 1"}));
    EXPECT_EQ(enabledPattern(w, "cmdAction", 3), "111");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(scalar(general::connection(), "SELECT count(*) FROM Game").toInt64(), 3);
    // The main window's list is not refreshed by the import.
    EXPECT_EQ(main().lvwGame()->count(), 0);
}

TEST_F(ImportTest, AnsweringNoToStartChangesNothing) {
    frmConvertDB* w = open(sgdFile("three.dat", kThree));
    prompts.no();
    click(w, "cmdAction(0)");
    EXPECT_EQ(w->lvwConvert->topLevelItemCount(), 0);
    EXPECT_EQ(w->lblTotalGames->text(), "Games in File: 0");
    EXPECT_EQ(scalar(general::connection(), "SELECT count(*) FROM Game").toInt64(), 0);
}

TEST_F(ImportTest, StartAndExitAreDisabledWhileRunning) {
    frmConvertDB* w = open(sgdFile("three.dat", kThree));
    QStringList seen;
    bool survivedClose = false;
    // Look at the window each time the log grows during the run; try to close it once.
    QObject::connect(w->lvwConvert->model(), &QAbstractItemModel::rowsInserted, w, [&] {
        seen << enabledPattern(w, "cmdAction", 3);
        if (seen.size() == 1) survivedClose = !w->close() && w->isVisible();
    });
    start(w);
    ASSERT_FALSE(seen.isEmpty());
    for (const QString& pattern : seen)
        EXPECT_EQ(pattern, "001");
    EXPECT_TRUE(survivedClose);
    EXPECT_EQ(enabledPattern(w, "cmdAction", 3), "111");
}

TEST_F(ImportTest, EndMarkerInsideARecordEndsTheImportSuccessfully) {
    frmConvertDB* w = open(sgdFile(
        "eof.dat", {{.name = "Jetpac"}, {.name = "Lunar *EOF* Jetman"}, {.name = "Atic Atac"}}));
    start(w);
    EXPECT_EQ(prompts.last().text, "Database converted successfully.");
    EXPECT_EQ(logLines(w).last(), "Added Game: Jetpac, Ultimate");
    EXPECT_EQ(w->lblTotalGames->text(), "Games in file: 3");
    EXPECT_EQ(w->lblWritten->text(), "Written: 1/3");
    EXPECT_EQ(scalar(general::connection(), "SELECT count(*) FROM Game").toInt64(), 1);
}

TEST_F(ImportTest, UnreadableFileIsReportedAndClosesTheWindow) {
    const QString path = program.file("missing.dat");
    frmConvertDB* w = open(path);
    QPointer<frmConvertDB> guard(w);
    prompts.clear();
    prompts.yes();
    prompts.ok(2);
    click(w, "cmdAction(0)");

    const auto boxes = prompts.messages();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_TRUE(
        boxes[1].text.startsWith("There was an error retrieving the text from file: " + path + "."))
        << boxes[1].text.toStdString();
    EXPECT_GT(boxes[1].text.size(),
              ("There was an error retrieving the text from file: " + path + ".").size());
    EXPECT_EQ(boxes[1].title, "File not read");
    EXPECT_EQ(boxes[1].icon, ui::Icon::Critical);
    EXPECT_EQ(boxes[2].text, "Database not converted.");
    EXPECT_EQ(boxes[2].title, "(Conversion Unsuccessful)");
    EXPECT_EQ(boxes[2].icon, ui::Icon::Critical);
    ASSERT_FALSE(guard.isNull());
    EXPECT_EQ(logLines(w),
              QStringList({"Opening file: " + path, "Error retrieving data from file: " + path}));
    EXPECT_FALSE(w->isVisible());
    processDeletes();
    EXPECT_TRUE(guard.isNull());
}

TEST_F(ImportTest, DatabaseErrorWhileConvertingStopsAndKeepsEarlierGames) {
    startMain();
    general::connection().execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON Types WHEN NEW.Type='Adv' "
        "BEGIN SELECT RAISE(ABORT, 'types are read-only'); END;");
    frmConvertDB* w = open(sgdFile(
        "bad.dat", {{.name = "Jetpac"}, {.name = "Hobbit", .type = "Adv"}, {.name = "Atic Atac"}}));
    QPointer<frmConvertDB> guard(w);
    prompts.clear();
    prompts.yes();
    prompts.ok(2);
    click(w, "cmdAction(0)");
    ASSERT_EQ(prompts.messages().size(), 3u);
    EXPECT_EQ(prompts.messages()[1].text,
              "There was an error stripping the data from the file. types are read-only");
    EXPECT_EQ(prompts.messages()[1].title, "frmConvertDB.StripFileText");
    EXPECT_EQ(prompts.messages()[1].icon, ui::Icon::Critical);
    EXPECT_EQ(prompts.messages()[2].text, "Database not converted.");
    processDeletes();
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(scalar(general::connection(), "SELECT group_concat(Game) FROM Game").toString(),
              "Jetpac");
}

TEST_F(ImportTest, SecondStartResetsTheStatistics) {
    frmConvertDB* w = open(sgdFile("three.dat", kThree));
    start(w);
    start(w);
    // Nothing new to add the second time, so the lookup labels keep their reset texts.
    EXPECT_EQ(statistics(w), QStringList({"Games in file: 3", "Failed: 0", "Ignored: 0",
                                          "Written: 3/3", "Publishers Added: 0", "Authors Added: 0",
                                          "Types Added: 0", "Languages Added: 0"}));
    // The log is not cleared: the second run follows the first.
    const QStringList log = logLines(w);
    EXPECT_EQ(log.count("Opening file: " + w->filename), 2);
    EXPECT_EQ(log.indexOf("Opening file: " + w->filename, 1), 18);
    EXPECT_EQ(log.size(), 18 + 11); // no lookup rows to add the second time
    EXPECT_EQ(scalar(general::connection(), "SELECT count(*) FROM Game").toInt64(), 6);
    // The journal setting the import relaxes is back, and the journal is empty again.
    EXPECT_EQ(scalar(general::connection(), "PRAGMA wal_autocheckpoint").toInt64(), 1000);
    EXPECT_EQ(QFileInfo(program.databasePath() + "-wal").size(), 0);
}

TEST_F(ImportTest, CreateLogWritesTheRunBesideTheFile) {
    const QString path = sgdFile("three.dat", kThree);
    frmConvertDB* w = open(path);
    w->chkLog->setChecked(true);
    start(w);
    start(w); // a new run replaces the previous log file
    QFile file(path + ".log");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    ASSERT_EQ(lines.takeLast(), ""); // the file ends with a line end
    // The window's log keeps both runs; the file holds the last one.
    const QStringList shown = logLines(w);
    ASSERT_EQ(shown.size(), 18 + 11);
    EXPECT_EQ(lines, shown.mid(18));

    w->chkLog->setChecked(false);
    QFile::remove(path + ".log");
    start(w);
    EXPECT_FALSE(QFile::exists(path + ".log"));

    // A log file that cannot be written is noted in the log; the import goes on.
    ASSERT_TRUE(QDir().mkdir(path + ".log"));
    w->chkLog->setChecked(true);
    start(w);
    EXPECT_EQ(prompts.last().text, "Database converted successfully.");
    const QStringList log = logLines(w);
    qsizetype at = log.size() - 1;
    while (at >= 0 && !log[at].startsWith("Could not create log file: "))
        --at;
    ASSERT_GE(at, 0);
    EXPECT_TRUE(log[at].startsWith("Could not create log file: " + path + ".log. "));
    EXPECT_EQ(log[at + 1], "Opening file: " + path);
}

TEST_F(ImportTest, ViewFileWithoutTheViewerLibrarySaysSo) {
    frmConvertDB* w = open(sgdFile("three.dat", kThree));
    ASSERT_FALSE(QFile::exists(program.file("libvarnel.so")));
    prompts.ok();
    click(w, "cmdAction(2)");
    EXPECT_TRUE(prompts.last().text.startsWith("There was an error loading the SGD viewer. "))
        << prompts.last().text.toStdString();
    EXPECT_GT(prompts.last().text.size(), 45);
    EXPECT_EQ(prompts.last().title, "View File");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Critical);
    EXPECT_TRUE(w->isVisible());

    // A blank file name does nothing at all.
    prompts.clear();
    w->filename = "  ";
    click(w, "cmdAction(2)");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(ImportTest, ViewFileWithALibraryLackingTheEntryPointSaysSo) {
    // Any shared library without DllGetClassObject stands in for a broken viewer.
    const QString stand_in = QStringLiteral(SQLITE_LIBRARY_FILE);
    ASSERT_TRUE(QFile::link(stand_in, program.file("libvarnel.so")));
    frmConvertDB* w = open(sgdFile("three.dat", kThree));
    prompts.ok();
    click(w, "cmdAction(2)");
    EXPECT_TRUE(prompts.last().text.startsWith("There was an error loading the SGD viewer. "));
    EXPECT_TRUE(prompts.last().text.contains("DllGetClassObject"))
        << prompts.last().text.toStdString();
}

// View File with the real viewer library, linked into the temporary program folder.
class ViewFileTest : public ImportTest {
protected:
    using ShownHook = void (*)(QWidget*, void*);

    void SetUp() override {
        const QString built =
            QDir(qEnvironmentVariable("TAPEVAULT_BIN_DIR")).filePath("libvarnel.so");
        ASSERT_TRUE(QFile::exists(built)) << built.toStdString();
        ASSERT_TRUE(QFile::link(built, program.file("libvarnel.so")));
        library.setFileName(program.file("libvarnel.so"));
        ASSERT_TRUE(library.load()) << library.errorString().toStdString();
        setShownHook =
            reinterpret_cast<void (*)(ShownHook, void*)>(library.resolve("VarnelSetShownHook"));
        canUnloadNow = reinterpret_cast<std::int32_t (*)()>(library.resolve("DllCanUnloadNow"));
        ASSERT_TRUE(setShownHook && canUnloadNow);
    }
    void TearDown() override {
        if (setShownHook) setShownHook(nullptr, nullptr);
    }

    QLibrary library;
    void (*setShownHook)(ShownHook, void*) = nullptr;
    std::int32_t (*canUnloadNow)() = nullptr;
};

TEST_F(ViewFileTest, MissingFileShowsTheViewersReason) {
    const QString path = program.file("gone.dat");
    frmConvertDB* w = open(path);
    prompts.ok();
    click(w, "cmdAction(2)");
    ASSERT_EQ(prompts.messages().size(), 2u);
    const QString text = prompts.last().text;
    EXPECT_TRUE(text.startsWith("There was an error viewing the file. ")) << text.toStdString();
    EXPECT_TRUE(text.contains(path)) << text.toStdString(); // the viewer's own reason
    EXPECT_EQ(prompts.last().title, "View File");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Critical);
    EXPECT_EQ(canUnloadNow(), 0); // the object and its factory were released
}

TEST_F(ViewFileTest, ReadableFileOpensTheViewerUntilItCloses) {
    frmConvertDB* w = open(sgdFile("three.dat", kThree));
    struct Seen {
        bool shown = false;
        bool modal = false;
    } seen;
    setShownHook(
        [](QWidget* window, void* context) {
            auto* s = static_cast<Seen*>(context);
            s->shown = true;
            s->modal = window->isModal();
            window->close();
        },
        &seen);
    click(w, "cmdAction(2)");
    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(seen.modal);
    EXPECT_EQ(prompts.messages().size(), 1u); // only the warning of the Convert button
    EXPECT_EQ(canUnloadNow(), 0);
    EXPECT_TRUE(w->isVisible());
}

} // namespace
