#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <optional>

// Loading screens read from the game files themselves (tapes and snapshots).
namespace spectrum {

// Prepares libspectrum once, as it must be before any other call, and keeps it quiet about
// files it cannot read. The readers here call it; other code that calls libspectrum itself
// (tests, benchmarks) calls it first.
void initLibspectrum();

// The 6912 bytes of screen memory a game file holds: for a snapshot, the screen the machine
// shows (bank 5, or bank 7 on a 128K machine whose last write to port 0x7FFD set bit 3); for
// a tape, the first standard, turbo or pure data block with exactly 6912 bytes between its
// flag and checksum bytes. std::nullopt when the file holds none or cannot be read.
std::optional<QByteArray> readLoadingScreen(const QString& path);

// readLoadingScreen through a cache kept per path, modification time and size, so showing a
// game again reads nothing but the files' dates. Safe to call from any thread.
std::optional<QByteArray> loadingScreen(const QString& path);

struct FoundScreen {
    QString path;
    QImage image;
};

// The screen of the first of `paths` that holds one; empty paths are skipped.
std::optional<FoundScreen> firstLoadingScreen(const QStringList& paths);

// Looks for a loading screen on a worker thread, so that showing a game never waits for a
// large or slow file.
class LoadingScreenReader : public QObject {
    Q_OBJECT
public:
    explicit LoadingScreenReader(QObject* parent = nullptr);
    ~LoadingScreenReader() override;

    // Starts looking through the paths in order. Only the latest request reports: one still
    // running or waiting when a new one comes is forgotten.
    void request(const QStringList& paths);
    // Forgets any request still running or waiting.
    void cancel();

signals:
    // The latest request's result: the file and its screen, or an empty path and a null image
    // when none of the files held one.
    void finished(const QString& path, const QImage& screen);

private:
    QThreadPool pool_;
    quint64 ticket_ = 0;
};

} // namespace spectrum
