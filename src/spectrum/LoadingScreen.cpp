#include "spectrum/LoadingScreen.h"

#include "spectrum/Scr.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <list>
#include <mutex>

#include <libspectrum.h>

namespace spectrum {

namespace {

// Tapes and snapshots are kilobytes to a few megabytes; a file far beyond that is not a
// game file, and reading it would only hold up the next request.
constexpr qint64 kMaxGameFile = 64 << 20;
constexpr int kCacheEntries = 512; // 512 screens of 6.75 KB each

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

std::optional<QByteArray> snapshotScreen(const QByteArray& file, const QByteArray& name) {
    Owned<libspectrum_snap, libspectrum_snap_free> snap{libspectrum_snap_alloc()};
    if (libspectrum_snap_read(snap.p, reinterpret_cast<const libspectrum_byte*>(file.constData()),
                              size_t(file.size()), LIBSPECTRUM_ID_UNKNOWN,
                              name.constData()) != LIBSPECTRUM_ERROR_NONE)
        return std::nullopt;
    int page = 5;
    const int caps = libspectrum_machine_capabilities(libspectrum_snap_machine(snap.p));
    if ((caps & LIBSPECTRUM_MACHINE_CAPABILITY_128_MEMORY) &&
        (libspectrum_snap_out_128_memoryport(snap.p) & 0x08))
        page = 7;
    const libspectrum_byte* memory = libspectrum_snap_pages(snap.p, page);
    if (!memory) return std::nullopt;
    // Page 5 and page 7 both start with the screen.
    return QByteArray(reinterpret_cast<const char*>(memory), kScreenSize);
}

std::optional<QByteArray> tapeScreen(const QByteArray& file, const QByteArray& name) {
    Owned<libspectrum_tape, libspectrum_tape_free> tape{libspectrum_tape_alloc()};
    if (libspectrum_tape_read(tape.p, reinterpret_cast<const libspectrum_byte*>(file.constData()),
                              size_t(file.size()), LIBSPECTRUM_ID_UNKNOWN,
                              name.constData()) != LIBSPECTRUM_ERROR_NONE)
        return std::nullopt;
    libspectrum_tape_iterator it;
    for (libspectrum_tape_block* block = libspectrum_tape_iterator_init(&it, tape.p); block;
         block = libspectrum_tape_iterator_next(&it)) {
        const libspectrum_tape_type type = libspectrum_tape_block_type(block);
        if (type != LIBSPECTRUM_TAPE_BLOCK_ROM && type != LIBSPECTRUM_TAPE_BLOCK_TURBO &&
            type != LIBSPECTRUM_TAPE_BLOCK_PURE_DATA)
            continue;
        // The block's bytes as they go to tape: a flag byte, the data, a checksum byte.
        if (libspectrum_tape_block_data_length(block) != size_t(kScreenSize) + 2) continue;
        const libspectrum_byte* data = libspectrum_tape_block_data(block);
        if (!data) continue;
        return QByteArray(reinterpret_cast<const char*>(data) + 1, kScreenSize);
    }
    return std::nullopt;
}

struct CacheEntry {
    qint64 modified = 0;
    qint64 size = 0;
    std::optional<QByteArray> screen;
    std::list<QString>::iterator age;
};

class ScreenCache {
public:
    std::optional<QByteArray> screen(const QString& path) {
        const QFileInfo info(path);
        if (!info.isFile()) return std::nullopt;
        const qint64 modified = info.lastModified().toMSecsSinceEpoch();
        const qint64 size = info.size();
        {
            QMutexLocker lock(&mutex_);
            auto found = entries_.find(path);
            if (found != entries_.end() && found->modified == modified && found->size == size) {
                order_.splice(order_.end(), order_, found->age);
                return found->screen;
            }
        }
        // Read without the lock: another thread may look up other files meanwhile.
        std::optional<QByteArray> screen = readLoadingScreen(path);
        QMutexLocker lock(&mutex_);
        auto found = entries_.find(path);
        if (found == entries_.end()) {
            if (entries_.size() >= kCacheEntries) {
                entries_.remove(order_.front());
                order_.pop_front();
            }
            found = entries_.insert(path, {});
            found->age = order_.insert(order_.end(), path);
        } else {
            order_.splice(order_.end(), order_, found->age);
        }
        found->modified = modified;
        found->size = size;
        found->screen = screen;
        return screen;
    }

private:
    QMutex mutex_;
    QHash<QString, CacheEntry> entries_;
    std::list<QString> order_; // least recently used first
};

ScreenCache& cache() {
    static ScreenCache instance;
    return instance;
}

} // namespace

void initLibspectrum() {
    static std::once_flag once;
    std::call_once(once, [] {
        libspectrum_error_function = quietErrors;
        libspectrum_init();
    });
}

std::optional<QByteArray> readLoadingScreen(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxGameFile) return std::nullopt;
    const QByteArray file = f.readAll();
    if (file.isEmpty()) return std::nullopt;
    initLibspectrum();
    const QByteArray name = QFile::encodeName(path);
    libspectrum_id_t type = LIBSPECTRUM_ID_UNKNOWN;
    libspectrum_class_t kind = LIBSPECTRUM_CLASS_UNKNOWN;
    if (libspectrum_identify_file_with_class(
            &type, &kind, name.constData(),
            reinterpret_cast<const libspectrum_byte*>(file.constData()),
            size_t(file.size())) != LIBSPECTRUM_ERROR_NONE)
        return std::nullopt;
    if (kind == LIBSPECTRUM_CLASS_SNAPSHOT) return snapshotScreen(file, name);
    if (kind == LIBSPECTRUM_CLASS_TAPE) return tapeScreen(file, name);
    return std::nullopt;
}

std::optional<QByteArray> loadingScreen(const QString& path) {
    return cache().screen(path);
}

std::optional<FoundScreen> firstLoadingScreen(const QStringList& paths) {
    for (const QString& path : paths) {
        if (path.isEmpty()) continue;
        if (std::optional<QByteArray> screen = loadingScreen(path))
            return FoundScreen{path, decodeScr(*screen)};
    }
    return std::nullopt;
}

LoadingScreenReader::LoadingScreenReader(QObject* parent) : QObject(parent) {
    // One file at a time, in request order.
    pool_.setMaxThreadCount(1);
}

LoadingScreenReader::~LoadingScreenReader() {
    // A result posted after this would reach a destroyed object.
    pool_.clear();
    pool_.waitForDone();
}

void LoadingScreenReader::cancel() {
    ++ticket_;
    pool_.clear();
}

void LoadingScreenReader::request(const QStringList& paths) {
    cancel();
    const quint64 ticket = ticket_;
    pool_.start([this, ticket, paths] {
        std::optional<FoundScreen> found = firstLoadingScreen(paths);
        QMetaObject::invokeMethod(
            this,
            [this, ticket, found = std::move(found)] {
                if (ticket != ticket_) return;
                if (found)
                    emit finished(found->path, found->image);
                else
                    emit finished(QString(), QImage());
            },
            Qt::QueuedConnection);
    });
}

} // namespace spectrum
