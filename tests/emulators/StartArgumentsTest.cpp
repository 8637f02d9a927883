// What an emulator is started with: the machine from what is known, Fuse's --machine, and the
// argument templates of the other emulators.
#include "db/Database.h"
#include "emulators/EmulatorCommand.h"
#include "emulators/Machines.h"
#include "emulators/StartGame.h"
#include "spectrum/GameFiles.h"
#include "spectrum/LoadingScreen.h"
#include "support/TempProgram.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace testing_support;
using emulators::emulatorArguments;

namespace {

const QString kFile = QStringLiteral("/games/Manic Miner's \"best\" $(id) (1983).tap");

TEST(StartArguments, FuseGetsItsOwnNameOfEachMachineBeforeTheFile) {
    struct Case {
        const char* machine;
        const char* fuse;
    } cases[] = {
        {"16K", "16"},
        {"48K", "48"},
        {"128K", "128"},
        {"+2", "plus2"},
        {"+2A", "plus2a"},
        {"+3", "plus3"},
        {"Pentagon", "pentagon"},
        // As a catalogue may hold it: letter case and blanks do not matter.
        {" pentagon ", "pentagon"},
        {"128k", "128"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.machine);
        EXPECT_EQ(emulatorArguments("/usr/bin/fuse-sdl", "", kFile, c.machine),
                  (QStringList{"--machine", c.fuse, kFile}));
    }
    // An unknown machine, or one that is not a machine at all, leaves Fuse on its own choice.
    for (const char* machine : {"", "64K", "Scorpion"})
        EXPECT_EQ(emulatorArguments("/usr/bin/fuse-sdl", "", kFile, machine), QStringList{kFile})
            << machine;
    // Every name of the program counts, and only its file name.
    for (const char* program : {"/usr/bin/fuse", "/opt/fuse-gtk", "fuse-sdl"})
        EXPECT_TRUE(emulators::isFuse(program)) << program;
    for (const char* program : {"/usr/bin/fusermount", "/home/fuse/bin/zesarux", "/usr/bin/fusee"})
        EXPECT_FALSE(emulators::isFuse(program)) << program;
}

TEST(StartArguments, TemplatesPlaceFileAndMachineWithoutSplittingWhatGoesIn) {
    struct Case {
        const char* program;
        const char* argTemplate;
        const char* machine;
        QStringList expected;
    } cases[] = {
        {"/opt/speccy", "", "128K", {kFile}},
        {"/opt/speccy", "   ", "", {kFile}},
        {"/opt/speccy", "-m %m %f", "+2A", {"-m", "+2A", kFile}},
        // Without a machine the argument that holds it goes, with the option before it.
        {"/opt/speccy", "-m %m %f", "", {kFile}},
        {"/opt/speccy", "--model=%m --tape %f", "", {"--tape", kFile}},
        {"/opt/speccy", "--fast --model=%m %f", "", {"--fast", kFile}},
        {"/opt/speccy", "--load=%f --speed=100%%", "48K", {"--load=" + kFile, "--speed=100%"}},
        // Double quotes keep blanks inside one argument of the template.
        {"/opt/speccy", "\"--title=My Games\" %f", "", {"--title=My Games", kFile}},
        // A template that does not place the file gets it at the end.
        {"/opt/speccy", "--fullscreen", "", {"--fullscreen", kFile}},
        // A template given to Fuse is used, with Fuse's machine names.
        {"/usr/bin/fuse-gtk",
         "--no-sound --machine %m %f",
         "+2A",
         {"--no-sound", "--machine", "plus2a", kFile}},
        {"/usr/bin/fuse-gtk", "%f", "128K", {kFile}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.argTemplate) + " / " + c.machine);
        EXPECT_EQ(emulatorArguments(c.program, c.argTemplate, kFile, c.machine), c.expected);
    }
}

TEST(StartArguments, MachineFlagsOfANameCallForOneMachine) {
    struct Case {
        QStringList flags;
        const char* machine;
    } cases[] = {
        {{"48K"}, "48K"},
        {{"128K"}, "128K"},
        {{"48K-128K"}, "128K"},
        {{"16K-48K"}, "48K"},
        {{"+3"}, "+3"},
        {{"+2A-+3"}, "+2A"},
        {{"Pentagon 128K"}, "Pentagon"},
        {{"128K-Pentagon"}, "128K"},
        {{"TC2048"}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags.join(',').toStdString());
        EXPECT_EQ(emulators::machineFromFlags(c.flags), c.machine);
    }
}

TEST(StartArguments, SgdMemoryCodesNameTheirMachines) {
    struct Case {
        const char* code;
        const char* machine;
    } cases[] = {{"16", "16K"},       {"48", "48K"}, {"128", "128K"}, {" +2", "+2"}, {"+3", "+3"},
                 {"Pen", "Pentagon"}, {"4/1", ""},   {"US0", ""},     {"pen", ""},   {"", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(emulators::sgdMachine(c.code), c.machine) << c.code;
}

TEST(StartArguments, TheFileItselfThenTheCatalogueThenTheNameTellTheMachine) {
    using emulators::MachineClues;
    EXPECT_EQ(emulators::chooseMachine({"128K", "48K", "+3", "16K"}), "128K");
    EXPECT_EQ(emulators::chooseMachine({"", "+2", "+3", "16K"}), "+2");
    EXPECT_EQ(emulators::chooseMachine({"", "", "+3", "16K"}), "+3");
    EXPECT_EQ(emulators::chooseMachine({"", "", "", "16K"}), "16K");
    // What names no machine is passed over.
    EXPECT_EQ(emulators::chooseMachine({"", "Scorpion", "", "48k"}), "48K");
    EXPECT_EQ(emulators::chooseMachine(MachineClues{}), "");
    // The SGD record comes after the user's choice and before the name.
    EXPECT_EQ(emulators::chooseMachine({"", "", "", "16K", "+3"}), "+3");
    EXPECT_EQ(emulators::chooseMachine({"", "", "48K", "16K", "+3"}), "48K");
}

class StartPlan : public ::testing::Test {
protected:
    StartPlan() { game = insertGame(program.db(), {.title = "Manic Miner"}); }
    void fileRow(qint64 id, const QString& path, const QVariant& member, const QVariant& machine) {
        program.db().execute("INSERT INTO GameFiles (GameID, Path, Member, Kind, Machine, Source) "
                             "VALUES (?, ?, ?, 'TAP', ?, 'scan');",
                             {id, path, member, machine});
    }
    QStringList plan(int code, const QString& program_, const QString& file) {
        // The snapshot's own word, read by the screen helper as a start reads it.
        return emulators::planStart(program.db(), code, program_, game, file,
                                    spectrum::snapshotMachine(file))
            .arguments;
    }
    TempProgram program;
    qint64 game = 0;
};

TEST_F(StartPlan, TheFilesOwnRowThenTheGameGiveTheMachineAndTheSlotItsTemplate) {
    const QString other = QStringLiteral("/games/Manic Miner (side B).tap");
    program.db().execute("UPDATE Game SET Machine='48K' WHERE ID=?;", {game});
    // No row of its own: the game's machine.
    EXPECT_EQ(plan(1, "/usr/bin/fuse-sdl", kFile), (QStringList{"--machine", "48", kFile}));

    // Another file's row, a member of an archive of that name and a row without a machine say
    // nothing about this file.
    fileRow(game, other, QVariant(), "+3");
    fileRow(game, kFile, "inner.tap", "+3");
    fileRow(game, kFile, QVariant(), QVariant());
    fileRow(insertGame(program.db(), {.title = "Jet Set Willy"}), kFile, QVariant(), "+3");
    EXPECT_EQ(plan(1, "/usr/bin/fuse-sdl", kFile), (QStringList{"--machine", "48", kFile}));
    // The file's own row wins over the game.
    fileRow(game, kFile, QVariant(), "128K");
    EXPECT_EQ(plan(1, " /usr/bin/fuse-sdl ", kFile), (QStringList{"--machine", "128", kFile}));
    EXPECT_EQ(plan(1, "/usr/bin/fuse-sdl", other), (QStringList{"--machine", "plus3", other}));

    // Each slot reads its own template.
    program.db().execute("UPDATE Configuration SET zx32_emu_args=?, vbspec_emu_args=?;",
                         {"-model %m -tape %f", "-x %f"});
    EXPECT_EQ(plan(5, "/opt/zx32", kFile), (QStringList{"-model", "128K", "-tape", kFile}));
    EXPECT_EQ(plan(2, "/opt/vbspec", kFile), (QStringList{"-x", kFile}));
    EXPECT_EQ(plan(3, "/opt/warajevo", kFile), QStringList{kFile});
}

TEST_F(StartPlan, ASnapshotsHeaderComesFirstThenTheUsersChoiceTheSgdRecordAndTheName) {
    using namespace spectrum_test;
    const QByteArray screen = patternScreen(1);
    const QString dir = program.file("games/");
    ASSERT_TRUE(QDir().mkpath(dir));
    ASSERT_TRUE(writeFile(dir + "mm128.z80", snapshot128("z80", screen, screen, 0x10)));
    ASSERT_TRUE(writeFile(dir + "mm128.szx", snapshot128("szx", screen, screen, 0x10)));
    ASSERT_TRUE(writeFile(dir + "mm48.sna", sna48(screen)));
    ASSERT_TRUE(
        writeFile(dir + "Manic Miner (1983)(Bug-Byte)(48K-128K).tap", tapWithScreen(screen)));
    // Named as a snapshot, but not one: nothing in it counts.
    ASSERT_TRUE(writeFile(dir + "Broken (1985)(Nobody)(128K).z80", QByteArray(300, '\x7f')));
    ASSERT_TRUE(writeFile(dir + "Batty (128K).tap", tapWithScreen(screen)));

    struct Case {
        const char* file;
        QVariant machine, sgdMemory;
        const char* fuse; // empty: no --machine
    } cases[] = {
        {"mm128.z80", "48K", "48", "128"},
        {"mm128.szx", QVariant(), QVariant(), "128"},
        {"mm48.sna", "128K", QVariant(), "48"},
        {"Manic Miner (1983)(Bug-Byte)(48K-128K).tap", QVariant(), QVariant(), "128"},
        {"Manic Miner (1983)(Bug-Byte)(48K-128K).tap", "+2", "48", "plus2"},
        {"Manic Miner (1983)(Bug-Byte)(48K-128K).tap", QVariant(), "+3", "plus3"},
        {"Broken (1985)(Nobody)(128K).z80", "Pentagon", QVariant(), "pentagon"},
        {"Broken (1985)(Nobody)(128K).z80", QVariant(), "4/1", "128"},
        {"mm-gone.z80", QVariant(), QVariant(), ""},
        // Only a name written as collections write them has flags.
        {"Batty (128K).tap", QVariant(), QVariant(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        program.db().execute("UPDATE Game SET Machine=?, SgdMemory=? WHERE ID=?;",
                             {c.machine, c.sgdMemory, game});
        const QString file = dir + c.file;
        const QStringList expected =
            *c.fuse ? QStringList{"--machine", c.fuse, file} : QStringList{file};
        EXPECT_EQ(plan(1, "/usr/bin/fuse-sdl", file), expected);
    }
}

} // namespace
