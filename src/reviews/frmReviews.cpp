/*
 * Builds a reviews dialog holding a two-column list of games and publishers, a hint label and a
 * check box. The opener sets Magazine, IssueNumber and IssueString and then calls Form_Load.
 * Form_Load titles the window and has Load_Reviews fill the list from one query. A double-click
 * runs lvwReviews_DblClick through main_.guarded. That handler looks the stored game ID up in the
 * main window's game list, asks the main window to leave the game it shows, and shows the chosen
 * one. It then closes this dialog and, unless the check box is ticked, switches the main window to
 * its first tab.
 */
#include "reviews/frmReviews.h"

#include "db/Database.h"
#include "gamelist/GameListView.h"
#include "shell/Enums.h"
#include "shell/General.h"
#include "shell/MainWindow.h"
#include "ui/Centre.h"
#include "ui/Prompts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace reviews {

frmReviews::frmReviews(shell::MainWindow& main) : QDialog(&main.widget()), main_(main) {
    ui::centreWhenFirstShown(*this);
    setObjectName(QStringLiteral("frmReviews"));
    setWindowTitle(QStringLiteral("Reviews (Double-Click a game to load details.)"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    lvwReviews = new QTreeWidget(this);
    lvwReviews->setObjectName(QStringLiteral("lvwReviews"));
    lvwReviews->setRootIsDecorated(false);
    lvwReviews->setUniformRowHeights(true);
    lvwReviews->setAllColumnsShowFocus(true);
    lvwReviews->setHeaderLabels({QStringLiteral("Game"), QStringLiteral("Publisher")});
    lvwReviews->header()->resizeSection(0, 330);
    connect(lvwReviews, &QTreeWidget::itemDoubleClicked, this,
            main_.guarded([this] { lvwReviews_DblClick(); }));

    lblInfo = new QLabel(QStringLiteral("Double-click game to load details."), this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));

    chkRemain = new QCheckBox(QStringLiteral("Keep Focus on Reviews"), this);
    chkRemain->setObjectName(QStringLiteral("chkRemain"));
    chkRemain->setToolTip(QStringLiteral("If selected when selected a game focus will remain on "
                                         "the Reviews tab, else it will default to the main."));

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(4, 8, 8, 6);
    box->addWidget(lvwReviews, 1);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(4, 0, 0, 0);
    row->addWidget(lblInfo);
    row->addStretch(1);
    row->addWidget(chkRemain);
    box->addLayout(row);
    setFixedSize(569, 312);
}

void frmReviews::Form_Load() {
    setWindowTitle(IssueString);
    Load_Reviews();
}

void frmReviews::Load_Reviews() {
    try {
        // The column name from Enums::Magazine_Code_Column(Magazine) is placed into the text with
        // arg, while IssueNumber is bound as the one ? parameter; the RIGHT JOIN keeps games whose
        // publisher code matches no publisher.
        db::Recordset rs = general::connection().openRecordset(
            QStringLiteral("SELECT Game.Game, Game.ID, Publishers.PublisherName FROM Publishers "
                           "RIGHT JOIN Game ON Publishers.PublisherCode = Game.Publisher "
                           "WHERE %1=?;")
                .arg(Enums::Magazine_Code_Column(Magazine)),
            {IssueNumber});
        for (; !rs.eof(); rs.moveNext()) {
            auto* item = new QTreeWidgetItem(lvwReviews);
            item->setText(0, rs.field(QStringLiteral("Game")).toString());
            // The game ID is kept as 64-bit data under UserRole in the first column, where
            // lvwReviews_DblClick reads it back.
            item->setData(0, Qt::UserRole, rs.field(QStringLiteral("ID")).toInt64());
            item->setText(1, rs.field(QStringLiteral("PublisherName")).toString());
        }
    } catch (const db::DbError& e) {
        // A database error is shown in a message box; rows added before it stay in the list.
        main_.prompts().message(e.description, QString(), ui::Buttons::Ok, ui::Icon::None);
    }
    // Makes the first row current when the list has rows and none is current yet.
    if (lvwReviews->topLevelItemCount() > 0 && !lvwReviews->currentItem())
        lvwReviews->setCurrentItem(lvwReviews->topLevelItem(0));
}

void frmReviews::lvwReviews_DblClick() {
    if (lvwReviews->topLevelItemCount() == 0) return;
    const bool remain = chkRemain->isChecked();
    QTreeWidgetItem* chosen = lvwReviews->currentItem();
    if (!chosen) return;
    const qint64 id = chosen->data(0, Qt::UserRole).toLongLong();
    // Only a game the main list holds is shown there.
    gamelist::GameListView* games = main_.lvwGame();
    // A zero from findId is taken to mean the main list does not hold the game, and nothing
    // happens.
    if (games->findId(id) == 0) return;
    // When the main window declines to leave its shown game, this dialog stays open with nothing
    // changed.
    if (!main_.leaveShownGame()) return;
    try {
        // Selects and shows the game, sets the title line and keeps the record
        // counters in step with the new selection.
        main_.showGame(id);
    } catch (const db::DbError& e) {
        main_.prompts().message(e.description, QString(), ui::Buttons::Ok, ui::Icon::None);
    }
    // Runs even when showGame threw, after its error was shown.
    accept();
    if (!remain) main_.setCurrentTab(0);
    // Scrolls the main list to the item the main window now reports as selected, after any tab
    // switch.
    games->scrollToItem(main_.iSelected_Item());
}

} // namespace reviews
