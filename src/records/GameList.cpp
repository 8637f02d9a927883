// Filling the game list, the lookup lists and the issue lists; stepping through the list.
#include "records/GameDetailsPage.h"

#include "admin/AdministerPage.h"
#include "app/General.h"
#include "app/frmMain.h"
#include "db/Database.h"
#include "db/Fold.h"
#include "emulators/FilesPage.h"
#include "reviews/ReviewsPage.h"
#include "ui/BusyCursor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

namespace records {

bool GameDetailsPage::Load_All_Games() {
    // Every game, with its publisher when that row exists. Reading the table straight through
    // and sorting is cheaper than walking the title index, which visits the rows at random;
    // equal titles stay in the order they were added.
    db::Recordset rs = general::connection().openRecordset(QStringLiteral(
        "SELECT Publishers.PublisherName,Game.Game,Game.Year,Game.ID FROM Game NOT INDEXED "
        "LEFT JOIN Publishers ON Publishers.PublisherCode = Game.Publisher ORDER BY Game, "
        "Game.ID;"));
    if (rs.eof()) return false;
    Add_Games_Listview(rs);
    // A freshly loaded list has its first game marked, the one start-up shows.
    lvwGame->setCurrentItem(lvwGame->topLevelItem(0));
    return true;
}

void GameDetailsPage::Add_Games_Listview(db::Recordset& recset) {
    // Items are built first and handed to the list in one go: far cheaper for big lists.
    QList<QTreeWidgetItem*> items;
    const int game = recset.indexOf(QStringLiteral("Game"));
    const int publisher = recset.indexOf(QStringLiteral("PublisherName"));
    const int year = recset.indexOf(QStringLiteral("Year"));
    const int id = recset.indexOf(QStringLiteral("ID"));
    QStringList titles;
    while (!recset.eof()) {
        titles << recset.text(game);
        auto* item = new QTreeWidgetItem(
            QStringList{titles.back(), recset.text(publisher), recset.text(year)});
        item->setData(0, Qt::UserRole, recset.field(id).toInt64());
        items.append(item);
        recset.moveNext();
    }
    // The queries sort titles by the engine's letter-case rule, which knows A to Z only.
    db::putInNameOrder(items, titles);
    lvwGame->addTopLevelItems(items);
}

void GameDetailsPage::Show_Record_Counts() {
    int count = lvwGame->topLevelItemCount();
    if (count > 0) {
        main_.txtCurrentRec->setText(QString::number(main_.iSelected_Item));
        main_.txtTotalRec->setText(QString::number(count));
    } else {
        main_.txtCurrentRec->setText(QStringLiteral("0"));
        main_.txtTotalRec->setText(QStringLiteral("0"));
    }
}

void GameDetailsPage::Select_Game() {
    QTreeWidgetItem* item = main_.selectedItem();
    if (!item) return;
    lvwGame->scrollToItem(item);
    lvwGame->setCurrentItem(item);
    lvwGame->setFocus();
    Put_Game();
    main_.Set_Title_Line(item);
    Show_Record_Counts();
}

void GameDetailsPage::Remove_Selected_Game() {
    if (QTreeWidgetItem* item = main_.selectedItem()) delete item;
}

void GameDetailsPage::lvwGame_ItemClick(QTreeWidgetItem* item) {
    if (!item) return;
    main_.iSelected_Item = lvwGame->indexOfTopLevelItem(item) + 1;
    // The emulators page follows this index to the game's default.
    main_.files().cboEmulator->setCurrentIndex(0);
    if (main_.iSelected_Item > 0) {
        main_.Set_Title_Line(item);
        Put_Game();
    }
    Show_Record_Counts();
    main_.Set_Action_Buttons(QStringLiteral("11111"));
    main_.Set_Picture_Buttons(QStringLiteral("111"));
}

void GameDetailsPage::cmdRecord_Click(int index) {
    const QString total = main_.txtTotalRec->text().trimmed();
    const QString current = main_.txtCurrentRec->text().trimmed();
    if (total == QLatin1String("0")) return;
    int target = 0;
    switch (index) {
    case 0: // next
        if (total == current) return;
        target = main_.iSelected_Item + 1;
        break;
    case 1: // previous
        if (current.toInt() <= 1) return;
        target = main_.iSelected_Item - 1;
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
    const int count = lvwGame->topLevelItemCount();
    if (count == 0) return;
    main_.iSelected_Item = std::clamp(target, 1, count);
    Select_Game();
    main_.cmdRecord[index]->setFocus();
}

void GameDetailsPage::Clear_Lookup_Lists() {
    for (QComboBox* c : {cboPublisher, cboAuthor, cboType, cboLanguage})
        c->clear();
    reviews::ReviewsPage& r = main_.reviews();
    for (QComboBox* c : {r.cboCrashIssue, r.cboSUIssue, r.cboYSincIssue, r.cboYSpecIssue})
        c->clear();
}

void GameDetailsPage::loadNames(const QString& sql, const QString& nameColumn,
                                const QString& codeColumn, QComboBox* combo) {
    ui::BusyCursor busy;
    db::Recordset rs = general::connection().openRecordset(sql);
    if (main_.currentTabCaption() == QLatin1String("Game Details")) {
        QStringList names;
        for (; !rs.eof(); rs.moveNext())
            names << rs.field(nameColumn).toString();
        // The index gives the engine's A-to-Z letter-case order; names beyond it move here.
        QStringList sorted = names;
        db::putInNameOrder(sorted, names);
        // addItems would replace the edit text; keep what the box shows.
        QString shown = combo->currentText();
        combo->addItems(sorted);
        combo->setEditText(shown);
        return;
    }
    QList<QTreeWidgetItem*> items;
    QStringList names;
    for (; !rs.eof(); rs.moveNext()) {
        names << rs.field(nameColumn).toString();
        auto* item = new QTreeWidgetItem;
        item->setText(0, names.back());
        item->setData(0, Qt::UserRole, rs.field(codeColumn).toInt64());
        items.append(item);
    }
    db::putInNameOrder(items, names);
    main_.administer().lvwSelect->addTopLevelItems(items);
}

void GameDetailsPage::Load_All_Publishers() {
    loadNames(QStringLiteral("SELECT * FROM Publishers ORDER BY PublisherName;"),
              QStringLiteral("PublisherName"), QStringLiteral("PublisherCode"), cboPublisher);
}

void GameDetailsPage::Load_All_Authors() {
    loadNames(QStringLiteral("SELECT * FROM Authors ORDER BY AuthorName;"),
              QStringLiteral("AuthorName"), QStringLiteral("AuthorCode"), cboAuthor);
}

void GameDetailsPage::Load_All_Types() {
    loadNames(QStringLiteral("SELECT * FROM Types ORDER BY Type;"), QStringLiteral("Type"),
              QStringLiteral("TypeCode"), cboType);
}

void GameDetailsPage::Load_All_Languages() {
    loadNames(QStringLiteral("SELECT * FROM Languages ORDER BY Language;"),
              QStringLiteral("Language"), QStringLiteral("LanguageCode"), cboLanguage);
}

void GameDetailsPage::Load_Issue_Lists() {
    reviews::ReviewsPage& r = main_.reviews();
    struct List {
        const char* sql;
        const char* column;
        QComboBox* box;
    };
    const List lists[] = {
        {"SELECT * FROM CrashIssues;", "CrashIssue", r.cboCrashIssue},
        {"SELECT * FROM SinclairUserIssues ORDER BY SinclairUserIssueCode;", "SinclairUserIssue",
         r.cboSUIssue},
        {"SELECT * FROM YourSinclairIssues;", "YourSinclairIssue", r.cboYSincIssue},
        {"SELECT * FROM YourSpectrumIssues;", "YourSpectrumIssue", r.cboYSpecIssue},
    };
    for (const List& l : lists) {
        db::Recordset rs = general::connection().openRecordset(QLatin1String(l.sql));
        QStringList names;
        for (; !rs.eof(); rs.moveNext())
            names << rs.field(QLatin1String(l.column)).toString();
        l.box->addItems(names);
    }
    // Filling an empty list selects its first issue, which a save would store unseen: show
    // each magazine's default, as at start-up (none when the list is too short, so that
    // validation asks for one).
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
