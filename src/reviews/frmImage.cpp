/*
 * Shows one magazine cover in a fixed-size tool dialog. The caller sets IssueType, sCaption and
 * Source, then calls Form_Load. Load_Cover reads the image. On failure it offers to blank the
 * stored CoverFile path and returns false. On success it keeps the pixmap in a hidden label,
 * resizes the window round the picture area and paints the cover. CoverSurface holds a prompt
 * label under a layer that draws a canvas, and paintFitted renders the picture, scaled to fit,
 * into that canvas. Refresh repaints from the hidden label without reading the file again.
 */
#include "reviews/frmImage.h"

#include "db/Database.h"
#include "reviews/FitPicture.h"
#include "reviews/Magazines.h"
#include "shell/Enums.h"
#include "shell/General.h"
#include "spectrum/UserFile.h"
#include "ui/Centre.h"
#include "ui/Prompts.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace reviews {

// The top layer of the surface: shows the canvas, lets everything else through.
class CoverSurface::Layer : public QWidget {
public:
    // Mouse events pass through the layer to the widgets underneath.
    explicit Layer(CoverSurface* surface) : QWidget(surface), surface_(surface) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Before the first paintFitted the canvas is null, so the prompt label underneath stays
        // visible.
        if (surface_->canvas_.isNull()) return;
        QPainter p(this);
        p.drawImage(0, 0, surface_->canvas_);
    }

private:
    CoverSurface* surface_;
};

CoverSurface::CoverSurface(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    label_ = new QLabel(QStringLiteral("If you can see this then you need to click Refresh below."),
                        this);
    label_->setObjectName(QStringLiteral("lblRefresh"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    layer_ = new Layer(this);
    // The layer is raised above the label, so once painted the canvas covers it.
    layer_->raise();
}

void CoverSurface::resizeEvent(QResizeEvent*) {
    layer_->setGeometry(rect());
    // The label keeps its place in the middle of the area.
    label_->setGeometry(width() * 32 / 345, height() / 2, width() * 297 / 345, 25);
}

void CoverSurface::paintFitted(const QPixmap& picture) {
    // The canvas takes the surface's current size. A later resize does not resize the canvas until
    // the next paintFitted.
    canvas_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    canvas_.fill(Qt::transparent);
    // painted_ stays empty without a picture. Otherwise it is the same rectangle Fit_Picture drew
    // into.
    painted_ = {};
    if (!picture.isNull()) {
        QPainter p(&canvas_);
        reviews::Fit_Picture(picture, p, QSizeF(size()));
        painted_ = fitRect(QSizeF(picture.size()), QSizeF(size()));
    }
    layer_->update();
}

frmImage::frmImage(ui::Prompts& prompts, QWidget* parent) : QDialog(parent), prompts_(prompts) {
    ui::centreWhenFirstShown(*this);
    setObjectName(QStringLiteral("frmImage"));
    setWindowTitle(QStringLiteral("Magazine Cover"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    // The hidden label keeps the loaded pixmap as the source for every repaint.
    picCoverSource = new QLabel(this);
    picCoverSource->setObjectName(QStringLiteral("picCoverSource"));
    picCoverSource->move(88, 160);
    picCoverSource->setVisible(false);

    picCoverDestination = new CoverSurface(this);
    picCoverDestination->setObjectName(QStringLiteral("picCoverDestination"));
    // These sizes feed Resize_Viewer's calculations.
    picCoverDestination->setGeometry(8, 8, 345, 497);

    cmdAction = new QPushButton(QStringLiteral("Refresh"), this);
    cmdAction->setObjectName(QStringLiteral("cmdAction"));
    cmdAction->setToolTip(QStringLiteral("Refresh Image."));
    cmdAction->setGeometry(304, 520, 57, 21);
    cmdAction->setAutoDefault(false);
    connect(cmdAction, &QPushButton::clicked, this,
            [this] { Fit_Picture(picCoverSource, picCoverDestination); });

    // This size is replaced by Resize_Viewer after a successful load.
    setFixedSize(364, 550);
}

bool frmImage::Form_Load() {
    return Load_Cover();
}

bool frmImage::Load_Cover() {
    // The title is set before loading, so it is in place even when loading fails.
    setWindowTitle(sCaption);
    spectrum::UserFile::Status status = spectrum::UserFile::Status::Ok;
    const QImage image = spectrum::readUserImage(Source, &status);
    if (image.isNull()) {
        const QString question =
            QStringLiteral("There was an error whilst attempting to load the Issue Cover Image. ") +
            sCaption + QLatin1Char(' ') + spectrum::describeFailure(Source, status) +
            QStringLiteral("\nDo you wish to delete all references to this image?");
        if (prompts_.message(question, QStringLiteral("Error Loading File"), ui::Buttons::YesNo,
                             ui::Icon::Critical) == ui::Answer::Yes) {
            if (Delete_Cover_Reference())
                prompts_.message(QStringLiteral("Image Reference Deleted."),
                                 QStringLiteral("Deleted"), ui::Buttons::Ok, ui::Icon::Information);
        }
        // The result is false whether or not the reference was deleted, so callers never show the
        // window.
        return false;
    }
    picCoverSource->setPixmap(QPixmap::fromImage(image));
    picCoverSource->adjustSize();
    // The picture area keeps its size when the window is fitted round it: one painting will do.
    Resize_Viewer();
    // Calls the member Fit_Picture, which paints through CoverSurface.
    Fit_Picture(picCoverSource, picCoverDestination);
    return true;
}

void frmImage::Fit_Picture(QLabel* source, CoverSurface* destination) {
    destination->paintFitted(source->pixmap());
    // Shown at once rather than when the event loop next gets round to it.
    if (destination->isVisible()) destination->repaint();
}

void frmImage::Resize_Viewer() {
    // The window hugs the picture area: a small margin round it and the Refresh button
    // under its right-hand corner.
    const QRect area = picCoverDestination->geometry();
    // With the area at (8, 8) and 345×497, right is 352 and bottom is 504. The button goes to x =
    // 353 − 4 − 57 = 292, y = 510. The window becomes 361×539.
    const int left = area.right() + 1 - 4 - cmdAction->width();
    const int top = area.bottom() + 1 + 5;
    cmdAction->move(left, top);
    setFixedSize(area.right() + 1 + area.left(), top + cmdAction->height() + 8);
    if (isVisible()) repaint();
}

bool frmImage::Delete_Cover_Reference() {
    // The issue is recovered by removing the magazine label from the caption, for example "Crash:
    // 12" becomes "12". This relies on the caption being built as magazineLabel plus the issue,
    // with IssueType matching.
    const QString issue = sCaption.mid(magazineLabel(IssueType).size());
    try {
        // Blanks CoverFile on every row with that issue. A failure is reported here and returns
        // false.
        general::connection().execute(QStringLiteral("UPDATE %1 SET CoverFile='' WHERE %2=?;")
                                          .arg(Enums::Magazine_Issue_Table(IssueType),
                                               Enums::Magazine_Issue_Column(IssueType)),
                                      {issue});
        return true;
    } catch (const db::DbError& e) {
        prompts_.message(QStringLiteral("There was an error whilst attempting to delete the Image "
                                        "file path reference from the Database. ") +
                             e.description,
                         QStringLiteral("Error Deleting Image Reference"), ui::Buttons::Ok,
                         ui::Icon::Critical);
        return false;
    }
}

} // namespace reviews
