#include "emulators/RunningGames.h"

#include "db/Database.h"

#include <QDateTime>
#include <QFile>
#include <QSocketNotifier>
#include <QtDebug>

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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

namespace {

// Starts the program as a child in a session of its own, searched for on PATH as a shell
// would, with every signal as a new program expects it and only the standard descriptors:
// an archive or the catalogue open here stays here. 0 when it could not start.
pid_t spawn(const QString& program, const QStringList& arguments) {
    std::vector<QByteArray> bytes{QFile::encodeName(program)};
    for (const QString& a : arguments)
        bytes.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int failed = ::posix_spawnp(&pid, bytes.front().constData(), &actions, &attributes,
                                      argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : 0;
}

} // namespace

bool RunningGames::start(qint64 gameId, const QString& title, const QString& program,
                         const QStringList& arguments) {
    if (program.isEmpty()) return false;
    const pid_t pid = spawn(program, arguments);
    if (pid <= 0) return false;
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
    emit statusText(playingText());
    return true;
}

bool RunningGames::isRunning(qint64 gameId) const {
    return std::any_of(sessions_.begin(), sessions_.end(),
                       [gameId](const auto& s) { return s->gameId == gameId; });
}

void RunningGames::watch(Session& s) {
    Session* const key = &s;
    // The process is a child of this one that nobody has waited for, so its ID cannot have
    // been taken by another process yet: the descriptor is of this very emulator. It turns
    // readable when the emulator ends.
    s.pidfd = int(::syscall(SYS_pidfd_open, pid_t(s.pid), 0));
    if (s.pidfd >= 0) {
        s.notifier = std::make_unique<QSocketNotifier>(s.pidfd, QSocketNotifier::Read);
        connect(s.notifier.get(), &QSocketNotifier::activated, this, [this, key] { ended(key); });
        return;
    }
    // A system without process descriptors: look once a second whether the child has ended.
    s.poll = std::make_unique<QTimer>();
    s.poll->setInterval(1000);
    connect(s.poll.get(), &QTimer::timeout, this, [this, key] {
        if (::waitpid(pid_t(key->pid), nullptr, WNOHANG) != 0) ended(key);
    });
    s.poll->start();
}

void RunningGames::unwatch(Session& s) {
    // The emulator was a child of this process: once it ended, the system forgets it here.
    ::waitpid(pid_t(s.pid), nullptr, WNOHANG);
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
    emit statusText(playedText(s->title, seconds));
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
