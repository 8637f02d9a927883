#include "records/GameDetailsPage.h"

#include "gamelist/EmptyCatalogue.h"
#include "media/NotesPokesPage.h"
#include "records/ControlsPage.h"
#include "records/TextLimit.h"
#include "reviews/ReviewsPage.h"
#include "shell/MainWindow.h"
#include "ui/ArrowIcon.h"

#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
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

QPushButton* recordButton(QWidget* parent, int index, ui::Arrow arrow, const QString& tip) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QStringLiteral("cmdRecord(%1)").arg(index));
    b->setIcon(ui::arrowIcon(arrow));
    b->setToolTip(tip);
    b->setFixedSize(28, 24);
    return b;
}
} // namespace

GameDetailsPage::GameDetailsPage(shell::MainWindow& main) : main_(main) {
    setObjectName(QStringLiteral("pageGameDetails"));

    txtFilter = new FilterBox(this);
    txtFilter->setObjectName(QStringLiteral("txtFilter"));
    txtFilter->setPlaceholderText(QStringLiteral("Title, publisher or author"));
    txtFilter->setClearButtonEnabled(true);
    // Plenty for words of a title, a publisher and an author; a longer text (a pasted page)
    // is cut here, so that every keystroke filters within a frame.
    txtFilter->setMaxLength(200);
    lvwGame = new gamelist::GameListView(this);
    lvwGame->setObjectName(QStringLiteral("lvwGame"));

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
    form->addRow(QStringLiteral("Machine:"), buildMarksRow());

    auto* layout = new QVBoxLayout(this);
    auto* filter = new QHBoxLayout;
    auto* lblFilter = new QLabel(QStringLiteral("Filter:"), this);
    lblFilter->setObjectName(QStringLiteral("lblFilter"));
    lblFilter->setBuddy(txtFilter);
    filter->addWidget(lblFilter);
    filter->addWidget(txtFilter, 1);
    layout->addLayout(filter);
    // With no game in the catalogue the list's place says where to start.
    fraEmpty = new gamelist::EmptyCatalogue(this);
    stkList = new QStackedWidget(this);
    stkList->setObjectName(QStringLiteral("stkList"));
    stkList->addWidget(lvwGame);
    stkList->addWidget(fraEmpty);
    layout->addWidget(stkList, 1);
    auto* details = new QHBoxLayout;
    details->addLayout(form, 1);
    auto* side = new QVBoxLayout;
    side->addStretch(1);
    side->addWidget(cmdReload);
    details->addLayout(side);
    layout->addLayout(details);

    buildRecordRow();
    wireGameList();
    gamelist::GameListModel* model = &lvwGame->games();
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, signal, this, &GameDetailsPage::showListOrPanel);
    connect(model, &QAbstractItemModel::modelReset, this, &GameDetailsPage::showListOrPanel);
    connect(model, &QAbstractItemModel::layoutChanged, this, &GameDetailsPage::showListOrPanel);
    connect(txtFilter, &QLineEdit::textChanged, this, &GameDetailsPage::showListOrPanel);
    showListOrPanel();

    connect(cmdReload, &QPushButton::clicked, this, main_.guarded([this] { cmdReload_Click(); }));
    connect(lvwGame, &gamelist::GameListView::itemClicked, this,
            main_.guarded([this](int item) { lvwGame_ItemClick(item); }));
    connect(lvwGame, &gamelist::GameListView::itemChosenByKey, this,
            main_.guarded([this](int item) { lvwGame_ItemClick(item); }));
    connect(txtFilter, &QLineEdit::textChanged, this,
            main_.guarded([this] { txtFilter_Change(); }));
    for (int i = 0; i < int(cmdRecord.size()); ++i)
        connect(cmdRecord[i], &QPushButton::clicked, this,
                main_.guarded([this, i] { cmdRecord_Click(i); }));

    limitLength(main_.controls().txtKeys, kLongTextLimit);
    limitLength(main_.notesPokes().txtNotes, kLongTextLimit);
    reviews::ReviewsPage& r = main_.reviews();
    for (QPlainTextEdit* box : {r.txtCrashScore, r.txtSUScore, r.txtYSpecScore, r.txtYSincScore})
        limitLength(box, kLongTextLimit);
    // An empty page: no game, nothing changed.
    markFieldsSaved();
}

void GameDetailsPage::buildRecordRow() {
    cmdRecord[2] = recordButton(this, 2, ui::Arrow::First, QStringLiteral("First"));
    cmdRecord[1] = recordButton(this, 1, ui::Arrow::Previous, QStringLiteral("Previous"));
    cmdRecord[0] = recordButton(this, 0, ui::Arrow::Next, QStringLiteral("Next"));
    cmdRecord[3] = recordButton(this, 3, ui::Arrow::Last, QStringLiteral("Last"));
    auto counterBox = [this](const char* name) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QLatin1String(name));
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight);
        box->setFixedWidth(60);
        box->setFocusPolicy(Qt::NoFocus);
        return box;
    };
    txtCurrentRec = counterBox("txtCurrentRec");
    txtTotalRec = counterBox("txtTotalRec");
}

void GameDetailsPage::showListOrPanel() {
    // An empty list under an empty filter is an empty catalogue; under a filter it is a list
    // of no matches, and stays a list. Until a catalogue has been read (or while a search
    // lists nothing) the list may be empty while the catalogue holds games.
    const gamelist::GameListModel& games = lvwGame->games();
    const bool empty = lvwGame->count() == 0 && txtFilter->text().isEmpty() &&
                       games.catalogueRead() && !games.catalogueHasGames();
    stkList->setCurrentWidget(empty ? static_cast<QWidget*>(fraEmpty) : lvwGame);
}

void FilterBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        !text().isEmpty()) {
        clear();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void GameDetailsPage::focusFilter() {
    main_.setCurrentTab(0);
    txtFilter->setFocus(Qt::ShortcutFocusReason);
    txtFilter->selectAll();
}

void GameDetailsPage::cmdReload_Click() {
    if (!leaveShownGame()) return;
    // Load_All shows the first game with the title line naming it; the filter it empties
    // would otherwise leave its own words there.
    main_.Load_All();
    if (lvwGame->count() > 0) lvwGame->setFocus();
}

} // namespace records
