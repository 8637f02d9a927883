/*
 * Runs the helper as a child process joined by one Unix socket pair and speaks the screen protocol
 * with it without blocking. start spawns the helper with the socket as its standard input and
 * output. send only queues bytes in unsent_, writeSome drains that queue as far as the socket
 * accepts, and readAnswers builds one answer frame at a time in received_ using header_. kill,
 * close and the destructor all end in reap, which waits for the child and resets all state so that
 * start can run again.
 */
#include "spectrum/HelperProcess.h"

#include <QFile>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace spectrum {

using namespace protocol;

HelperProcess::~HelperProcess() {
    // Gives a running helper 200 ms to end by itself after its socket is shut down, then kills it.
    close(200);
}

bool HelperProcess::start(const QString& program) {
    // Ends any earlier helper first, so pid_ and socket_ never refer to two processes.
    kill();
    int pair[2];
    // SOCK_CLOEXEC keeps both ends out of other children of this process. The dup2 actions below
    // give the helper copies without that flag.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return false;
    const QByteArray file = QFile::encodeName(program);
    char* argv[] = {const_cast<char*>(file.constData()), const_cast<char*>("--serve"), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pair[1], STDOUT_FILENO);
    // Nothing of this process but the error channel: an archive or the catalogue open here
    // stays here.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    // Together with the default-handler set and the flags below, the child starts with no blocked
    // signals and every handler at its default, whatever this process set up.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int failed = ::posix_spawn(&pid, file.constData(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pair[1]);
    if (failed != 0) {
        ::close(pair[0]);
        return false;
    }
    pid_ = pid;
    socket_ = pair[0];
    ::fcntl(socket_, F_SETFL, O_NONBLOCK);
    program_ = program;
    return true;
}

void HelperProcess::reap(bool killFirst) {
    if (pid_ > 0) {
        if (killFirst) ::kill(pid_t(pid_), SIGKILL);
        // Retries on EINTR so that a signal does not leave the child unreaped.
        while (::waitpid(pid_t(pid_), nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    if (socket_ >= 0) ::close(socket_);
    pid_ = 0;
    socket_ = -1;
    unsent_.clear();
    received_.clear();
}

void HelperProcess::kill() {
    reap(true);
}

void HelperProcess::close(int graceMs) {
    if (pid_ <= 0) return;
    ::shutdown(socket_, SHUT_RDWR);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
    while (std::chrono::steady_clock::now() < until) {
        // Polls every 2 ms. Once the child is reaped here, pid_ is 0, so the reap below neither
        // kills nor waits again but still closes the socket and clears the buffers.
        if (::waitpid(pid_t(pid_), nullptr, WNOHANG) == pid_t(pid_)) {
            pid_ = 0;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    reap(true);
}

void HelperProcess::send(const Request& request, const QByteArray& path, const QByteArray& member,
                         const QByteArray& content) {
    // Sets the magic and the three lengths itself, overwriting whatever the caller put there. The
    // frame is the header followed by path, member and content, in that order.
    Request r = request;
    r.magic = kRequestMagic;
    r.pathBytes = std::uint32_t(path.size());
    r.memberBytes = std::uint32_t(member.size());
    r.contentBytes = std::uint32_t(content.size());
    // Only queued here: nothing reaches the helper until writeSome runs.
    unsent_.append(reinterpret_cast<const char*>(&r), sizeof r);
    unsent_.append(path.constData(), size_t(path.size()));
    unsent_.append(member.constData(), size_t(member.size()));
    unsent_.append(content.constData(), size_t(content.size()));
}

void HelperProcess::sendCancel(quint64 id) {
    Request r{};
    r.op = OpCancel;
    r.id = id;
    send(r, {}, {}, {});
}

bool HelperProcess::writeSome() {
    while (!unsent_.empty()) {
        // MSG_NOSIGNAL turns a write to a helper that is gone into an error instead of SIGPIPE.
        const ssize_t n = ::send(socket_, unsent_.data(), unsent_.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        // A full socket is not a failure: this returns true and leaves the rest in unsent_.
        if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
        unsent_.erase(0, size_t(n));
    }
    return true;
}

HelperProcess::Reading
HelperProcess::readAnswers(const std::function<bool(const Answer&)>& accept,
                           const std::function<void(const Answer&, QByteArray, QByteArray)>& take) {
    for (;;) {
        // Until the header is complete the frame size is unknown, so only the header's bytes are
        // asked for. After that the frame is the header plus length plus nameLength.
        const bool headed = received_.size() >= sizeof(Answer);
        const size_t frame = sizeof(Answer) + (headed ? header_.length + header_.nameLength : 0);
        char buffer[sizeof(Answer) + kScreenBytes + kMaxMemberBytes];
        // Asks only for what the current frame still lacks, so bytes of the next answer stay in
        // the socket. For example, after a header giving length 10 and nameLength 4, it asks for
        // 14 more bytes.
        const ssize_t n = ::recv(socket_, buffer, frame - received_.size(), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK ? Reading::Waiting : Reading::Gone;
        if (n == 0) return Reading::Gone;
        received_.append(buffer, size_t(n));
        // Checks the header as soon as it is complete, before any payload is read. A length beyond
        // the buffer's limits is therefore never requested.
        if (!headed && received_.size() == sizeof(Answer)) {
            std::memcpy(&header_, received_.data(), sizeof header_);
            if (header_.magic != kAnswerMagic || header_.outcome >= kOutcomes ||
                header_.length > kScreenBytes || header_.nameLength > kMaxMemberBytes ||
                !accept(header_))
                return Reading::Wrong;
        }
        // A header with both lengths at zero completes its frame in the same pass it arrives in.
        if (received_.size() >= sizeof(Answer) &&
            received_.size() == sizeof(Answer) + header_.length + header_.nameLength) {
            const char* at = received_.data() + sizeof(Answer);
            take(header_, QByteArray(at, qsizetype(header_.length)),
                 QByteArray(at + header_.length, qsizetype(header_.nameLength)));
            // Clearing makes the next pass start a fresh header; the loop goes on until the socket
            // has nothing more.
            received_.clear();
        }
    }
}

} // namespace spectrum
