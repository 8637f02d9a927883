/*
 * Keeps the results of earlier reads in this process, keyed by what was asked of which file and
 * kept beside that file's stamp, so a lookup hits only while the file's size and modification time
 * are unchanged. One process-wide State holds a hash of entries and a list of keys in use order,
 * both under one mutex. Each entry keeps an iterator into the list, so find and store can move it
 * to the end without a search, and store drops the front key once 512 entries exist.
 */
#include "spectrum/ScreenMemory.h"

#include <QFile>
#include <QHash>
#include <list>
#include <mutex>
#include <sys/stat.h>

namespace spectrum {

namespace {
constexpr int kEntries = 512; // 512 screens of 6.75 KB each
} // namespace

std::optional<FileStamp> fileStamp(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 ||
        !S_ISREG(st.st_mode))
        return std::nullopt;
    // Seconds and nanoseconds fold into one count, e.g. 2 s and 5 ns give 2000000005.
    return FileStamp{qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                     qint64(st.st_size)};
}

struct ScreenMemory::Entry {
    FileStamp stamp;
    ScreenResult result;
    // Stays valid while the list is spliced, since splice moves nodes rather than copying them.
    std::list<QString>::iterator age;
};

struct ScreenMemory::State {
    std::mutex mutex;
    QHash<QString, Entry> entries;
    std::list<QString> order; // least recently used first
};

ScreenMemory::State& ScreenMemory::state() {
    static State instance;
    return instance;
}

namespace {
QString keyOf(const ScreenAsk& ask) {
    const ScreenSource& s = ask.source;
    return QString::number(int(ask.kind)) + (s.archive ? QLatin1Char('a') : QLatin1Char('-')) +
           s.path + QLatin1Char('\n') + s.member;
}
} // namespace

std::optional<ScreenResult> ScreenMemory::find(const ScreenAsk& ask, const FileStamp& stamp) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    auto found = s.entries.find(keyOf(ask));
    // A stale stamp misses but keeps the entry; the next store for the same key overwrites it in
    // place.
    if (found == s.entries.end() || !(found->stamp == stamp)) return std::nullopt;
    s.order.splice(s.order.end(), s.order, found->age);
    return found->result;
}

void ScreenMemory::store(const ScreenAsk& ask, const FileStamp& stamp, const ScreenResult& result) {
    State& s = state();
    const QString key = keyOf(ask);
    std::lock_guard lock(s.mutex);
    auto found = s.entries.find(key);
    if (found == s.entries.end()) {
        // Evicts the least recently used key first, so the hash never holds more than kEntries.
        if (s.entries.size() >= kEntries) {
            s.entries.remove(s.order.front());
            s.order.pop_front();
        }
        found = s.entries.insert(key, {});
        found->age = s.order.insert(s.order.end(), key);
    } else {
        s.order.splice(s.order.end(), s.order, found->age);
    }
    found->stamp = stamp;
    found->result = result;
}

ScreenMemory& screenMemory() {
    static ScreenMemory instance;
    return instance;
}

} // namespace spectrum
