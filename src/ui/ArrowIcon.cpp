/*
 * Builds navigation icons that are painted on demand rather than stored. arrowIcon hands a new
 * ArrowEngine to QIcon, which owns it and calls clone when the icon is copied. For each size asked
 * for, pixmap fills a transparent image and passes it to paint. paint reads the application
 * palette at that moment, so the colour follows the current palette.
 */
#include "ui/ArrowIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace ui {

namespace {

class ArrowEngine : public QIconEngine {
public:
    explicit ArrowEngine(Arrow arrow) : arrow_(arrow) {}

    // Disabled mode takes the palette's disabled button text colour; Normal, Active and Selected
    // all take the active one. The icon state is ignored.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        const QPalette palette = QApplication::palette();
        const QColor colour = palette.color(
            mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active, QPalette::ButtonText);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour);
        // Drawn on a 16 by 16 grid, scaled to the rectangle.
        painter->translate(rect.topLeft());
        // For a 32 by 24 rectangle the factors are 2 and 1.5, so grid point (12, 3) lands 24 right
        // and 4.5 down from the top-left corner.
        painter->scale(rect.width() / 16.0, rect.height() / 16.0);
        // The right-pointing triangle mirrors the left one about x = 8: 16 - 12 = 4 and 16 - 5 =
        // 11.
        const bool left = arrow_ == Arrow::First || arrow_ == Arrow::Previous;
        QPainterPath triangle;
        if (left) {
            triangle.moveTo(12, 3);
            triangle.lineTo(12, 13);
            triangle.lineTo(5, 8);
        } else {
            triangle.moveTo(4, 3);
            triangle.lineTo(4, 13);
            triangle.lineTo(11, 8);
        }
        triangle.closeSubpath();
        painter->drawPath(triangle);
        // Each bar sits just beyond the triangle's tip and spans its height of 3 to 13. First
        // takes x 2.5 to 4.5 before a tip at 5, and Last takes 11.5 to 13.5 after a tip at 11.
        if (arrow_ == Arrow::First) painter->drawRect(QRectF(2.5, 3, 2, 10));
        if (arrow_ == Arrow::Last) painter->drawRect(QRectF(11.5, 3, 2, 10));
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QIconEngine* clone() const override { return new ArrowEngine(arrow_); }

private:
    Arrow arrow_;
};

} // namespace

QIcon arrowIcon(Arrow arrow) {
    return QIcon(new ArrowEngine(arrow));
}

} // namespace ui
