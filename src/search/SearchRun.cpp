// Running a search: the All Matches query, the First Match walk of the main list, and what
// the main window shows afterwards.
#include "db/Database.h"
#include "db/JetLike.h"
#include "gamelist/GameListView.h"
#include "records/GameDetailsPage.h"
#include "search/frmSearch.h"
#include "shell/General.h"
#include "shell/MainWindow.h"
#include "ui/Prompts.h"

#include <QLineEdit>

namespace search {

namespace {

struct Criterion {
    const char* word;
    const char* column; // matched in the All Matches query
    int listColumn;     // compared by First Match; -1 when First Match does not offer it
};

// In the order of the optSearch options. Column names are the program's own, never input.
constexpr Criterion kCriteria[] = {
    {"Game", "Game.Game", 0},
    {"Publisher", "Publishers.PublisherName", 1},
    {"Author", "Authors.AuthorName", -1},
    {"Type", "Types.Type", -1},
    {"Year", "Game.Year", 2},
    {"Price", "Game.Price", -1},
    {"Language", "Languages.Language", -1},
};

const Criterion* criterionNamed(const QString& word) {
    for (const Criterion& c : kCriteria)
        if (word == QLatin1String(c.word)) return &c;
    return nullptr;
}

// Every game joined with its publisher, author, language and type and its four issues where
// they exist: outer joins, so a game with a missing lookup row is still found. Only the
// columns the game list shows are read, which lets the engine skip the joins a criterion
// does not need; with the whole rows a big catalogue took several times as long.
const QString kBase =
    QStringLiteral("SELECT Game.Game, Publishers.PublisherName, Game.Year, Game.ID "
                   "FROM Game "
                   "LEFT JOIN Authors ON Authors.AuthorCode = Game.Author "
                   "LEFT JOIN Languages ON Languages.LanguageCode = Game.LanguageCode "
                   "LEFT JOIN Publishers ON Publishers.PublisherCode = Game.Publisher "
                   "LEFT JOIN Types ON Types.TypeCode = Game.TypeCode "
                   "LEFT JOIN CrashIssues ON Game.CrashIssueCode = CrashIssues.CrashIssueCode "
                   "LEFT JOIN SinclairUserIssues "
                   "ON Game.SinclairUserIssueCode = SinclairUserIssues.SinclairUserIssueCode "
                   "LEFT JOIN YourSinclairIssues "
                   "ON Game.YourSinclairIssueCode = YourSinclairIssues.YourSinclairIssueCode "
                   "LEFT JOIN YourSpectrumIssues "
                   "ON Game.YourSpectrumIssueCode = YourSpectrumIssues.YourSpectrumIssueCode");

} // namespace

QString frmSearch::searchPattern() const {
    return txtSearch->text().trimmed() + QLatin1Char('*');
}

// The sort is written "+Game.Game" (same column, same letter-case rule) so the engine reads
// the table in storage order and sorts the result, instead of walking the title index and
// fetching every row out of order: on a big catalogue that halves the time of a search.
QString frmSearch::Build_Search_SQL(const QString& word) const {
    const Criterion* c = criterionNamed(word);
    if (!c) return {};
    const QString column = QLatin1String(c->column);
    const QString match = QStringLiteral(" WHERE (") + column + QStringLiteral(" LIKE ?)");
    switch (oList) {
    case 1:
        return kBase + match +
               QStringLiteral(" AND (Game.SNAPath<>'' OR Game.Z80Path<>'' OR Game.TAPPath<>'' "
                              "OR Game.TZXPath<>'') ORDER BY +Game.Game;");
    case 2:
        // The import writes PicID 0 for games that have no pictures at all; only a game's
        // own ID in PicID means it has pictures.
        return kBase + match +
               QStringLiteral(" AND (Game.PicID IS NOT NULL AND Game.PicID<>0) "
                              "ORDER BY +Game.Game;");
    case 3:
        return kBase + match +
               QStringLiteral(" AND (Game.CrashReview<>'' OR Game.SinclairUserReview<>'' "
                              "OR Game.YourSinclairReview<>'' OR Game.YourSpectrumReview<>'') "
                              "ORDER BY +Game.Game;");
    default:
        // Games of the same name come in the order of the searched value.
        if (c == &kCriteria[0]) return kBase + match + QStringLiteral(" ORDER BY +Game.Game;");
        return kBase + match + QStringLiteral(" ORDER BY +Game.Game, ") + column + QLatin1Char(';');
    }
}

bool frmSearch::Find_Matches(int criterion, const QString& mode) {
    return mode == QLatin1String("All") ? findAll(criterion) : findFirst(criterion);
}

bool frmSearch::findAll(int criterion) {
    db::Recordset rs = general::connection().openRecordset(
        Build_Search_SQL(QLatin1String(kCriteria[criterion].word)), {searchPattern()});
    // Nothing found: the main list keeps what it shows.
    if (rs.eof()) return false;
    // The matches replace the list and the shown game, unless the user stays on an edited one.
    stayed_ = !main_.leaveShownGame();
    if (stayed_) return true;
    main_.gameDetails().Add_Games_Listview(rs, true);
    foundItem_ = 1;
    return true;
}

bool frmSearch::findFirst(int criterion) {
    const int column = kCriteria[criterion].listColumn;
    if (column < 0) return false;
    // A plain prefix test: wildcard characters mean themselves here.
    const QString text = txtSearch->text();
    gamelist::GameListView* list = main_.lvwGame();
    for (int item = 1; item <= list->count(); ++item) {
        if (list->text(item, column).left(text.size()).compare(text, Qt::CaseInsensitive) != 0)
            continue;
        stayed_ = !main_.leaveShownGame();
        foundItem_ = item;
        return true;
    }
    return false;
}

void frmSearch::Run_Search(int criterion) {
    if (criterion < 0 || criterion >= int(std::size(kCriteria))) return;
    const QString word = QLatin1String(kCriteria[criterion].word);
    const QString failedTitle = QStringLiteral("Search failed (%1)").arg(word);
    const bool all = oType == 1;
    bool found = false;
    stayed_ = false;
    foundItem_ = 0;
    try {
        found = Find_Matches(criterion, all ? QStringLiteral("All") : QStringLiteral("Single"));
    } catch (const db::DbError& e) {
        // The usual cause is a "[" without its "]": say so, since the engine's own words
        // do not point at the text the user typed.
        const bool badPattern = all && !db::jetLike(searchPattern(), QString()).has_value();
        const QString sentence =
            badPattern ? QStringLiteral("The search text is not a valid pattern: every \"[\" "
                                        "needs a closing \"]\" (write [[] to find a \"[\" "
                                        "itself). ")
                       : QStringLiteral("The search could not be run. ");
        main_.prompts().message(sentence + e.description, failedTitle, ui::Buttons::Ok,
                                ui::Icon::Critical);
        txtSearch->setFocus();
        return;
    }
    if (!found) {
        main_.prompts().message(QStringLiteral("Could not find matching %1(s).").arg(word),
                                failedTitle, ui::Buttons::Ok, ui::Icon::Information);
        main_.Set_Action_Buttons(QStringLiteral("00111"));
        txtSearch->setFocus();
        return;
    }

    if (stayed_) {
        // The user stays on the edited game: nothing changes, the window stays open.
        txtSearch->setFocus();
        return;
    }

    gamelist::GameListView* list = main_.lvwGame();
    list->scrollToItem(foundItem_);
    // The game found becomes the selected game: its fields, title line and record counter.
    if (main_.showGame(list->id(foundItem_))) main_.Set_Action_Buttons(QStringLiteral("11111"));
    QDialog::accept();
    list->setFocus();
}

} // namespace search
