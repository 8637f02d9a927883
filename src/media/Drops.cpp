#include "media/Drops.h"

#include "app/frmMain.h"

#include <QDropEvent>

namespace media {

void dragEnter(app::frmMain&, QDragEnterEvent* event) { event->ignore(); }
void dragMove(app::frmMain&, QDragMoveEvent* event) { event->ignore(); }
void drop(app::frmMain&, QDropEvent* event) { event->ignore(); }

} // namespace media
