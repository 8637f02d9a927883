#pragma once

#include "spectrum/ScreenService.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Loading screens read from the game files themselves (tapes and snapshots), through the
// screen service (ScreenService.h): tape and snapshot files come from anywhere, and the library
// that reads them trusts what they say, so they are read in processes of their own.
//
// The functions that return a result wait for it: they are for threads of their own, tests and
// benchmarks. The windows use LoadingScreenReader or ScreenRequests.
namespace spectrum {

// One read of `path` by the helper, waited for (within its time limit); nothing remembered
// counts.
ScreenResult runScreenHelper(const QString& path);

// The machine a snapshot file was taken on, as the catalogue names it ("48K", "128K", "+2A"...),
// read by the helper within its limits; empty for any other file, or when it cannot be read.
QString snapshotMachine(const QString& path);

// The 6912 bytes of screen memory a game file holds: for a snapshot, the screen the machine
// shows (bank 5, or bank 7 on a 128K machine whose last write to port 0x7FFD set bit 3); for
// a tape, the first standard, turbo or pure data block with exactly 6912 bytes between its
// flag and checksum bytes; gzip, bzip2 and zip files are unpacked first, within 16 MiB.
// std::nullopt when the file holds none or cannot be read.
std::optional<QByteArray> readLoadingScreen(const QString& path);

// readLoadingScreen through what earlier reads found per path, modification time and size, so
// showing a game again reads nothing but the files' dates. Safe to call from any thread.
std::optional<QByteArray> loadingScreen(const QString& path);

struct FoundScreen {
    QString path;
    QImage image;
};

// The screen of the first of `paths` that holds one; empty paths are skipped.
std::optional<FoundScreen> firstLoadingScreen(const QStringList& paths);

// Looks for a loading screen without waiting for it, so that showing a game never waits for
// a large, slow or hostile file.
class LoadingScreenReader : public QObject {
    Q_OBJECT
public:
    explicit LoadingScreenReader(QObject* parent = nullptr);
    ~LoadingScreenReader() override;

    // Starts looking through the sources; the first in order that holds a screen wins. Only the
    // latest request reports: reads of an earlier one still waiting or running are dropped or
    // ended at once, so the new one never waits behind them. The sources are read side by side:
    // when the first holds nothing, what the next holds is often known already.
    void request(const QList<ScreenSource>& sources, int priority = kPriorityShown);
    void request(const QStringList& paths);
    // Ends the reads of the latest request.
    void cancel();
    bool isReading() const { return reads_.waiting() > 0; }

signals:
    // The latest request's result: the index of the source whose screen this is (and for an
    // archive the member it came from), or -1 and a null image when none of them held one.
    void finished(int index, const QImage& screen, const QString& member);

private:
    void answered(quint64 id, const ScreenResult& result);
    void settle();

    ScreenRequests reads_;
    QList<ScreenSource> sources_; // of the latest request
    std::vector<quint64> ids_;    // the read of each source; 0 for none
    std::vector<std::optional<ScreenResult>> results_;
    quint64 generation_ = 0; // of the latest request
    bool open_ = false;      // the latest request has not reported yet
};

} // namespace spectrum
