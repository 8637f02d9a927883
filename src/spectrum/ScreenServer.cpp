#include "spectrum/ScreenServer.h"

#include "spectrum/ScreenFile.h"
#include "spectrum/ScreenProtocol.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <string>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace spectrum {

namespace {

using namespace protocol;
using Clock = std::chrono::steady_clock;

// Answers the client has not taken yet; a client that takes none for this long is gone.
constexpr size_t kMaxUnsent = 4u << 20;
// What a child says as it ends: how its read ended, then the screen (or the machine's name) and
// the name of the member it came from. The server answers from it at once, without waiting for
// the system to tear the child down.
struct Report {
    std::uint32_t exitCode;
    std::uint32_t length;
    std::uint32_t nameLength;
};
// The most a child says.
constexpr size_t kMaxOutput = sizeof(Report) + kScreenBytes + kMaxMemberBytes;

struct Job {
    std::uint64_t id = 0;
    std::uint32_t op = OpScreen;
    pid_t pid = -1;
    int fd = -1; // the child's output; -1 once it ended
    Clock::time_point due;
    std::string output;
    int pidfd = -1; // turns readable when the child has ended
    bool answered = false;
    bool reaped = false;
};

void setLimit(int resource, rlim_t soft, rlim_t hard) {
    const struct rlimit limit { soft, hard };
    ::setrlimit(resource, &limit);
}

bool writeAll(int fd, const std::string& data) {
    size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += size_t(n);
    }
    return true;
}

// Makes the heap the read will use present in one go: in a virtual machine a page fault
// apiece costs more than the read itself. Kept once freed, the pages serve the read's blocks.
void prepareHeap(size_t bytes) {
    ::mallopt(M_TRIM_THRESHOLD, int(std::min<size_t>(bytes * 2, 1u << 30)));
    void* block = std::malloc(bytes);
    if (!block) return;
    const uintptr_t page = uintptr_t(::sysconf(_SC_PAGESIZE));
    const uintptr_t begin = (uintptr_t(block) + page - 1) & ~(page - 1);
    const uintptr_t end = (uintptr_t(block) + bytes) & ~(page - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
    std::free(block);
}

// What a read of `path` (or of `content`) will need, about: the file and its padding, and the
// library's copy of its blocks.
size_t heapFor(const std::string& path, const std::string& content, bool bytes) {
    size_t size = content.size();
    struct stat st {};
    if (!bytes && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) size = size_t(st.st_size);
    return std::min<size_t>(2 * size + (160u << 10), 64u << 20);
}

// The child: reads one file within the request's limits, writes what it found to `out` and
// ends with the helper's exit code. Only this process ever hands a file to the library.
[[noreturn]] void readInChild(const Request& r, const std::string& path, const std::string& member,
                              const std::string& content, int out, pid_t server) {
    // Never outlives the server, even one killed outright.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != server) ::_exit(ScreenNone);
    ::dup2(out, STDOUT_FILENO);
    const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (null >= 0) ::dup2(null, STDIN_FILENO);
    ::close_range(3, ~0u, 0);
    ::signal(SIGPIPE, SIG_DFL);
#if !defined(__SANITIZE_ADDRESS__)
    // An address-sanitised helper reserves terabytes for its bookkeeping; there the library's
    // own budget is the bound.
    setLimit(RLIMIT_AS, rlim_t(r.memoryBytes), rlim_t(r.memoryBytes));
#endif
    // The soft limit sends SIGXCPU, which ends the process.
    setLimit(RLIMIT_CPU, rlim_t(r.processorSeconds), rlim_t(r.processorSeconds) + 1);
    setLimit(RLIMIT_CORE, 0, 0);
    prepareHeap(heapFor(path, content, (r.flags & FlagBytes) != 0));

    FileToRead file;
    file.path = path.c_str();
    file.contents = (r.flags & FlagBytes) ? &content : nullptr;
    file.member = member.c_str();
    file.archive = (r.flags & FlagArchive) != 0;
    std::string found, inArchive;
    const ScreenExit result =
        r.op == OpMachine ? readSnapshotMachine(file, found) : readScreen(file, found, &inArchive);
    if (result != ScreenFound) {
        found.clear();
        inArchive.clear();
    }
    inArchive.resize(std::min<size_t>(inArchive.size(), kMaxMemberBytes));
    const Report report{std::uint32_t(result), std::uint32_t(found.size()),
                        std::uint32_t(inArchive.size())};
    const std::string said(reinterpret_cast<const char*>(&report), sizeof report);
    writeAll(STDOUT_FILENO, said + found + inArchive);
    ::_exit(result);
}

// How a child's read ended, by its exit code and what it said (the screen or the machine's
// name, then `nameLength` bytes of a member's name).
Outcome outcomeOf(const Job& job, std::uint32_t exitCode, std::uint32_t nameLength) {
    switch (exitCode) {
    case ScreenFound: {
        const size_t length = job.output.size() - nameLength;
        if (job.op == OpScreen ? length == kScreenBytes
                               : length > 0 && length <= kMaxMachineBytes && nameLength == 0)
            return Found;
        return None;
    }
    case ScreenNone:
        return None;
    case ScreenRefused:
        return Refused;
    case ScreenOverBudget:
        return OverBudget;
    default:
        return Crashed;
    }
}

class Server {
public:
    int run();

private:
    bool readRequests();
    void take(const Request& r, std::string body);
    void start(const Request& r, std::string body);
    void cancel(std::uint64_t id);
    void readOutput(Job& job);
    void reap();
    void answer(Job& job, Outcome outcome, const std::string& payload = {},
                std::uint32_t nameLength = 0);
    void end(Job& job, Outcome outcome);
    bool flush();
    int pollTimeout() const;

    std::vector<Job> jobs_;
    std::string in_;
    std::string out_;
};

bool Server::readRequests() {
    for (;;) {
        // Never more than the frame at hand: its header, then what the header announces.
        size_t need = sizeof(Request);
        Request r{};
        if (in_.size() >= sizeof(Request)) {
            std::memcpy(&r, in_.data(), sizeof r);
            if (r.magic != kRequestMagic || r.pathBytes > kMaxPathBytes ||
                r.memberBytes > kMaxMemberBytes || r.contentBytes > kMaxContentBytes ||
                (r.op != OpScreen && r.op != OpMachine && r.op != OpCancel))
                return false;
            need += size_t(r.pathBytes) + r.memberBytes + r.contentBytes;
            if (in_.size() == need) {
                std::string body = std::move(in_);
                in_.clear();
                body.erase(0, sizeof r);
                take(r, std::move(body));
                continue;
            }
        }
        const size_t have = in_.size();
        in_.resize(std::min(need, have + (64u << 10)));
        const ssize_t n = ::read(STDIN_FILENO, in_.data() + have, in_.size() - have);
        in_.resize(have + size_t(std::max<ssize_t>(n, 0)));
        if (n == 0) return false;
        if (n < 0) return errno == EAGAIN || errno == EINTR;
    }
}

void Server::take(const Request& r, std::string body) {
    if (r.op == OpCancel) {
        cancel(r.id);
        return;
    }
    start(r, std::move(body));
}

void Server::start(const Request& r, std::string body) {
    const std::string path = body.substr(0, r.pathBytes);
    const std::string member = body.substr(r.pathBytes, r.memberBytes);
    // What is left is the file's contents, when they came with the request.
    body.erase(0, size_t(r.pathBytes) + r.memberBytes);
    const std::string content = std::move(body);
    Job job;
    job.id = r.id;
    job.op = r.op;
    job.due = Clock::now() + std::chrono::milliseconds(r.milliseconds);
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        answer(job, Crashed);
        return;
    }
    const pid_t server = ::getpid();
    job.pid = ::fork();
    if (job.pid == 0) readInChild(r, path, member, content, pipeFds[1], server);
    ::close(pipeFds[1]);
    if (job.pid < 0) {
        ::close(pipeFds[0]);
        answer(job, Crashed);
        return;
    }
    job.fd = pipeFds[0];
    ::fcntl(job.fd, F_SETFL, O_NONBLOCK);
    // Not waited for yet, the child keeps its ID: the descriptor is of this very child.
    job.pidfd = int(::syscall(SYS_pidfd_open, job.pid, 0));
    jobs_.push_back(std::move(job));
}

void Server::cancel(std::uint64_t id) {
    for (Job& job : jobs_)
        if (job.id == id && !job.answered) end(job, Cancelled);
}

// Kills the child and answers for it at once; it is reaped once the system has ended it.
void Server::end(Job& job, Outcome outcome) {
    ::kill(job.pid, SIGKILL);
    if (job.fd >= 0) ::close(job.fd);
    job.fd = -1;
    answer(job, outcome);
}

void Server::readOutput(Job& job) {
    for (;;) {
        // One byte past the most is enough to know the child says more than any answer.
        char buffer[kMaxOutput + 1];
        const size_t room = kMaxOutput + 1 - std::min(job.output.size(), kMaxOutput);
        const ssize_t n = ::read(job.fd, buffer, room);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return; // nothing more for now
        if (n == 0) {
            ::close(job.fd);
            job.fd = -1;
            return;
        }
        job.output.append(buffer, size_t(n));
        if (job.output.size() > kMaxOutput) {
            end(job, Crashed);
            return;
        }
        if (job.output.size() < sizeof(Report)) continue;
        Report report;
        std::memcpy(&report, job.output.data(), sizeof report);
        const size_t whole = sizeof report + size_t(report.length) + report.nameLength;
        if (report.length > kScreenBytes || report.nameLength > kMaxMemberBytes ||
            job.output.size() > whole) {
            end(job, Crashed);
            return;
        }
        if (job.output.size() == whole) {
            // The child has said all it says: answered now, ended without waiting for it.
            job.output.erase(0, sizeof report);
            const Outcome outcome = outcomeOf(job, report.exitCode, report.nameLength);
            if (outcome != Found) job.output.clear();
            answer(job, outcome, job.output, outcome == Found ? report.nameLength : 0);
            end(job, Found); // answered already: this only ends it
            return;
        }
    }
}

void Server::reap() {
    for (Job& job : jobs_) {
        if (job.reaped || (job.fd >= 0 && !job.answered)) continue;
        int status = 0;
        const pid_t done = ::waitpid(job.pid, &status, WNOHANG);
        if (done == 0) continue;
        job.reaped = true;
        if (job.pidfd >= 0) ::close(job.pidfd);
        // Ended without saying how: a fault, a limit of the system's, or the library's budget.
        if (!job.answered) {
            job.output.clear();
            answer(job, WIFEXITED(status) ? outcomeOf(job, WEXITSTATUS(status), 0) : Crashed);
        }
    }
    std::erase_if(jobs_, [](const Job& job) { return job.reaped; });
}

void Server::answer(Job& job, Outcome outcome, const std::string& payload,
                    std::uint32_t nameLength) {
    if (job.answered) return;
    job.answered = true;
    Answer a{kAnswerMagic, outcome, job.id, std::uint32_t(payload.size() - nameLength), nameLength};
    out_.append(reinterpret_cast<const char*>(&a), sizeof a);
    out_.append(payload);
}

bool Server::flush() {
    while (!out_.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, out_.data(), out_.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno == EAGAIN && out_.size() <= kMaxUnsent;
        out_.erase(0, size_t(n));
    }
    return true;
}

int Server::pollTimeout() const {
    int timeout = -1;
    const Clock::time_point now = Clock::now();
    for (const Job& job : jobs_) {
        if (job.answered || job.fd < 0) {
            // Waiting for the system to end it: told by its descriptor, or looked at often.
            if (job.pidfd < 0) timeout = timeout < 0 ? 1 : std::min(timeout, 1);
            continue;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(job.due - now).count() + 1;
        const int ms = int(std::clamp<long long>(left, 0, 60000));
        timeout = timeout < 0 ? ms : std::min(timeout, ms);
    }
    return timeout;
}

int Server::run() {
    ::fcntl(STDIN_FILENO, F_SETFL, ::fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
    ::fcntl(STDOUT_FILENO, F_SETFL, ::fcntl(STDOUT_FILENO, F_GETFL) | O_NONBLOCK);
    // The client closing its end means it is gone: nothing more is asked or read.
    for (;;) {
        std::vector<pollfd> fds;
        fds.push_back({STDIN_FILENO, POLLIN, 0});
        fds.push_back({STDOUT_FILENO, short(out_.empty() ? 0 : POLLOUT), 0});
        for (const Job& job : jobs_) { // a negative descriptor is skipped
            fds.push_back({job.fd, POLLIN, 0});
            fds.push_back({job.pidfd, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), pollTimeout()) < 0 && errno != EINTR) break;
        if (fds[0].revents && !readRequests()) break;
        // Every read is non-blocking: looking at a child with nothing to say costs a call.
        for (Job& job : jobs_)
            if (job.fd >= 0) readOutput(job);
        const Clock::time_point now = Clock::now();
        for (Job& job : jobs_)
            if (!job.answered && job.fd >= 0 && now >= job.due) end(job, TimedOut);
        reap();
        if (!flush()) break;
    }
    for (Job& job : jobs_)
        ::kill(job.pid, SIGKILL);
    return 0;
}

} // namespace

int serveScreens() {
    // The client's end of either pipe closing ends the server; it is never a signal.
    ::signal(SIGPIPE, SIG_IGN);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The reads' large blocks come from the heap rather than mappings of their own: each new
    // mapping costs a child page faults, and each unmapping a flush of its address space.
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    prepareLibrary();
    Server server;
    return server.run();
}

} // namespace spectrum
