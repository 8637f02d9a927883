/*
 * Checks the lookups in Enums that turn small integer codes into display names and database column
 * names for emulators, ROM types and magazines. Each test walks a table of expected rows through
 * the functions. For emulators and ROM types, codes just outside the known range must give empty
 * strings. Reverse lookups are checked where the code offers them: an item number back to an
 * emulator code, and a ROM type name back to its code.
 */
#include "shell/Enums.h"

#include <gtest/gtest.h>

namespace {

TEST(Enums, EmulatorTables) {
    struct Row {
        int code;
        const char* name;
        const char* column;
    };
    // The last three rows sit just outside the known range 1 to 6 on both sides (0, 7, -1), and
    // each must give an empty name and an empty column.
    const Row rows[] = {{1, "Z80", "z80_emu_path"},
                        {2, "vbSpec", "vbspec_emu_path"},
                        {3, "Warajevo", "warajevo_emu_path"},
                        {4, "Real Spectrum", "real_spectrum_emu_path"},
                        {5, "ZX-32", "zx32_emu_path"},
                        {6, "Speculator", "speculator_emu_path"},
                        {0, "", ""},
                        {7, "", ""},
                        {-1, "", ""}};
    for (const Row& r : rows) {
        EXPECT_EQ(Enums::Emulator_Name(r.code), QLatin1String(r.name)) << r.code;
        EXPECT_EQ(Enums::Emulator_Path_Column(r.code), QLatin1String(r.column)) << r.code;
    }
    // Item numbers from -1 to 8 cover both edges: 1 to 6 map to themselves and anything else to 0.
    // For example, item 7 gives 0, and so does item -1.
    for (int item = -1; item <= 8; ++item)
        EXPECT_EQ(Enums::Emulator_Code_Of_Item(item), item >= 1 && item <= 6 ? item : 0);
}

TEST(Enums, RomTypeTables) {
    struct Row {
        int code;
        const char* name;
        const char* column;
    };
    const Row rows[] = {{1, "SNA", "sna_emu"}, {2, "Z80", "z80_emu"}, {3, "TAP", "tap_emu"},
                        {4, "TZX", "tzx_emu"}, {0, "", ""},           {5, "", ""}};
    for (const Row& r : rows) {
        EXPECT_EQ(Enums::ROM_Type_Name(r.code), QLatin1String(r.name)) << r.code;
        EXPECT_EQ(Enums::ROM_Type_Default_Column(r.code), QLatin1String(r.column)) << r.code;
        // The name is turned back into a code only for real types, since rows 0 and 5 have an
        // empty name.
        if (r.code >= 1 && r.code <= 4)
            EXPECT_EQ(Enums::ROM_Type_Code(QLatin1String(r.name)), r.code);
    }
    // The lookup must match exactly: a lower-case or mixed-case name, a trailing space, an empty
    // string or a longer word each give 0.
    for (const char* other : {"sna", "Tzx", "", "SNA ", "TAPE"})
        EXPECT_EQ(Enums::ROM_Type_Code(QLatin1String(other)), 0) << other;
}

TEST(Enums, MagazineTables) {
    struct Row {
        int magazine;
        const char* table;
        const char* issue;
        const char* code;
    };
    const Row rows[] = {
        {1, "CrashIssues", "CrashIssue", "CrashIssueCode"},
        {2, "SinclairUserIssues", "SinclairUserIssue", "SinclairUserIssueCode"},
        {3, "YourSpectrumIssues", "YourSpectrumIssue", "YourSpectrumIssueCode"},
        {4, "YourSinclairIssues", "YourSinclairIssue", "YourSinclairIssueCode"},
    };
    // Only magazines 1 to 4 are checked, and for each one the table, issue and code column names
    // all share the same stem.
    for (const Row& r : rows) {
        EXPECT_EQ(Enums::Magazine_Issue_Table(r.magazine), QLatin1String(r.table));
        EXPECT_EQ(Enums::Magazine_Issue_Column(r.magazine), QLatin1String(r.issue));
        EXPECT_EQ(Enums::Magazine_Code_Column(r.magazine), QLatin1String(r.code));
    }
}

} // namespace
