#pragma once

#include <cstdint>
#include <string>

// Compressed game files (gzip, bzip2, zip), unpacked within a bound. A few hundred bytes can
// unpack to gigabytes, so nothing here trusts a size the file states: the data itself is
// unpacked only as far as the bound and refused beyond it.
namespace spectrum {

// No Spectrum tape or snapshot needs more than this once unpacked.
inline constexpr std::int64_t kMaxUnpackedBytes = 16 * 1024 * 1024;
// A compressed file inside a compressed file is plausible; deeper nesting is not.
inline constexpr int kMaxLayers = 3;

struct Unpacked {
    enum class Status { Ok, TooLarge, Broken, TooDeep, NoGameFile };
    Status status = Status::Broken;
    std::string data; // the innermost file (the file itself when it was not compressed)
    std::string name; // its name: the outer name without ".gz" or ".bz2", or the zip member's
    int layers = 0;   // how many layers came off
};

// The compression a file's first bytes announce, or None.
enum class Packing { None, Gzip, Bzip2, Zip };
Packing packingOf(const std::string& data);

// Takes the compression layers off `data` (a file called `name`), each unpacked to at most
// `maxBytes`. From a zip archive the member named `member` is taken, or when that is empty the
// first member named like a tape or snapshot.
Unpacked unpack(std::string data, std::string name, std::int64_t maxBytes = kMaxUnpackedBytes,
                const std::string& member = {});

} // namespace spectrum
