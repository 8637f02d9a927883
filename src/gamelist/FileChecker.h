#pragma once

#include <QObject>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace gamelist {

// The file paths of one game.
struct GamePaths {
    qint64 id = 0;
    QStringList paths;
};

// Whether one game has a file on disk.
struct FileCheck {
    qint64 id = 0;
    bool present = false;
};

// Looks on a thread of its own whether games' files are there, so that a slow or sleeping disk
// never holds up the window. Answers come back in small batches on the thread that made the
// checker, through the function given to it; `idle` tells that nothing waits any more.
//
// A look at a file on a network mount that has gone away can hang for good: the checker never
// waits for one when it ends. The thread is given a moment to finish, and is otherwise left to
// end on its own with what it still needs; it answers no one any more.
class FileChecker : public QObject {
    Q_OBJECT
public:
    using Answer =
        std::function<void(quint64 generation, const std::vector<FileCheck>& found, bool idle)>;
    // Whether a file is there (a regular file, links followed).
    using Probe = std::function<bool(const QString& path)>;

    explicit FileChecker(Answer answer, QObject* parent = nullptr);
    FileChecker(Answer answer, Probe probe, QObject* parent = nullptr);
    ~FileChecker() override;

    // Queues games to look at; `first` puts them ahead of those already waiting (the rows on
    // screen before a whole catalogue). `generation` comes back with the answers.
    void check(std::vector<GamePaths> games, bool first, quint64 generation);

    // The longest an ending checker waits for its thread.
    static constexpr std::chrono::milliseconds kEndWait{250};

private:
    struct Shared;
    static void run(std::shared_ptr<Shared> shared, FileChecker* owner);

    Answer answer_;
    std::shared_ptr<Shared> shared_;
    std::thread thread_; // started with the first check
};

} // namespace gamelist
