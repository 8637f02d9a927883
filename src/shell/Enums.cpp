/*
 * Maps fixed one-based codes to display names and to database table or column names. Each mapping
 * is a static string list read through pick, which gives an empty string for any code outside the
 * list. ROM type names also map back to codes, with 0 for a name that is not known.
 */
#include "shell/Enums.h"

#include <QStringList>

namespace Enums {

namespace {
// Codes count from 1, so code 1 reads names[0]. A code of 0, a negative code or one past the list
// (such as 7 against six emulators) gives an empty string instead of an out-of-range read.
QString pick(const QStringList& names, int oneBased) {
    return oneBased >= 1 && oneBased <= names.size() ? names[oneBased - 1] : QString();
}

// Shared by ROM_Type_Name and ROM_Type_Code, so the forward and reverse lookups always use the
// same order.
const QStringList& romTypeNames() {
    static const QStringList names{"SNA", "Z80", "TAP", "TZX"};
    return names;
}
} // namespace

QString Emulator_Name(int code) {
    static const QStringList names{"Z80",           "vbSpec", "Warajevo",
                                   "Real Spectrum", "ZX-32",  "Speculator"};
    return pick(names, code);
}

QString Emulator_Path_Column(int code) {
    static const QStringList columns{"z80_emu_path",      "vbspec_emu_path",
                                     "warajevo_emu_path", "real_spectrum_emu_path",
                                     "zx32_emu_path",     "speculator_emu_path"};
    return pick(columns, code);
}

// Keeps an item number as the emulator code only within 1 to 6, the length of the emulator lists.
// Anything else becomes 0, which the name and column lookups turn into an empty string.
int Emulator_Code_Of_Item(int item) {
    return item >= 1 && item <= 6 ? item : 0;
}

QString ROM_Type_Name(int code) {
    return pick(romTypeNames(), code);
}

QString ROM_Type_Default_Column(int code) {
    static const QStringList columns{"sna_emu", "z80_emu", "tap_emu", "tzx_emu"};
    return pick(columns, code);
}

int ROM_Type_Code(const QString& name) {
    int i = romTypeNames().indexOf(name); // exact, case-sensitive
    // indexOf gives -1 for no match, which becomes 0. A match at index 2, "TAP", becomes code 3.
    return i < 0 ? 0 : i + 1;
}

QString Magazine_Issue_Table(int magazine) {
    static const QStringList tables{"CrashIssues", "SinclairUserIssues", "YourSpectrumIssues",
                                    "YourSinclairIssues"};
    return pick(tables, magazine);
}

QString Magazine_Issue_Column(int magazine) {
    static const QStringList columns{"CrashIssue", "SinclairUserIssue", "YourSpectrumIssue",
                                     "YourSinclairIssue"};
    return pick(columns, magazine);
}

QString Magazine_Code_Column(int magazine) {
    static const QStringList columns{"CrashIssueCode", "SinclairUserIssueCode",
                                     "YourSpectrumIssueCode", "YourSinclairIssueCode"};
    return pick(columns, magazine);
}

} // namespace Enums
