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

LoadingScreenFrame::~LoadingScreenFrame() = default;

namespace {
bool namedLikeZip(const QString& path) {
    return path.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive);
}
} // namespace

spectrum::ScreenSource LoadingScreenFrame::sourceOf(const QString& path) const {
    spectrum::ScreenSource source;
    source.path = path;
    if (path.isEmpty()) return source;
    if (memberLookup_) {
        try {
            source.member = memberLookup_(path);
        } catch (...) {
            // Without the catalogue's word the archive's first Spectrum file stands for it.
        }
    }
    source.archive = !source.member.isEmpty() || namedLikeZip(path);
    return source;
}

void LoadingScreenFrame::showFirstOf(const QStringList& paths) {
    QList<spectrum::ScreenSource> sources;
    for (const QString& p : paths)
        sources << sourceOf(p);
    look(sources);
}

void LoadingScreenFrame::showFile(const QString& path, const QString& member) {
    spectrum::ScreenSource source = sourceOf(path);
    if (!member.isEmpty()) {
        source.member = member;
        source.archive = true;
    }
    look({source});
}

void LoadingScreenFrame::look(const QList<spectrum::ScreenSource>& sources) {
    held_ = false;
    if (sources != sources_) {
        // Another game's screen must not stand for long while this one's is read; but a blank
        // frame between two screens that each come within milliseconds would only flicker.
        sources_ = sources;
        clearTimer_.start();
    } else if (reader_->isReading()) {
        return; // the same files are being read already
    }
    // Unchanged files are answered from memory; a file changed on disk is read again.
    reader_->request(sources);
}

void LoadingScreenFrame::hideEvent(QHideEvent* event) {
    // A read still running ends here, with the tab or the window.
    reader_->cancel();
    clearTimer_.stop();
    QGroupBox::hideEvent(event);
}

void LoadingScreenFrame::found(int index, const QImage& screen, const QString& member) {
    // Held, the answer may be another game's; the look that follows asks again (from memory).
    if (held_) return;
    clearTimer_.stop();
    const bool any = index >= 0 && index < sources_.size();
    picLoadingScreen->setScreen(any ? screen : QImage());
    // Without a picture the text takes the middle of the frame.
    picLoadingScreen->setVisible(any);
    if (!any) {
        lblLoadingScreen->setText(QStringLiteral("No loading screen found."));
        lblLoadingScreen->setToolTip(QString());
    } else if (const spectrum::ScreenSource& source = sources_[index]; !member.isEmpty()) {
        lblLoadingScreen->setText(QFileInfo(source.path).fileName() + QStringLiteral(": ") +
                                  member);
        lblLoadingScreen->setToolTip(source.path + QStringLiteral(": ") + member);
    } else {
        lblLoadingScreen->setText(QFileInfo(source.path).fileName());
        lblLoadingScreen->setToolTip(source.path);
    }
    emit shown(lblLoadingScreen->text());
}

} // namespace emulators
