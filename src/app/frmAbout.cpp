/*
 * Builds a fixed-size About box of labels in a grid, with an icon and a link label that both open
 * the web site. The dialog filters its own events and those of the icon and the link. Pointer
 * moves underline the link only while the pointer is over it. Leaving the link clears the
 * underline, and a button release on either the icon or the link opens the site.
 */
#include "app/frmAbout.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QUrl>

namespace app {

QString frmAbout::webSite() {
    return QStringLiteral("https://tapevault.example.org/");
}

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Tapevault"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // Moves reach the filter with no button held only because tracking is on here and on the link;
    // without it the underline would follow drags alone.
    setMouseTracking(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_DriveCDIcon).pixmap(48, 48));
    Image1->setCursor(Qt::PointingHandCursor);

    auto* lblName = new QLabel(QStringLiteral("Tapevault - Sinclair ZX Spectrum Database"), this);
    lblName->setObjectName(QStringLiteral("lblName"));
    QFont bold = lblName->font();
    bold.setBold(true);
    lblName->setFont(bold);
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    auto* lblCopyright =
        new QLabel(QStringLiteral("Copyright \u00A9 2026 the Tapevault developers."), this);
    lblCopyright->setObjectName(QStringLiteral("lblCopyright"));
    auto* lblWarranty = new QLabel(
        QStringLiteral("This program comes with ABSOLUTELY NO WARRANTY. It is free software and "
                       "may be redistributed under the conditions given in its accompanying "
                       "README file."),
        this);
    lblWarranty->setObjectName(QStringLiteral("lblWarranty"));
    lblWarranty->setWordWrap(true);
    auto* lblVisit =
        new QLabel(QStringLiteral("For news and updates please visit the web site:"), this);
    lblVisit->setObjectName(QStringLiteral("lblVisit"));
    lblWebsite = new QLabel(webSite(), this);
    lblWebsite->setObjectName(QStringLiteral("lblWebsite"));
    QPalette pal = lblWebsite->palette();
    // The link's text takes the palette's highlight colour so it stands apart from the other
    // labels.
    pal.setColor(QPalette::WindowText, palette().color(QPalette::Highlight));
    lblWebsite->setPalette(pal);
    lblWebsite->setCursor(Qt::PointingHandCursor);
    lblWebsite->setMouseTracking(true);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Image1, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(lblName, 0, 1);
    grid->addWidget(lblVersion, 1, 1);
    grid->addWidget(lblCopyright, 2, 1);
    grid->addWidget(lblWarranty, 3, 1);
    grid->addWidget(lblVisit, 4, 1);
    grid->addWidget(lblWebsite, 5, 1);
    grid->addWidget(ok, 6, 1, Qt::AlignRight);

    lblVersion->setText(QStringLiteral("v4.0.0"));
    // The filters go on only after every label exists, since eventFilter reads lblWebsite on each
    // move it sees.
    Image1->installEventFilter(this);
    lblWebsite->installEventFilter(this);
    installEventFilter(this);
    // The layout's preferred size, widened to at least 420 pixels so the wrapped warranty text has
    // room: a hint of 380 by 260 becomes 420 by 260.
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
}

void frmAbout::setUnderline(bool on) {
    QFont f = lblWebsite->font();
    // Many moves ask for the state already set; returning here avoids setting the font again on
    // each one.
    if (f.underline() == on) return;
    f.setUnderline(on);
    lblWebsite->setFont(f);
}

void frmAbout::openWebSite() {
    QDesktopServices::openUrl(QUrl(webSite()));
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        // Moves over the link also reach the box itself; judge by where the pointer is.
        auto* move = static_cast<QMouseEvent*>(event);
        auto* widget = static_cast<QWidget*>(watched);
        // A child's move comes in the child's coordinates; mapping them into the dialog's lets one
        // test against the link's geometry serve every watched widget, e.g. (5,5) in a child
        // placed at (10,10) becomes (15,15).
        QPoint at = widget == this ? move->position().toPoint()
                                   : widget->mapTo(this, move->position().toPoint());
        setUnderline(lblWebsite->geometry().contains(at));
    } else if (event->type() == QEvent::Leave && watched == lblWebsite) {
        // Leaving the link need not bring a later move outside it, so the underline is cleared
        // here as well.
        setUnderline(false);
    } else if (event->type() == QEvent::MouseButtonRelease &&
               (watched == lblWebsite || watched == Image1)) {
        openWebSite();
        // True consumes the release, so the label or icon handles it no further.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace app
