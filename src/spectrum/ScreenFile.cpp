#include "spectrum/ScreenFile.h"

#include "spectrum/LibraryMemory.h"
#include "spectrum/RegularFile.h"
#include "spectrum/Unpack.h"

#include <cstdarg>
#include <cstring>
#include <libspectrum.h>

namespace spectrum {

namespace {

constexpr size_t kScreenBytes = 6912;
// More blocks than any real tape holds; a file of empty blocks would otherwise become
// millions of them.
constexpr int kMaxTapeBlocks = 4096;
// Zeros after the data the library is given: some damaged files make it read a page past
// the end of its buffer, and that must land in memory of ours, not beyond it.
constexpr size_t kPadding = 64 * 1024;
// What the library may hold of one file: a copy of the largest file, its expanded blocks,
// and two blocks for every block of the longest tape.
constexpr MemoryBudget kBudget{64u << 20, 4 * kMaxTapeBlocks + 1024};

libspectrum_error quietErrors(libspectrum_error error, const char*, va_list) {
    // A file that holds no screen is an ordinary outcome, not something to print.
    return error;
}

template <typename T, libspectrum_error (*Free)(T*)> struct Owned {
    T* p;
    ~Owned() {
        if (p) Free(p);
    }
};

const libspectrum_byte* bytes(const std::string& data) {
    return reinterpret_cast<const libspectrum_byte*>(data.data());
}

// Copies the screen from a block the library allocated, when the block holds all of it.
ScreenExit copyScreen(const libspectrum_byte* block, size_t offset, std::string& screen) {
    if (!block || libraryBlockSize(block) < offset + kScreenBytes) return ScreenNone;
    screen.assign(reinterpret_cast<const char*>(block) + offset, kScreenBytes);
    return ScreenFound;
}

ScreenExit snapshotScreen(const std::string& file, size_t length, libspectrum_id_t type,
                          const char* name, std::string& screen) {
    Owned<libspectrum_snap, libspectrum_snap_free> snap{libspectrum_snap_alloc()};
    if (libspectrum_snap_read(snap.p, bytes(file), length, type, name) != LIBSPECTRUM_ERROR_NONE)
        return ScreenNone;
    int page = 5;
    const int caps = libspectrum_machine_capabilities(libspectrum_snap_machine(snap.p));
    if ((caps & LIBSPECTRUM_MACHINE_CAPABILITY_128_MEMORY) &&
        (libspectrum_snap_out_128_memoryport(snap.p) & 0x08))
        page = 7;
    // Page 5 and page 7 both start with the screen; a damaged file may leave a page short.
    return copyScreen(libspectrum_snap_pages(snap.p, page), 0, screen);
}

ScreenExit tapeScreen(const std::string& file, size_t length, libspectrum_id_t type,
                      const char* name, std::string& screen) {
    Owned<libspectrum_tape, libspectrum_tape_free> tape{libspectrum_tape_alloc()};
    if (libspectrum_tape_read(tape.p, bytes(file), length, type, name) != LIBSPECTRUM_ERROR_NONE)
        return ScreenNone;
    libspectrum_tape_iterator it;
    int blocks = 0;
    for (libspectrum_tape_block* block = libspectrum_tape_iterator_init(&it, tape.p); block;
         block = libspectrum_tape_iterator_next(&it))
        if (++blocks > kMaxTapeBlocks) return ScreenRefused;
    for (libspectrum_tape_block* block = libspectrum_tape_iterator_init(&it, tape.p); block;
         block = libspectrum_tape_iterator_next(&it)) {
        const libspectrum_tape_type kind = libspectrum_tape_block_type(block);
        if (kind != LIBSPECTRUM_TAPE_BLOCK_ROM && kind != LIBSPECTRUM_TAPE_BLOCK_TURBO &&
            kind != LIBSPECTRUM_TAPE_BLOCK_PURE_DATA)
            continue;
        // The block's bytes as they go to tape: a flag byte, the data, a checksum byte.
        if (libspectrum_tape_block_data_length(block) != kScreenBytes + 2) continue;
        if (copyScreen(libspectrum_tape_block_data(block), 1, screen) == ScreenFound)
            return ScreenFound;
    }
    return ScreenNone;
}

std::string baseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

} // namespace

void prepareLibrary() {
    installLibraryAllocator(kBudget, ScreenOverBudget);
    libspectrum_error_function = quietErrors;
    libspectrum_init();
}

namespace {

// A game file read within the bounds, unpacked and identified; `data` is padded past `length`.
struct GameFile {
    std::string data;
    size_t length = 0;
    std::string name;
    libspectrum_id_t type = LIBSPECTRUM_ID_UNKNOWN;
    libspectrum_class_t kind = LIBSPECTRUM_CLASS_UNKNOWN;
    bool fromArchive = false; // `name` is a member's, inside a zip archive
};

ScreenExit readGameFile(const FileToRead& in, GameFile& out) {
    std::string file;
    if (in.contents) {
        if (std::int64_t(in.contents->size()) > kMaxUnpackedBytes) return ScreenRefused;
        file = *in.contents;
    } else {
        switch (readRegularFile(in.path, kMaxUnpackedBytes, file, kPadding)) {
        case FileRead::Ok:
            break;
        case FileRead::NotRegular:
        case FileRead::TooLarge:
            return ScreenRefused;
        default:
            return ScreenNone;
        }
    }
    // An archive by the catalogue's word is read as one, or not at all.
    out.fromArchive = packingOf(file) == Packing::Zip;
    if (in.archive && !out.fromArchive) return ScreenNone;
    Unpacked unpacked =
        unpack(std::move(file), baseName(in.path), kMaxUnpackedBytes, in.member ? in.member : "");
    switch (unpacked.status) {
    case Unpacked::Status::Ok:
        break;
    case Unpacked::Status::TooLarge:
    case Unpacked::Status::TooDeep:
        return ScreenRefused;
    default:
        return ScreenNone;
    }
    out.data = std::move(unpacked.data);
    out.length = out.data.size();
    if (out.length == 0) return ScreenNone;
    out.data.resize(out.length + kPadding, '\0');
    out.name = unpacked.name;

    // Identified without unpacking: the library would unpack a compressed file whole.
    if (libspectrum_identify_file_raw(&out.type, out.name.c_str(), bytes(out.data), out.length) !=
            LIBSPECTRUM_ERROR_NONE ||
        libspectrum_identify_class(&out.kind, out.type) != LIBSPECTRUM_ERROR_NONE)
        return ScreenNone;
    // A sampled recording holds pulses, not blocks, and expands many times over.
    if (out.type == LIBSPECTRUM_ID_TAPE_CSW || out.type == LIBSPECTRUM_ID_TAPE_WAV)
        return ScreenRefused;
    if (out.kind == LIBSPECTRUM_CLASS_COMPRESSED) return ScreenRefused; // packed beyond recognition
    return ScreenFound;
}

const char* machineName(libspectrum_machine machine) {
    switch (machine) {
    case LIBSPECTRUM_MACHINE_16:
        return "16K";
    case LIBSPECTRUM_MACHINE_48:
    case LIBSPECTRUM_MACHINE_48_NTSC:
        return "48K";
    case LIBSPECTRUM_MACHINE_128:
    case LIBSPECTRUM_MACHINE_128E:
        return "128K";
    case LIBSPECTRUM_MACHINE_PLUS2:
        return "+2";
    case LIBSPECTRUM_MACHINE_PLUS2A:
        return "+2A";
    case LIBSPECTRUM_MACHINE_PLUS3:
    case LIBSPECTRUM_MACHINE_PLUS3E:
        return "+3";
    case LIBSPECTRUM_MACHINE_PENT:
    case LIBSPECTRUM_MACHINE_PENT512:
    case LIBSPECTRUM_MACHINE_PENT1024:
        return "Pentagon";
    default: // the clones the catalogue has no name for
        return "";
    }
}

} // namespace

ScreenExit readScreen(const char* path, std::string& screen) {
    return readScreen(FileToRead{path}, screen);
}

ScreenExit readScreen(const FileToRead& in, std::string& screen, std::string* member) {
    GameFile file;
    const ScreenExit read = readGameFile(in, file);
    if (read != ScreenFound) return read;
    if (member) *member = file.fromArchive ? file.name : std::string();
    const char* name = file.name.c_str();
    if (file.kind == LIBSPECTRUM_CLASS_SNAPSHOT)
        return snapshotScreen(file.data, file.length, file.type, name, screen);
    if (file.kind == LIBSPECTRUM_CLASS_TAPE)
        return tapeScreen(file.data, file.length, file.type, name, screen);
    return ScreenNone;
}

ScreenExit readSnapshotMachine(const char* path, std::string& machine) {
    return readSnapshotMachine(FileToRead{path}, machine);
}

ScreenExit readSnapshotMachine(const FileToRead& in, std::string& machine) {
    GameFile file;
    const ScreenExit read = readGameFile(in, file);
    if (read != ScreenFound) return read;
    if (file.kind != LIBSPECTRUM_CLASS_SNAPSHOT) return ScreenNone;
    Owned<libspectrum_snap, libspectrum_snap_free> snap{libspectrum_snap_alloc()};
    if (libspectrum_snap_read(snap.p, bytes(file.data), file.length, file.type,
                              file.name.c_str()) != LIBSPECTRUM_ERROR_NONE)
        return ScreenNone;
    machine = machineName(libspectrum_snap_machine(snap.p));
    return machine.empty() ? ScreenNone : ScreenFound;
}

} // namespace spectrum
