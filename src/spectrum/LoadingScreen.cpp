/*
 * Runs screen reads through the screen service in two ways: the free functions build one ScreenAsk
 * at shown priority and wait for its answer, while LoadingScreenReader asks once per source
 * through ScreenRequests and reports from the event loop. Each request first cancels the previous
 * one by bumping generation_, so a queued settle call or a late answer left from it is ignored.
 * settle walks the results in source order and stops at the first one not yet answered, so a later
 * source never wins over an earlier one still being read.
 */
#include "spectrum/LoadingScreen.h"

#include "spectrum/Scr.h"

namespace spectrum {

namespace {

// The reads that wait for their answer are the program's most wanted: whoever waits is idle.
ScreenResult waitFor(const ScreenAsk& ask) {
    return ScreenService::instance().run(ask);
}

ScreenAsk screenAsk(const QString& path, bool remembered) {
    ScreenAsk ask;
    ask.source.path = path;
    ask.priority = kPriorityShown;
    ask.remembered = remembered;
    return ask;
}

// Every outcome other than Found becomes nullopt, so callers cannot tell a file with no screen
// from one that failed to read.
std::optional<QByteArray> screenOf(const ScreenResult& result) {
    if (result.outcome == ScreenRead::Found) return result.screen;
    return std::nullopt;
}

} // namespace

ScreenResult runScreenHelper(const QString& path) {
    return waitFor(screenAsk(path, false));
}

QString snapshotMachine(const QString& path) {
    ScreenAsk ask = screenAsk(path, true);
    ask.kind = ScreenAskKind::Machine;
    return waitFor(ask).machine;
}

std::optional<QByteArray> readLoadingScreen(const QString& path) {
    return screenOf(runScreenHelper(path));
}

std::optional<QByteArray> loadingScreen(const QString& path) {
    return screenOf(waitFor(screenAsk(path, true)));
}

std::optional<FoundScreen> firstLoadingScreen(const QStringList& paths) {
    for (const QString& path : paths) {
        if (path.isEmpty()) continue;
        if (std::optional<QByteArray> screen = loadingScreen(path))
            return FoundScreen{path, decodeScr(*screen)};
    }
    return std::nullopt;
}

LoadingScreenReader::LoadingScreenReader(QObject* parent) : QObject(parent) {
    connect(&reads_, &ScreenRequests::answered, this, &LoadingScreenReader::answered);
}

LoadingScreenReader::~LoadingScreenReader() = default;

void LoadingScreenReader::cancel() {
    // The bumped generation turns the earlier request's queued settle into a no-op, and clearing
    // ids_ makes answered drop its late answers.
    ++generation_;
    open_ = false;
    reads_.dropAll();
    ids_.clear();
    results_.clear();
}

void LoadingScreenReader::request(const QStringList& paths) {
    QList<ScreenSource> sources;
    for (const QString& path : paths) {
        ScreenSource source;
        source.path = path;
        sources.append(source);
    }
    request(sources);
}

void LoadingScreenReader::request(const QList<ScreenSource>& sources, int priority) {
    cancel();
    open_ = true;
    sources_ = sources;
    ids_.assign(size_t(sources.size()), 0);
    results_.assign(size_t(sources.size()), std::nullopt);
    for (qsizetype i = 0; i < sources.size(); ++i) {
        if (sources[i].isEmpty()) {
            // An empty source counts as answered at once, so settle can pass it without waiting.
            results_[size_t(i)] = ScreenResult{};
            continue;
        }
        ScreenAsk ask;
        ask.source = sources[i];
        // The first source first: it is the one whose screen is shown when it holds one.
        ask.priority = priority - int(i);
        ids_[size_t(i)] = reads_.ask(ask);
    }
    // Answers always come from the event loop, even for a request with nothing to read.
    const quint64 generation = generation_;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            // When every source is empty, this call is the one that reports -1.
            if (generation == generation_) settle();
        },
        Qt::QueuedConnection);
}

void LoadingScreenReader::answered(quint64 id, const ScreenResult& result) {
    const auto at = std::find(ids_.begin(), ids_.end(), id);
    if (at == ids_.end()) return;
    results_[size_t(at - ids_.begin())] = result;
    settle();
}

void LoadingScreenReader::settle() {
    if (!open_) return;
    for (size_t i = 0; i < results_.size(); ++i) {
        if (!results_[i]) return; // the first files decide, and this one is not read yet
        if (results_[i]->outcome == ScreenRead::Found) {
            const QImage screen = decodeScr(results_[i]->screen);
            // Both are copied before cancel, which clears results_.
            const QString member = results_[i]->member;
            cancel();
            emit finished(int(i), screen, member);
            return;
        }
    }
    // Reached only when every source has answered and none held a screen.
    cancel();
    emit finished(-1, QImage(), QString());
}

} // namespace spectrum
