#pragma once

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

// Files made to hurt a reader: what unpacks or expands far beyond its size, and lengths that
// promise more than the file holds. Each is small on disk.
namespace spectrum_test {

// The file packed as gzip, bzip2 or a zip archive holding it as `member`.
QByteArray gzipped(const QByteArray& file);
QByteArray bzipped(const QByteArray& file);
QByteArray zipped(const QByteArray& file, const char* member);
// A zip archive of several members, in the order given.
QByteArray zippedMembers(const std::vector<std::pair<const char*, QByteArray>>& members);

// A bzip2 stream of `mebibytes` MiB of zeros: a few hundred bytes.
QByteArray bzip2Bomb(int mebibytes);

// A sampled recording (CSW version 2, zlib-compressed) of `mebibytes` MiB of short pulses,
// tens of kilobytes long: as a .tzx, the reader must not expand it.
QByteArray cswRecording(int mebibytes);

// A 48K .z80 snapshot (version 3) whose screen page holds only `bytes` bytes, the rest of
// its memory complete.
QByteArray z80WithShortScreenPage(int bytes);

// A PNG whose header claims `width` by `height` pixels of grey; its image data is a few bytes.
QByteArray hugePng(int width, int height);

// The path of a file named by `nativeName` (the file system's bytes) in `folder`, written with
// `contents`; empty when it could not be written.
QByteArray writeNative(const QString& folder, const QByteArray& nativeName,
                       const QByteArray& contents);

} // namespace spectrum_test
