#pragma once

#include <QGroupBox>
#include <QImage>
#include <QStringList>
#include <QTimer>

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
// files that holds one, and that file's name under it. The files are read by the helper
// program, never in this process and never while the window waits; the frame keeps what it
// showed until the answer comes, for 150 ms at most.
class LoadingScreenFrame : public QGroupBox {
    Q_OBJECT
public:
    explicit LoadingScreenFrame(QWidget* parent = nullptr);

    // Looks through the paths in the order given; empty ones are skipped.
    void showFirstOf(const QStringList& paths);

    ScreenPicture* picLoadingScreen = nullptr;
    QLabel* lblLoadingScreen = nullptr;

protected:
    // Off screen nothing is read: the Files tab looks again when it shows.
    void hideEvent(QHideEvent* event) override;

private:
    void found(const QString& path, const QImage& screen);

    spectrum::LoadingScreenReader* reader_ = nullptr;
    QStringList paths_; // of the latest look
    QTimer clearTimer_; // empties the frame when the latest look takes a while
};

} // namespace emulators
