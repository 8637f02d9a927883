#pragma once

#include <cstddef>

// The memory libspectrum takes, counted. Handed to the library before it starts, the
// allocator below knows the size of every block the library holds, so that a length can be
// checked against the block before anything is copied out of it, and it ends the process at
// once when the library's blocks pass a budget: a damaged file can make the library expand a
// few bytes into gigabytes, or a tape of millions of empty blocks.
namespace spectrum {

struct MemoryBudget {
    size_t bytes = 0;       // in all the library's live blocks
    size_t allocations = 0; // live blocks
};

// Installs the counting allocator; call before libspectrum_init. Passing the budget ends the
// process with `exitCode`.
void installLibraryAllocator(MemoryBudget budget, int exitCode);

// The size of the live block that the library allocated at `p`; 0 when `p` is not the start
// of one.
size_t libraryBlockSize(const void* p);

} // namespace spectrum
