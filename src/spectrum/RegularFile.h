#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The bounded read of a user's file, without the toolkit, so that the small loading-screen
// program shares it with the windows.
namespace spectrum {

enum class FileRead { Ok, Missing, NotRegular, TooLarge, Unreadable };

// Reads the regular file at `path` (the file system's own bytes; a link to a regular file
// counts) into `out`, when it holds at most `maxBytes`. The file is opened without blocking and
// checked on the opened descriptor, so a FIFO or device (or a file swapped for one meanwhile)
// is refused without waiting on it, and no more than maxBytes + 1 bytes are ever read. `out` is
// empty unless the result is Ok; it has room for `spare` bytes more without moving.
FileRead readRegularFile(const char* path, std::int64_t maxBytes, std::string& out,
                         std::size_t spare = 0);

} // namespace spectrum
