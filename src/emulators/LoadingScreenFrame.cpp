#include "emulators/LoadingScreenFrame.h"

#include "spectrum/LoadingScreen.h"
#include "spectrum/Scr.h"

#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace emulators {

ScreenPicture::ScreenPicture(QWidget* parent) : QWidget(parent) {
    // Room for the screen at its own size.
    setMinimumSize(spectrum::kScreenWidth, spectrum::kScreenHeight);
}

void ScreenPicture::setScreen(const QImage& screen) {
    screen_ = screen;
    update();
}

void ScreenPicture::paintEvent(QPaintEvent*) {
    if (screen_.isNull()) return;
    double scale = std::min(double(width()) / screen_.width(), double(height()) / screen_.height());
    const bool enlarged = scale >= 1;
    if (enlarged) scale = std::floor(scale);
    const QSizeF size(screen_.width() * scale, screen_.height() * scale);
    const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2),
                        size);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !enlarged);
    painter.drawImage(target, screen_);
}

LoadingScreenFrame::LoadingScreenFrame(QWidget* parent)
    : QGroupBox(QStringLiteral("Loading Screen"), parent) {
    setObjectName(QStringLiteral("fraLoadingScreen"));
    picLoadingScreen = new ScreenPicture(this);
    picLoadingScreen->setObjectName(QStringLiteral("picLoadingScreen"));
    lblLoadingScreen = new QLabel(this);
    lblLoadingScreen->setObjectName(QStringLiteral("lblLoadingScreen"));
    lblLoadingScreen->setAlignment(Qt::AlignCenter);
    lblLoadingScreen->setTextFormat(Qt::PlainText);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picLoadingScreen, 1);
    layout->addWidget(lblLoadingScreen);

    clearTimer_.setSingleShot(true);
    clearTimer_.setInterval(150);
    connect(&clearTimer_, &QTimer::timeout, this, [this] {
        picLoadingScreen->setScreen(QImage());
        lblLoadingScreen->clear();
        lblLoadingScreen->setToolTip(QString());
    });

    reader_ = new spectrum::LoadingScreenReader(this);
    connect(reader_, &spectrum::LoadingScreenReader::finished, this, &LoadingScreenFrame::found);
}

void LoadingScreenFrame::showFirstOf(const QStringList& paths) {
    // Another game's screen must not stand for long while this one's is read; but a blank
    // frame between two screens that each come within milliseconds would only flicker.
    if (paths != paths_) {
        paths_ = paths;
        clearTimer_.start();
    }
    bool any = false;
    for (const QString& p : paths)
        any = any || !p.isEmpty();
    if (!any) {
        reader_->cancel();
        found(QString(), QImage());
        return;
    }
    reader_->request(paths);
}

void LoadingScreenFrame::hideEvent(QHideEvent* event) {
    // A read still running ends here, with the tab or the window.
    reader_->cancel();
    clearTimer_.stop();
    QGroupBox::hideEvent(event);
}

void LoadingScreenFrame::found(const QString& path, const QImage& screen) {
    clearTimer_.stop();
    picLoadingScreen->setScreen(screen);
    // Without a picture the text takes the middle of the frame.
    picLoadingScreen->setVisible(!path.isEmpty());
    if (path.isEmpty()) {
        lblLoadingScreen->setText(QStringLiteral("No loading screen found."));
        lblLoadingScreen->setToolTip(QString());
    } else {
        lblLoadingScreen->setText(QFileInfo(path).fileName());
        lblLoadingScreen->setToolTip(path);
    }
}

} // namespace emulators
