#pragma once

#include <QString>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QObject;

namespace shell {
class MainWindow;
}

// Files dragged from a file manager onto the main window: images become pictures of the
// selected game, emulator files its file of that type, .POK files its pokes.
namespace media {

void dragEnter(shell::MainWindow& main, QDragEnterEvent* event);
void dragMove(shell::MainWindow& main, QDragMoveEvent* event);
void drop(shell::MainWindow& main, QDropEvent* event);

// True when the path names a picture file by its extension (see isImageFile).
bool DragImageFileCheck(const QString& path);

// Text boxes and lists inside the window would take a dragged file as text of their own;
// drags from outside the program that bring files are handed to the window instead, while
// dragged text stays with the box it is dropped on. `owner` owns the filter.
void routeDropsToWindow(shell::MainWindow& main, QObject* owner);

} // namespace media
