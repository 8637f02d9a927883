// Starting the selected game in an emulator: the game list's double-click, which goes by the
// stored priority and default emulators, and its pop-up menu "Load Game Using". The main window
// connects the list to them.
#include "emulators/FilesPage.h"

#include "db/Database.h"
#include "db/GameFiles.h"
#include "emulators/GameStarter.h"
#include "emulators/Tables.h"
#include "shell/Enums.h"
#include "shell/General.h"
#include "shell/MainWindow.h"
#include "ui/Prompts.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTreeWidget>

namespace emulators {

namespace {
// Trims blanks only, as stored paths are trimmed; other white space is part of the name.
QString trimBlanks(const QString& text) {
    // Example: "  C:\spec\x.z80 " gives "C:\spec\x.z80"; tabs and other white space are left in
    // place.
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

// The emulators each submenu offers, in menu order.
const QStringList& submenuEmulators(int romType) {
    // An item's index in these lists is also its slot in the submenu's action array, both when the
    // menu is built and when Set_Emulator_Menus enables it.
    static const QStringList all{"Z80",   "Warajevo",   "Real Spectrum",
                                 "ZX-32", "Speculator", "vbSpec"};
    static const QStringList tap{"Z80", "Warajevo", "Real Spectrum", "ZX-32"};
    static const QStringList tzx{"Z80", "Real Spectrum"};
    // ROM type 3 (TAP) offers 4 emulators, type 4 (TZX) 2, and any other type all 6.
    return romType == 3 ? tap : romType == 4 ? tzx : all;
}

void showDbError(shell::MainWindow& main, const db::DbError& e) {
    // The error number comes first: number 5 with description "x" shows "5 x", with no title.
    main.prompts().message(QString::number(e.number) + QLatin1Char(' ') + e.description, QString(),
                           ui::Buttons::Ok, ui::Icon::Critical);
}
} // namespace

// Builds four submenus in the order Z80, SNA, TAP, TZX, with ROM types 2, 1, 3 and 4. Each action
// is named after its submenu and index, such as "LoadGameTAPcmd(2)", and stored by that index in
// the submenu's action array, which must have room for every name in its list.
void FilesPage::buildLoadGameMenu() {
    LoadGame = new QMenu(QStringLiteral("Load Game Using"), this);
    LoadGame->setObjectName(QStringLiteral("LoadGame"));
    struct Sub {
        QMenu** menu;
        const char* name;
        const char* caption;
        int romType;
        QAction** items;
    };
    const Sub subs[] = {
        {&LoadGameZ80, "LoadGameZ80", "Load .Z80 file with Emulator...", 2, LoadGameZ80cmd.data()},
        {&LoadGameSNA, "LoadGameSNA", "Load .SNA file with Emulator...", 1, LoadGameSNAcmd.data()},
        {&LoadGameTAP, "LoadGameTAP", "Load .TAP file with Emulator...", 3, LoadGameTAPcmd.data()},
        {&LoadGameTZX, "LoadGameTZX", "Load .TZX file with Emulator...", 4, LoadGameTZXcmd.data()},
    };
    for (const Sub& sub : subs) {
        QMenu* menu = LoadGame->addMenu(QLatin1String(sub.caption));
        menu->setObjectName(QLatin1String(sub.name));
        menu->menuAction()->setObjectName(QLatin1String(sub.name));
        *sub.menu = menu;
        const QStringList& names = submenuEmulators(sub.romType);
        for (int i = 0; i < names.size(); ++i) {
            QAction* action = menu->addAction(names[i]);
            action->setObjectName(QStringLiteral("%1cmd(%2)").arg(QLatin1String(sub.name)).arg(i));
            // Copied per action so that each lambda keeps its own type and emulator rather than
            // the loop's last ones.
            const QString emulator = names[i];
            const int romType = sub.romType;
            connect(action, &QAction::triggered, this, main_.guarded([this, romType, emulator] {
                loadGameItem_Click(romType, emulator);
            }));
            sub.items[i] = action;
        }
    }
    Exit = LoadGame->addAction(QStringLiteral("Exit"));
    Exit->setObjectName(QStringLiteral("Exit"));
}

void FilesPage::lvwGame_DblClick() {
    // The click before the double-click showed the game under the pointer.
    if (main_.selectedGameId() == 0) return;
    try {
        Launch_Game();
    } catch (const db::DbError& e) {
        showDbError(main_, e);
    }
}

void FilesPage::Launch_Game() {
    db::Database& db = general::connection();
    const qint64 id = main_.selectedGameId();
    // Index 0 stays empty: types 1 to 4 map to columns through romRow(type - 1).
    QString files[5]; // by ROM type code
    QString title;
    {
        db::Recordset rs = db.openRecordset(
            QStringLiteral("SELECT Game, SNAPath, Z80Path, TAPPath, TZXPath FROM Game WHERE ID=?;"),
            {id});
        if (rs.eof()) {
            main_.prompts().message(QStringLiteral("Could not find selected game in database."),
                                    QStringLiteral("Big Frigging Error"), ui::Buttons::Ok,
                                    ui::Icon::Critical);
            return;
        }
        title = rs.field(QStringLiteral("Game")).toString().trimmed();
        for (int type = 1; type <= 4; ++type)
            files[type] = trimBlanks(rs.field(QLatin1String(romRow(type - 1).column)).toString());
    }
    const bool anyFile = std::any_of(std::begin(files), std::end(files),
                                     [](const QString& f) { return !f.isEmpty(); });
    // The start is refused only when there is neither a stored path nor a row in the game's file
    // list.
    if (!anyFile && db::gameFiles(db, id).empty()) {
        noGameFile(title);
        return;
    }

    QString priority;
    // defaults is indexed by ROM type and emulatorPaths by emulator code 1 to 6; slot 0 of each is
    // unused.
    qint64 defaults[5] = {0, 0, 0, 0, 0};
    QString emulatorPaths[7]; // by emulator code
    {
        db::Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM Configuration;"));
        if (!rs.eof()) {
            priority = trimBlanks(rs.field(QStringLiteral("priority")).toString());
            for (int type = 1; type <= 4; ++type)
                defaults[type] = rs.field(Enums::ROM_Type_Default_Column(type)).toInt64();
            for (int code = 1; code <= 6; ++code)
                emulatorPaths[code] = rs.field(Enums::Emulator_Path_Column(code)).toString();
        }
    }
    // An empty priority means all four types in their code order.
    if (priority.isEmpty()) priority = QStringLiteral("1234");

    // A position whose character is not a type code starts nothing.
    std::vector<StartChoice> choices;
    // Only the first four characters count. Example: priority "31x2" tries TAP (3), then SNA (1),
    // skips 'x', then tries Z80 (2). A type is kept only when its default emulator code is between
    // 1 and 6, that emulator has a path, and the game has a file of that type.
    for (int n = 0; n < 4 && n < priority.size(); ++n) {
        const int type = priority[n].unicode() - u'0';
        if (type < 1 || type > 4) continue;
        const qint64 code = defaults[type];
        if (code <= 0 || code > 6) continue;
        const QString& emulatorPath = emulatorPaths[code];
        if (emulatorPath.isEmpty() || files[type].isEmpty()) continue;
        choices.push_back({Enums::Emulator_Name(int(code)), emulatorPath, files[type]});
    }
    // When no type qualifies, nothing is started and nothing is shown.
    if (choices.empty()) return;
    // A file moved or deleted since it was stored is not handed to the emulator, which would
    // only start and complain; the next type may still start.
    starter_->start(
        id, std::move(choices),
        {QStringLiteral("The file %1 cannot be found."), QStringLiteral("File Not Found")});
}

bool FilesPage::isStarting(qint64 gameId) const {
    return starter_->isStarting(gameId);
}

void FilesPage::noGameFile(const QString& title) {
    // The text names the game so the user knows which one lacks a file.
    main_.prompts().message(
        QStringLiteral("%1 has no game file. Add one on the Files tab.").arg(title),
        QStringLiteral("Cannot Start Game"), ui::Buttons::Ok, ui::Icon::Information);
    QTabWidget& tabs = main_.tabControl();
    // Looks for the tab that is this page or contains it and makes it current.
    for (int i = 0; i < tabs.count(); ++i)
        if (tabs.widget(i) == this || tabs.widget(i)->isAncestorOf(this)) {
            main_.setCurrentTab(i);
            break;
        }
}

bool FilesPage::Run_Emulator(const QString& name, const QString& emulatorPath,
                             const QString& file) {
    // The program and its arguments go to the new process as a list, never through a shell, so
    // blanks, quotes and shell characters in the paths are harmless. The window-state hint of
    // the emulator has no meaning here.
    return starter_->start(main_.selectedGameId(), {{name, emulatorPath, file}},
                           {QStringLiteral("The defined path for the selected ROM could not be "
                                           "found."),
                            QStringLiteral("Could not find ROM")});
}

void FilesPage::showLoadGameMenu(const QPoint& globalPos) {
    // Ordered by ROM type 1 to 4 (SNA, Z80, TAP, TZX), which differs from the build order, so that
    // type - 1 indexes the array.
    QMenu* submenus[] = {LoadGameSNA, LoadGameZ80, LoadGameTAP, LoadGameTZX};
    try {
        db::Recordset rs = general::connection().openRecordset(
            QStringLiteral("SELECT * FROM GAME WHERE ID=?"), {main_.selectedGameId()});
        for (int type = 1; type <= 4; ++type) {
            // A submenu opens only when the game's column for that type holds a path; with no game
            // row, every submenu is disabled.
            const bool has =
                !rs.eof() && !rs.field(QLatin1String(romRow(type - 1).column)).toString().isEmpty();
            submenus[type - 1]->menuAction()->setEnabled(has);
        }
    } catch (const db::DbError& e) {
        // On a database error every submenu is closed before the message is shown.
        for (QMenu* m : submenus)
            m->menuAction()->setEnabled(false);
        showDbError(main_, e);
    }
    // Runs after the submenus are set, because it reads their enabled state.
    Set_Emulator_Menus();
    LoadGame->popup(globalPos);
}

void FilesPage::Set_Emulator_Menus() {
    struct Sub {
        QMenu* menu;
        int romType;
        QAction* const* items;
    };
    const Sub subs[] = {{LoadGameZ80, 2, LoadGameZ80cmd.data()},
                        {LoadGameSNA, 1, LoadGameSNAcmd.data()},
                        {LoadGameTAP, 3, LoadGameTAPcmd.data()},
                        {LoadGameTZX, 4, LoadGameTZXcmd.data()}};
    try {
        db::Recordset rs =
            general::connection().openRecordset(QStringLiteral("SELECT * FROM Configuration;"));
        for (const Sub& sub : subs) {
            // Items of a closed submenu are all disabled; in an open one, an item is enabled only
            // when its emulator's path column is not empty.
            const bool open = sub.menu->menuAction()->isEnabled();
            const QStringList& names = submenuEmulators(sub.romType);
            for (int i = 0; i < names.size(); ++i) {
                bool on = false;
                if (open)
                    on = !rs.field(Enums::Emulator_Path_Column(emulatorCode(names[i])))
                              .toString()
                              .isEmpty();
                sub.items[i]->setEnabled(on);
            }
        }
    } catch (const db::DbError& e) {
        main_.prompts().message(
            QStringLiteral("There was an error fetching the list of available emulators. ") +
                e.description,
            QStringLiteral("Available Emulators Error"), ui::Buttons::Ok, ui::Icon::Critical);
    }
}

void FilesPage::loadGameItem_Click(int romType, const QString& emulator) {
    // The file comes from the page's ROM box for that type, not from the database, so text edited
    // in the box is what gets started.
    const QString file = romBox(romType - 1)->text();
    if (!general::File_Exists(file)) {
        main_.prompts().message(
            QStringLiteral("The defined path for the selected ROM could not be found."),
            QStringLiteral("Could not find ROM"), ui::Buttons::Ok, ui::Icon::Critical);
        return;
    }
    const QString emulatorPath = Get_Emulator_Path(emulator);
    // Without a configured emulator path the click ends silently.
    if (emulatorPath.isEmpty() || file.isEmpty()) return;
    // The display name is passed as "ZX32", which tryNext maps back to "ZX-32" for the code
    // lookup.
    Run_Emulator(emulator == QLatin1String("ZX-32") ? QStringLiteral("ZX32") : emulator,
                 emulatorPath, file);
}

} // namespace emulators
