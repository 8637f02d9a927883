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
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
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

    txtFilter = new FilterBox(this);
    txtFilter->setObjectName(QStringLiteral("txtFilter"));
    txtFilter->setPlaceholderText(QStringLiteral("Title, publisher or author"));
    txtFilter->setClearButtonEnabled(true);
    lvwGame = new GameListView(this);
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

    auto* layout = new QVBoxLayout(this);
    auto* filter = new QHBoxLayout;
    auto* lblFilter = new QLabel(QStringLiteral("Filter:"), this);
    lblFilter->setObjectName(QStringLiteral("lblFilter"));
    lblFilter->setBuddy(txtFilter);
    filter->addWidget(lblFilter);
    filter->addWidget(txtFilter, 1);
    layout->addLayout(filter);
    layout->addWidget(lvwGame, 1);
    auto* details = new QHBoxLayout;
    details->addLayout(form, 1);
    auto* side = new QVBoxLayout;
    side->addStretch(1);
    side->addWidget(cmdReload);
    details->addLayout(side);
    layout->addLayout(details);

    connect(cmdReload, &QPushButton::clicked, this, &GameDetailsPage::cmdReload_Click);
    connect(lvwGame, &GameListView::itemClicked, this, &GameDetailsPage::lvwGame_ItemClick);
    connect(lvwGame, &GameListView::itemChosenByKey, this, &GameDetailsPage::lvwGame_ItemClick);
    connect(txtFilter, &QLineEdit::textChanged, this, &GameDetailsPage::txtFilter_Change);
    wireGameList();
    // Ctrl+F from anywhere in the main window.
    auto* find = new QShortcut(QKeySequence::Find, &main_);
    connect(find, &QShortcut::activated, this, [this] {
        main_.setCurrentTab(0);
        txtFilter->setFocus(Qt::ShortcutFocusReason);
        txtFilter->selectAll();
    });
}

void FilterBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        !text().isEmpty()) {
        clear();
        return;
    }
    QLineEdit::keyPressEvent(event);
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
