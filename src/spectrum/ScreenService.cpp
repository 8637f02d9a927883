/*
 * Runs file reads through a helper process driven by one worker thread. Callers submit asks with
 * callbacks; the worker takes queued jobs by priority, then newest ticket. It settles some jobs
 * without the helper (names too long, missing or non-regular files, oversized contents, remembered
 * results) and sends the rest as requests, holding them in flight with a deadline. Answers, helper
 * failures and passed deadlines take jobs out of flight, retry them once or deliver an outcome,
 * with callbacks run on the worker thread outside its lock. ScreenRequests relays results to a
 * QObject's event loop and ignores answers it no longer waits for.
 */
#include "spectrum/ScreenService.h"

#include "spectrum/HelperProcess.h"
#include "spectrum/ScreenMemory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <future>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace spectrum {

namespace {

using Clock = std::chrono::steady_clock;
using namespace protocol;

const char* const kHelperName = "tapevault-screen";
// Past a read's own time, what the helper may take to say that it ended: a fork, a kill and a
// reap on a busy machine.
constexpr auto kAnswerMargin = std::chrono::milliseconds(500);
// A helper asked to end a read says so at once; one that does not is stuck.
constexpr auto kCancelMargin = std::chrono::milliseconds(250);
// A read is tried again after its helper ended under it; a second such end is the read's own.
constexpr int kMostAttempts = 2;

// Shared by every thread that submits or reads settings; the mutex guards both fields.
struct Settings {
    QMutex mutex;
    QString program;
    ScreenLimits limits;
};

Settings& settings() {
    static Settings instance;
    return instance;
}

} // namespace

// Returns a copy taken under the lock, so a caller never sees half of a concurrent update.
ScreenLimits screenLimits() {
    QMutexLocker lock(&settings().mutex);
    return settings().limits;
}

void setScreenLimits(const ScreenLimits& limits) {
    QMutexLocker lock(&settings().mutex);
    settings().limits = limits;
}

// A program set explicitly wins; otherwise the helper beside the executable, then the one under
// the relative private folder.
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

namespace {

// attempts counts helper failures under this job; due is when the helper is taken as stuck; stamp
// is set only for reads by path and is what lets complete remember the result.
struct Job {
    ScreenService::Ticket ticket = 0;
    ScreenAsk ask;
    ScreenService::Done done;
    int milliseconds = 0;
    int attempts = 0;
    bool cancelled = false;
    bool cancelSent = false;
    Clock::time_point due;
    std::optional<FileStamp> stamp;
};

using JobPtr = std::unique_ptr<Job>;

// Gathered while the lock is held and called after it is released.
struct Delivery {
    ScreenService::Done done;
    ScreenResult result;
};

ScreenResult onlyOutcome(ScreenRead outcome) {
    ScreenResult result;
    result.outcome = outcome;
    return result;
}

// Cancelled and any unknown value fall to None.
ScreenRead readOf(std::uint32_t outcome) {
    switch (outcome) {
    case Found:
        return ScreenRead::Found;
    case Refused:
        return ScreenRead::Refused;
    case OverBudget:
        return ScreenRead::OverBudget;
    case TimedOut:
        return ScreenRead::TimedOut;
    case Crashed:
        return ScreenRead::Crashed;
    default:
        return ScreenRead::None;
    }
}

} // namespace

class ScreenService::Worker {
public:
    // readsAtOnce is raised to at least 1. thread_ is declared last, so every other member is
    // ready before loop starts.
    explicit Worker(int readsAtOnce)
        : readsAtOnce_(std::max(1, readsAtOnce)), wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
          thread_([this] { loop(); }) {}

    // Sets stopping under the lock, then wakes the poll; wake_ is closed only after the join
    // because the thread polls it.
    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake();
        thread_.join();
        ::close(wake_);
    }

    Ticket submit(ScreenAsk ask, Done done) {
        auto job = std::make_unique<Job>();
        job->ask = std::move(ask);
        job->done = std::move(done);
        const ScreenLimits limits = screenLimits();
        // The ask's own time when positive, else the global limit as it stands at submission.
        job->milliseconds = job->ask.milliseconds > 0 ? job->ask.milliseconds : limits.milliseconds;
        std::lock_guard lock(mutex_);
        // Tickets start at 1 and only grow, so a later submission always has the larger ticket,
        // which dispatch uses to prefer the latest.
        job->ticket = ++lastTicket_;
        const Ticket ticket = job->ticket;
        queue_.push_back(std::move(job));
        wake();
        return ticket;
    }

    void cancel(Ticket ticket) {
        std::lock_guard lock(mutex_);
        // A job still queued is simply removed and its callback dropped.
        if (std::erase_if(queue_, [ticket](const JobPtr& j) { return j->ticket == ticket; }))
            return;
        // A job in flight is marked and given 250 ms: loop sends the cancel, and if the helper has
        // not answered by then the job counts as overdue and the helper is replaced.
        for (JobPtr& job : flight_)
            if (job->ticket == ticket && !job->cancelled) {
                job->cancelled = true;
                job->due = Clock::now() + kCancelMargin;
                wake();
            }
    }

    // Only queued jobs change; a job in flight is already being read.
    void setPriority(Ticket ticket, int priority) {
        std::lock_guard lock(mutex_);
        for (JobPtr& job : queue_)
            if (job->ticket == ticket) job->ask.priority = priority;
    }

    // Only flags the start, because helper_ belongs to the worker thread.
    void startHelper() {
        std::lock_guard lock(mutex_);
        startWanted_ = true;
        wake();
    }

    qint64 helperPid() const { return helperPid_.load(); }

private:
    // Adds to the eventfd counter; the result is ignored, since a counter that cannot grow is
    // already readable.
    void wake() {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
    }

    void loop();
    void dispatch(std::vector<Delivery>& out);
    std::optional<ScreenResult> withoutHelper(Job& job);
    bool ensureHelper();
    void sendRequest(const Job& job);
    void readAnswers(std::vector<Delivery>& out);
    void helperFailed(std::vector<Delivery>& out);
    void complete(JobPtr job, const ScreenResult& result, std::vector<Delivery>& out);
    int pollTimeout();

    const int readsAtOnce_;
    mutable std::mutex mutex_;
    std::vector<JobPtr> queue_;  // waiting
    std::vector<JobPtr> flight_; // given to the helper
    Ticket lastTicket_ = 0;
    bool stopping_ = false;
    bool startWanted_ = false;
    int wake_ = -1;
    std::atomic<qint64> helperPid_{0};
    HelperProcess helper_; // the service's thread only
    std::thread thread_;
};

// Each pass sends pending cancels, starts a wanted helper, dispatches, runs callbacks, polls, then
// handles writes, answers and deadlines and runs the callbacks gathered.
void ScreenService::Worker::loop() {
    for (;;) {
        std::vector<Delivery> out;
        bool startNow = false;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            for (JobPtr& job : flight_)
                if (job->cancelled && !job->cancelSent) {
                    helper_.sendCancel(job->ticket);
                    job->cancelSent = true;
                }
            startNow = std::exchange(startWanted_, false);
        }
        if (startNow) ensureHelper();
        dispatch(out);
        // Callbacks run without mutex_, so they may submit or cancel without deadlocking.
        for (Delivery& d : out)
            d.done(d.result);
        out.clear();

        // A descriptor of -1 makes poll skip the helper slot when none runs.
        pollfd fds[2] = {{wake_, POLLIN, 0}, {-1, 0, 0}};
        if (helper_.running())
            fds[1] = {helper_.descriptor(), short(POLLIN | (helper_.wantsToWrite() ? POLLOUT : 0)),
                      0};
        const int ready = ::poll(fds, 2, pollTimeout());
        if (ready < 0 && errno != EINTR) break;
        if (fds[0].revents) {
            // Reading drains the counter so the next poll blocks again.
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t n = ::read(wake_, &count, sizeof count);
        }
        if (helper_.running() && (fds[1].revents & (POLLOUT | POLLERR)) && !helper_.writeSome())
            helperFailed(out);
        if (helper_.running() && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) readAnswers(out);
        // A helper that owes an answer past its time is stuck: it goes, and with it its reads.
        bool overdue = false;
        {
            std::lock_guard lock(mutex_);
            const Clock::time_point now = Clock::now();
            // Includes cancelled jobs whose 250 ms margin ran out.
            for (const JobPtr& job : flight_)
                overdue = overdue || job->due <= now;
        }
        if (overdue) helperFailed(out);
        for (Delivery& d : out)
            d.done(d.result);
    }
    helper_.close(200);
    helperPid_ = 0;
    // Whoever still waits learns that nothing will come.
    std::vector<JobPtr> left;
    {
        std::lock_guard lock(mutex_);
        for (JobPtr& job : queue_)
            left.push_back(std::move(job));
        for (JobPtr& job : flight_)
            if (!job->cancelled) left.push_back(std::move(job));
        queue_.clear();
        flight_.clear();
    }
    for (JobPtr& job : left)
        job->done(onlyOutcome(ScreenRead::NotStarted));
}

// -1 when nothing is in flight: sleep until woken. The added millisecond wakes just after the
// deadline rather than just before, e.g. 0.4 ms left truncates to 0 and waits 1.
int ScreenService::Worker::pollTimeout() {
    std::lock_guard lock(mutex_);
    if (flight_.empty()) return -1;
    Clock::time_point first = flight_.front()->due;
    for (const JobPtr& job : flight_)
        first = std::min(first, job->due);
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(first - Clock::now()).count() + 1;
    return int(std::clamp<long long>(left, 0, 60000));
}

// Only uncancelled jobs count against readsAtOnce_, so a cancel still awaiting its answer never
// holds back a new read.
void ScreenService::Worker::dispatch(std::vector<Delivery>& out) {
    for (;;) {
        JobPtr job;
        {
            std::lock_guard lock(mutex_);
            const auto reading = std::count_if(flight_.begin(), flight_.end(),
                                               [](const JobPtr& j) { return !j->cancelled; });
            if (reading >= readsAtOnce_ || queue_.empty()) return;
            // The most wanted, and of those the latest.
            auto best = queue_.begin();
            // E.g. tickets 3 (priority 1), 5 (2) and 7 (2) pick 7.
            for (auto it = queue_.begin(); it != queue_.end(); ++it)
                if ((*it)->ask.priority > (*best)->ask.priority ||
                    ((*it)->ask.priority == (*best)->ask.priority &&
                     (*it)->ticket > (*best)->ticket))
                    best = it;
            job = std::move(*best);
            queue_.erase(best);
        }
        if (std::optional<ScreenResult> quick = withoutHelper(*job)) {
            out.push_back({std::move(job->done), *quick});
            continue;
        }
        // With no helper running, the job is answered NotStarted instead of waiting.
        if (!ensureHelper()) {
            out.push_back({std::move(job->done), onlyOutcome(ScreenRead::NotStarted)});
            continue;
        }
        sendRequest(*job);
        // The deadline counts from sending: the read's time plus 500 ms for the helper to report.
        job->due = Clock::now() + std::chrono::milliseconds(job->milliseconds) + kAnswerMargin;
        std::lock_guard lock(mutex_);
        flight_.push_back(std::move(job));
    }
}

std::optional<ScreenResult> ScreenService::Worker::withoutHelper(Job& job) {
    const ScreenSource& source = job.ask.source;
    // Longer than any name a file system gives: no such file.
    if (QFile::encodeName(source.path).size() > qsizetype(kMaxPathBytes) ||
        source.member.toUtf8().size() > qsizetype(kMaxMemberBytes))
        return ScreenResult{};
    // Contents given directly are only size-checked and get no stamp, so their results are never
    // remembered.
    if (!source.bytes.isNull()) {
        if (source.bytes.size() > qsizetype(kMaxContentBytes))
            return onlyOutcome(ScreenRead::Refused);
        return std::nullopt;
    }
    // A FIFO, device or folder is never handed to the helper, nor is a file that is not there.
    job.stamp = fileStamp(source.path);
    if (!job.stamp) return ScreenResult{};
    // The stamp is kept even when memory is not asked, so complete can still store the result.
    if (job.ask.remembered)
        if (std::optional<ScreenResult> known = screenMemory().find(job.ask, *job.stamp))
            return known;
    return std::nullopt;
}

// The program is looked up every time, so a new setScreenHelperProgram takes effect at the next
// dispatch.
bool ScreenService::Worker::ensureHelper() {
    const QString program = screenHelperProgram();
    if (helper_.running() && helper_.program() == program) return true;
    if (helper_.running()) {
        // Another helper was named: the reads the old one had go to the new one.
        std::lock_guard lock(mutex_);
        // Uncancelled reads go back to the queue keeping their attempt counts; cancelled ones are
        // dropped.
        for (JobPtr& job : flight_)
            if (!job->cancelled) queue_.push_back(std::move(job));
        flight_.clear();
        helper_.kill();
    }
    const bool started = helper_.start(program);
    // Set whether or not the start succeeded.
    helperPid_ = helper_.pid();
    return started;
}

void ScreenService::Worker::sendRequest(const Job& job) {
    const ScreenLimits limits = screenLimits();
    Request r{};
    r.op = job.ask.kind == ScreenAskKind::Machine ? OpMachine : OpScreen;
    r.id = job.ticket;
    const ScreenSource& source = job.ask.source;
    r.flags = (source.bytes.isNull() ? 0u : std::uint32_t(FlagBytes)) |
              (source.archive ? std::uint32_t(FlagArchive) : 0u);
    r.milliseconds = std::uint32_t(job.milliseconds);
    // Never below 1 second, whatever the limits say.
    r.processorSeconds = std::uint32_t(std::max(1, limits.processorSeconds));
    r.memoryBytes = std::uint64_t(limits.memoryBytes);
    helper_.send(r, QFile::encodeName(source.path), source.member.toUtf8(), source.bytes);
}

void ScreenService::Worker::readAnswers(std::vector<Delivery>& out) {
    // Checks a header before its payload is taken: a known id, and lengths that fit the ask, e.g.
    // a screen found carries 6912 bytes while any other outcome carries none and no member name; a
    // machine name is 1 to 16 bytes exactly when found.
    const auto accept = [this](const Answer& a) {
        std::lock_guard lock(mutex_);
        for (const JobPtr& job : flight_) {
            if (job->ticket != a.id) continue;
            if (job->ask.kind == ScreenAskKind::Machine)
                return a.length <= kMaxMachineBytes && (a.outcome == Found) == (a.length > 0) &&
                       a.nameLength == 0;
            return a.length == (a.outcome == Found ? kScreenBytes : 0) &&
                   (a.outcome == Found || a.nameLength == 0);
        }
        return false;
    };
    const auto take = [this, &out](const Answer& a, QByteArray payload, QByteArray member) {
        JobPtr job;
        {
            std::lock_guard lock(mutex_);
            const auto it = std::find_if(flight_.begin(), flight_.end(),
                                         [&a](const JobPtr& j) { return j->ticket == a.id; });
            job = std::move(*it);
            flight_.erase(it);
        }
        // A cancelled job leaves flight here without its callback.
        if (job->cancelled || a.outcome == Cancelled) return;
        ScreenResult result = onlyOutcome(readOf(a.outcome));
        if (result.outcome == ScreenRead::Found) {
            if (job->ask.kind == ScreenAskKind::Machine)
                result.machine = QString::fromLatin1(payload);
            else
                result.screen = payload;
            result.member = QString::fromUtf8(member);
        }
        complete(std::move(job), result, out);
    };
    const HelperProcess::Reading end = helper_.readAnswers(accept, take);
    // Any end but Waiting takes the helper as failed, with its reads.
    if (end != HelperProcess::Reading::Waiting) helperFailed(out);
}

// Remembers and delivers; a result is stored only for reads by path.
void ScreenService::Worker::complete(JobPtr job, const ScreenResult& result,
                                     std::vector<Delivery>& out) {
    // A read ended early by a shorter time of the caller's says nothing of the file.
    const bool settled =
        result.outcome != ScreenRead::TimedOut || job->milliseconds >= screenLimits().milliseconds;
    if (job->stamp && settled) screenMemory().store(job->ask, *job->stamp, result);
    out.push_back({std::move(job->done), result});
}

// Kills the helper, then settles each uncancelled job in flight: past its deadline it is TimedOut;
// otherwise its attempts rise, and a count of 2 gives Crashed while 1 sends it back to the queue.
void ScreenService::Worker::helperFailed(std::vector<Delivery>& out) {
    helper_.kill();
    helperPid_ = 0;
    const Clock::time_point now = Clock::now();
    std::lock_guard lock(mutex_);
    for (JobPtr& job : flight_) {
        if (job->cancelled) continue;
        if (job->due <= now) {
            out.push_back({std::move(job->done), onlyOutcome(ScreenRead::TimedOut)});
        } else if (++job->attempts >= kMostAttempts) {
            out.push_back({std::move(job->done), onlyOutcome(ScreenRead::Crashed)});
        } else {
            queue_.push_back(std::move(job));
        }
    }
    flight_.clear();
}

ScreenService::ScreenService(int readsAtOnce) {
    // Made first, the settings outlive the service that reads them until its very end.
    settings();
    worker_ = std::make_unique<Worker>(readsAtOnce);
}

ScreenService::~ScreenService() = default;

ScreenService& ScreenService::instance() {
    static ScreenService service;
    return service;
}

ScreenService::Ticket ScreenService::submit(ScreenAsk ask, Done done) {
    return worker_->submit(std::move(ask), std::move(done));
}

void ScreenService::cancel(Ticket ticket) {
    worker_->cancel(ticket);
}

void ScreenService::setPriority(Ticket ticket, int priority) {
    worker_->setPriority(ticket, priority);
}

// Blocks until the callback fires; the promise is shared because the callback is copied into the
// job. Stopping the service still delivers NotStarted, so get returns.
ScreenResult ScreenService::run(ScreenAsk ask) {
    auto promise = std::make_shared<std::promise<ScreenResult>>();
    std::future<ScreenResult> answer = promise->get_future();
    submit(std::move(ask), [promise](const ScreenResult& result) { promise->set_value(result); });
    return answer.get();
}

void ScreenService::start() {
    worker_->startHelper();
}

qint64 ScreenService::helperProcessId() const {
    return worker_->helperPid();
}

// --- ScreenRequests ---

struct ScreenRequests::Relay {
    // Shared by the object and its pending callbacks; owner is read and cleared under the mutex,
    // so a callback on the worker thread never posts to an owner past its destructor.
    std::mutex mutex;
    ScreenRequests* owner = nullptr;
};

ScreenRequests::ScreenRequests(QObject* parent)
    : ScreenRequests(ScreenService::instance(), parent) {}

ScreenRequests::ScreenRequests(ScreenService& service, QObject* parent)
    : QObject(parent), service_(service), relay_(std::make_shared<Relay>()) {
    relay_->owner = this;
}

ScreenRequests::~ScreenRequests() {
    {
        std::lock_guard lock(relay_->mutex);
        // Cleared before dropAll, so nothing arriving during the cancels reaches this object.
        relay_->owner = nullptr;
    }
    dropAll();
}

quint64 ScreenRequests::ask(const ScreenAsk& ask) {
    const std::shared_ptr<Relay> relay = relay_;
    // The answer may come before submit returns the ticket, but it is handled from the event
    // loop, once this function has stored it.
    auto ticket = std::make_shared<std::atomic<quint64>>(0);
    const quint64 id = service_.submit(ask, [relay, ticket](const ScreenResult& result) {
        std::lock_guard lock(relay->mutex);
        if (!relay->owner) return;
        ScreenRequests* owner = relay->owner;
        // Posted while the owner lives; Qt drops what is posted to an object destroyed since.
        QMetaObject::invokeMethod(
            owner, [owner, ticket, result] { owner->arrived(ticket->load(), result); },
            Qt::QueuedConnection);
    });
    ticket->store(id);
    // waiting_ holds ids neither answered nor dropped; arrived, drop and setPriority act only on
    // these.
    waiting_.insert(id);
    return id;
}

void ScreenRequests::arrived(quint64 id, const ScreenResult& result) {
    // An id already dropped or answered is ignored, so each id is emitted at most once.
    if (!waiting_.remove(id)) return;
    emit answered(id, result);
}

void ScreenRequests::drop(quint64 id) {
    if (waiting_.remove(id)) service_.cancel(id);
}

void ScreenRequests::dropAll() {
    for (const quint64 id : std::as_const(waiting_))
        service_.cancel(id);
    waiting_.clear();
}

void ScreenRequests::setPriority(quint64 id, int priority) {
    if (waiting_.contains(id)) service_.setPriority(id, priority);
}

} // namespace spectrum
