#include "gamelist/FileChecker.h"

#include <QFileInfo>

namespace gamelist {

FileChecker::FileChecker(Answer answer, QObject* parent)
    : QObject(parent), answer_(std::move(answer)) {}

FileChecker::~FileChecker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void FileChecker::check(std::vector<GamePaths> games, bool first, quint64 generation) {
    if (games.empty()) return;
    {
        std::lock_guard lock(mutex_);
        if (first) {
            for (auto g = games.rbegin(); g != games.rend(); ++g)
                queue_.push_front({std::move(*g), generation});
        } else {
            for (GamePaths& g : games)
                queue_.push_back({std::move(g), generation});
        }
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

void FileChecker::run() {
    // Small batches, so that the rows on screen fill in soon and a batch asked for first
    // overtakes a long queue.
    constexpr size_t kBatch = 64;
    for (;;) {
        std::vector<Job> batch;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            while (!queue_.empty() && batch.size() < kBatch) {
                batch.push_back(std::move(queue_.front()));
                queue_.pop_front();
            }
        }
        // One batch holds one generation's answers at most.
        std::vector<FileCheck> found;
        quint64 generation = batch.front().generation;
        auto send = [&](bool idle) {
            QMetaObject::invokeMethod(
                this, [this, generation, found, idle] { answer_(generation, found, idle); },
                Qt::QueuedConnection);
            found.clear();
        };
        for (const Job& job : batch) {
            if (job.generation != generation) {
                send(false);
                generation = job.generation;
            }
            bool present = false;
            for (const QString& path : job.game.paths)
                if (!path.isEmpty() && QFileInfo(path).isFile()) {
                    present = true;
                    break;
                }
            found.push_back({job.game.id, present});
        }
        bool idle;
        {
            std::lock_guard lock(mutex_);
            if (stop_) return;
            idle = queue_.empty();
        }
        send(idle);
    }
}

} // namespace gamelist
