#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

// Reading loading screens and snapshot machines from game files, shared by everything that
// shows or starts a game. The files are read by tapevault-screen, started once when first
// needed: it reads each file in a child process of its own with limits on its memory and time,
// so that whatever a file does to the library that reads it, the catalogue's process only sees
// that no screen came. Requests wait in one queue, the most wanted (then the newest) first;
// what nobody wants any more is dropped before it is read, or ended while it is read.
namespace spectrum {

// How one look at a file ended.
enum class ScreenRead {
    Found,      // the screen (or machine) came
    None,       // the file holds none, or is not a file that can be read
    Refused,    // too large once unpacked, too many tape blocks, a sampled recording
    OverBudget, // the library's memory passed its budget
    TimedOut,   // ended when its time was up
    Crashed,    // ended by a signal: a fault in the library, or a limit of the system's
    NotStarted, // the helper program is missing or cannot run
};

struct ScreenResult {
    ScreenRead outcome = ScreenRead::None;
    QByteArray screen; // 6912 bytes when a screen was Found
    QString machine;   // "48K", "128K"... when a machine was Found
    QString member;    // the member of a zip archive whose screen this is; empty for a file
};

// The limits each read of a file gets.
struct ScreenLimits {
    int milliseconds = 5000;          // then it is killed
    int processorSeconds = 5;         // then the system ends it
    qint64 memoryBytes = 256ll << 20; // its address space
};
ScreenLimits screenLimits();
void setScreenLimits(const ScreenLimits& limits);

// The helper: beside the program in the build tree, in the private library folder once
// installed. Tests and benchmarks that do not run from the program folder name it here; an
// empty path goes back to looking beside the program. A helper already started for another
// program is ended at the next request.
QString screenHelperProgram();
void setScreenHelperProgram(const QString& path);

// A game file to read: on disk, a member of a zip archive on disk, or bytes already read.
struct ScreenSource {
    QString path;         // the file; with `bytes`, the name it has on disk (the name counts)
    QString member;       // of an archive: the member to read; empty for its first game file
    bool archive = false; // `path` is a zip archive whatever its name (set with a member)
    QByteArray bytes;     // the file's contents when already read (at most 16 MiB); else null
    bool isEmpty() const { return path.isEmpty(); }
    bool operator==(const ScreenSource&) const = default;
};

enum class ScreenAskKind { Screen, Machine };

// Priorities of the program's own readers; higher goes first.
inline constexpr int kPriorityShown = 1 << 20;    // the screen of the game the user looks at
inline constexpr int kPriorityStarting = 1 << 21; // the machine of a game being started

struct ScreenAsk {
    ScreenSource source;
    ScreenAskKind kind = ScreenAskKind::Screen;
    int priority = 0;     // higher first; of equal ones, the latest first
    int milliseconds = 0; // the read's time; 0 for screenLimits().milliseconds
    // An answer kept from an earlier read of the unchanged file (path, size and modification
    // time) counts; answers for bytes handed over are never kept.
    bool remembered = true;
};

class ScreenService {
public:
    using Ticket = quint64;
    // Called once on the service's own thread, never under its lock; it must not wait.
    using Done = std::function<void(const ScreenResult&)>;

    // `readsAtOnce`: reads given to the helper at once; the rest wait in the queue.
    explicit ScreenService(int readsAtOnce = kReadsAtOnce);
    // Ends the helper and the reads still running; requests still waiting are answered
    // NotStarted.
    ~ScreenService();
    ScreenService(const ScreenService&) = delete;
    ScreenService& operator=(const ScreenService&) = delete;

    // The one the program shares.
    static ScreenService& instance();

    // Queues a read; `done` gets its result. Files that are missing, not regular or known
    // unchanged are answered without the helper, but never from within submit().
    Ticket submit(ScreenAsk ask, Done done);
    // Nobody wants the read any more: dropped while it waits, ended while it runs; `done` is
    // not called once this returns, unless it was being called already.
    void cancel(Ticket ticket);
    // Moves a waiting read up or down the queue.
    void setPriority(Ticket ticket, int priority);

    // One read, waited for. Never from the windows' thread: it waits as long as the read may
    // take (its time limit and a margin).
    ScreenResult run(ScreenAsk ask);

    // Starts the helper ahead of the first need.
    void start();
    // The helper's process ID while it runs; 0 when it does not.
    qint64 helperProcessId() const;

    // As many reads at once as the machine of a typical user has processors.
    static constexpr int kReadsAtOnce = 2;

private:
    class Worker;
    std::unique_ptr<Worker> worker_;
};

// Screen reads for an object of the windows' thread: answers come from its event loop, cached
// or not, only for reads still wanted. Destroying it drops its reads.
class ScreenRequests : public QObject {
    Q_OBJECT
public:
    explicit ScreenRequests(QObject* parent = nullptr);
    ScreenRequests(ScreenService& service, QObject* parent);
    ~ScreenRequests() override;

    // Asks; the returned number comes back with the answer.
    quint64 ask(const ScreenAsk& ask);
    void drop(quint64 id);
    void dropAll();
    void setPriority(quint64 id, int priority);
    bool isWaiting(quint64 id) const { return waiting_.contains(id); }
    int waiting() const { return int(waiting_.size()); }

signals:
    void answered(quint64 id, const spectrum::ScreenResult& result);

private:
    struct Relay;
    void arrived(quint64 id, const ScreenResult& result);

    ScreenService& service_;
    std::shared_ptr<Relay> relay_;
    QSet<quint64> waiting_;
};

} // namespace spectrum

Q_DECLARE_METATYPE(spectrum::ScreenResult)
