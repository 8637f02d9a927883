/*
 * Describes the picture files the program accepts: a fixed file-dialog filter and an extension
 * check against kImageExtensions.
 */
#include "spectrum/ImageTypes.h"

#include <QFileInfo>

namespace spectrum {

QString imageFileFilter() {
    return QStringLiteral("Image Files (*.jpg;*.jpeg;*.bmp;*.gif;*.png;*.scr)|"
                          "*.gif;*.jpg;*.jpeg;*.bmp;*.png;*.scr");
}

bool isImageFile(const QString& path) {
    // Trimming lets a path with stray spaces still match. suffix is what follows the last dot, so
    // "a.tar.png" gives "png".
    const QString suffix = QFileInfo(path.trimmed()).suffix();
    for (const char* known : kImageExtensions)
        if (suffix.compare(QLatin1String(known), Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace spectrum
