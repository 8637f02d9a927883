/*
 * Builds a fixed-size About dialog: a bold title, version and credit in a group box, four wrapped
 * paragraphs, and the web address drawn in the highlight colour. The dialog filters mouse events
 * for itself and for every child it has at the end of construction. This lets eventFilter
 * underline the address while the pointer is over it and open it on a button release. setUnderline
 * touches the font only when the state changes.
 */
#include "sgdviewer/frmAbout.h"

#include "sgdviewer/frmVarnel.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace varnel {

// The one source of the address, used both for the label's text and for the page opened on a
// click.
QString frmAbout::webSite() {
    return QStringLiteral("https://tapevault.example.org/varnel/");
}

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    // Every label is parented to the dialog, which deletes it; wrap decides whether the text
    // breaks to fit the dialog's width.
    auto label = [this](const QString& name, const QString& text, bool wrap) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->setWordWrap(wrap);
        return l;
    };

    auto* fraWhat = new QGroupBox(QStringLiteral("What is it?"), this);
    fraWhat->setObjectName(QStringLiteral("fraWhat"));
    lblTitle = label(QStringLiteral("lblTitle"),
                     QStringLiteral("Varnel (Spectrum Games Database) File Viewer"), false);
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    lblVersion = label(QStringLiteral("lblVersion"), QStringLiteral("Version: 1.0.0"), false);
    QLabel* lblCredit = label(QStringLiteral("lblCredit"), creditLine(), false);
    auto* what = new QGridLayout(fraWhat);
    what->addWidget(lblTitle, 0, 0, 1, 2);
    what->addWidget(lblVersion, 1, 0);
    what->addWidget(lblCredit, 1, 1, Qt::AlignRight);

    QLabel* lblStatic2 = label(
        QStringLiteral("lblStatic(2)"),
        QStringLiteral("SGD is a database program for Sinclair ZX Spectrum software, written by "
                       "another author. SGD Database files are text documents used by SGD."),
        true);
    QLabel* lblStatic1 = label(
        QStringLiteral("lblStatic1"),
        QStringLiteral("This file viewer simply opens them and allows the contents to be viewed "
                       "from within Tapevault purely for information purposes."),
        true);
    QLabel* lblStatic2b =
        label(QStringLiteral("lblStatic2"),
              QStringLiteral("A few simple coversions are made on the various fields, such as "
                             "converting joysticks and game types to more meaningful descriptions. "
                             "Otherwise data is left intact as in the original file."),
              true);
    QLabel* lblStatic3 =
        label(QStringLiteral("lblStatic3"),
              QStringLiteral("No contents of the original SGD Database file are modified by this "
                             "program and it should not be used outside of Tapevault."),
              true);
    lblWebsiteTitle =
        label(QStringLiteral("lblWebsiteTitle"),
              QStringLiteral("For news and updates please visit the web site:"), false);
    lblWebsite = label(QStringLiteral("lblWebsite"), webSite(), false);
    // The highlight colour makes the address read as a link; the underline comes only from the
    // event filter.
    QPalette highlight = lblWebsite->palette();
    highlight.setColor(QPalette::WindowText, palette().color(QPalette::Highlight));
    lblWebsite->setPalette(highlight);
    lblWebsite->setCursor(Qt::PointingHandCursor);

    auto* box = new QVBoxLayout(this);
    box->setSpacing(8);
    box->addWidget(fraWhat);
    box->addWidget(lblStatic2);
    box->addWidget(lblStatic1);
    box->addWidget(lblStatic2b);
    box->addWidget(lblStatic3);
    box->addSpacing(4);
    box->addWidget(lblWebsiteTitle);
    box->addWidget(lblWebsite);

    // The link's underline follows the mouse over every part of the box.
    setMouseTracking(true);
    // Without mouse tracking, move events arrive only while a button is held. The filter covers
    // the dialog and the children that exist now, not widgets added later.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>()) {
        child->setMouseTracking(true);
        child->installEventFilter(this);
    }

    setFixedWidth(440);
    // Word-wrapped labels give the layout a height for a width; when it reports none (-1 or 0),
    // the size hint's height is used instead.
    setFixedHeight(heightForWidth(440) > 0 ? heightForWidth(440) : sizeHint().height());
}

void frmAbout::setUnderline(bool on) {
    QFont f = lblWebsite->font();
    // Returning early keeps every mouse move from setting the same font again.
    if (f.underline() == on) return;
    f.setUnderline(on);
    lblWebsite->setFont(f);
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event) {
    // Mouse moves a child ignores travel on to its parents, so the link's own moves are
    // consumed here: otherwise the box behind it would take the underline off again.
    switch (event->type()) {
    case QEvent::MouseMove:
        // A move over any other watched widget turns the underline off.
        setUnderline(watched == lblWebsite);
        if (watched == lblWebsite) return true;
        break;
    case QEvent::Leave:
        // Covers the pointer leaving the window straight from the link, when no move over another
        // widget follows.
        if (watched == lblWebsite) setUnderline(false);
        break;
    case QEvent::MouseButtonRelease:
        if (watched == lblWebsite) {
            // Opens the address with the desktop's default handler; the release is consumed so the
            // label does nothing more with it.
            QDesktopServices::openUrl(QUrl(webSite()));
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace varnel
