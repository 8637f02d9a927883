#include "emulators/RunningGames.h"

#include "db/Database.h"

#include <QDateTime>
#include <QProcess>
#include <QSocketNotifier>
#include <QtDebug>

#include <cerrno>
#include <csignal>
#include <sys/syscall.h>
#include <unistd.h>

namespace emulators {

struct RunningGames::Session {
    qint64 gameId = 0;
    QString title;
    qint64 pid = 0;
    QElapsedTimer clock;
    int pidfd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    std::unique_ptr<QTimer> poll;
};

RunningGames::RunningGames(std::function<db::Database&()> catalogue, QObject* parent)
    : QObject(parent), catalogue_(std::move(catalogue)) {
    retry_.setInterval(2000);
    connect(&retry_, &QTimer::timeout, this, [this] {
        if (flush()) retry_.stop();
    });
}

RunningGames::~RunningGames() {
    for (auto& s : sessions_)
        unwatch(*s);
}

bool RunningGames::start(qint64 gameId, const QString& title, const QString& program,
                         const QStringList& arguments) {
    // A process of its own (not a child that ends with this one), watched by its ID.
    qint64 pid = 0;
    if (program.isEmpty() || !QProcess::startDetached(program, arguments, QString(), &pid) ||
        pid <= 0)
        return false;
    auto session = std::make_unique<Session>();
    session->gameId = gameId;
    session->title = title;
    session->pid = pid;
    session->clock.start();
    Session& s = *session;
    sessions_.push_back(std::move(session));
    watch(s);
    write(startWrite(gameId, QDateTime::currentDateTime()));
    emit playingChanged(playingText());
    return true;
}

void RunningGames::watch(Session& s) {
    Session* const key = &s;
    // A descriptor of the process that turns readable when it ends, whoever reaps it.
    s.pidfd = int(::syscall(SYS_pidfd_open, pid_t(s.pid), 0));
    if (s.pidfd >= 0) {
        s.notifier = std::make_unique<QSocketNotifier>(s.pidfd, QSocketNotifier::Read);
        connect(s.notifier.get(), &QSocketNotifier::activated, this, [this, key] { ended(key); });
        return;
    }
    if (errno == ESRCH) {
        // Gone already: a session of no length.
        QMetaObject::invokeMethod(
            this, [this, key] { ended(key); }, Qt::QueuedConnection);
        return;
    }
    // A system without process descriptors: look once a second whether the process is there.
    s.poll = std::make_unique<QTimer>();
    s.poll->setInterval(1000);
    connect(s.poll.get(), &QTimer::timeout, this, [this, key] {
        if (::kill(pid_t(key->pid), 0) != 0 && errno == ESRCH) ended(key);
    });
    s.poll->start();
}

void RunningGames::unwatch(Session& s) {
    s.notifier.reset();
    s.poll.reset();
    if (s.pidfd >= 0) ::close(s.pidfd);
    s.pidfd = -1;
}

void RunningGames::ended(Session* key) {
    // A queued call may come after recordRunning() let the session go.
    auto it = std::find_if(sessions_.begin(), sessions_.end(),
                           [key](const auto& s) { return s.get() == key; });
    if (it == sessions_.end()) return;
    std::unique_ptr<Session> s = std::move(*it);
    sessions_.erase(it);
    unwatch(*s);
    const qint64 seconds = sessionSeconds(s->clock.elapsed());
    write(timeWrite(s->gameId, seconds));
    emit sessionEnded(s->gameId, seconds);
    emit playingChanged(playingText());
}

void RunningGames::recordRunning() {
    for (auto& s : sessions_) {
        unwatch(*s);
        write(timeWrite(s->gameId, sessionSeconds(s->clock.elapsed())));
    }
    sessions_.clear();
    retry_.stop();
    if (!pending_.isEmpty())
        qWarning("The play record of %lld game(s) could not be written.",
                 static_cast<long long>(pending_.size()));
}

QString RunningGames::playingText() const {
    if (sessions_.empty()) return {};
    return QStringLiteral("Playing %1").arg(sessions_.back()->title);
}

void RunningGames::write(const PlayWrite& w) {
    pending_ << w;
    if (!flush() && !retry_.isActive()) retry_.start();
}

bool RunningGames::flush() {
    db::Database& db = catalogue_();
    // Closed for a backup or a compaction, or inside the transaction of a window's long work
    // (which may yet be undone): the writes wait.
    if (!db.isOpen() || db.inTransaction()) return pending_.isEmpty();
    while (!pending_.isEmpty()) {
        try {
            apply(db, pending_.first());
        } catch (const db::DbError& e) {
            qWarning("The play record waits: %s", qPrintable(e.description));
            return false;
        }
        pending_.removeFirst();
    }
    return true;
}

} // namespace emulators
