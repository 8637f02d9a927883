#include "emulators/LoadingScreenFrame.h"

#include "scan/SpectrumFiles.h"
#include "scan/Zip.h"
#include "spectrum/LoadingScreen.h"
#include "spectrum/Scr.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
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
// More unpacked copies than the games a user looks through in a while; then they start anew.
constexpr int kMaxCopies = 64;

bool namedLikeZip(const QString& path) {
    return path.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive);
}
} // namespace

QString LoadingScreenFrame::readablePath(const QString& path) {
    if (path.isEmpty()) return path;
    QString member;
    if (memberLookup_) {
        try {
            member = memberLookup_(path);
        } catch (...) {
            // Without the catalogue's word the archive's first Spectrum file stands for it.
        }
    }
    if (member.isEmpty() && !namedLikeZip(path)) return path;
    return unpackMember(path, member);
}

QString LoadingScreenFrame::unpackMember(const QString& archive, const QString& member) {
    const QFileInfo info(archive);
    const QString key =
        archive + QLatin1Char('\n') + QString::number(info.lastModified().toMSecsSinceEpoch()) +
        QLatin1Char('\n') + QString::number(info.size()) + QLatin1Char('\n') + member;
    if (const auto known = unpacked_.constFind(key); known != unpacked_.constEnd()) {
        if (QFileInfo::exists(*known)) return *known;
    }
    // The archive is read here only as far as its directory and the one member, each within
    // the bounds of a Spectrum file; the member's contents are read by the helper, as a plain
    // file's are.
    const scan::ZipArchive zip = scan::ZipArchive::open(archive);
    if (!zip) return {};
    const scan::ZipMember* chosen = nullptr;
    for (const scan::ZipMember& m : zip.members()) {
        if (!m.isSpectrumFile()) continue;
        if (member.isEmpty() || m.name == member) {
            chosen = &m;
            break;
        }
    }
    if (!chosen) return {};
    const scan::ZipArchive::Read read = zip.read(*chosen);
    if (!read) return {};

    if (!unpackedFolder_ || copies_ >= kMaxCopies) {
        unpacked_.clear();
        fromArchive_.clear();
        copies_ = 0;
        unpackedFolder_ =
            std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tapevault-XXXXXX"));
    }
    if (!unpackedFolder_->isValid()) return {};
    // Under the member's own name, in a folder of its own: the helper knows a file by its name.
    const QString folder = unpackedFolder_->filePath(QString::number(++copies_));
    if (!QDir().mkpath(folder)) return {};
    const QString copy = folder + QLatin1Char('/') + QFileInfo(chosen->name).fileName();
    QFile out(copy);
    if (!out.open(QIODevice::WriteOnly) || out.write(read.data) != read.data.size()) {
        out.remove();
        return {};
    }
    out.close();
    unpacked_.insert(key, copy);
    fromArchive_.insert(copy, {archive, chosen->name});
    return copy;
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
    QStringList readable;
    for (const QString& p : paths)
        readable << readablePath(p);
    reader_->request(readable);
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
    } else if (const auto copy = fromArchive_.constFind(path); copy != fromArchive_.constEnd()) {
        lblLoadingScreen->setText(QFileInfo(copy->archive).fileName() + QStringLiteral(": ") +
                                  copy->member);
        lblLoadingScreen->setToolTip(copy->archive + QStringLiteral(": ") + copy->member);
    } else {
        lblLoadingScreen->setText(QFileInfo(path).fileName());
        lblLoadingScreen->setToolTip(path);
    }
}

} // namespace emulators
