/*
 * Checks how ui::toQtFilter rewrites "description|pattern" pairs as Qt filters: the patterns are
 * added in parentheses with ";" made into spaces, a plain file name adds no pattern, pairs are
 * joined with ";;", and empty stays empty.
 */
#include "ui/Prompts.h"

#include <gtest/gtest.h>

namespace {

TEST(FileFilter, DescriptionAndPatternPairsBecomeTheDialogsFilters) {
    struct Case {
        const char* given;
        const char* expected;
    };
    const Case cases[] = {
        {"SNA Roms (*.SNA)|*.sna", "SNA Roms (*.SNA) (*.sna)"},
        {"Z80 Emulator (winz80.exe)|winz80.exe", "Z80 Emulator (winz80.exe)"},
        {"Image Files (*.jpg;*.bmp;*.gif)|*.gif;*.jpg;*.bmp",
         "Image Files (*.jpg;*.bmp;*.gif) (*.gif *.jpg *.bmp)"},
        {"Z80 Emulator (winz80.exe)|winz80.exe|All files|*",
         "Z80 Emulator (winz80.exe);;All files (*)"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::toQtFilter(QLatin1String(c.given)), QLatin1String(c.expected)) << c.given;
}

} // namespace
