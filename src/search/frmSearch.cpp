/*
 * Builds the Search dialog and turns its controls into the three option fields the search code
 * reads: oList, oSearch and oType, each written by the toggle handler of its radio buttons.
 * Show_Search makes a new dialog every time and runs it modally through the main window's prompts.
 * Choosing First Match goes through Set_Match_Mode, which disables the options a list walk cannot
 * serve and resets the checks to the first ones. The Search button trims the text, refuses an
 * empty one and passes the chosen criterion to Run_Search; Cancel, Escape and the close button
 * trim the box and reject.
 */
#include "search/frmSearch.h"

#include "shell/MainWindow.h"
#include "ui/Centre.h"
#include "ui/Prompts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace search {

void Show_Search(shell::MainWindow& main) {
    // A stack object, destroyed when runModal returns, so no choice survives into the next
    // opening.
    frmSearch dialog(main);
    main.prompts().runModal(dialog);
}

frmSearch::frmSearch(shell::MainWindow& main) : QDialog(&main.widget()), main_(main) {
    ui::centreWhenFirstShown(*this);
    buildWindow();
    // The window's defaults: All Matches, criterion "Game", every matching game.
    oSearch = 0;
    // buildWindow's setChecked calls have already written these same values through the toggle
    // handlers; the assignments restate them.
    oType = 1;
    oList = 0;
}

void frmSearch::buildWindow() {
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(QStringLiteral("Search"));
    // A small fixed tool window: no minimise or maximise, no task bar entry.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto named = [](QWidget* w, const QString& name) {
        w->setObjectName(name);
        return w;
    };

    Label1 = new QLabel(QStringLiteral("* can be used to search globally."), this);
    named(Label1, QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);

    auto* fraList = new QGroupBox(QStringLiteral("List"), this);
    named(fraList, QStringLiteral("fraList"));
    // The caption's index is the value stored in oList, which Build_Search_SQL reads as its list
    // case 0 to 3.
    static const char* const listCaptions[] = {"All that match Selected Search",
                                               "Games with ROMS defined.", "Games with Images.",
                                               "Games with Reviews."};
    auto* listLayout = new QVBoxLayout(fraList);
    for (int i = 0; i < int(optList.size()); ++i) {
        optList[i] = new QRadioButton(QLatin1String(listCaptions[i]), fraList);
        named(optList[i], QStringLiteral("optList(%1)").arg(i));
        listLayout->addWidget(optList[i]);
        // toggled fires for the button turned off as well as the one turned on; only the latter
        // writes, so oList always names the checked button.
        connect(optList[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) oList = i;
        });
    }

    auto* fraSearch = new QGroupBox(QStringLiteral("Search"), this);
    named(fraSearch, QStringLiteral("fraSearch"));
    // oSearch indexes kCriteria in SearchRun.cpp, so this order must stay the same as that table's
    // order.
    static const char* const searchCaptions[] = {"Game", "Publisher", "Author",  "Type",
                                                 "Year", "Price",     "Language"};
    auto* searchLayout = new QGridLayout(fraSearch);
    for (int i = 0; i < int(optSearch.size()); ++i) {
        optSearch[i] = new QRadioButton(QLatin1String(searchCaptions[i]), fraSearch);
        named(optSearch[i], QStringLiteral("optSearch(%1)").arg(i));
        // Game..Type down the left column, Year..Language down the right.
        searchLayout->addWidget(optSearch[i], i < 4 ? i : i - 4, i < 4 ? 0 : 1);
        connect(optSearch[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) oSearch = i;
        });
    }

    auto* fraResults = new QGroupBox(QStringLiteral("Matching Results"), this);
    named(fraResults, QStringLiteral("fraResults"));
    optType[0] = new QRadioButton(QStringLiteral("First Match"), fraResults);
    optType[0]->setToolTip(QStringLiteral("Searches for the first matching game in Game Details."));
    optType[1] = new QRadioButton(QStringLiteral("All Matches"), fraResults);
    optType[1]->setToolTip(QStringLiteral("Searches for all matching games in the database."));
    auto* resultsLayout = new QHBoxLayout(fraResults);
    for (int i = 0; i < int(optType.size()); ++i) {
        named(optType[i], QStringLiteral("optType(%1)").arg(i));
        resultsLayout->addWidget(optType[i]);
        // Both buttons share one handler, and it reads optType[0] rather than i, so switching from
        // one to the other gives a single call, for example "Single" when First Match is checked.
        connect(optType[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                Set_Match_Mode(optType[0]->isChecked() ? QStringLiteral("Single")
                                                       : QStringLiteral("All"));
        });
    }
    resultsLayout->addStretch(1);

    lblSearchFor = new QLabel(QStringLiteral("Criteria:"), this);
    named(lblSearchFor, QStringLiteral("lblSearchFor"));
    txtSearch = new QLineEdit(this);
    named(txtSearch, QStringLiteral("txtSearch"));
    lblSearchFor->setBuddy(txtSearch);

    lblSearchInfo = new QLabel(QStringLiteral("(* is a valid operand)"), this);
    named(lblSearchInfo, QStringLiteral("lblSearchInfo"));
    static const char* const buttonCaptions[] = {"Search", "Cancel"};
    for (int i = 0; i < int(cmdSearch.size()); ++i) {
        cmdSearch[i] = new QPushButton(QLatin1String(buttonCaptions[i]), this);
        named(cmdSearch[i], QStringLiteral("cmdSearch(%1)").arg(i));
        connect(cmdSearch[i], &QPushButton::clicked, this,
                main_.guarded([this, i] { cmdSearch_Click(i); }));
    }
    // Enter in the criteria box runs the search.
    cmdSearch[0]->setDefault(true);

    // The initially chosen options (set before anything listens to a mode change matters).
    optList[0]->setChecked(true);
    optSearch[0]->setChecked(true);
    // This check fires the handler above, so Set_Match_Mode("All") runs once here and every list
    // and criterion option starts enabled.
    optType[1]->setChecked(true);

    auto* criteria = new QHBoxLayout;
    criteria->addWidget(lblSearchFor);
    criteria->addWidget(txtSearch, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblSearchInfo);
    bottom->addStretch(1);
    bottom->addWidget(cmdSearch[0]);
    bottom->addWidget(cmdSearch[1]);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(fraList);
    layout->addWidget(fraSearch);
    layout->addWidget(fraResults);
    layout->addLayout(criteria);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    txtSearch->setFocus();
}

// Example: "Single" sets oType to 0 and disables list options 1 to 3 and the criteria Author,
// Type, Price and Language. That leaves Game, Publisher and Year, whose listColumn values are 0, 1
// and 2. "All" enables them again but keeps the current checks.
void frmSearch::Set_Match_Mode(const QString& word) {
    const bool single = word == QLatin1String("Single");
    oType = single ? 0 : 1;
    for (int i = 1; i < int(optList.size()); ++i)
        optList[i]->setEnabled(!single);
    // First Match compares only the list's own columns: game, publisher and year.
    for (int i : {2, 3, 5, 6})
        optSearch[i]->setEnabled(!single);
    // Resetting to the first options means a disabled button can never remain the checked one.
    if (single) {
        optList[0]->setChecked(true);
        optSearch[0]->setChecked(true);
    }
}

QString frmSearch::trimmedSearchText() {
    const QString text = txtSearch->text().trimmed();
    // The box is rewritten only when trimming changed something. Either way, the caller gets the
    // trimmed text.
    if (text != txtSearch->text()) txtSearch->setText(text);
    return text;
}

// Trims the box just as the Cancel button does, so every way of leaving behaves the same.
void frmSearch::reject() {
    trimmedSearchText();
    QDialog::reject();
}

// Index 0 is Search and 1 is Cancel. The box is trimmed first in both cases.
void frmSearch::cmdSearch_Click(int index) {
    const QString text = trimmedSearchText();
    if (index == 1) {
        QDialog::reject();
        return;
    }
    // Text made only of blanks counts as empty here, because it was already trimmed.
    if (text.isEmpty()) {
        main_.prompts().message(QStringLiteral("Please enter Search text."),
                                QStringLiteral("No Game Name"), ui::Buttons::Ok,
                                ui::Icon::Information);
        txtSearch->setFocus();
        return;
    }
    // Run_Search ignores a criterion outside the table's range.
    Run_Search(oSearch);
}

} // namespace search
