#include "records/GameDetailsPage.h"

#include "app/frmMain.h"
#include "media/NotesPokesPage.h"
#include "records/ControlsPage.h"
#include "records/TextLimit.h"
#include "reviews/ReviewsPage.h"

#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace records {

namespace {
QComboBox* editableCombo(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMaxVisibleItems(20);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(20);
    // Known names are offered in a list below the box, never written into it: what the user
    // types is what a save looks up or adds.
    QCompleter* completer = c->completer();
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    return c;
}

QLineEdit* lineEdit(QWidget* parent, const char* name, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    return e;
}
} // namespace

GameDetailsPage::GameDetailsPage(app::frmMain& main) : main_(main) {
    setObjectName(QStringLiteral("pageGameDetails"));

    lvwGame = new GameListView(this);
    lvwGame->setObjectName(QStringLiteral("lvwGame"));
    lvwGame->setHeaderLabels(
        {QStringLiteral("Game"), QStringLiteral("Publisher"), QStringLiteral("Year")});
    lvwGame->setRootIsDecorated(false);
    lvwGame->setUniformRowHeights(true);
    lvwGame->setAlternatingRowColors(true);
    lvwGame->setAllColumnsShowFocus(true);
    lvwGame->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwGame->setSortingEnabled(false);
    lvwGame->setContextMenuPolicy(Qt::CustomContextMenu);
    lvwGame->header()->setStretchLastSection(false);
    lvwGame->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lvwGame->header()->resizeSection(1, 200);
    lvwGame->header()->resizeSection(2, 56);

    txtGame = lineEdit(this, "txtGame", 50);
    cboPublisher = editableCombo(this, "cboPublisher");
    cboAuthor = editableCombo(this, "cboAuthor");
    cboType = editableCombo(this, "cboType");
    txtYear = lineEdit(this, "txtYear", 4);
    txtPrice = lineEdit(this, "txtPrice", 7);
    cboLanguage = editableCombo(this, "cboLanguage");
    txtYear->setMaximumWidth(70);
    txtPrice->setMaximumWidth(90);
    cmdReload = new QPushButton(QStringLiteral("Reload"), this);
    cmdReload->setObjectName(QStringLiteral("cmdReload"));

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("Game:"), txtGame);
    form->addRow(QStringLiteral("Publisher:"), cboPublisher);
    form->addRow(QStringLiteral("Authors:"), cboAuthor);
    form->addRow(QStringLiteral("Type:"), cboType);
    auto* yearPrice = new QHBoxLayout;
    yearPrice->addWidget(txtYear);
    yearPrice->addSpacing(12);
    yearPrice->addWidget(new QLabel(QStringLiteral("Price:"), this));
    yearPrice->addWidget(txtPrice);
    yearPrice->addStretch(1);
    form->addRow(QStringLiteral("Year:"), yearPrice);
    form->addRow(QStringLiteral("Language:"), cboLanguage);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvwGame, 1);
    auto* details = new QHBoxLayout;
    details->addLayout(form, 1);
    auto* side = new QVBoxLayout;
    side->addStretch(1);
    side->addWidget(cmdReload);
    details->addLayout(side);
    layout->addLayout(details);

    connect(cmdReload, &QPushButton::clicked, this, &GameDetailsPage::cmdReload_Click);
    connect(lvwGame, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { lvwGame_ItemClick(item); });
    connect(lvwGame, &GameListView::itemChosenByKey, this, &GameDetailsPage::lvwGame_ItemClick);
}

void GameListView::keyPressEvent(QKeyEvent* event) {
    QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(event);
    if (currentItem() && currentItem() != before) emit itemChosenByKey(currentItem());
}

void GameDetailsPage::wireMainWindow() {
    for (int i = 0; i < int(main_.cmdRecord.size()); ++i)
        connect(main_.cmdRecord[i], &QPushButton::clicked, this, [this, i] { cmdRecord_Click(i); });
    // Search (index 4) belongs to the search window.
    for (int i = 0; i < 4; ++i)
        connect(main_.cmdAction[i], &QPushButton::clicked, this, [this, i] { cmdAction_Click(i); });

    limitLength(main_.controls().txtKeys, kLongTextLimit);
    limitLength(main_.notesPokes().txtNotes, kLongTextLimit);
    reviews::ReviewsPage& r = main_.reviews();
    for (QPlainTextEdit* box : {r.txtCrashScore, r.txtSUScore, r.txtYSpecScore, r.txtYSincScore})
        limitLength(box, kLongTextLimit);
}

void GameDetailsPage::cmdReload_Click() {
    main_.Load_All();
    if (main_.Has_Games()) {
        main_.iSelected_Item = 1;
        Put_Game();
        lvwGame->setFocus();
    } else {
        main_.iSelected_Item = 0;
    }
}

} // namespace records
