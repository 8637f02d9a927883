// Fuse without setup: an installed Fuse fills a catalogue whose emulators were never set up,
// and nothing the user set is touched.
#include "emulators/FuseSetup.h"
#include "TestEmulator.h"
#include "db/Database.h"
#include "support/TempProgram.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Saves the program search path, then puts the test bin second, behind a folder that does not
// exist, so the lookup must go past a missing entry. The destructor restores the saved path for
// later tests.
class FuseSetup : public ::testing::Test {
protected:
    FuseSetup() : saved(emulators::programSearchPath()) {
        bin = program.file("bin");
        QDir().mkpath(bin);
        emulators::setProgramSearchPath({program.file("elsewhere"), bin});
    }
    ~FuseSetup() override { emulators::setProgramSearchPath(saved); }
    // Writes a runnable test emulator under the given name into bin and returns its full path.
    QString install(const char* name) { return writeTestEmulator(QDir(bin).filePath(name)); }
    // The four path columns, the other two path columns and the four file type columns, joined by
    // "|". NULL shows as "-", so NULL and an empty string stay apart.
    QString row() {
        db::Recordset rs = program.db().openRecordset(
            "SELECT z80_emu_path, vbspec_emu_path, warajevo_emu_path, real_spectrum_emu_path, "
            "zx32_emu_path, speculator_emu_path, sna_emu, z80_emu, tap_emu, tzx_emu "
            "FROM Configuration;");
        QStringList fields;
        for (int i = 0; i < 10; ++i)
            fields << (rs.field(i).isNull() ? QStringLiteral("-") : rs.field(i).toString());
        return fields.join(QLatin1Char('|'));
    }

    TempProgram program;
    QStringList saved;
    QString bin;
};

// With both fuse and fuse-sdl installed, fuse-sdl is the one found. Only z80_emu_path gets the
// path, and every file type column gets 1, which is the emulator the message calls "Z80".
TEST_F(FuseSetup, AnUntouchedCatalogueGetsFuseForEveryFileType) {
    install("fuse");
    const QString sdl = install("fuse-sdl");
    EXPECT_EQ(emulators::findFuse(), sdl);
    const QString said = emulators::setUpFuseIfUnset(program.db());
    EXPECT_EQ(said, "Fuse (" + sdl +
                        ") was found and set up to start games of every file type; on the Files "
                        "tab it is the emulator \"Z80\".");
    EXPECT_EQ(row(), sdl + "|-|-|-|-|-|1|1|1|1");
    // Once set up, the next start changes nothing and says nothing.
    EXPECT_EQ(emulators::setUpFuseIfUnset(program.db()), "");
    EXPECT_EQ(row(), sdl + "|-|-|-|-|-|1|1|1|1");
}

// Each pass starts from a row where every column counts as unset (NULL, empty string or 0). It
// then sets one value, and that one value alone must stop the setup.
TEST_F(FuseSetup, AnythingTheUserSetIsLeftAlone) {
    install("fuse-sdl");
    struct Case {
        const char* set;
    } cases[] = {
        {"vbspec_emu_path='/opt/vbspec'"},
        {"z80_emu_path='/opt/z80'"},
        {"speculator_emu_path='  '"}, // blanks are a path the user stored
        {"tap_emu=3"},
        {"tzx_emu=6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        // An empty vbspec path counts as unset here, but a path of blanks counts as set.
        program.db().execute("UPDATE Configuration SET z80_emu_path=NULL, vbspec_emu_path='', "
                             "speculator_emu_path=NULL, sna_emu=0, z80_emu=NULL, tap_emu=0, "
                             "tzx_emu=NULL;");
        program.db().execute(QStringLiteral("UPDATE Configuration SET %1;").arg(c.set));
        const QString before = row();
        EXPECT_EQ(emulators::setUpFuseIfUnset(program.db()), "");
        EXPECT_EQ(row(), before);
    }
}

// Without any Fuse nothing changes. With fuse-gtk found but no Configuration row, the setup still
// gives an empty message.
TEST_F(FuseSetup, WithoutFuseOrAConfigurationRowNothingHappens) {
    EXPECT_EQ(emulators::findFuse(), "");
    const QString before = row();
    EXPECT_EQ(emulators::setUpFuseIfUnset(program.db()), "");
    EXPECT_EQ(row(), before);

    // fuse-gtk when it is the one installed.
    const QString gtk = install("fuse-gtk");
    EXPECT_EQ(emulators::findFuse(), gtk);
    program.db().execute("DELETE FROM Configuration;");
    EXPECT_EQ(emulators::setUpFuseIfUnset(program.db()), "");
}

} // namespace
