#pragma once

namespace spectrum {

// Makes every image load of the program (QImage, QPixmap, QImageReader) read Spectrum
// screen dumps by their ".scr" suffix or the format name "scr". Call once, after the
// application object exists; later calls do nothing.
void registerScrFormat();

} // namespace spectrum
