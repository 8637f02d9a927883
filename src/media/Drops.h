#pragma once

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;

namespace app {
class frmMain;
}

// Files dragged from a file manager onto the main window.
namespace media {

void dragEnter(app::frmMain& main, QDragEnterEvent* event);
void dragMove(app::frmMain& main, QDragMoveEvent* event);
void drop(app::frmMain& main, QDropEvent* event);

} // namespace media
