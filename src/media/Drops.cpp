#include "media/Drops.h"

#include "db/Database.h"
#include "emulators/FilesPage.h"
#include "emulators/GameFilesList.h"
#include "emulators/Tables.h"
#include "gamelist/GameListView.h"
#include "media/NotesPokesPage.h"
#include "media/PicturesPage.h"
#include "media/Pokes.h"
#include "shell/Enums.h"
#include "shell/General.h"
#include "shell/MainWindow.h"
#include "spectrum/ImageTypes.h"
#include "spectrum/Pok.h"
#include "spectrum/UserFile.h"
#include "ui/Prompts.h"

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMimeData>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrl>
#include <algorithm>

namespace media {

namespace {

enum class Target { None, Frame, Tab };

constexpr int kNotesPokesTab = 3;

// Which handler a drop at this point of the window belongs to. The picture and its title
// list are targets of their own that do nothing with a drop; so is the rest of the window
// outside the tab control.
Target targetAt(shell::MainWindow& main, QPoint pos) {
    QWidget* w = main.widget().childAt(pos);
    if (!w) return Target::None;
    PicturesPage& pics = main.pictures();
    if (w == pics.picDestination || pics.picDestination->isAncestorOf(w) || w == pics.cboPics ||
        pics.cboPics->isAncestorOf(w))
        return Target::None;
    if (w == pics.fraPics || pics.fraPics->isAncestorOf(w)) return Target::Frame;
    QTabWidget* tabs = &main.tabControl();
    if (w == tabs || tabs->isAncestorOf(w)) return Target::Tab;
    return Target::None;
}

struct Dropped {
    QStringList paths; // a local file's path, or the address of anything else
    // The local files' names as the file system has them: the address carries the bytes,
    // while a name that is not UTF-8 loses them on the way to text.
    QList<QByteArray> nativePaths;
    bool fromFileManager = false;
};

QByteArray nativePath(const QUrl& url) {
    if (!url.host().isEmpty()) return QFile::encodeName(url.toLocalFile());
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

// Only plain files dragged in from outside the program count as coming from a file manager.
Dropped readDrop(const QDropEvent* event) {
    Dropped d;
    const QMimeData* mime = event->mimeData();
    bool allLocal = true;
    if (mime && mime->hasUrls()) {
        for (const QUrl& url : mime->urls()) {
            if (url.isLocalFile() && !url.toLocalFile().isEmpty()) {
                d.paths << url.toLocalFile();
                d.nativePaths << nativePath(url);
            } else {
                allLocal = false;
                d.paths << url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment);
                d.nativePaths << QByteArray();
            }
        }
    }
    d.fromFileManager = !d.paths.isEmpty() && allLocal && event->source() == nullptr;
    return d;
}

bool carriesFiles(const QMimeData* mime) {
    if (!mime || !mime->hasUrls()) return false;
    const QList<QUrl> urls = mime->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) {
        return url.isLocalFile() && !url.toLocalFile().isEmpty();
    });
}

// The program keeps only the path: the source must never take the drop for a move and
// delete its file.
void acceptWithoutMove(QDropEvent* event) {
    if (event->possibleActions() & Qt::LinkAction) {
        event->setDropAction(Qt::LinkAction);
        event->accept();
    } else if (event->possibleActions() & Qt::CopyAction) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void info(shell::MainWindow& main, const QString& text, const QString& title) {
    main.prompts().message(text, title, ui::Buttons::Ok, ui::Icon::Information);
}
void critical(shell::MainWindow& main, const QString& text, const QString& title) {
    main.prompts().message(text, title, ui::Buttons::Ok, ui::Icon::Critical);
}

// The selected saved game's ID; 0, after saying so, when there is none.
qint64 gameForDrop(shell::MainWindow& main) {
    const qint64 id = main.selectedGameId();
    if (id == 0)
        info(main, QStringLiteral("Please select a saved game before dropping files onto it."),
             QStringLiteral("No Game Selected"));
    return id;
}

// Paths are kept as text, and text is what an emulator or a viewer is handed later: a name
// whose bytes are not UTF-8 cannot come through that way, so such a file is not taken.
bool nameCarried(shell::MainWindow& main, const Dropped& d) {
    if (spectrum::isRepresentable(d.nativePaths.value(0))) return true;
    critical(main,
             QStringLiteral("The name of %1 is not valid UTF-8 text, so Tapevault cannot keep it "
                            "and open the file by it later. Rename the file and drop it again.")
                 .arg(QFileInfo(d.paths[0]).fileName()),
             QStringLiteral("Invalid File Name"));
    return false;
}

bool addDroppedImage(shell::MainWindow& main, const Dropped& d) {
    const qint64 gameId = gameForDrop(main);
    return gameId != 0 && nameCarried(main, d) && main.pictures().addPicture(gameId, d.paths[0]);
}

// Adds the pokes of a .POK file to the game, then shows them on the Notes/Pokes tab. The
// file is read by its own bytes: only its pokes are kept, never its name.
bool addDroppedPokes(shell::MainWindow& main, qint64 gameId, const Dropped& d) {
    const QString path = d.paths[0];
    const std::optional<std::vector<spectrum::PokeRow>> rows =
        spectrum::readPokFile(d.nativePaths.value(0));
    if (!rows) {
        critical(main, QStringLiteral("Not a valid .POK file."),
                 QStringLiteral("Invalid File Type"));
        return false;
    }
    PokesAdded counts;
    try {
        counts = addPokes(general::connection(), gameId, *rows);
    } catch (const db::DbError& e) {
        critical(main,
                 QStringLiteral("There was an error whilst adding the pokes. ") + e.description,
                 QStringLiteral("Add Poke Error"));
        return false;
    }
    main.setCurrentTab(kNotesPokesTab);
    main.notesPokes().Load_Pokes(QString::number(gameId));
    info(main,
         QStringLiteral("Pokes added from %1: %2\nAlready present, skipped: %3")
             .arg(QFileInfo(path).fileName())
             .arg(counts.added)
             .arg(counts.skipped),
         QStringLiteral("Pokes Added"));
    return true;
}

bool dropOnFrame(shell::MainWindow& main, const Dropped& d) {
    if (d.paths.size() >= 2) {
        info(main, QStringLiteral("Please drag only one item at a time."),
             QStringLiteral("One Item Only"));
        return false;
    }
    if (!d.fromFileManager) {
        critical(
            main,
            QStringLiteral("Please drag and drop imgae files from Windows Explorer only please."),
            QStringLiteral("error"));
        return false;
    }
    if (!DragImageFileCheck(d.paths[0])) {
        critical(main,
                 QStringLiteral("Valid image files only (.gif, .jpg, .bmp, .png, .jpeg, .scr)"),
                 QStringLiteral("Invalid File Type"));
        return false;
    }
    return addDroppedImage(main, d);
}

bool dropOnTab(shell::MainWindow& main, const Dropped& d) {
    if (d.paths.size() >= 2) {
        info(main, QStringLiteral("Please drag items one at a time only."),
             QStringLiteral("One Item Only"));
        return false;
    }
    const auto imageFromElsewhere = [&main] {
        critical(
            main,
            QStringLiteral("Please drag and drop image files from Windows Explorer only please."),
            QStringLiteral("Image Error"));
        return false;
    };
    // Nothing named at all: it cannot have come from the file manager.
    if (d.paths.isEmpty()) return imageFromElsewhere();

    const QString f = d.paths[0];
    if (spectrum::isImageFile(f)) {
        if (!d.fromFileManager) return imageFromElsewhere();
        return addDroppedImage(main, d);
    }
    const QString t = QFileInfo(f).suffix().toUpper();
    // The file type's code names its row of the Files tab and the Game column of its path.
    const int romType = Enums::ROM_Type_Code(t);
    const bool pokes = t == QLatin1String("POK");
    if (romType == 0 && !pokes) {
        info(main,
             QStringLiteral("Please drag and drop valid files only (.BMP, .JPG, .GIF, .PNG, .JPEG, "
                            ".SCR, .SNA, .Z80, .TAP, .TZX, .POK)"),
             QStringLiteral("Invalid File Type"));
        return false;
    }
    if (!d.fromFileManager) {
        critical(
            main,
            QStringLiteral("Please drag and drop ROM Files from Windows Explorer only please."),
            QStringLiteral("ROM Error"));
        return false;
    }
    const qint64 gameId = gameForDrop(main);
    if (gameId == 0) return false;
    if (pokes) return addDroppedPokes(main, gameId, d);
    if (!nameCarried(main, d)) return false;
    try {
        general::connection().execute(
            QStringLiteral("UPDATE Game SET %1=? WHERE ID =?;")
                .arg(QLatin1String(emulators::romRow(romType - 1).column)),
            {f, gameId});
        emulators::addHandFile(general::connection(), gameId, f, t);
    } catch (const db::DbError& e) {
        critical(main,
                 QStringLiteral("There was an error whilst storing the game file. ") +
                     e.description,
                 QStringLiteral("Game File Error"));
        return false;
    }
    main.files().romBox(romType - 1)->setText(f);
    shell::guard(main.prompts(), [&main] { main.files().filesList->reload(); });
    main.prompts().message(QStringLiteral("Game: ") + f + QStringLiteral(" added to ") +
                               main.lvwGame()->game(main.iSelected_Item()).title,
                           QString(), ui::Buttons::Ok, ui::Icon::None);
    return true;
}

// Hands drags over the window's own widgets to the window, at the same point.
class DropRouter : public QObject {
public:
    DropRouter(shell::MainWindow& main, QObject* owner) : QObject(owner), main_(main) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return false;
        if (!watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        QWidget& window = main_.widget();
        if (w == &window || !window.isAncestorOf(w)) return false;
        auto* e = static_cast<QDropEvent*>(event);
        if (e->source()) return false; // drags within the program keep their own meaning
        // Text (a web address too) dragged onto a text box is simply text for that box;
        // only drags that bring files are the window's business.
        if (!carriesFiles(e->mimeData())) return false;
        const QPoint pos = w->mapTo(&window, e->position().toPoint());
        if (type == QEvent::Drop) {
            QDropEvent copy(pos, e->possibleActions(), e->mimeData(), e->buttons(), e->modifiers());
            // An event filter is a frame of the toolkit's too: the drop's handler is guarded.
            shell::guard(main_.prompts(), [&] { drop(main_, &copy); });
            e->setDropAction(copy.dropAction());
            e->setAccepted(copy.isAccepted());
        } else {
            QDragMoveEvent copy(pos, e->possibleActions(), e->mimeData(), e->buttons(),
                                e->modifiers());
            copy.setDropAction(e->dropAction());
            // An enter must be taken up or no moves follow; each move decides by its place.
            if (type == QEvent::DragEnter)
                acceptWithoutMove(&copy);
            else
                dragMove(main_, &copy);
            e->setDropAction(copy.dropAction());
            e->setAccepted(copy.isAccepted());
        }
        return true;
    }

private:
    shell::MainWindow& main_;
};

} // namespace

bool DragImageFileCheck(const QString& path) {
    return spectrum::isImageFile(path);
}

void dragEnter(shell::MainWindow&, QDragEnterEvent* event) {
    acceptWithoutMove(event);
}

void dragMove(shell::MainWindow& main, QDragMoveEvent* event) {
    if (targetAt(main, event->position().toPoint()) == Target::None)
        event->ignore();
    else
        acceptWithoutMove(event);
}

void drop(shell::MainWindow& main, QDropEvent* event) {
    const Target target = targetAt(main, event->position().toPoint());
    bool taken = false;
    if (target == Target::Frame)
        taken = dropOnFrame(main, readDrop(event));
    else if (target == Target::Tab)
        taken = dropOnTab(main, readDrop(event));
    if (taken)
        acceptWithoutMove(event);
    else
        event->ignore();
}

void routeDropsToWindow(shell::MainWindow& main, QObject* owner) {
    qApp->installEventFilter(new DropRouter(main, owner));
}

} // namespace media
