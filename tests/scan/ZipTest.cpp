/*
 * Tests ZipArchive: opening an archive file, listing its members with kind, size, stored CRC32 and
 * whether each is a Spectrum file, and reading members back. Archives or members that are missing,
 * oversized, malformed, oddly named or falsely stated are expected to be refused. The fixture
 * writes archives built by zipArchive into a temporary folder and opens them, and restate alters a
 * member's stated size or CRC first. A last case has identifyMember look members up in a DatIndex
 * by their stored CRC32 and reject one whose unpacked SHA-1 disagrees.
 */
#include "CollectionFiles.h"
#include "ScanFiles.h"

#include "scan/DatIndex.h"
#include "scan/Identify.h"
#include "scan/Zip.h"
#include "spectrum/UserFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace scan;
using namespace scan_test;

namespace {

// 3018 bytes: an 18-character heading and 3,000 repeated bytes, which pack to very little.
const QByteArray kFirelord = QByteArray("FIRELORD snapshot ") + QByteArray(3000, '\x11');
// 2009 bytes: a 9-character heading and 2,000 repeated bytes.
const QByteArray kAce = QByteArray("ACE tape ") + QByteArray(2000, '\x22');

class ZipTest : public ::testing::Test {
protected:
    // The archive written to a file, and opened.
    ZipArchive opened(const QByteArray& archive, const QString& name = QStringLiteral("a.zip")) {
        const QString path = dir.filePath(name);
        makeFile(path, archive);
        // The archive is written to disk first because ZipArchive::open takes a path.
        return ZipArchive::open(path);
    }
    // The pointer points into zip's member list, so it is valid only while zip lives. A missing
    // name records a test failure and gives null.
    const ZipMember* member(const ZipArchive& zip, const QString& name) {
        for (const ZipMember& m : zip.members())
            if (m.name == name) return &m;
        ADD_FAILURE() << "no member " << name.toStdString();
        return nullptr;
    }

    QTemporaryDir dir;
};

TEST_F(ZipTest, ListsMembersAndReadsThem) {
    // A third field of false writes the member stored, not packed. Games/ is a folder entry with
    // no data.
    const ZipArchive zip = opened(zipArchive({{"FIRELORD.Z80", kFirelord},
                                              {"Games/", {}},
                                              {"Games/Ace (1986)(Cascade Games).tap", kAce, false},
                                              {"readme.txt", "Read me"}}));
    ASSERT_EQ(zip.status(), ZipArchive::Status::Ok);
    QStringList listed;
    for (const ZipMember& m : zip.members())
        listed << QStringLiteral("%1|%2|%3|%4|%5")
                      .arg(m.name, m.kind)
                      .arg(m.size)
                      .arg(m.crc ? hexOf(*m.crc) : QStringLiteral("-"))
                      .arg(m.isSpectrumFile());
    // Members keep archive order. The folder entry has no kind, size 0 and a zero CRC, and is not
    // a Spectrum file; readme.txt has no kind either.
    EXPECT_EQ(listed, QStringList({"FIRELORD.Z80|Z80|3018|" + hexOf(crc32Of(kFirelord)) + "|1",
                                   "Games/||0|00000000|0",
                                   "Games/Ace (1986)(Cascade Games).tap|TAP|2009|" +
                                       hexOf(crc32Of(kAce)) + "|1",
                                   "readme.txt||7|" + hexOf(crc32Of("Read me")) + "|0"}));
    EXPECT_LT(zip.members()[0].compressedSize, 100u);  // packed
    EXPECT_EQ(zip.members()[2].compressedSize, 2009u); // stored

    const ZipArchive::Read firelord = zip.read(zip.members()[0]);
    EXPECT_EQ(firelord.status, ZipArchive::Read::Status::Ok);
    EXPECT_EQ(firelord.data, kFirelord);
    EXPECT_EQ(zip.read(zip.members()[2]).data, kAce);
    // A folder entry cannot be read as a file.
    EXPECT_EQ(zip.read(zip.members()[1]).status, ZipArchive::Read::Status::NotReadable);
}

TEST_F(ZipTest, ArchivesThatAreNotOpened) {
    const QString fifo = dir.filePath("fifo.zip"), large = dir.filePath("large.zip");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    makeFile(large);
    // Truncating makes the file one byte over the limit without writing any data.
    ASSERT_EQ(::truncate(QFile::encodeName(large).constData(), ZipArchive::kMaxArchiveBytes + 1),
              0);
    QByteArray cut = zipArchive({{"FIRELORD.Z80", kFirelord}});
    // Cutting the last 10 bytes leaves the archive's closing directory record incomplete.
    cut.chop(10);
    std::vector<ZipEntry> many;
    // Using <= gives kMaxMembers + 1 members, one over the limit.
    for (int i = 0; i <= ZipArchive::kMaxMembers; ++i)
        many.push_back({QStringLiteral("%1.tap").arg(i), "x", false});

    EXPECT_EQ(ZipArchive::open(dir.filePath("gone.zip")).status(), ZipArchive::Status::Missing);
    EXPECT_EQ(ZipArchive::open(fifo).status(), ZipArchive::Status::NotRegular);
    // A folder is not a regular file either.
    EXPECT_EQ(ZipArchive::open(dir.path()).status(), ZipArchive::Status::NotRegular);
    EXPECT_EQ(ZipArchive::open(large).status(), ZipArchive::Status::TooLarge);
    // A plain text line is not a zip.
    EXPECT_EQ(opened("Firelord                      Hewson  1986\r\n").status(),
              ZipArchive::Status::NotAZip);
    EXPECT_EQ(opened(cut).status(), ZipArchive::Status::NotAZip);
    const ZipArchive crowded = opened(zipArchive(many));
    EXPECT_EQ(crowded.status(), ZipArchive::Status::TooManyMembers);
    // Over the member limit, no member is listed at all.
    EXPECT_TRUE(crowded.members().empty());
    EXPECT_EQ(describe(crowded.status()), "holds too many files");
}

TEST_F(ZipTest, HostileMembersAreNeverReadPastTheirBounds) {
    // Packs to a few kilobytes; unpacks past what any Spectrum file needs.
    const QByteArray bomb(int(spectrum::kMaxUnpacked) + 1, '\0');
    QByteArray archive = zipArchive({{"bomb.tzx", bomb},
                                     {"short.tzx", kFirelord},
                                     {"long.tzx", kFirelord},
                                     {"lying crc.tzx", kFirelord},
                                     {"small bomb.tzx", QByteArray(1 << 20, '\0')},
                                     {"stored short.tap", kAce, false},
                                     {"../../evil.tap", kAce},
                                     {"/etc/evil.tap", kAce},
                                     {"C:\\evil.tap", kAce},
                                     {"games/../../evil.tap", kAce},
                                     {"link.tap", "/etc/passwd", true, S_IFLNK | 0777},
                                     {"plain.tap", kAce, true, S_IFREG | 0644}});
    // Each restate changes what the archive states for one member, its size or its CRC32, with the
    // other given as {}. short.tzx claims one byte fewer than it holds, and long.tzx one more.
    restate(archive, "short.tzx", quint32(kFirelord.size() - 1), {});
    restate(archive, "long.tzx", quint32(kFirelord.size() + 1), {});
    restate(archive, "lying crc.tzx", {}, crc32Of("something else"));
    restate(archive, "small bomb.tzx", 1000, {}); // states 1,000 bytes, unpacks to 1 MiB
    restate(archive, "stored short.tap", quint32(kAce.size() - 1), {});
    const ZipArchive zip = opened(archive);
    ASSERT_EQ(zip.status(), ZipArchive::Status::Ok);

    using S = ZipArchive::Read::Status;
    // Each case gives a member name, whether it counts as a Spectrum file, and the expected read
    // status. bomb.tzx is over kMaxUnpacked and is not a Spectrum file. Names that climb out with
    // .., start at the root or at a drive, and the symbolic link are neither Spectrum files nor
    // read.
    const std::tuple<const char*, bool, S> cases[] = {
        {"bomb.tzx", false, S::TooLarge},          {"short.tzx", true, S::SizeMismatch},
        {"long.tzx", true, S::SizeMismatch},       {"lying crc.tzx", true, S::Damaged},
        {"small bomb.tzx", true, S::SizeMismatch}, {"stored short.tap", true, S::SizeMismatch},
        {"../../evil.tap", false, S::NotReadable}, {"/etc/evil.tap", false, S::NotReadable},
        {"C:\\evil.tap", false, S::NotReadable},   {"games/../../evil.tap", false, S::NotReadable},
        {"link.tap", false, S::NotReadable},       {"plain.tap", true, S::Ok},
    };
    for (const auto& [name, spectrumFile, status] : cases) {
        const ZipMember* m = member(zip, QString::fromUtf8(name));
        // member() has already recorded the failure.
        if (!m) continue;
        EXPECT_EQ(m->isSpectrumFile(), spectrumFile) << name;
        const ZipArchive::Read read = zip.read(*m);
        EXPECT_EQ(read.status, status) << name;
        // Every failed read gives no data at all, not a partial buffer.
        EXPECT_EQ(read.data.isEmpty(), status != S::Ok) << name;
    }
}

TEST_F(ZipTest, MembersAreIdentifiedByStoredCrcConfirmedBySha1) {
    const QString dats = dir.filePath("dats");
    // This has the same size as kFirelord, 6 + 3012 = 3018 bytes, so once its CRC is restated it
    // matches Firelord on both size and CRC32.
    const QByteArray other = QByteArray("OTHER ") + QByteArray(3012, '\x44');
    makeFile(
        dats + "/Z80.dat",
        datFile("Z80", {{"Firelord (1986)(Hewson Consultants)[a]", "Firelord.z80", kFirelord, {}},
                        {"Ace (1986)(Cascade Games)", "Ace.tap", kAce, hexOf(sha1Of("x"))},
                        {"Other (1987)(X)", "Other.z80", other, {}}}));
    const std::optional<DatIndex> index = DatIndex::build(dats);
    ASSERT_TRUE(index);

    // The second Firelord's archive states the entry's size and CRC32, but its data is another
    // file's: the SHA-1 of what it unpacks to is not the entry's.
    QByteArray archive = zipArchive({{"FIRELORD.Z80", kFirelord},
                                     {"ACE.TAP", kAce},
                                     {"FIRELORD.TXT", kFirelord},
                                     {"../FIRELORD.Z80", kFirelord},
                                     {"FAKE.Z80", other}});
    restate(archive, "FAKE.Z80", {}, crc32Of(kFirelord));
    const ZipArchive zip = opened(archive);
    ASSERT_EQ(zip.status(), ZipArchive::Status::Ok);
    QStringList found;
    for (const ZipMember& m : zip.members()) {
        // An identified member carries the dat entry's game name.
        const std::optional<Identified> id = identifyMember(*index, zip, m);
        found << m.name + " = " + (id ? id->game : QStringLiteral("-"));
    }
    // Only the genuine FIRELORD.Z80 is identified. ACE.TAP matches on CRC, but its dat entry
    // carries the SHA-1 of "x". FIRELORD.TXT holds Firelord's data under a .TXT name.
    // ../FIRELORD.Z80 has a name that climbs out of the archive. FAKE.Z80 is looked up as Firelord
    // by its stated CRC, and then its SHA-1 disagrees, so it is not taken as Other either.
    EXPECT_EQ(found,
              QStringList({"FIRELORD.Z80 = Firelord (1986)(Hewson Consultants)[a]", "ACE.TAP = -",
                           "FIRELORD.TXT = -", "../FIRELORD.Z80 = -", "FAKE.Z80 = -"}));
}

} // namespace
