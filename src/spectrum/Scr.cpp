#include "spectrum/Scr.h"

namespace spectrum {

namespace {
// A non-bright component lies between 0xC0 and 0xD7 on real machines; bright ones are full.
constexpr int kNormal = 0xD7;
constexpr int kBright = 0xFF;
// Black ink on white paper, neither bright nor flashing: a bitmap without attributes.
constexpr quint8 kPlainAttribute = 0x38;
} // namespace

QRgb spectrumColour(int index) {
    const int level = index & 8 ? kBright : kNormal;
    return qRgb(index & 2 ? level : 0, index & 4 ? level : 0, index & 1 ? level : 0);
}

QImage decodeScr(QByteArrayView bytes) {
    if (bytes.size() != kScreenSize && bytes.size() != kBitmapSize) return {};
    const bool withAttributes = bytes.size() == kScreenSize;
    const auto* data = reinterpret_cast<const quint8*>(bytes.data());

    QImage image(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
    for (int y = 0; y < kScreenHeight; ++y) {
        // Line y lies in third y/64, character row (y/8)%8, pixel line y%8 of that row.
        const int lineStart = ((y & 0xC0) << 5) | ((y & 0x07) << 8) | ((y & 0x38) << 2);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int column = 0; column < kScreenWidth / 8; ++column) {
            const quint8 attribute =
                withAttributes ? data[kBitmapSize + (y / 8) * 32 + column] : kPlainAttribute;
            const int bright = attribute & 0x40 ? 8 : 0;
            const QRgb ink = spectrumColour((attribute & 0x07) | bright);
            const QRgb paper = spectrumColour(((attribute >> 3) & 0x07) | bright);
            const quint8 pixels = data[lineStart + column];
            for (int bit = 0; bit < 8; ++bit)
                *out++ = pixels & (0x80 >> bit) ? ink : paper;
        }
    }
    return image;
}

} // namespace spectrum
