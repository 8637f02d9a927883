#pragma once

#include <QString>

// The picture files a game's pictures and the magazine covers may be.
namespace spectrum {

// The extensions, in lower case, of the picture files Tapevault reads (.scr through its own
// image handler). Needs no library: the widget-free folder scan sorts files by it too.
inline constexpr const char* kImageExtensions[] = {"bmp", "jpg", "jpeg", "gif", "png", "scr"};

// The file dialog's filter for pictures and covers, in "Description|patterns" form.
QString imageFileFilter();

// True when the path's extension, trimmed and compared without regard to case, is one of
// .bmp, .jpg, .jpeg, .gif, .png or .scr.
bool isImageFile(const QString& path);

} // namespace spectrum
