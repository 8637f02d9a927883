/*
 * Scales a picture to fit a box while keeping its shape. fitRect computes the centred rectangle in
 * floating point, and Fit_Picture draws the whole pixmap into that rectangle with smooth scaling.
 */
#include "reviews/FitPicture.h"

#include <QPainter>
#include <QPixmap>

namespace reviews {

QRectF fitRect(QSizeF source, QSizeF destination) {
    const float ws = float(source.width()), hs = float(source.height());
    const float wd = float(destination.width()), hd = float(destination.height());
    // Any zero or negative side gives an empty rectangle, which also avoids dividing by zero.
    if (ws <= 0 || hs <= 0 || wd <= 0 || hd <= 0) return {};
    const float a = ws / hs;
    float w, h;
    // Source 200×100 (a = 2) into 345×497: 345/497 ≈ 0.69, which is not above 2, so w = 345, h =
    // 172.5 and y = (497 − 172.5)/2 = 162.25.
    if (wd / hd > a) { // the box is relatively wider than the picture
        w = a * hd;
        h = hd;
    } else {
        w = wd;
        h = wd / a;
    }
    return QRectF((wd - w) / 2, (hd - h) / 2, w, h);
}

void Fit_Picture(const QPixmap& source, QPainter& destination, QSizeF destinationSize) {
    if (source.isNull()) return;
    QRectF target = fitRect(source.size(), destinationSize);
    destination.setRenderHint(QPainter::SmoothPixmapTransform);
    destination.drawPixmap(target, source, QRectF(source.rect()));
}

} // namespace reviews
