#pragma once

#include <QObject>
#include <QStringList>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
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
class FileChecker : public QObject {
    Q_OBJECT
public:
    using Answer =
        std::function<void(quint64 generation, const std::vector<FileCheck>& found, bool idle)>;

    explicit FileChecker(Answer answer, QObject* parent = nullptr);
    ~FileChecker() override;

    // Queues games to look at; `first` puts them ahead of those already waiting (the rows on
    // screen before a whole catalogue). `generation` comes back with the answers.
    void check(std::vector<GamePaths> games, bool first, quint64 generation);

private:
    struct Job {
        GamePaths game;
        quint64 generation = 0;
    };
    void run();

    Answer answer_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool stop_ = false;
    std::thread thread_; // started with the first check
};

} // namespace gamelist
