#pragma once

#include "spectrum/ScreenProtocol.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <string>

// The serving screen helper as ScreenService's thread sees it: started with one socket for its
// standard input and output (writes to a helper that is gone fail instead of raising SIGPIPE)
// and no other descriptor of this process, fed requests without blocking, and read an answer
// at a time, never past the frame at hand. Used by one thread only.
namespace spectrum {

class HelperProcess {
public:
    HelperProcess() = default;
    ~HelperProcess();
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    // Starts `program --serve`; false when it cannot run.
    bool start(const QString& program);
    // Ends it at once (its reads end with it) and forgets what was sent and received.
    void kill();
    // Closes its input, which ends a working helper, and kills it if it is still there after
    // `graceMs`.
    void close(int graceMs);

    bool running() const { return pid_ > 0; }
    qint64 pid() const { return pid_; }
    const QString& program() const { return program_; }
    int descriptor() const { return socket_; }

    void send(const protocol::Request& request, const QByteArray& path, const QByteArray& member,
              const QByteArray& content);
    void sendCancel(quint64 id);
    bool wantsToWrite() const { return !unsent_.empty(); }
    // Writes what the socket takes now; false when the helper is gone.
    bool writeSome();

    enum class Reading { Waiting, Gone, Wrong };
    // Reads what arrived. Each answer's header goes to `accept`, which says whether an answer
    // of that id, outcome and length is one the caller can take; each whole answer then goes to
    // `take` with its payload and the member's name. Never reads past the answer at hand, so a
    // helper that says too much has its say cut at the first header that is wrong. Waiting: nothing
    // more for now; Gone: the helper ended; Wrong: it said something no helper says.
    Reading
    readAnswers(const std::function<bool(const protocol::Answer&)>& accept,
                const std::function<void(const protocol::Answer&, QByteArray, QByteArray)>& take);

private:
    void reap(bool killFirst);

    qint64 pid_ = 0;
    int socket_ = -1;
    QString program_;
    std::string unsent_;
    std::string received_;
    protocol::Answer header_{};
};

} // namespace spectrum
