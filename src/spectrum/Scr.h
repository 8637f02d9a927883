#pragma once

#include <QByteArrayView>
#include <QImage>

// Spectrum screen dumps (.scr): the 6144 bytes of the display's bitmap in the machine's
// interleaved line order, then 768 attribute bytes, one per 8x8 cell.
namespace spectrum {

inline constexpr int kScreenWidth = 256;
inline constexpr int kScreenHeight = 192;
inline constexpr qsizetype kBitmapSize = 6144;
inline constexpr qsizetype kScreenSize = 6912; // bitmap and attributes

// The colour of palette entry 0..15 (0..7 normal, 8..15 bright): green, red, blue bits.
QRgb spectrumColour(int index);

// The 256x192 picture of a screen dump: 6912 bytes with attributes (flash shown in its first
// phase), or 6144 bytes of bitmap alone drawn black on white. Any other size gives a null
// image.
QImage decodeScr(QByteArrayView bytes);

} // namespace spectrum
