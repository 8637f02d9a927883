// The default folders of the file dialogs, the folder chooser behind the Utilities tab's
// "Set" buttons, and the file test the launch menu relies on.
#include "app/frmMain.h"
#include "db/Database.h"
#include "maintenance/UtilitiesPage.h"
#include "maintenance/frmSelectPath.h"
#include "shell/General.h"
#include "support/Finders.h"
#include "support/TempProgram.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStorageInfo>

using namespace testing_support;

namespace {

// Only a file that exists counts. An empty file made by opening and closing it is enough, but a
// folder does not count, and neither do a missing parent folder, an empty path or a wildcard
// pattern.
TEST(FileExists, OnlyExistingFilesCount) {
    TempProgram program;
    QDir(program.folder()).mkdir("Games");
    QFile f(program.file("Games/Manic Miner.z80"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    struct Case {
        QString path;
        bool exists;
    } cases[] = {
        {program.file("Games/Manic Miner.z80"), true},
        {program.file("Games/Jet Set Willy.z80"), false}, // folder exists, file does not
        {program.file("Games"), false},                   // a folder
        {program.file("No Such Folder/x.z80"), false},
        {"", false},
        {program.file("Games/*.z80"), false}, // no wildcards
    };
    for (const Case& c : cases)
        EXPECT_EQ(general::File_Exists(c.path), c.exists) << c.path.toStdString();
}

class DefaultPaths : public MainWindowTest {
protected:
    // Returns the one visible path chooser under the main window, or nullptr; a second visible one
    // fails the test.
    maintenance::frmSelectPath* openChooser() {
        maintenance::frmSelectPath* found = nullptr;
        for (auto* w : main().findChildren<maintenance::frmSelectPath*>())
            if (w->isVisible()) {
                EXPECT_EQ(found, nullptr) << "more than one chooser is open";
                found = w;
            }
        return found;
    }
    // Reads one column of Configuration through the application's connection. The name is pasted
    // into the SQL, so only the literal names of these tests go here.
    QString stored(const char* column) {
        return scalar(general::connection(),
                      QStringLiteral("SELECT %1 FROM Configuration;").arg(QLatin1String(column)))
            .toString();
    }
};

// An empty string, a NULL and a missing row all fall back to the program folder. A stored value
// comes back verbatim, spaces included, and is not checked on disk. None of this shows a prompt.
TEST_F(DefaultPaths, UnsetFoldersFallBackOnTheProgramFolder) {
    startMain();
    ui::Prompts& p = prompts;
    EXPECT_EQ(general::Get_Default_ROM_Path(p), program.folder());
    EXPECT_EQ(general::Get_Default_Image_Path(p), program.folder());
    general::connection().execute("UPDATE Configuration SET rom_path='', image_path=NULL;");
    EXPECT_EQ(general::Get_Default_ROM_Path(p), program.folder());
    EXPECT_EQ(general::Get_Default_Image_Path(p), program.folder());
    // Stored folders come back unchanged, existing or not.
    general::connection().execute(
        "UPDATE Configuration SET rom_path=' /roms ', image_path='/x/No Such';");
    EXPECT_EQ(general::Get_Default_ROM_Path(p), " /roms ");
    EXPECT_EQ(general::Get_Default_Image_Path(p), "/x/No Such");
    general::connection().execute("DELETE FROM Configuration;");
    EXPECT_EQ(general::Get_Default_ROM_Path(p), program.folder());
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(DefaultPaths, ReadErrorsAreReportedAndUseTheProgramFolder) {
    startMain();
    general::connection().execute("DROP TABLE Configuration;");
    // Queues two OK answers, one for each error message the two getters raise.
    prompts.ok(2);
    EXPECT_EQ(general::Get_Default_ROM_Path(prompts), program.folder());
    EXPECT_EQ(prompts.last().text, "There was an error retrieving the default ROM Path. Tapevault "
                                   "will use the Application Path.");
    EXPECT_EQ(prompts.last().title, "Error");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Critical);
    EXPECT_EQ(general::Get_Default_Image_Path(prompts), program.folder());
    EXPECT_EQ(prompts.last().text, "There was an error retrieving the default Image Path. "
                                   "Tapevault will use the Application Path.");
    EXPECT_EQ(prompts.last().title, "Error");
}

// A folder name with an apostrophe must survive both storing in the SQL and reading back.
TEST_F(DefaultPaths, ChosenRomFolderWithApostropheIsStoredAndUsedByTheRomDialog) {
    const QString folder = program.file("Dizzy's Games");
    ASSERT_TRUE(QDir().mkpath(folder));
    insertGame(program.db(), {.title = "Dizzy"});
    app::frmMain& w = startMain();

    click(&w, "cmdPath(0)");
    maintenance::frmSelectPath* chooser = openChooser();
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->windowTitle(), "Select Default ROM Path");
    EXPECT_EQ(chooser->PathType, "rom_path");
    EXPECT_FALSE(chooser->isModal());
    EXPECT_TRUE(chooser->windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(chooser->txtPath->text(), "");
    // The chooser opens as a non-modal tool window with an empty path box and the folder list at
    // the current directory.
    EXPECT_EQ(chooser->dirPath->path(), QDir::currentPath());

    // OK without a folder does nothing.
    click(chooser, "cmdAction(0)");
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_EQ(stored("rom_path"), "");

    // Going into a folder of the list fills the path box.
    chooser->dirPath->setPath(program.folder());
    QTreeWidgetItem* dizzy = nullptr;
    for (QTreeWidgetItemIterator it(chooser->dirPath); *it; ++it)
        if ((*it)->text(0) == "Dizzy's Games") dizzy = *it;
    ASSERT_TRUE(dizzy);
    emit chooser->dirPath->itemActivated(dizzy, 0);
    EXPECT_EQ(chooser->txtPath->text(), folder);

    click(chooser, "cmdAction(0)");
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_EQ(stored("rom_path"), folder);
    EXPECT_EQ(general::Get_Default_ROM_Path(prompts), folder);

    // Queues an empty answer, so the ROM file dialog chooses nothing. The recorded prompt must
    // carry the stored folder in its title field.
    prompts.file("");
    click(&w, "cmdROMSelect(0)");
    EXPECT_EQ(prompts.last().kind, "file");
    EXPECT_EQ(prompts.last().title, folder);
}

// Pressing the second Set button while the chooser is open reuses the same window and switches it
// to the image path.
TEST_F(DefaultPaths, TheOtherSetButtonTurnsTheOpenChooser) {
    app::frmMain& w = startMain();
    click(&w, "cmdPath(0)");
    maintenance::frmSelectPath* first = openChooser();
    ASSERT_TRUE(first);
    click(&w, "cmdPath(1)");
    maintenance::frmSelectPath* chooser = openChooser();
    EXPECT_EQ(chooser, first);
    EXPECT_EQ(chooser->windowTitle(), "Select Default Image Path");
    EXPECT_EQ(chooser->PathType, "image_path");

    // A typed folder that does not exist is stored as typed, in the image column only.
    chooser->txtPath->setText("/nowhere/Pictures of 'Dizzy'");
    click(chooser, "cmdAction(0)");
    EXPECT_EQ(stored("image_path"), "/nowhere/Pictures of 'Dizzy'");
    EXPECT_EQ(stored("rom_path"), "");

    // Cancel stores nothing.
    click(&w, "cmdPath(1)");
    chooser = openChooser();
    ASSERT_TRUE(chooser);
    chooser->txtPath->setText("/elsewhere");
    click(chooser, "cmdAction(1)");
    // Cancel hides the chooser and leaves the stored image folder as it was.
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_EQ(stored("image_path"), "/nowhere/Pictures of 'Dizzy'");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(DefaultPaths, DriveListHoldsTheMountedVolumes) {
    app::frmMain& w = startMain();
    click(&w, "cmdPath(0)");
    maintenance::frmSelectPath* chooser = openChooser();
    ASSERT_TRUE(chooser);
    QComboBox* drives = chooser->drvPath;
    // Each drive entry carries its volume's root path as item data. The current entry is the
    // volume of the current directory, and the system root must be listed.
    EXPECT_EQ(drives->currentData().toString(), QStorageInfo(QDir::currentPath()).rootPath());
    EXPECT_GE(drives->findData(QStorageInfo::root().rootPath()), 0);

    // Another drive moves the folder list and fills the path box with its folder.
    int other = -1;
    // Picks another listed drive whose root exists; on a machine with only one volume, the block
    // below is skipped.
    for (int i = 0; i < drives->count(); ++i)
        if (i != drives->currentIndex() && QDir(drives->itemData(i).toString()).exists()) other = i;
    if (other >= 0) {
        drives->setCurrentIndex(other);
        // cleanPath matches how the chooser reports the root, in both the folder list and the path
        // box.
        const QString root = QDir::cleanPath(drives->itemData(other).toString());
        EXPECT_EQ(chooser->dirPath->path(), root);
        EXPECT_EQ(chooser->txtPath->text(), root);
    }
    // Cancel closes the chooser so nothing is saved.
    click(chooser, "cmdAction(1)");
}

TEST_F(DefaultPaths, OnlyTheSettingsRowIsUpdatedAndFailuresAreReported) {
    // With no row marked emu_paths, saving changes nothing and reports nothing, so only that
    // settings row is ever updated.
    program.db().execute("UPDATE Configuration SET Config_Type='other';");
    app::frmMain& w = startMain();
    click(&w, "cmdPath(0)");
    maintenance::frmSelectPath* chooser = openChooser();
    ASSERT_TRUE(chooser);
    chooser->txtPath->setText("/roms");
    click(chooser, "cmdAction(0)");
    EXPECT_EQ(stored("rom_path"), "");
    EXPECT_TRUE(prompts.shown.empty());

    // Without the table the save fails. One critical Error prompt carries the database message,
    // and the chooser still closes.
    general::connection().execute("DROP TABLE Configuration;");
    click(&w, "cmdPath(0)");
    chooser = openChooser();
    ASSERT_TRUE(chooser);
    chooser->txtPath->setText("/roms");
    prompts.ok();
    click(chooser, "cmdAction(0)");
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.last().text,
              "There was an error saving the path: no such table: Configuration");
    EXPECT_EQ(prompts.last().title, "Error");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Critical);
    EXPECT_FALSE(chooser->isVisible());
}

} // namespace
