#pragma once

#include <string>

// The loading screen of one game file, read with libspectrum. This runs only in the small
// program tapevault-screen, never in Tapevault's own process: the library trusts the lengths
// inside a file, so a damaged one can make it read past its buffers or expand without limit,
// and in a process of its own that ends the helper, not the catalogue.
namespace spectrum {

// How tapevault-screen ends; the screen's 6912 bytes are on its standard output only after
// ScreenFound.
enum ScreenExit {
    ScreenFound = 0,
    ScreenUsage = 2,
    ScreenNone = 10,       // a file that holds no screen, or cannot be read
    ScreenRefused = 11,    // too large once unpacked, too many blocks, a sampled recording
    ScreenOverBudget = 12, // the library's memory passed its budget
};

// Makes the library ready with the counting allocator and quiet errors; once per process.
void prepareLibrary();

// What to read: a file on disk, or the bytes of one already read.
struct FileToRead {
    const char* path = "";                 // the file system's bytes; with `contents`, its name
    const std::string* contents = nullptr; // the file's bytes when they were read already
    const char* member = ""; // of an archive: the member to read; "" the first Spectrum file
    bool archive = false;    // the file must be a zip archive, whatever its name
};

// The 6912 bytes of screen memory that the file at `path` (the file system's bytes) holds:
// for a snapshot the screen the machine shows (bank 5, or bank 7 on a 128K machine whose last
// write to port 0x7FFD set bit 3); for a tape the first standard, turbo or pure data block with
// exactly 6912 bytes between its flag and checksum bytes. Compressed files are unpacked first.
ScreenExit readScreen(const char* path, std::string& screen);
// With `member`, the name of the file read inside a zip archive ("" for a file that is none).
ScreenExit readScreen(const FileToRead& file, std::string& screen, std::string* member = nullptr);

// The machine the snapshot at `path` was taken on, as the catalogue names it ("16K", "48K",
// "128K", "+2", "+2A", "+3", "Pentagon"); ScreenNone for a file that is no snapshot or is of
// a machine without such a name.
ScreenExit readSnapshotMachine(const char* path, std::string& machine);
ScreenExit readSnapshotMachine(const FileToRead& file, std::string& machine);

} // namespace spectrum
