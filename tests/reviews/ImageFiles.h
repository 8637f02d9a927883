#pragma once

#include <QColor>
#include <QSize>
#include <QString>

namespace reviews_test {

// Writes a picture of one colour in the given format ("BMP", "JPEG" or "GIF") and returns
// whether the file was written.
bool writePicture(const QString& path, const char* format, QSize size, QColor colour);

// Colours read back from a lossy format are close, not equal.
bool closeTo(QColor a, QColor b, int tolerance = 24);

} // namespace reviews_test
