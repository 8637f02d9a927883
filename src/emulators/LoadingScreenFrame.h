#pragma once

#include "spectrum/ScreenService.h"

#include <QGroupBox>
#include <QImage>
#include <QList>
#include <QStringList>
#include <QTimer>
#include <functional>

class QLabel;

namespace spectrum {
class LoadingScreenReader;
}

namespace emulators {

// Paints a Spectrum screen as large as fits, undistorted and centred; whole-number
// enlargements keep the pixels square and sharp.
class ScreenPicture : public QWidget {
    Q_OBJECT
public:
    explicit ScreenPicture(QWidget* parent = nullptr);
    void setScreen(const QImage& screen);
    const QImage& screen() const { return screen_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage screen_;
};

// Frame "Loading Screen" of the Files tab: the loading screen of the first of the game's
// files that holds one, and that file's name under it. The files are read by the screen
// helper, never in this process and never while the window waits; the frame keeps what it
// showed until the answer comes, for 150 ms at most, then stays blank until it comes: it says
// "No loading screen found." only once every file has been read.
class LoadingScreenFrame : public QGroupBox {
    Q_OBJECT
public:
    explicit LoadingScreenFrame(QWidget* parent = nullptr);

    // Looks through the paths in the order given; empty ones are skipped. A zip archive is
    // looked at through its Spectrum member: the one the lookup names, or else the first.
    void showFirstOf(const QStringList& paths);
    // The screen of one file: a member of a zip archive when `member` is set.
    void showFile(const QString& path, const QString& member);
    // What is being read may no longer be wanted (another game is being shown): no answer is
    // shown until the next look says what is wanted.
    void hold() { held_ = true; }

    // Names the member of a zip archive that the game holds ("" when it is not known). A path
    // with a member is read as an archive whatever its name.
    using MemberLookup = std::function<QString(const QString& archive)>;
    void setMemberLookup(MemberLookup lookup) { memberLookup_ = std::move(lookup); }

    ScreenPicture* picLoadingScreen = nullptr;
    QLabel* lblLoadingScreen = nullptr;

signals:
    // A look ended and the frame shows its outcome: the caption under the screen.
    void shown(const QString& caption);

protected:
    // Off screen nothing is read: the Files tab looks again when it shows.
    void hideEvent(QHideEvent* event) override;

public:
    ~LoadingScreenFrame() override;

private:
    void look(const QList<spectrum::ScreenSource>& sources);
    void found(int index, const QImage& screen, const QString& member);
    // What the helper reads for `path`: the file, or for a zip archive its member.
    spectrum::ScreenSource sourceOf(const QString& path) const;

    MemberLookup memberLookup_;
    spectrum::LoadingScreenReader* reader_ = nullptr;
    QList<spectrum::ScreenSource> sources_; // of the latest look
    QTimer clearTimer_;                     // empties the frame when the latest look takes a while
    bool held_ = false;
};

} // namespace emulators
