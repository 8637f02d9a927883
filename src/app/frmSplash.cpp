/*
 * Builds the splash window: a white, frameless, fixed-size box with a painted cassette and a bold
 * loading caption, centred on screen. When started, its one-shot timer shows the main window,
 * which runs the start-up, and then closes the splash.
 */
#include "app/frmSplash.h"

#include "app/frmMain.h"
#include "ui/Centre.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace app {

namespace {
// A small cassette drawn in the Spectrum's colours.
QPixmap splashPicture() {
    QPixmap pm(220, 120);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(40, 40, 40));
    p.drawRoundedRect(10, 10, 200, 100, 10, 10);
    // Four 8-pixel stripes stacked from y 20 to 52, all inside the 200x100 body.
    const QColor stripes[] = {QColor(215, 0, 0), QColor(215, 215, 0), QColor(0, 215, 0),
                              QColor(0, 215, 215)};
    for (int i = 0; i < 4; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(stripes[i]);
        p.drawRect(20, 20 + i * 8, 180, 8);
    }
    p.setBrush(Qt::white);
    // Two reels of radius 14, centred 80 pixels apart.
    p.drawEllipse(QPointF(70, 80), 14, 14);
    p.drawEllipse(QPointF(150, 80), 14, 14);
    return pm;
}
} // namespace

frmSplash::frmSplash(frmMain& main) : QWidget(nullptr), main_(main) {
    setObjectName(QStringLiteral("frmSplash"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    // Closing only hides the splash, so it outlives close().
    setAttribute(Qt::WA_DeleteOnClose, false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    setCursor(Qt::WaitCursor);

    auto* layout = new QVBoxLayout(this);
    auto* picture = new QLabel(this);
    picture->setPixmap(splashPicture());
    picture->setAlignment(Qt::AlignCenter);
    auto* label = new QLabel(QStringLiteral("Loading Games Database: Please Wait"), this);
    label->setObjectName(QStringLiteral("lblLoading"));
    label->setAlignment(Qt::AlignCenter);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    layout->addWidget(picture);
    layout->addWidget(label);
    setFixedSize(360, 200);
    ui::centreOnScreen(*this);

    // A single shot fires from the event loop, so the slot runs only after the current call has
    // returned.
    Timer1.setSingleShot(true);
    Timer1.setInterval(1);
    connect(&Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);
}

void frmSplash::Timer1_Timer() {
    main_.show(); // runs the main window's start-up
    // Closing after show() keeps the splash up for the whole start-up.
    close();
}

} // namespace app
