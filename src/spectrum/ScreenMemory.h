#pragma once

#include "spectrum/ScreenService.h"

#include <optional>

// What earlier reads found, per file as it was then (path, size, modification time), so that
// showing a game again reads nothing but the files' dates.
namespace spectrum {

struct FileStamp {
    qint64 modified = 0; // nanoseconds
    qint64 size = 0;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the regular file at `path` (a link to one counts); nullopt for a file that is
// missing, or a FIFO, device or folder.
std::optional<FileStamp> fileStamp(const QString& path);

class ScreenMemory {
public:
    // The answer kept for the same ask of the file as it is now.
    std::optional<ScreenResult> find(const ScreenAsk& ask, const FileStamp& stamp);
    void store(const ScreenAsk& ask, const FileStamp& stamp, const ScreenResult& result);

private:
    struct Entry;
    struct State;
    State& state();
};

// The program's one memory of reads. Safe to use from any thread.
ScreenMemory& screenMemory();

} // namespace spectrum
