#pragma once

#include <QString>

// The picture files a game's pictures and the magazine covers may be.
namespace media {

// The file dialog's filter for pictures and covers, in "Description|patterns" form.
QString imageFileFilter();

// True when the path's extension, trimmed and compared without regard to case, is one of
// .bmp, .jpg, .jpeg, .gif, .png or .scr.
bool isImageFile(const QString& path);

} // namespace media
