#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// Loading screens read from the game files themselves (tapes and snapshots). The files are
// read by a small program of Tapevault's own, tapevault-screen, in a process of its own with
// limits on its memory and time: tape and snapshot files come from anywhere, and the library
// that reads them trusts what they say. Whatever a file does to that process, the catalogue's
// process only sees that no screen came.
namespace spectrum {

// How one look at a file ended.
enum class ScreenRead {
    Found,      // the screen came
    None,       // the file holds no screen, or is not a file that can be read
    Refused,    // too large once unpacked, too many tape blocks, a sampled recording
    OverBudget, // the library's memory passed its budget
    TimedOut,   // ended when its time was up
    Crashed,    // ended by a signal: a fault in the library, or a limit of the system's
    NotStarted, // the helper program is missing or cannot run
};

struct ScreenResult {
    ScreenRead outcome = ScreenRead::None;
    QByteArray screen; // 6912 bytes when Found
};

// The limits each run of the helper gets.
struct ScreenLimits {
    int milliseconds = 5000;          // then it is killed
    int processorSeconds = 5;         // then the system ends it
    qint64 memoryBytes = 256ll << 20; // its address space
};
ScreenLimits screenLimits();
void setScreenLimits(const ScreenLimits& limits);

// The helper: beside the program in the build tree, in the private library folder once
// installed. Tests and benchmarks that do not run from the program folder name it here; an
// empty path goes back to looking beside the program.
QString screenHelperProgram();
void setScreenHelperProgram(const QString& path);

// One run of the helper on `path`, waited for (within its time limit).
ScreenResult runScreenHelper(const QString& path);

// The 6912 bytes of screen memory a game file holds: for a snapshot, the screen the machine
// shows (bank 5, or bank 7 on a 128K machine whose last write to port 0x7FFD set bit 3); for
// a tape, the first standard, turbo or pure data block with exactly 6912 bytes between its
// flag and checksum bytes; gzip, bzip2 and zip files are unpacked first, within 16 MiB.
// std::nullopt when the file holds none or cannot be read.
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

class ScreenJob;

// Looks for a loading screen without waiting for it, so that showing a game never waits for
// a large, slow or hostile file.
class LoadingScreenReader : public QObject {
    Q_OBJECT
public:
    explicit LoadingScreenReader(QObject* parent = nullptr);
    ~LoadingScreenReader() override;

    // Starts looking through the paths in order. Only the latest request reports: a look still
    // running when a new one comes is ended at once, so the new one never waits behind it.
    void request(const QStringList& paths);
    // Ends any look still running.
    void cancel();

signals:
    // The latest request's result: the file and its screen, or an empty path and a null image
    // when none of the files held one.
    void finished(const QString& path, const QImage& screen);

private:
    void lookFurther(quint64 ticket);

    quint64 ticket_ = 0;
    QStringList paths_; // of the latest request, and how far the look has come
    qsizetype next_ = 0;
    std::unique_ptr<ScreenJob> job_;
};

} // namespace spectrum
