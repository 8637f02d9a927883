#include "gamelist/FileChecker.h"

#include <QFileInfo>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace gamelist {

// What the checker and its thread share; the thread keeps it alive for as long as it runs,
// which may be longer than the checker.
struct FileChecker::Shared {
    struct Job {
        GamePaths game;
        quint64 generation = 0;
    };
    Probe probe;
    std::mutex mutex;
    std::condition_variable wake;  // work queued, or the checker ends
    std::condition_variable ended; // the thread is done
    std::deque<Job> queue;
    bool stop = false;
    bool running = false;
};

FileChecker::FileChecker(Answer answer, QObject* parent)
    : FileChecker(
          std::move(answer), [](const QString& path) { return QFileInfo(path).isFile(); }, parent) {
}

FileChecker::FileChecker(Answer answer, Probe probe, QObject* parent)
    : QObject(parent), answer_(std::move(answer)), shared_(std::make_shared<Shared>()) {
    shared_->probe = std::move(probe);
}

FileChecker::~FileChecker() {
    std::unique_lock lock(shared_->mutex);
    shared_->stop = true;
    shared_->queue.clear();
    shared_->wake.notify_all();
    const bool done = shared_->ended.wait_for(lock, kEndWait, [this] { return !shared_->running; });
    lock.unlock();
    if (!thread_.joinable()) return;
    // A thread stuck in a look at a file is left to end by itself; it answers no one.
    if (done)
        thread_.join();
    else
        thread_.detach();
}

void FileChecker::check(std::vector<GamePaths> games, bool first, quint64 generation) {
    if (games.empty()) return;
    {
        std::lock_guard lock(shared_->mutex);
        if (first) {
            for (auto g = games.rbegin(); g != games.rend(); ++g)
                shared_->queue.push_front({std::move(*g), generation});
        } else {
            for (GamePaths& g : games)
                shared_->queue.push_back({std::move(g), generation});
        }
        if (!thread_.joinable()) {
            shared_->running = true;
            thread_ = std::thread(run, shared_, this);
        }
    }
    shared_->wake.notify_one();
}

void FileChecker::run(std::shared_ptr<Shared> shared, FileChecker* owner) {
    // Answers go to the checker only while it lives: it is told under the lock, which the
    // checker takes to end.
    auto finish = [&shared] {
        std::lock_guard lock(shared->mutex);
        shared->running = false;
        shared->ended.notify_all();
    };
    // Small batches, so that the rows on screen fill in soon and a batch asked for first
    // overtakes a long queue.
    constexpr size_t kBatch = 64;
    for (;;) {
        std::vector<Shared::Job> batch;
        {
            std::unique_lock lock(shared->mutex);
            shared->wake.wait(lock, [&shared] { return shared->stop || !shared->queue.empty(); });
            if (shared->stop) break;
            while (!shared->queue.empty() && batch.size() < kBatch) {
                batch.push_back(std::move(shared->queue.front()));
                shared->queue.pop_front();
            }
        }
        // One answer holds one generation's games at most.
        std::vector<std::vector<FileCheck>> answers(1);
        std::vector<quint64> generations{batch.front().generation};
        for (const Shared::Job& job : batch) {
            if (job.generation != generations.back()) {
                answers.emplace_back();
                generations.push_back(job.generation);
            }
            bool present = false;
            for (const QString& path : job.game.paths)
                if (!path.isEmpty() && shared->probe(path)) {
                    present = true;
                    break;
                }
            answers.back().push_back({job.game.id, present});
        }
        std::lock_guard lock(shared->mutex);
        if (shared->stop) break;
        const bool idle = shared->queue.empty();
        for (size_t i = 0; i < answers.size(); ++i) {
            const bool last = i + 1 == answers.size();
            QMetaObject::invokeMethod(
                owner,
                [owner, generation = generations[i], found = std::move(answers[i]),
                 idle = last && idle] { owner->answer_(generation, found, idle); },
                Qt::QueuedConnection);
        }
    }
    finish();
}

} // namespace gamelist
