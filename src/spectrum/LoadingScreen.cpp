#include "spectrum/LoadingScreen.h"

#include "spectrum/Scr.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QTimer>
#include <functional>
#include <list>
#include <sys/resource.h>
#include <sys/stat.h>

namespace spectrum {

namespace {

constexpr int kCacheEntries = 512; // 512 screens of 6.75 KB each
const char* const kHelperName = "tapevault-screen";

// How tapevault-screen ends (see its source).
constexpr int kExitFound = 0;
constexpr int kExitNone = 10;
constexpr int kExitRefused = 11;
constexpr int kExitOverBudget = 12;

struct Settings {
    QMutex mutex;
    QString program;
    ScreenLimits limits;
};

Settings& settings() {
    static Settings instance;
    return instance;
}

// Runs in the child between fork and exec: only calls that are safe there.
void limitChild(const ScreenLimits& limits) {
    const auto set = [](int resource, rlim_t value) {
        const struct rlimit limit { value, value };
        ::setrlimit(resource, &limit);
    };
#if !defined(__SANITIZE_ADDRESS__)
    // An address-sanitised helper reserves terabytes for its bookkeeping; there the library's
    // own budget is the bound.
    set(RLIMIT_AS, rlim_t(limits.memoryBytes));
#endif
    // The soft limit sends SIGXCPU, which ends the process.
    const struct rlimit cpu {
        rlim_t(limits.processorSeconds), rlim_t(limits.processorSeconds) + 1
    };
    ::setrlimit(RLIMIT_CPU, &cpu);
    set(RLIMIT_CORE, 0);
}

void prepare(QProcess& process, const QString& path) {
    const ScreenLimits limits = screenLimits();
    process.setProgram(screenHelperProgram());
    process.setArguments({path});
    process.setStandardInputFile(QProcess::nullDevice());
    // The helper says nothing on its error channel unless something is badly wrong.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setChildProcessModifier([limits] { limitChild(limits); });
}

ScreenResult resultOf(QProcess& process, bool timedOut) {
    ScreenResult result;
    if (timedOut) {
        result.outcome = ScreenRead::TimedOut;
        return result;
    }
    if (process.exitStatus() == QProcess::CrashExit) {
        result.outcome = ScreenRead::Crashed;
        return result;
    }
    switch (process.exitCode()) {
    case kExitFound: {
        const QByteArray screen = process.readAllStandardOutput();
        if (screen.size() == kScreenSize) {
            result.outcome = ScreenRead::Found;
            result.screen = screen;
        }
        break;
    }
    case kExitRefused:
        result.outcome = ScreenRead::Refused;
        break;
    case kExitOverBudget:
        result.outcome = ScreenRead::OverBudget;
        break;
    case kExitNone:
        break;
    default: // anything else is a fault of the helper's own
        result.outcome = ScreenRead::Crashed;
        break;
    }
    return result;
}

// The file's identity for the cache; nullopt when it is not a regular file (a FIFO, device or
// folder is never handed to the helper).
struct Stamp {
    qint64 modified = 0;
    qint64 size = 0;
    bool operator==(const Stamp&) const = default;
};

std::optional<Stamp> stampOf(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 ||
        !S_ISREG(st.st_mode))
        return std::nullopt;
    return Stamp{qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, qint64(st.st_size)};
}

struct CacheEntry {
    Stamp stamp;
    std::optional<QByteArray> screen;
    std::list<QString>::iterator age;
};

class ScreenCache {
public:
    // The cached look at the file as it is now: nullopt when there is none.
    std::optional<std::optional<QByteArray>> find(const QString& path, const Stamp& stamp) {
        QMutexLocker lock(&mutex_);
        auto found = entries_.find(path);
        if (found == entries_.end() || !(found->stamp == stamp)) return std::nullopt;
        order_.splice(order_.end(), order_, found->age);
        return found->screen;
    }

    void store(const QString& path, const Stamp& stamp, const std::optional<QByteArray>& screen) {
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
        found->stamp = stamp;
        found->screen = screen;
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

// Worth keeping: the same file would come to the same end. A helper that never started
// says nothing about the file.
bool settled(ScreenRead outcome) {
    return outcome != ScreenRead::NotStarted;
}

std::optional<QByteArray> screenOf(const ScreenResult& result) {
    if (result.outcome == ScreenRead::Found) return result.screen;
    return std::nullopt;
}

} // namespace

// One run of the helper that the event loop follows; destroying it ends the helper at once.
class ScreenJob {
public:
    using Done = std::function<void(const ScreenResult&)>;

    ScreenJob(const QString& path, Done done) : done_(std::move(done)) {
        prepare(process_, path);
        deadline_.setSingleShot(true);
        QObject::connect(&deadline_, &QTimer::timeout, &process_, [this] {
            timedOut_ = true;
            process_.kill();
        });
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, &process_, [this] {
            // More than a screen is not an answer; nothing is gained by reading on.
            if (process_.bytesAvailable() > kScreenSize) process_.kill();
        });
        QObject::connect(&process_, &QProcess::finished, &process_, [this] {
            deadline_.stop();
            report(resultOf(process_, timedOut_));
        });
        QObject::connect(&process_, &QProcess::errorOccurred, &process_,
                         [this](QProcess::ProcessError error) {
                             if (error == QProcess::FailedToStart)
                                 report({ScreenRead::NotStarted, {}});
                         });
        deadline_.start(screenLimits().milliseconds);
        process_.start();
    }

    ~ScreenJob() {
        // SIGKILL cannot be held up: the wait that follows is for the system to note the end.
        process_.disconnect();
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(1000);
        }
    }

private:
    void report(const ScreenResult& result) {
        if (reported_) return;
        reported_ = true;
        done_(result);
    }

    QProcess process_;
    QTimer deadline_;
    Done done_;
    bool timedOut_ = false;
    bool reported_ = false;
};

ScreenLimits screenLimits() {
    QMutexLocker lock(&settings().mutex);
    return settings().limits;
}

void setScreenLimits(const ScreenLimits& limits) {
    QMutexLocker lock(&settings().mutex);
    settings().limits = limits;
}

QString screenHelperProgram() {
    {
        QMutexLocker lock(&settings().mutex);
        if (!settings().program.isEmpty()) return settings().program;
    }
    // Beside the program in the build tree; installed, in the private library folder, found
    // from the program's own folder so that the installation can be moved as a whole.
    const QDir folder(QCoreApplication::applicationDirPath());
    const QString beside = folder.filePath(QLatin1String(kHelperName));
    if (QFileInfo::exists(beside)) return beside;
    return QDir::cleanPath(
        folder.filePath(QStringLiteral(TAPEVAULT_PRIVATE_DIR_FROM_BIN "/") + kHelperName));
}

void setScreenHelperProgram(const QString& path) {
    QMutexLocker lock(&settings().mutex);
    settings().program = path;
}

ScreenResult runScreenHelper(const QString& path) {
    if (!stampOf(path)) return {};
    QProcess process;
    prepare(process, path);
    process.start();
    if (!process.waitForStarted()) return {ScreenRead::NotStarted, {}};
    bool timedOut = false;
    if (!process.waitForFinished(screenLimits().milliseconds)) {
        timedOut = true;
        process.kill();
        process.waitForFinished();
    }
    return resultOf(process, timedOut);
}

std::optional<QByteArray> readLoadingScreen(const QString& path) {
    return screenOf(runScreenHelper(path));
}

std::optional<QByteArray> loadingScreen(const QString& path) {
    const std::optional<Stamp> stamp = stampOf(path);
    if (!stamp) return std::nullopt;
    if (auto cached = cache().find(path, *stamp)) return *cached;
    const ScreenResult result = runScreenHelper(path);
    if (settled(result.outcome)) cache().store(path, *stamp, screenOf(result));
    return screenOf(result);
}

std::optional<FoundScreen> firstLoadingScreen(const QStringList& paths) {
    for (const QString& path : paths) {
        if (path.isEmpty()) continue;
        if (std::optional<QByteArray> screen = loadingScreen(path))
            return FoundScreen{path, decodeScr(*screen)};
    }
    return std::nullopt;
}

LoadingScreenReader::LoadingScreenReader(QObject* parent) : QObject(parent) {}

LoadingScreenReader::~LoadingScreenReader() = default;

void LoadingScreenReader::cancel() {
    ++ticket_;
    job_.reset();
}

void LoadingScreenReader::request(const QStringList& paths) {
    cancel();
    paths_ = paths;
    next_ = 0;
    // Answers always come from the event loop, cached or not, as they did from a thread.
    const quint64 ticket = ticket_;
    QMetaObject::invokeMethod(
        this, [this, ticket] { lookFurther(ticket); }, Qt::QueuedConnection);
}

void LoadingScreenReader::lookFurther(quint64 ticket) {
    if (ticket != ticket_) return;
    while (next_ < paths_.size()) {
        const QString path = paths_[next_++];
        const std::optional<Stamp> stamp = stampOf(path);
        if (!stamp) continue;
        if (const auto cached = cache().find(path, *stamp)) {
            if (!*cached) continue;
            emit finished(path, decodeScr(**cached));
            return;
        }
        job_ = std::make_unique<ScreenJob>(
            path, [this, ticket, path, stamp = *stamp](const ScreenResult& result) {
                // Handled from the event loop: the job that reports must not be destroyed while
                // it reports.
                QMetaObject::invokeMethod(
                    this,
                    [this, ticket, path, stamp, result] {
                        if (ticket != ticket_) return;
                        job_.reset();
                        if (settled(result.outcome)) cache().store(path, stamp, screenOf(result));
                        if (result.outcome == ScreenRead::Found)
                            emit finished(path, decodeScr(result.screen));
                        else
                            lookFurther(ticket);
                    },
                    Qt::QueuedConnection);
            });
        return;
    }
    emit finished(QString(), QImage());
}

} // namespace spectrum
