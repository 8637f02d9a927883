#pragma once

#include <QRectF>
#include <QSizeF>

class QPainter;
class QPixmap;

namespace reviews {

// Where a picture of size `source` goes inside a box of size `destination`: as large as
// fits without distortion, centred; enlarged as well as reduced.
QRectF fitRect(QSizeF source, QSizeF destination);

// Paints the whole picture into the box at the place fitRect gives.
void Fit_Picture(const QPixmap& source, QPainter& destination, QSizeF destinationSize);

} // namespace reviews
