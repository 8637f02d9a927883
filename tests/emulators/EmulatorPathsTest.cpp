// The "Emulator" frame of the Files tab: showing, choosing and forgetting program paths.
#include "app/frmMain.h"
#include "db/Database.h"
#include "emulators/FilesPage.h"
#include "shell/General.h"
#include "support/Finders.h"
#include "support/TempProgram.h"

#include <QComboBox>
#include <QLineEdit>

using namespace testing_support;

namespace {

// Fixture for the emulator frame: its helpers drive the combo box by its visible text and read
// back what the page wrote to the Configuration table.
class EmulatorPaths : public MainWindowTest {
protected:
    emulators::FilesPage& files() { return main().files(); }
    // findText returns -1 for a name not in the list, and setCurrentIndex(-1) then leaves the
    // combo box with no entry chosen.
    void choose(const QString& name) {
        QComboBox* box = combo(&main(), "cboEmulator");
        box->setCurrentIndex(box->findText(name));
    }
    // Reads one column of the Configuration row through the program's own connection. The column
    // name is put into the SQL text because SQL cannot bind a column name as a parameter.
    QString stored(const char* column) {
        return scalar(general::connection(),
                      QStringLiteral("SELECT %1 FROM Configuration;").arg(QLatin1String(column)))
            .toString();
    }
};

// The combo box order (Z80, Warajevo, Real Spectrum, ZX-32, vbSpec, Speculator) differs from the
// order of the table's columns, so each entry is checked against its own column rather than by
// position.
TEST_F(EmulatorPaths, ComboShowsEachEmulatorsOwnColumn) {
    program.db().execute(
        "UPDATE Configuration SET z80_emu_path='/e/z80', vbspec_emu_path='/e/vbspec', "
        "warajevo_emu_path='/e/warajevo', real_spectrum_emu_path='/e/realspec', "
        "zx32_emu_path='/e/zx32', speculator_emu_path='   ';");
    // The paths are written before the window starts, so the values shown come from the first
    // load.
    app::frmMain& w = startMain();
    QComboBox* box = combo(&w, "cboEmulator");
    QLineEdit* path = lineEdit(&w, "txtEmulatorPath");
    EXPECT_EQ(box->currentText(), "");
    EXPECT_EQ(path->text(), "");

    const QStringList order{"Z80", "Warajevo", "Real Spectrum", "ZX-32", "vbSpec", "Speculator"};
    // A path of blanks counts as set and is shown as stored.
    const QStringList shown{"/e/z80", "/e/warajevo", "/e/realspec", "/e/zx32", "/e/vbspec", "   "};
    ASSERT_EQ(box->count(), 6);
    // The walk starts at the last index. Each step moves to an index different from the one before
    // it, so every step is a real change that makes the path box load that emulator's path.
    for (int i = 5; i >= 0; --i) {
        EXPECT_EQ(box->itemText(i), order[i]);
        box->setCurrentIndex(i);
        // The streamed name labels a failure with the emulator whose path was wrong.
        EXPECT_EQ(path->text(), shown[i]) << order[i].toStdString();
    }
    // What a game selection does: back to Z80.
    box->setCurrentIndex(0);
    EXPECT_EQ(path->text(), "/e/z80");

    // Reloading keeps one entry per emulator.
    w.Load_All();
    // Two reloads in a row must still leave six entries. Loading must therefore replace the list
    // rather than append to it.
    w.Load_All();
    EXPECT_EQ(box->count(), 6);
    // Neither the loads nor the index changes may raise any dialog.
    EXPECT_TRUE(prompts.shown.empty());
}

// For each emulator, Select must open a file dialog with that emulator's filter and store the
// answer in that emulator's column. The filter holds description and pattern pairs separated by
// "|".
TEST_F(EmulatorPaths, SelectOffersTheEmulatorsFilterAndStoresThePath) {
    app::frmMain& w = startMain();
    struct Case {
        const char* name;
        const char* filter;
        const char* column;
    } cases[] = {
        {"Z80", "Z80 Emulator (winz80.exe)|winz80.exe|All files|*", "z80_emu_path"},
        {"Warajevo", "Warajevo Emulator (spec48.exe, spec128.exe)|spec*.exe|All files|*",
         "warajevo_emu_path"},
        {"Real Spectrum", "Real Spectrum Emulator (realspec.exe)|realspec.exe|All files|*",
         "real_spectrum_emu_path"},
        {"ZX-32", "ZX-32 Emulator (zx32.exe)|zx32.exe|All files|*", "zx32_emu_path"},
        {"vbSpec", "vbSpec Emulator (vbspec.exe)|vbspec.exe|All files|*", "vbspec_emu_path"},
        {"Speculator", "Speculator Emulator (speculator.exe)|spectaculator.exe|All files|*",
         "speculator_emu_path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing first makes the size check below count only the dialog raised in this pass.
        prompts.clear();
        // The path holds an apostrophe and double quotes. These only survive if the stored text
        // reaches the SQL intact.
        const QString chosen = QStringLiteral("/opt/O'Neill's emulators/%1 \"x\"").arg(c.name);
        // Queues the answer the next file dialog returns.
        prompts.file(chosen);
        choose(c.name);
        click(&w, "cmdEmuAction(0)");
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.last().kind, "file");
        EXPECT_EQ(prompts.last().text, c.filter);
        EXPECT_EQ(prompts.last().title, ""); // no initial folder
        EXPECT_EQ(lineEdit(&w, "txtEmulatorPath")->text(), chosen);
        EXPECT_EQ(stored(c.column), chosen);
    }
    // Read back through the combo box, apostrophes and all.
    choose("Z80");
    choose("ZX-32");
    EXPECT_EQ(lineEdit(&w, "txtEmulatorPath")->text(), "/opt/O'Neill's emulators/ZX-32 \"x\"");
}

// An empty file answer counts as a cancel and changes nothing. Remove then clears the path without
// asking.
TEST_F(EmulatorPaths, CancelKeepsAndRemoveForgetsThePath) {
    program.db().execute("UPDATE Configuration SET real_spectrum_emu_path='/e/realspec';");
    app::frmMain& w = startMain();
    choose("Real Spectrum");

    // An empty answer from the file dialog stands for the user cancelling it.
    prompts.file("");
    click(&w, "cmdEmuAction(0)");
    EXPECT_EQ(lineEdit(&w, "txtEmulatorPath")->text(), "/e/realspec");
    EXPECT_EQ(stored("real_spectrum_emu_path"), "/e/realspec");

    // Removing asks nothing.
    click(&w, "cmdEmuAction(1)");
    EXPECT_EQ(lineEdit(&w, "txtEmulatorPath")->text(), "");
    EXPECT_EQ(stored("real_spectrum_emu_path"), "");
    // Removal stores an empty string, not NULL, so the column still has a value.
    EXPECT_TRUE(scalar(general::connection(),
                       "SELECT real_spectrum_emu_path IS NOT NULL FROM Configuration;")
                    .toBool());
    EXPECT_EQ(main().files().Get_Emulator_Path("Real Spectrum"), "");
    // Neither the cancel nor the removal shows any message box.
    EXPECT_EQ(prompts.messages().size(), 0u);
}

// With no emulator chosen (index -1), neither button may prompt or touch the stored Z80 path.
TEST_F(EmulatorPaths, WithNothingChosenSelectAndRemoveDoNothing) {
    program.db().execute("UPDATE Configuration SET z80_emu_path='/e/z80';");
    app::frmMain& w = startMain();
    ASSERT_EQ(combo(&w, "cboEmulator")->currentIndex(), -1);
    click(&w, "cmdEmuAction(0)");
    click(&w, "cmdEmuAction(1)");
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(stored("z80_emu_path"), "/e/z80");
}

// Lookups match the display name exactly and case-sensitively, so "ZX32" and "zx-32" find nothing.
// With the Configuration row deleted, the lookup also gives an empty path and shows no prompt.
TEST_F(EmulatorPaths, UnknownNamesAndMissingRowGiveNoPath) {
    program.db().execute("UPDATE Configuration SET zx32_emu_path='/e/zx32';");
    startMain();
    EXPECT_EQ(files().Get_Emulator_Path("ZX-32"), "/e/zx32");
    EXPECT_EQ(files().Get_Emulator_Path("ZX32"), "");
    EXPECT_EQ(files().Get_Emulator_Path("zx-32"), "");
    general::connection().execute("DELETE FROM Configuration;");
    EXPECT_EQ(files().Get_Emulator_Path("ZX-32"), "");
    EXPECT_TRUE(prompts.shown.empty());
}

// With the table dropped, load, save and remove each show a Critical box. Its text is a fixed
// sentence followed by the database's own error text.
TEST_F(EmulatorPaths, DatabaseErrorsAreReportedInTheirBoxes) {
    app::frmMain& w = startMain();
    choose("Warajevo");
    general::connection().execute("DROP TABLE Configuration;");

    // Queues the OK that closes the load error box.
    prompts.ok();
    EXPECT_EQ(files().Get_Emulator_Path("Warajevo"), "");
    EXPECT_TRUE(prompts.last().text.startsWith(
        "There was an error loading the stored path for the selected emulator. (Warajevo)"))
        << prompts.last().text.toStdString();
    EXPECT_TRUE(prompts.last().text.endsWith("no such table: Configuration"));
    EXPECT_EQ(prompts.last().title, "Emulator Path (Load Error)");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Critical);

    // The file dialog comes first and then the error box, so the answers are queued in that order.
    prompts.file("/e/spec48");
    prompts.ok();
    click(&w, "cmdEmuAction(0)");
    EXPECT_EQ(
        prompts.last().text,
        "There was an error saving the selcted Emulator details. no such table: Configuration");
    EXPECT_EQ(prompts.last().title, "Error Saving Emulator");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Critical);
    // The box shows what was chosen although it was not stored.
    EXPECT_EQ(lineEdit(&w, "txtEmulatorPath")->text(), "/e/spec48");

    prompts.ok();
    click(&w, "cmdEmuAction(1)");
    EXPECT_EQ(prompts.last().text, "There was an error deleting the Selected Emulators path from "
                                   "the database. no such table: Configuration");
    EXPECT_EQ(prompts.last().title, "Emulator Path Not Deleted");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Critical);
    // The box is emptied although the delete failed.
    EXPECT_EQ(lineEdit(&w, "txtEmulatorPath")->text(), "");
    // Each queued answer must have been taken, which proves every expected dialog appeared.
    prompts.expectAllUsed();
}

} // namespace
