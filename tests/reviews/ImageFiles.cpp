#include "reviews/ImageFiles.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <cstdlib>

namespace reviews_test {

namespace {

// Qt reads GIF but cannot write it, so the test writes the bytes itself: a two-colour
// palette and LZW data that restarts the code table after every two pixels, which keeps
// every code three bits wide.
QByteArray gifBytes(QSize size, QColor colour) {
    QByteArray out("GIF89a");
    auto le16 = [&out](int v) {
        out.append(char(v & 0xff));
        out.append(char((v >> 8) & 0xff));
    };
    le16(size.width());
    le16(size.height());
    out.append(char(0x80)); // global colour table of two entries
    out.append(char(0));    // background index
    out.append(char(0));    // aspect ratio
    out.append(char(colour.red())).append(char(colour.green())).append(char(colour.blue()));
    out.append(char(0)).append(char(0)).append(char(0));
    out.append(char(0x2c));
    le16(0);
    le16(0);
    le16(size.width());
    le16(size.height());
    out.append(char(0)); // no local table, not interlaced
    out.append(char(2)); // LZW minimum code size

    QByteArray data;
    quint32 bits = 0;
    int count = 0;
    auto put = [&](int code) {
        bits |= quint32(code) << count;
        count += 3;
        while (count >= 8) {
            data.append(char(bits & 0xff));
            bits >>= 8;
            count -= 8;
        }
    };
    const int clear = 4, end = 5;
    const int pixels = size.width() * size.height();
    for (int i = 0; i < pixels; ++i) {
        if (i % 2 == 0) put(clear);
        put(0);
    }
    put(end);
    if (count > 0) data.append(char(bits & 0xff));
    for (int i = 0; i < data.size(); i += 255) {
        QByteArray block = data.mid(i, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append(char(0));
    out.append(char(0x3b));
    return out;
}

} // namespace

bool writePicture(const QString& path, const char* format, QSize size, QColor colour) {
    if (QByteArray(format) == "GIF") {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return false;
        return f.write(gifBytes(size, colour)) > 0;
    }
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, format, 95);
}

bool closeTo(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace reviews_test
