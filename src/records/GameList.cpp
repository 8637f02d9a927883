// Filling the game list, the lookup lists and the issue lists; stepping through the list.
#include "records/GameDetailsPage.h"

#include "db/Database.h"
#include "db/Fold.h"
#include "emulators/FilesPage.h"
#include "reviews/ReviewsPage.h"
#include "shell/General.h"
#include "shell/MainWindow.h"
#include "ui/BusyCursor.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <algorithm>

namespace records {

namespace {

// The file paths of games for the Files column; no IDs: every game that has a path.
std::vector<gamelist::GamePaths> gamePaths(const std::vector<qint64>& ids) {
    std::vector<gamelist::GamePaths> out;
    auto read = [&out](db::Recordset rs) {
        for (; !rs.eof(); rs.moveNext())
            out.push_back({rs.integer(0), {rs.text(1), rs.text(2), rs.text(3), rs.text(4)}});
    };
    // Asked for while the list paints: an error is no reason for a box, and the column
    // simply stays without an answer.
    try {
        db::Database& db = general::connection();
        if (ids.empty()) {
            read(db.openRecordset(QStringLiteral(
                "SELECT ID, SNAPath, Z80Path, TAPPath, TZXPath FROM Game WHERE SNAPath<>'' OR "
                "Z80Path<>'' OR TAPPath<>'' OR TZXPath<>'';")));
            return out;
        }
        // The rows on screen: a few dozen IDs, bound in groups.
        constexpr size_t kGroup = 200;
        for (size_t from = 0; from < ids.size(); from += kGroup) {
            const size_t n = std::min(kGroup, ids.size() - from);
            QVariantList params;
            for (size_t i = 0; i < n; ++i)
                params << ids[from + i];
            QString marks = QStringLiteral("?");
            for (size_t i = 1; i < n; ++i)
                marks += QStringLiteral(",?");
            read(db.openRecordset(QStringLiteral("SELECT ID, SNAPath, Z80Path, TAPPath, TZXPath "
                                                 "FROM Game WHERE ID IN (%1);")
                                      .arg(marks),
                                  params));
        }
    } catch (const db::DbError& e) {
        qWarning("The game list could not read file paths: %s", qPrintable(e.description));
    }
    return out;
}

// Type, machine and marks from `first` on: TypeCode, Machine, Favourite, Rating (-1 for none),
// LastPlayed.
gamelist::ListedExtra readExtra(const db::Recordset& rs, int first, const QHash<qint64, int>& types,
                                gamelist::GameListModel& list) {
    gamelist::ListedExtra extra;
    extra.type = rs.field(first).isNull() ? -1 : types.value(rs.integer(first), -1);
    extra.machine = list.addLabel(rs.utf8(first + 1));
    extra.favourite = rs.integer(first + 2) != 0;
    extra.rating = int(rs.integer(first + 3));
    extra.lastPlayed = rs.utf8(first + 4);
    return extra;
}

} // namespace

void GameDetailsPage::loadListedExtras() {
    gamelist::GameListModel& list = lvwGame->games();
    try {
        ui::BusyCursor busy;
        db::Database& db = general::connection();
        QHash<qint64, int> types;
        db::Recordset names = db.openRecordset(QStringLiteral("SELECT TypeCode, Type FROM Types;"));
        for (; !names.eof(); names.moveNext())
            types.insert(names.integer(0), list.addName(names.text(1)));
        db::Recordset rs = db.openRecordset(
            QStringLiteral("SELECT ID, TypeCode, Machine, Favourite, coalesce(Rating, -1), "
                           "LastPlayed FROM Game;"));
        // Every row read before any game takes its part: a failed read leaves the columns as
        // they were. The date read is kept, since the record set moves on.
        struct Row {
            qint64 id;
            gamelist::ListedExtra extra;
            QByteArray lastPlayed;
        };
        std::vector<Row> rows;
        for (; !rs.eof(); rs.moveNext()) {
            const gamelist::ListedExtra extra = readExtra(rs, 1, types, list);
            rows.push_back({rs.integer(0), extra, extra.lastPlayed.toByteArray()});
        }
        for (Row& row : rows) {
            row.extra.lastPlayed = row.lastPlayed;
            list.setExtra(row.id, row.extra);
        }
        list.endExtras();
    } catch (const db::DbError& e) {
        general::showError(main_.prompts(), e);
    }
}

bool GameDetailsPage::Load_All_Games() {
    std::unique_ptr<gamelist::GameListModel> loaded = readGames();
    showGames(*loaded);
    return lvwGame->count() > 0;
}

std::unique_ptr<gamelist::GameListModel> GameDetailsPage::readGames() {
    db::Database& db = general::connection();
    // A store of its own: the list on screen changes only once every read has succeeded.
    auto loaded = std::make_unique<gamelist::GameListModel>();
    gamelist::GameListModel& list = *loaded;
    const qint64 expected =
        db.openRecordset(QStringLiteral("SELECT count(*) FROM Game;")).field(0).toInt64();
    list.beginCatalogue(expected);
    // The names by their codes; a game whose code has no row shows no name.
    auto names = [&](const char* sql) {
        QHash<qint64, int> keys;
        db::Recordset rs = db.openRecordset(QLatin1String(sql));
        for (; !rs.eof(); rs.moveNext())
            keys.insert(rs.integer(0), list.addName(rs.text(1)));
        return keys;
    };
    const QHash<qint64, int> publishers =
        names("SELECT PublisherCode, PublisherName FROM Publishers;");
    const QHash<qint64, int> authors = names("SELECT AuthorCode, AuthorName FROM Authors;");
    // The other columns only when one is shown or orders the list.
    const bool extras = lvwGame->wantsExtras();
    const QHash<qint64, int> types =
        extras ? names("SELECT TypeCode, Type FROM Types;") : QHash<qint64, int>();
    // The table read straight through, in the order of the IDs (walking the title index for
    // whole rows visits the table at random, and sorting the rows costs the engine more than
    // the rest of the load).
    db::Recordset rs = db.openRecordset(
        extras
            ? QStringLiteral("SELECT ID, Game, Year, Publisher, Author, TypeCode, Machine, "
                             "Favourite, coalesce(Rating, -1), LastPlayed FROM Game ORDER BY ID;")
            : QStringLiteral("SELECT ID, Game, Year, Publisher, Author FROM Game ORDER BY ID;"));
    // A null code names no row, not the row of code 0.
    auto name = [&rs](int column, const QHash<qint64, int>& keys) {
        const qint64 code = rs.integer(column);
        return code == 0 && rs.field(column).isNull() ? -1 : keys.value(code, -1);
    };
    for (; !rs.eof(); rs.moveNext())
        list.addGame(rs.integer(0), rs.utf8(1), rs.utf8(2), name(3, publishers), name(4, authors),
                     extras ? readExtra(rs, 5, types, list) : gamelist::ListedExtra());
    rs.close();
    // The title index gives the engine's order of the titles without touching the table.
    std::vector<qint64> byTitle;
    byTitle.reserve(size_t(expected));
    db::Recordset ids = db.openRecordset(QStringLiteral("SELECT ID FROM Game ORDER BY Game, ID;"));
    for (; !ids.eof(); ids.moveNext())
        byTitle.push_back(ids.integer(0));
    list.endCatalogue(byTitle, extras);
    return loaded;
}

void GameDetailsPage::showGames(gamelist::GameListModel& loaded) {
    // The new list is unfiltered: the box is emptied with it, quietly (typing refills the list).
    {
        const QSignalBlocker quiet(txtFilter);
        txtFilter->clear();
        filterText_.clear();
        txtFilter->setEnabled(true);
    }
    gamelist::GameListModel& list = lvwGame->games();
    list.setPathSource(gamePaths);
    list.takeCatalogue(loaded);
    // A freshly loaded list has its first game marked, the one start-up shows.
    if (list.count() > 0) lvwGame->selectItem(1);
}

std::optional<gamelist::ListedDetails> GameDetailsPage::listedDetails(qint64 id) {
    // The game is saved already: a failure here only leaves these columns as they were.
    try {
        db::Recordset rs = general::connection().openRecordset(
            QStringLiteral("SELECT Types.Type, Game.Machine, Game.Favourite, Game.Rating, "
                           "Game.LastPlayed FROM Game LEFT JOIN Types ON Types.TypeCode = "
                           "Game.TypeCode WHERE Game.ID=?;"),
            {id});
        if (rs.eof()) return std::nullopt;
        gamelist::ListedDetails details;
        details.type = rs.text(0);
        details.machine = rs.text(1);
        details.favourite = rs.integer(2) != 0;
        details.rating = rs.field(3).isNull() ? -1 : int(rs.integer(3));
        details.lastPlayed = rs.text(4);
        return details;
    } catch (const db::DbError& e) {
        qWarning("The game list could not read game %lld again: %s", id, qPrintable(e.description));
        return std::nullopt;
    }
}

void GameDetailsPage::wireGameList() {
    connect(&lvwGame->games(), &gamelist::GameListModel::extrasWanted, this,
            main_.guarded([this] { loadListedExtras(); }));
    // Ordering the list moves the shown game's item: the selection and the record counter go
    // with it.
    connect(&lvwGame->games(), &QAbstractItemModel::layoutChanged, this, [this] {
        const int item = iSelected_Item();
        if (item == 0) return;
        lvwGame->selectItem(item);
        lvwGame->scrollToItem(item);
        Show_Record_Counts();
    });
}

void GameDetailsPage::Add_Games_Listview(db::Recordset& recset, bool replacing) {
    const int game = recset.indexOf(QStringLiteral("Game"));
    const int publisher = recset.indexOf(QStringLiteral("PublisherName"));
    const int year = recset.indexOf(QStringLiteral("Year"));
    const int id = recset.indexOf(QStringLiteral("ID"));
    QList<gamelist::ListedGame> games;
    QStringList titles;
    for (; !recset.eof(); recset.moveNext()) {
        games.append({recset.field(id).toInt64(), recset.text(game), recset.text(publisher),
                      recset.text(year)});
        titles << games.back().title;
    }
    // The queries sort titles by the engine's letter-case rule, which knows A to Z only.
    db::putInNameOrder(games, titles);
    if (replacing) clearGameList();
    lvwGame->games().appendGames(games);
}

void GameDetailsPage::Show_Record_Counts() {
    const int count = lvwGame->count();
    if (count > 0) {
        txtCurrentRec->setText(QString::number(iSelected_Item()));
        txtTotalRec->setText(QString::number(count));
    } else {
        txtCurrentRec->setText(QStringLiteral("0"));
        txtTotalRec->setText(QStringLiteral("0"));
    }
}

void GameDetailsPage::Remove_Selected_Game() {
    lvwGame->games().removeItem(iSelected_Item());
}

bool GameDetailsPage::lvwGame_ItemClick(int item) {
    const qint64 id = lvwGame->id(item);
    if (id == 0) return false;
    if (!leaveShownGame()) {
        // The toolkit has marked the item clicked: mark the game still shown instead.
        lvwGame->selectItem(iSelected_Item());
        return false;
    }
    // The emulators page follows the selection to the game's default.
    main_.files().cboEmulator->setCurrentIndex(0);
    if (!showGame(id)) return false;
    main_.Set_Action_Buttons(QStringLiteral("11111"));
    main_.Set_Picture_Buttons(QStringLiteral("111"));
    return true;
}

void GameDetailsPage::clearGameList() {
    const QSignalBlocker quiet(txtFilter);
    txtFilter->clear();
    filterText_.clear();
    lvwGame->clear();
}

void GameDetailsPage::txtFilter_Change() {
    const QString filter = txtFilter->text();
    if (!leaveShownGame()) {
        // The user stays on the game: the box shows the words the list was filled by.
        const QSignalBlocker quiet(txtFilter);
        txtFilter->setText(filterText_);
        return;
    }
    filterText_ = filter;
    // Emptying the filter keeps the game on show when the whole list holds it.
    const qint64 shown = filter.trimmed().isEmpty() ? selectedId_ : 0;
    lvwGame->games().showMatching(filter);
    if (shown && lvwGame->findId(shown) > 0) {
        const int kept = iSelected_Item();
        lvwGame->selectItem(kept);
        lvwGame->scrollToItem(kept, QAbstractItemView::PositionAtCenter);
        Show_Record_Counts();
        Set_Title_Line(kept);
    } else if (lvwGame->count() > 0) {
        // As after a search with All Matches: the first game found is shown.
        lvwGame->scrollToItem(1);
        if (!showGame(lvwGame->id(1))) return;
    } else {
        Clear_Game_Fields();
        main_.Set_Action_Buttons(QStringLiteral("00111"));
        main_.setTitleLine(
            filter.trimmed().isEmpty() ? QString() : QStringLiteral("No games match the filter."));
        Show_Record_Counts();
        return;
    }
    main_.Set_Action_Buttons(QStringLiteral("11111"));
}

void GameDetailsPage::showFirstGame() {
    if (lvwGame->count() > 0) {
        showGame(lvwGame->id(1));
    } else {
        Clear_Game_Fields();
        lvwGame->selectItem(0);
        Show_Record_Counts();
    }
}

void GameDetailsPage::cmdRecord_Click(int index) {
    const QString total = txtTotalRec->text().trimmed();
    const QString current = txtCurrentRec->text().trimmed();
    if (total == QLatin1String("0")) return;
    int target = 0;
    switch (index) {
    case 0: // next
        if (total == current) return;
        target = iSelected_Item() + 1;
        break;
    case 1: // previous
        if (current.toInt() <= 1) return;
        target = iSelected_Item() - 1;
        break;
    case 2: // first
        target = 1;
        break;
    case 3: // last
        target = total.toInt();
        break;
    default:
        return;
    }
    // The counters may still show a game while no game is selected (after Add): never step
    // outside the list.
    const int count = lvwGame->count();
    if (count == 0) return;
    const qint64 id = lvwGame->id(std::clamp(target, 1, count));
    if (!leaveShownGame()) return;
    const int item = lvwGame->findId(id);
    lvwGame->scrollToItem(item);
    lvwGame->setFocus();
    if (showGame(id)) cmdRecord[index]->setFocus();
}

void GameDetailsPage::Clear_Lookup_Lists() {
    for (QComboBox* c : {cboPublisher, cboAuthor, cboType, cboLanguage})
        c->clear();
    reviews::ReviewsPage& r = main_.reviews();
    for (QComboBox* c : {r.cboCrashIssue, r.cboSUIssue, r.cboYSincIssue, r.cboYSpecIssue})
        c->clear();
}

namespace {
// A lookup table's names in name order.
QStringList readNames(const char* sql, const char* nameColumn) {
    db::Recordset rs = general::connection().openRecordset(QLatin1String(sql));
    QStringList names;
    for (; !rs.eof(); rs.moveNext())
        names << rs.field(QLatin1String(nameColumn)).toString();
    // The index gives the engine's A-to-Z letter-case order; names beyond it move here.
    QStringList sorted = names;
    db::putInNameOrder(sorted, names);
    return sorted;
}

const char* const kPublishers = "SELECT * FROM Publishers ORDER BY PublisherName;";
const char* const kAuthors = "SELECT * FROM Authors ORDER BY AuthorName;";
const char* const kTypes = "SELECT * FROM Types ORDER BY Type;";
const char* const kLanguages = "SELECT * FROM Languages ORDER BY Language;";

// Adds names to a lookup box, keeping what the box shows.
void addNames(QComboBox* combo, const QStringList& names) {
    // addItems would replace the edit text.
    const QString shown = combo->currentText();
    combo->addItems(names);
    combo->setEditText(shown);
}

// The issues of the four magazines, in the order of LoadedLists::issues.
struct IssueList {
    const char* sql;
    const char* column;
};
const IssueList kIssueLists[] = {
    {"SELECT * FROM CrashIssues;", "CrashIssue"},
    {"SELECT * FROM SinclairUserIssues ORDER BY SinclairUserIssueCode;", "SinclairUserIssue"},
    {"SELECT * FROM YourSinclairIssues;", "YourSinclairIssue"},
    {"SELECT * FROM YourSpectrumIssues;", "YourSpectrumIssue"},
};

std::array<QStringList, 4> readIssues() {
    std::array<QStringList, 4> issues;
    for (size_t i = 0; i < issues.size(); ++i) {
        db::Recordset rs = general::connection().openRecordset(QLatin1String(kIssueLists[i].sql));
        for (; !rs.eof(); rs.moveNext())
            issues[i] << rs.field(QLatin1String(kIssueLists[i].column)).toString();
    }
    return issues;
}

void addIssues(reviews::ReviewsPage& r, const std::array<QStringList, 4>& issues) {
    const std::array<QComboBox*, 4> boxes = {r.cboCrashIssue, r.cboSUIssue, r.cboYSincIssue,
                                             r.cboYSpecIssue};
    for (size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->addItems(issues[i]);
}
} // namespace

void GameDetailsPage::Load_All_Publishers() {
    ui::BusyCursor busy;
    addNames(cboPublisher, readNames(kPublishers, "PublisherName"));
}

void GameDetailsPage::Load_All_Authors() {
    ui::BusyCursor busy;
    addNames(cboAuthor, readNames(kAuthors, "AuthorName"));
}

void GameDetailsPage::Load_All_Types() {
    ui::BusyCursor busy;
    addNames(cboType, readNames(kTypes, "Type"));
}

void GameDetailsPage::Load_All_Languages() {
    ui::BusyCursor busy;
    addNames(cboLanguage, readNames(kLanguages, "Language"));
}

void GameDetailsPage::Load_Issue_Lists() {
    addIssues(main_.reviews(), readIssues());
    // Filling an empty list selects its first issue, which a save would store unseen: show
    // each magazine's default, as at start-up (none when the list is too short, so that
    // validation asks for one).
    Set_Default_Issues();
}

LoadedLists GameDetailsPage::readLists() {
    LoadedLists lists;
    // The small lists first: the long read of the games is wasted less often.
    lists.publishers = readNames(kPublishers, "PublisherName");
    lists.authors = readNames(kAuthors, "AuthorName");
    lists.types = readNames(kTypes, "Type");
    lists.languages = readNames(kLanguages, "Language");
    lists.issues = readIssues();
    lists.games = readGames();
    return lists;
}

void GameDetailsPage::showLists(LoadedLists& lists) {
    showGames(*lists.games);
    Clear_Lookup_Lists();
    addNames(cboPublisher, lists.publishers);
    addNames(cboAuthor, lists.authors);
    addNames(cboType, lists.types);
    addNames(cboLanguage, lists.languages);
    addIssues(main_.reviews(), lists.issues);
    Set_Default_Issues();
}

qint64 GameDetailsPage::issueCode(int magazine) {
    struct Lookup {
        const char* sql;
        const char* code;
        qint64 fallback;
        QComboBox* box;
    };
    reviews::ReviewsPage& r = main_.reviews();
    const Lookup lookups[] = {
        {"SELECT * FROM CrashIssues WHERE CrashIssue=?;", "CrashIssueCode", 100, r.cboCrashIssue},
        {"SELECT * FROM SinclairUserIssues WHERE SinclairUserIssue=?;", "SinclairUserIssueCode",
         135, r.cboSUIssue},
        {"SELECT * FROM YourSpectrumIssues WHERE YourSpectrumIssue=?;", "YourSpectrumIssueCode", 26,
         r.cboYSpecIssue},
        {"SELECT * FROM YourSinclairIssues WHERE YourSinclairIssue=?;", "YourSinclairIssueCode", 94,
         r.cboYSincIssue},
    };
    const Lookup& l = lookups[magazine - 1];
    db::Recordset rs =
        general::connection().openRecordset(QLatin1String(l.sql), {l.box->currentText()});
    return rs.eof() ? l.fallback : rs.field(QLatin1String(l.code)).toInt64();
}

qint64 GameDetailsPage::Get_Crash_Issue_Code() {
    return issueCode(1);
}
qint64 GameDetailsPage::Get_SU_Issue_Code() {
    return issueCode(2);
}
qint64 GameDetailsPage::Get_YSpec_Issue_Code() {
    return issueCode(3);
}
qint64 GameDetailsPage::Get_YSinc_Issue_Code() {
    return issueCode(4);
}

void GameDetailsPage::Set_Default_Issues() {
    reviews::ReviewsPage& r = main_.reviews();
    r.cboCrashIssue->setCurrentIndex(99);
    r.cboSUIssue->setCurrentIndex(134);
    r.cboYSpecIssue->setCurrentIndex(22);
    r.cboYSincIssue->setCurrentIndex(93);
}

} // namespace records
