// The file-type priority (Up/Down) and the default-emulator window of each file type.
#include "app/frmMain.h"
#include "db/Database.h"
#include "emulators/frmEmulatorDefaults.h"
#include "shell/General.h"
#include "support/Finders.h"
#include "support/TempProgram.h"

#include <QRegularExpression>
#include <QTreeWidget>

using namespace testing_support;

namespace {

// Fixture for the file-type priority list on the main window, with helpers that read the stored
// string, read the order shown and select a row by its text.
class Priority : public MainWindowTest {
protected:
    // Read through general::connection(), the connection the main window uses, not program.db().
    QString storedPriority() {
        return scalar(general::connection(), "SELECT priority FROM Configuration;").toString();
    }
    // The text of column 0 of each top-level item, top to bottom.
    QStringList shownOrder() {
        QStringList out;
        QTreeWidget* l = list(&main(), "lvwPriority");
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            out << l->topLevelItem(i)->text(0);
        return out;
    }
    void select(const QString& type) {
        QTreeWidget* l = list(&main(), "lvwPriority");
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            if (l->topLevelItem(i)->text(0) == type) {
                l->setCurrentItem(l->topLevelItem(i));
                l->topLevelItem(i)->setSelected(true);
            }
    }
};

// Each digit names a type (1 SNA, 2 Z80, 3 TAP, 4 TZX) in the order shown. "3124" shows TAP SNA
// Z80 TZX, and Z80 up gives TAP Z80 SNA TZX, stored as "3214".
TEST_F(Priority, UpAndDownStoreThePermutation) {
    struct Case {
        const char* start;
        const char* type;
        int button; // 0 Up, 1 Down
        const char* result;
        QStringList shown;
    } cases[] = {
        {"1234", "TAP", 1, "1243", {"SNA", "Z80", "TZX", "TAP"}},
        {"3124", "Z80", 0, "3214", {"TAP", "Z80", "SNA", "TZX"}},
        {"1234", "Z80", 0, "2134", {"Z80", "SNA", "TAP", "TZX"}},
        // At the ends nothing moves, but the string is stored again.
        {"1234", "SNA", 0, "1234", {"SNA", "Z80", "TAP", "TZX"}},
        {"4321", "SNA", 1, "4321", {"TZX", "TAP", "Z80", "SNA"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + c.type);
        program.db().execute("UPDATE Configuration SET priority=?;", {c.start});
        app::frmMain& w = startMain();
        // What the database holds is replaced by what the list shows.
        general::connection().execute("UPDATE Configuration SET priority='xxxx';");
        select(c.type);
        click(&w, QStringLiteral("cmdPriority(%1)").arg(c.button));
        EXPECT_EQ(storedPriority(), c.result);
        EXPECT_EQ(shownOrder(), c.shown);
        EXPECT_TRUE(prompts.shown.empty());
        // Unloaded and rebuilt for each case, so each window loads that case's starting string.
        main_->Form_Unload();
        main_.reset();
    }
}

// Z80 down from "1234" gives "1324", and the row it moved is left unselected.
TEST_F(Priority, AMovedEntryIsNoLongerSelected) {
    app::frmMain& w = startMain();
    select("Z80");
    click(&w, "cmdPriority(1)");
    EXPECT_TRUE(list(&w, "lvwPriority")->selectedItems().isEmpty());
    EXPECT_EQ(storedPriority(), "1324");
}

// With no row selected, each button shows one error box with a number and a description, and the
// order stays "1234".
TEST_F(Priority, NoSelectionShowsTheErrorAndChangesNothing) {
    app::frmMain& w = startMain();
    for (int button = 0; button < 2; ++button) {
        prompts.ok();
        click(&w, QStringLiteral("cmdPriority(%1)").arg(button));
        ASSERT_EQ(prompts.messages().size(), size_t(button + 1));
        // The error's number, a blank and its description, under the program's title.
        EXPECT_TRUE(QRegularExpression("^\\d+ \\S").match(prompts.last().text).hasMatch())
            << prompts.last().text.toStdString();
        // The empty title stands for the program's own title.
        EXPECT_EQ(prompts.last().title, "");
        EXPECT_EQ(prompts.last().buttons, ui::Buttons::Ok);
        EXPECT_EQ(prompts.last().icon, ui::Icon::None);
    }
    EXPECT_EQ(storedPriority(), "1234");
    EXPECT_EQ(shownOrder(), (QStringList{"SNA", "Z80", "TAP", "TZX"}));
}

// --- Default emulators ---

class Defaults : public MainWindowTest {
protected:
    // Reads one integer column of the single Configuration row; the column name is pasted into the
    // SQL text.
    qint64 stored(const char* column) {
        return scalar(general::connection(),
                      QStringLiteral("SELECT %1 FROM Configuration;").arg(QLatin1String(column)))
            .toInt64();
    }
    // Dimmed means any foreground brush is set on column 0; a default item has none.
    static bool dimmed(QTreeWidgetItem* item) { return item->foreground(0).style() != Qt::NoBrush; }
    // One character per emulator, '1' if checked. "000100" means only the fourth is checked.
    static QString checks(QTreeWidget* l) {
        QString out;
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            out += l->topLevelItem(i)->checkState(0) == Qt::Checked ? '1' : '0';
        return out;
    }
};

// The six emulators come in fixed code order, and codes count from 1, so tap_emu=4 checks Real
// Spectrum. Button 2 edits TAP.
TEST_F(Defaults, WindowListsEmulatorsInCodeOrderDimmedWithoutPath) {
    program.db().execute(
        "UPDATE Configuration SET z80_emu_path='/e/z80', warajevo_emu_path='/e/w', "
        "real_spectrum_emu_path='/e/rs', zx32_emu_path='  ', tap_emu=4;");
    app::frmMain& w = startMain();
    bool ran = false;
    // The callback runs while the modal dialog is shown; `ran` proves it ran at all.
    prompts.modal([&](QDialog& d) {
        ran = true;
        EXPECT_EQ(d.objectName(), "frmEmulatorDefaults");
        EXPECT_EQ(d.windowTitle(), "Default TAP Emulator");
        EXPECT_TRUE(d.windowFlags().testFlag(Qt::Tool));
        QTreeWidget* l = list(&d, "lvwEmulator");
        ASSERT_TRUE(l);
        EXPECT_EQ(l->headerItem()->text(0), "Emulator");
        ASSERT_EQ(l->topLevelItemCount(), 6);
        const QStringList names{"Z80",           "vbSpec", "Warajevo",
                                "Real Spectrum", "ZX-32",  "Speculator"};
        // vbSpec and Speculator have no path; ZX-32's is only blanks.
        const bool dim[] = {false, true, false, false, true, true};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(l->topLevelItem(i)->text(0), names[i]);
            EXPECT_EQ(dimmed(l->topLevelItem(i)), dim[i]) << names[i].toStdString();
        }
        EXPECT_EQ(checks(l), "000100");
    });
    click(&w, "cmdDefault(2)");
    EXPECT_TRUE(ran);
    // The dialog is the only prompt: opening it raised no message.
    EXPECT_EQ(prompts.shown.size(), 1u);
}

// prompts.ok(2) answers the two refusals below. Checking stores the 1-based code, checking another
// unchecks the first, and unchecking stores 0.
TEST_F(Defaults, EachClickIsStoredAndOnlyOneIsChecked) {
    program.db().execute(
        "UPDATE Configuration SET z80_emu_path='/e/z80', warajevo_emu_path='/e/w', "
        "zx32_emu_path='  ';");
    app::frmMain& w = startMain();
    prompts.ok(2);
    prompts.modal([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Default SNA Emulator");
        QTreeWidget* l = list(&d, "lvwEmulator");
        ASSERT_EQ(l->topLevelItemCount(), 6);
        EXPECT_EQ(checks(l), "000000");

        // The third entry, so sna_emu becomes 3.
        l->topLevelItem(2)->setCheckState(0, Qt::Checked); // Warajevo
        EXPECT_EQ(stored("sna_emu"), 3);
        l->topLevelItem(0)->setCheckState(0, Qt::Checked); // Z80 unchecks Warajevo
        EXPECT_EQ(stored("sna_emu"), 1);
        EXPECT_EQ(checks(l), "100000");
        l->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        EXPECT_EQ(stored("sna_emu"), 0);
        EXPECT_EQ(checks(l), "000000");

        // A dimmed entry is refused.
        l->topLevelItem(1)->setCheckState(0, Qt::Checked); // vbSpec
        EXPECT_EQ(checks(l), "000000");
        EXPECT_EQ(stored("sna_emu"), 0);
        ASSERT_EQ(prompts.messages().size(), 1u);
        EXPECT_EQ(prompts.last().text, "That emulators path has not yet been defined.");
        EXPECT_EQ(prompts.last().title, "Emulator Not Defined");
        EXPECT_EQ(prompts.last().icon, ui::Icon::Critical);

        // Blanks are dimmed but count as a path.
        l->topLevelItem(4)->setCheckState(0, Qt::Checked); // ZX-32
        EXPECT_EQ(stored("sna_emu"), 5);

        // A path removed while the window is open: even unchecking is refused.
        general::connection().execute("UPDATE Configuration SET zx32_emu_path=NULL;");
        l->topLevelItem(4)->setCheckState(0, Qt::Unchecked);
        EXPECT_EQ(stored("sna_emu"), 5);
        EXPECT_EQ(prompts.messages().size(), 2u);
    });
    click(&w, "cmdDefault(0)");
    // Other types were left alone.
    EXPECT_EQ(scalar(general::connection(), "SELECT z80_emu FROM Configuration;").isNull(), true);
    prompts.expectAllUsed();
}

// Buttons 0 to 3 edit SNA, Z80, TAP and TZX. Checking the fourth entry, Real Spectrum, stores 4 in
// that button's column alone.
TEST_F(Defaults, EachButtonEditsItsOwnType) {
    program.db().execute("UPDATE Configuration SET real_spectrum_emu_path='/e/rs';");
    app::frmMain& w = startMain();
    const char* columns[] = {"sna_emu", "z80_emu", "tap_emu", "tzx_emu"};
    const char* captions[] = {"Default SNA Emulator", "Default Z80 Emulator",
                              "Default TAP Emulator", "Default TZX Emulator"};
    for (int i = 0; i < 4; ++i) {
        prompts.modal([&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), captions[i]);
            list(&d, "lvwEmulator")->topLevelItem(3)->setCheckState(0, Qt::Checked);
        });
        click(&w, QStringLiteral("cmdDefault(%1)").arg(i));
        EXPECT_EQ(stored(columns[i]), 4) << columns[i];
    }
}

// The Configuration row is deleted after the window has started. The dialog then lists no
// emulators and raises no message.
TEST_F(Defaults, WithoutConfigurationRowTheListIsEmpty) {
    app::frmMain& w = startMain();
    general::connection().execute("DELETE FROM Configuration;");
    prompts.modal([&](QDialog& d) { EXPECT_EQ(list(&d, "lvwEmulator")->topLevelItemCount(), 0); });
    click(&w, "cmdDefault(1)");
    EXPECT_EQ(prompts.messages().size(), 0u);
}

} // namespace
