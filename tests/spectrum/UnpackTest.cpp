/*
 * Checks the unpacker on files held in memory. Gzip, bzip2 and zip layers come off, leaving the
 * game file together with the name of what was inside and the number of layers removed. A size
 * bound, a depth limit, cut or damaged data, and a zip with no game file each give their own
 * status instead. Test files are built by helpers that gzip, bzip2 or zip bytes.
 */
#include "spectrum/Unpack.h"

#include "spectrum/GameFiles.h"
#include "spectrum/HostileFiles.h"

#include <gtest/gtest.h>

using namespace spectrum_test;
using spectrum::unpack;
using Status = spectrum::Unpacked::Status;

namespace {

// Gives the std::string form that unpack is called with and that u.data is compared against.
std::string bytes(const QByteArray& b) {
    return b.toStdString();
}

TEST(Unpack, LayersComeOffWithTheNameOfWhatIsInside) {
    const QByteArray tap = tapWithScreen(patternScreen(3));
    const struct {
        const char* name;
        QByteArray file;
        const char* inner;
        int layers;
    } cases[] = {
        {"game.tap", tap, "game.tap", 0},
        {"game.tap.gz", gzipped(tap), "game.tap", 1},
        {"Game.TZX.BZ2", bzipped(tap), "Game.TZX", 1},
        {"game.zip", zipped(tap, "Games/Jetpac.tap"), "Games/Jetpac.tap", 1},
        {"odd.tap", gzipped(gzipped(tap)), "odd.tap", 2},
        // Members joined one after another, and padding after the end.
        {"two.tap.gz", gzipped(tap.left(100)) + gzipped(tap.mid(100)), "two.tap", 1},
        {"padded.tap.bz2", bzipped(tap) + QByteArray(512, '\0'), "padded.tap", 1},
    };
    for (const auto& c : cases) {
        // No bound is passed, so the default applies. Each layer's suffix comes off the name, so
        // "Game.TZX.BZ2" becomes "Game.TZX" with one layer; a zip gives its member's path. A name
        // with no packing suffix is kept, so "odd.tap" gzipped twice stays "odd.tap" with layers
        // 2.
        const spectrum::Unpacked u = unpack(bytes(c.file), c.name);
        ASSERT_EQ(u.status, Status::Ok) << c.name;
        EXPECT_EQ(u.data, bytes(tap)) << c.name;
        EXPECT_EQ(u.name, c.inner) << c.name;
        EXPECT_EQ(u.layers, c.layers) << c.name;
    }
}

TEST(Unpack, NothingUnpacksPastTheBound) {
    // 900 bytes stays under the 1000 bound, so the cut and damaged cases can only fail as Broken,
    // never as TooLarge.
    const QByteArray small = tapWithScreen(patternScreen(3)).left(900);
    const QByteArray justOver(1001, 'x');
    const struct {
        const char* name;
        QByteArray file;
        Status status;
    } cases[] = {
        {"exact.gz", gzipped(QByteArray(1000, 'x')), Status::Ok},
        {"over.gz", gzipped(justOver), Status::TooLarge},
        {"over.bz2", bzipped(justOver), Status::TooLarge},
        {"over.zip", zipped(justOver, "OVER.TAP"), Status::TooLarge},
        {"bomb.tzx", bzip2Bomb(32), Status::TooLarge},
        {"deep.tap", gzipped(bzipped(gzipped(bzipped("tiny")))), Status::TooDeep},
        {"cut.gz", gzipped(small).chopped(20), Status::Broken},
        {"cut.bz2", bzipped(small).chopped(10), Status::Broken},
        {"damaged.gz", gzipped(small).replace(30, 20, QByteArray(20, '\x55')), Status::Broken},
        {"readme.zip", zipped("Just text.", "README.TXT"), Status::NoGameFile},
        {"plain.tap", QByteArray(1001, 'x'), Status::TooLarge},
    };
    // The bound is inclusive: 1000 unpacked bytes is Ok and 1001 is TooLarge. It also holds for a
    // plain file with no layer at all. Four nested layers are TooDeep, while the two of "odd.tap"
    // above are accepted.
    for (const auto& c : cases)
        EXPECT_EQ(unpack(bytes(c.file), c.name, 1000).status, c.status) << c.name;
}

} // namespace
