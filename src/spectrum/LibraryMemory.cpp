#include "spectrum/LibraryMemory.h"

#include <cstdlib>
#include <libspectrum.h>
#include <unistd.h>
#include <unordered_map>

namespace spectrum {

namespace {

struct Ledger {
    std::unordered_map<const void*, size_t> sizes;
    size_t bytes = 0;
    MemoryBudget budget;
    int exitCode = 1;
};

Ledger& ledger() {
    // Never destroyed: the library may free blocks while the process ends.
    static Ledger* instance = new Ledger;
    return *instance;
}

[[noreturn]] void overBudget() {
    // Nothing of a half-read file is of use: end without unwinding or flushing output.
    ::_exit(ledger().exitCode);
}

void admit(size_t size) {
    Ledger& l = ledger();
    if (size > l.budget.bytes - l.bytes || l.sizes.size() >= l.budget.allocations) overBudget();
}

void* record(void* p, size_t size) {
    if (!p) overBudget(); // the library treats a failed allocation as fatal anyway
    Ledger& l = ledger();
    l.sizes[p] = size;
    l.bytes += size;
    return p;
}

void forget(void* p) {
    Ledger& l = ledger();
    const auto found = l.sizes.find(p);
    if (found == l.sizes.end()) return;
    l.bytes -= found->second;
    l.sizes.erase(found);
}

void* countedMalloc(size_t size) {
    admit(size);
    return record(std::malloc(size ? size : 1), size);
}

void* countedCalloc(size_t count, size_t size) {
    if (size && count > size_t(-1) / size) overBudget();
    admit(count * size);
    return record(std::calloc(count ? count : 1, size ? size : 1), count * size);
}

void* countedRealloc(void* p, size_t size) {
    if (!p) return countedMalloc(size);
    Ledger& l = ledger();
    const auto found = l.sizes.find(p);
    const size_t old = found == l.sizes.end() ? 0 : found->second;
    if (size > old) {
        if (size - old > l.budget.bytes - l.bytes) overBudget();
    }
    forget(p); // a failed reallocation ends the process, so p is gone either way
    return record(std::realloc(p, size ? size : 1), size);
}

void countedFree(void* p) {
    if (!p) return;
    forget(p);
    std::free(p);
}

} // namespace

void installLibraryAllocator(MemoryBudget budget, int exitCode) {
    Ledger& l = ledger();
    l.budget = budget;
    l.exitCode = exitCode;
    static libspectrum_mem_vtable_t table{countedMalloc, countedCalloc, countedRealloc,
                                          countedFree};
    libspectrum_mem_set_vtable(&table);
}

size_t libraryBlockSize(const void* p) {
    const Ledger& l = ledger();
    const auto found = l.sizes.find(p);
    return found == l.sizes.end() ? 0 : found->second;
}

} // namespace spectrum
