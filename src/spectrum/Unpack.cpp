/*
 * Takes compression layers off a game file one at a time, choosing gzip, bzip2 or zip from the
 * first bytes that packingOf() sees. Each unpacker writes into a fresh string that grow() enlarges
 * chunk by chunk, never past maxBytes + 1. finish() then turns that one extra byte into TooLarge.
 * unpack() loops until the data no longer looks packed: it swaps in each layer's output and trims
 * the name, and it stops with TooDeep after kMaxLayers layers.
 */
#include "spectrum/Unpack.h"

#include <algorithm>
#include <bzlib.h>
#include <cctype>
#include <cstring>
#include <memory>
#include <zip.h>
#include <zlib.h>

namespace spectrum {

namespace {

using Status = Unpacked::Status;

// The first step of growth; grow() starts every output at 64 KiB.
constexpr size_t kChunk = 64 * 1024;

// Appends room for the next chunk of output, never past maxBytes + 1 in all: one byte over
// the bound is enough to know the data goes beyond it.
bool grow(std::string& out, size_t used, std::int64_t maxBytes) {
    // With maxBytes 16 MiB the output grows to 64 KiB, then 128 KiB, and so on. Growth is capped
    // at 16 MiB + 1: from 10 MiB used, min(16 MiB + 1, 20 MiB) is chosen.
    const size_t limit = size_t(maxBytes) + 1;
    if (used >= limit) return false;
    // Doubling keeps the copies of a large output few.
    out.resize(std::min(limit, std::max(used + kChunk, used * 2)));
    return true;
}

// The output is over the bound only when the spare byte grow() allowed was filled. Otherwise the
// unused room is cut off.
Status finish(std::string& out, size_t used, std::int64_t maxBytes) {
    if (std::int64_t(used) > maxBytes) return Status::TooLarge;
    out.resize(used);
    return Status::Ok;
}

// gzip, several members one after another included.
Status gunzip(const std::string& in, std::string& out, std::int64_t maxBytes) {
    z_stream z{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer rather than a zlib
    // one.
    if (inflateInit2(&z, 15 + 16) != Z_OK) return Status::Broken;
    // inflateEnd runs on every return, the early ones included.
    const std::unique_ptr<z_stream, int (*)(z_stream*)> end(&z, inflateEnd);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    size_t left = in.size();
    size_t used = 0;
    for (;;) {
        if (z.avail_in == 0) {
            if (left == 0) return Status::Broken; // cut short
            // avail_in is a uInt, so the input is handed over in pieces of at most 1 GiB; `left`
            // counts what is not yet handed over.
            z.avail_in = uInt(std::min<size_t>(left, 1u << 30));
            left -= z.avail_in;
        }
        // Output is full: room is added, or TooLarge once the bound's spare byte is reached.
        if (used == out.size() && !grow(out, used, maxBytes)) return Status::TooLarge;
        z.next_out = reinterpret_cast<Bytef*>(out.data() + used);
        z.avail_out = uInt(out.size() - used);
        const int rc = inflate(&z, Z_NO_FLUSH);
        used = out.size() - z.avail_out;
        if (rc == Z_STREAM_END) {
            // Another member may follow; anything else after the end (padding) is ignored.
            const size_t rest = z.avail_in + left;
            if (rest < 2 || std::memcmp(z.next_in, "\x1f\x8b", 2) != 0) break;
            // The reset keeps `used`, so each further member's output is appended after the last.
            if (inflateReset(&z) != Z_OK) return Status::Broken;
            continue;
        }
        if (rc != Z_OK && rc != Z_BUF_ERROR) return Status::Broken;
        // A buffer error with input still to come only means no progress this call; with all input
        // taken it means the data ended mid-stream.
        if (rc == Z_BUF_ERROR && z.avail_in == 0 && left == 0) return Status::Broken;
    }
    return finish(out, used, maxBytes);
}

// bzip2, several streams one after another included.
Status bunzip(const std::string& in, std::string& out, std::int64_t maxBytes) {
    size_t offset = 0;
    size_t used = 0;
    while (offset < in.size()) {
        bz_stream b{};
        // Every stream gets its own state, ended by `end` when the loop goes round or returns.
        if (BZ2_bzDecompressInit(&b, 0, 0) != BZ_OK) return Status::Broken;
        const std::unique_ptr<bz_stream, int (*)(bz_stream*)> end(&b, BZ2_bzDecompressEnd);
        b.next_in = const_cast<char*>(in.data() + offset);
        b.avail_in = unsigned(std::min<size_t>(in.size() - offset, 1u << 30));
        for (;;) {
            if (used == out.size() && !grow(out, used, maxBytes)) return Status::TooLarge;
            b.next_out = out.data() + used;
            b.avail_out = unsigned(out.size() - used);
            const int rc = BZ2_bzDecompress(&b);
            used = out.size() - b.avail_out;
            if (rc == BZ_STREAM_END) break;
            if (rc != BZ_OK) return Status::Broken;
            // No progress with all input taken: the stream was cut short.
            if (b.avail_in == 0 && b.avail_out != 0) return Status::Broken;
        }
        // Where this stream's data ended, found from how far bzip2 read; the next stream is looked
        // for there.
        offset = size_t(b.next_in - in.data());
        // Another stream may follow; anything else after the end (padding) is ignored.
        if (in.compare(offset, 3, "BZh") != 0) break;
    }
    return finish(out, used, maxBytes);
}

std::string lower(std::string s) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool endsWith(const std::string& s, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// The names a tape or snapshot goes by inside an archive, compressed ones included.
bool gameFileName(const std::string& name) {
    // Compared in lower case, so "GAME.TZX" and "game.Tzx.GZ" both count.
    const std::string l = lower(name);
    for (const char* ext : {".tap", ".tzx", ".pzx", ".sna", ".z80", ".szx", ".gz", ".bz2"})
        if (endsWith(l, ext)) return true;
    return false;
}

struct ZipCloser {
    // Discarding closes a read-only archive without writing anything back.
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

Status unzip(const std::string& in, std::string& out, std::string& name, std::int64_t maxBytes,
             const std::string& member) {
    zip_error_t error;
    zip_error_init(&error);
    // The buffer source does not own `in`'s bytes, so `in` must outlive the archive.
    zip_source_t* source = zip_source_buffer_create(in.data(), in.size(), 0, &error);
    if (!source) return Status::Broken;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    zip_error_fini(&error);
    if (!archive) {
        // A failed open leaves the source with the caller, so it is freed here; once opened, the
        // archive owns it.
        zip_source_free(source);
        return Status::Broken;
    }
    const zip_int64_t entries = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char* entryName = zip_get_name(archive.get(), zip_uint64_t(i), 0);
        // Entries are taken in the archive's order: the first game file name, or the exact member
        // name asked for.
        if (!entryName || (member.empty() ? !gameFileName(entryName) : member != entryName))
            continue;
        std::unique_ptr<zip_file_t, ZipFileCloser> file(
            zip_fopen_index(archive.get(), zip_uint64_t(i), 0));
        // A matching entry that cannot be opened ends the search; later entries are not tried.
        if (!file) return Status::Broken;
        // The size the archive states is not trusted: the data is read up to the bound.
        size_t used = 0;
        for (;;) {
            if (used == out.size() && !grow(out, used, maxBytes)) return Status::TooLarge;
            const zip_int64_t n =
                zip_fread(file.get(), out.data() + used, zip_uint64_t(out.size() - used));
            if (n < 0) return Status::Broken;
            // A read of zero bytes is the end of the entry.
            if (n == 0) break;
            used += size_t(n);
        }
        // The member's full name inside the archive becomes the file's name.
        name = entryName;
        return finish(out, used, maxBytes);
    }
    return Status::NoGameFile;
}

std::string withoutSuffix(const std::string& name, const char* suffix) {
    // The suffix is found in any case but the rest keeps its own case: "Game.TZX.GZ" gives
    // "Game.TZX".
    return endsWith(lower(name), suffix) ? name.substr(0, name.size() - std::strlen(suffix)) : name;
}

} // namespace

Packing packingOf(const std::string& data) {
    const auto starts = [&data](const char* magic, size_t n) {
        return data.size() >= n && std::memcmp(data.data(), magic, n) == 0;
    };
    if (starts("\x1f\x8b", 2)) return Packing::Gzip;
    if (starts("BZh", 3)) return Packing::Bzip2;
    // An empty zip archive begins with its end-of-directory record, so that signature counts as
    // well.
    if (starts("PK\x03\x04", 4) || starts("PK\x05\x06", 4)) return Packing::Zip;
    return Packing::None;
}

Unpacked unpack(std::string data, std::string name, std::int64_t maxBytes,
                const std::string& member) {
    Unpacked result;
    for (;;) {
        const Packing packing = packingOf(data);
        if (packing == Packing::None) break;
        // Checked before unpacking: with kMaxLayers 3, a fourth packed layer gives TooDeep and is
        // never unpacked.
        if (result.layers == kMaxLayers) {
            result.status = Status::TooDeep;
            return result;
        }
        std::string out;
        Status status = Status::Broken;
        switch (packing) {
        case Packing::Gzip:
            status = gunzip(data, out, maxBytes);
            name = withoutSuffix(name, ".gz");
            break;
        case Packing::Bzip2:
            status = bunzip(data, out, maxBytes);
            name = withoutSuffix(name, ".bz2");
            break;
        case Packing::Zip:
            // The member named is of the archive itself, not of an archive inside it.
            status = unzip(data, out, name, maxBytes, result.layers == 0 ? member : std::string());
            break;
        case Packing::None:
            break;
        }
        if (status != Status::Ok) {
            result.status = status;
            return result;
        }
        data = std::move(out);
        // Each layer gets the whole bound of its own; only the final data is returned.
        ++result.layers;
    }
    // This also catches a file that was never packed but is larger than the bound.
    if (std::int64_t(data.size()) > maxBytes) {
        result.status = Status::TooLarge;
        return result;
    }
    result.status = Status::Ok;
    result.data = std::move(data);
    result.name = std::move(name);
    return result;
}

} // namespace spectrum
