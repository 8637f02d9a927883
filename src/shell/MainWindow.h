#pragma once

#include "shell/Guard.h"

#include <QString>
#include <QtGlobal>

class QTabWidget;
class QWidget;

namespace ui {
class Prompts;
}
namespace gamelist {
class GameListView;
}
namespace records {
class GameDetailsPage;
class ControlsPage;
} // namespace records
namespace reviews {
class ReviewsPage;
}
namespace media {
class NotesPokesPage;
class PicturesPage;
} // namespace media
namespace emulators {
class FilesPage;
}
namespace admin {
class AdministerPage;
}
namespace maintenance {
class UtilitiesPage;
}

namespace shell {

// What the pages of the main window, and the windows opened from it, use of the main window.
// The main window (app::frmMain) implements it, builds the pages and connects them to each
// other; a page or window holds a MainWindow& and never sees the main window's class.
//
// The selected game is the game whose fields are on screen, known by its ID. Every write
// about "the game" (Save, Delete, pokes, pictures, files, covers, drops) goes to that ID. It is
// taken when a game is shown and cleared when the fields are cleared; iSelected_Item() is where
// that game stands in the game list, never the other way round.
//
// A page reaches a sibling page through the accessors at the end, but only the pages of
// libraries below its own (README, "How the code is laid out"); the linker refuses the rest.
class MainWindow {
public:
    virtual ~MainWindow() = default;

    // The main window itself: the parent of the windows opened from it.
    virtual QWidget& widget() = 0;
    // The one door to message boxes, file dialogs and modal windows.
    virtual ui::Prompts& prompts() const = 0;

    // A slot for connect() that runs `handler` through guard() with this window's prompts:
    // every handler that touches the catalogue is connected this way.
    template <typename F> auto guarded(F handler) { return shell::guarded(prompts(), handler); }

    // --- The selected game ---

    // The selected game's ID; 0 when none is (after Add, Cancel or Delete, on an empty list,
    // or when showing a game failed).
    virtual qint64 selectedGameId() const = 0;
    // The selected game's position in the game list, counted from 1; 0 when no game is
    // selected or the list does not hold it.
    virtual int iSelected_Item() const = 0;
    // True when the game list holds at least one item.
    virtual bool Has_Games() const = 0;
    // Shows the game with this ID on every page and makes it the selected game: its fields,
    // the title line, the record counter and the mark in the game list, all or nothing. A game
    // that is not in the catalogue is reported in a box; an engine error is passed on to the
    // handler's guard. Either way no game is selected afterwards, the fields are empty and Save
    // is off, and the result is false. Leaves the enable patterns otherwise as they are.
    virtual bool showGame(qint64 id) = 0;
    // Called before anything replaces the shown game or its fields. When they hold changes
    // not saved, asks "Save the changes to <title>?" with Save, Discard and Cancel: Save saves
    // as the Save button does (its checks and boxes included), Discard puts the game back as
    // stored. True to go on (nothing to save, saved, or discarded); false to stay on the game.
    virtual bool leaveShownGame() = 0;

    // --- Enable patterns: "1" enables the button of that index, anything else disables it;
    // buttons beyond the pattern keep their state ---

    // Save, Delete, Add, Cancel, Search.
    virtual void Set_Action_Buttons(const QString& pattern) = 0;
    // The Pictures tab's Delete, Add, Edit.
    virtual void Set_Picture_Buttons(const QString& pattern) = 0;
    // Everything that acts on the catalogue off, after a failed start-up.
    virtual void Disable_All() = 0;

    // The line over the pages, "Selected Game: <title> by <publisher>".
    virtual void setTitleLine(const QString& text) = 0;
    // The status text under the pages: what runs ("Playing <title>") or what the program did
    // on its own; empty for nothing.
    virtual void setStatusText(const QString& text) = 0;

    // --- Reloading after a change ---

    // Reloads every list (games, lookups, issues, emulators) and shows the first game, or
    // clears the fields when there is none. False, after its own box, when a list could not
    // be read; nothing is replaced then (every list is read before any is shown), and the
    // window stays as it was. Asks nothing: callers that replace an edited game
    // call leaveShownGame() first.
    virtual bool Load_All() = 0;
    // Load_All after the catalogue changed elsewhere (an import, a folder scan, the Administer
    // tab), once leaveShownGame() agreed. False when the user stayed or loading failed.
    virtual bool Refresh_All() = 0;

    // --- Tabs: changing the current tab from code runs the tab handling, as a click does ---

    virtual QTabWidget& tabControl() const = 0;
    virtual int currentTab() const = 0;
    virtual void setCurrentTab(int index) = 0;
    virtual QString currentTabCaption() const = 0;

    // --- The game list and the pages ---

    virtual gamelist::GameListView* lvwGame() const = 0;
    virtual records::GameDetailsPage& gameDetails() const = 0;
    virtual records::ControlsPage& controls() const = 0;
    virtual reviews::ReviewsPage& reviews() const = 0;
    virtual media::NotesPokesPage& notesPokes() const = 0;
    virtual media::PicturesPage& pictures() const = 0;
    virtual admin::AdministerPage& administer() const = 0;
    virtual emulators::FilesPage& files() const = 0;
    virtual maintenance::UtilitiesPage& utilities() const = 0;
};

} // namespace shell
