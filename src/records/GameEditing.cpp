// Adding, saving, cancelling and deleting games: the action buttons Save, Delete, Add, Cancel.
#include "records/GameDetailsPage.h"

#include "db/Database.h"
#include "db/GameFiles.h"
#include "media/NotesPokesPage.h"
#include "records/ControlsPage.h"
#include "records/Lookups.h"
#include "records/RatingStars.h"
#include "reviews/ReviewsPage.h"
#include "shell/General.h"
#include "shell/MainWindow.h"
#include "ui/Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

namespace records {

namespace {
// Each overload trims surrounding white space. A field holding only spaces therefore counts as
// empty in Validate_Game and is stored as an empty text.
QString T(const QLineEdit* box) {
    return box->text().trimmed();
}
QString T(const QComboBox* box) {
    return box->currentText().trimmed();
}
QString T(const QPlainTextEdit* box) {
    return box->toPlainText().trimmed();
}
} // namespace

// The index is the action button's number: 0 Save, 1 Delete, 2 Add, 3 Cancel. Any other index does
// nothing.
void GameDetailsPage::cmdAction_Click(int index) {
    switch (index) {
    case 0:
        Save();
        break;
    case 1:
        deleteClicked();
        break;
    case 2: // Add: the fields now hold a new game
        // If the user refuses to leave the shown game, the fields and the buttons stay as they
        // are.
        if (!leaveShownGame()) return;
        main_.Set_Action_Buttons(QStringLiteral("10011"));
        main_.Set_Picture_Buttons(QStringLiteral("000"));
        Set_Default_Issues();
        Clear_Game_Fields();
        break;
    case 3: // Cancel: the edits go, and with the fields the selected game
        // Which button state Cancel sets depends only on whether the list holds any item.
        main_.Set_Action_Buttons(lvwGame->count() > 0 ? QStringLiteral("00111")
                                                      : QStringLiteral("11111"));
        Clear_Game_Fields();
        break;
    }
}

// The checks run in this order and stop at the first failure, so the user sees one box per
// attempt.
bool GameDetailsPage::Validate_Game() {
    auto refuse = [this](const char* text, const char* title) {
        main_.prompts().message(QLatin1String(text), QLatin1String(title), ui::Buttons::Ok,
                                ui::Icon::Critical);
        return false;
    };
    if (T(txtGame).isEmpty()) return refuse("A Game is required.", "Invalid Game name");
    if (T(cboPublisher).isEmpty())
        return refuse("A Publisher is required. If not known then select 'Not Known'",
                      "Invalid Publisher");
    if (T(cboAuthor).isEmpty())
        return refuse("An Author is required. If not known then select 'Not Known'",
                      "Invalid Author");
    if (T(cboType).isEmpty())
        return refuse("A Type is required. If not known then select 'Not Known'", "Invalid Type");
    if (T(cboLanguage).isEmpty())
        return refuse("A Language is required. If not known then select 'Not Known'",
                      "Invalid Language");
    reviews::ReviewsPage& r = main_.reviews();
    // Unlike the name fields, the issue boxes are tested on their untrimmed text.
    if (r.cboCrashIssue->currentText().isEmpty())
        return refuse("A Crash Issue must be selected. If Not Known/Not Reviewed then select "
                      "appropriate.",
                      "Invalid Crash Issue");
    if (r.cboSUIssue->currentText().isEmpty())
        return refuse("A Sinclair User Issue must be selected. If Not Known/Not Reviewed then "
                      "select appropriate.",
                      "Invalid Sinclair User Issue");
    if (r.cboYSincIssue->currentText().isEmpty())
        return refuse("A Your Sinclair Issue must be selected. If Not Known/Not Reviewed then "
                      "select appropriate.",
                      "Invalid Your Sinclair Issue");
    if (r.cboYSpecIssue->currentText().isEmpty())
        return refuse("A Your Spectrum Issue must be selected. If Not Known/Not Reviewed then "
                      "select appropriate.",
                      "Invalid Your Spectrum Issue");

    // "No Joystick Available" excludes every interface.
    const auto& joy = main_.controls().chkJoystick;
    // Boxes 0 to 5 are the interfaces and box 6 is "No Joystick Available". With boxes 0 and 6
    // both checked, other is true and the save is refused.
    const bool other = std::any_of(joy.begin(), joy.begin() + 6,
                                   [](const QCheckBox* c) { return c->isChecked(); });
    if (joy[6]->isChecked() && other) {
        main_.prompts().message(QStringLiteral("You have an invalid Joystick selection. 'None' "
                                               "was selected along with other joystick types."),
                                QStringLiteral("Invalid joystick Selection"), ui::Buttons::Ok,
                                ui::Icon::Information);
        main_.setCurrentTab(1);
        return false;
    }
    return true;
}

// A selected game (selectedId_ > 0) is updated. With none selected, the fields are inserted as a
// new game.
bool GameDetailsPage::Save() {
    if (!Validate_Game()) return false;
    main_.Set_Action_Buttons(QStringLiteral("00001"));
    auto notSaved = [this] {
        main_.prompts().message(QStringLiteral("Game Not Saved"), QStringLiteral("Not Saved"),
                                ui::Buttons::Ok, ui::Icon::Information);
        return false;
    };
    if (selectedId_ > 0) {
        if (!Save_Game(QStringLiteral("Edit"))) return notSaved();
        main_.Set_Action_Buttons(QStringLiteral("10101"));
        Update_Game_List(QStringLiteral("Edit"));
    } else {
        // Only a new game gets the "Game Saved" box and a fresh record count, since the list has
        // grown by one.
        if (!Save_Game(QStringLiteral("New"))) return notSaved();
        main_.prompts().message(QStringLiteral("Game Saved"), QStringLiteral("Saved"),
                                ui::Buttons::Ok, ui::Icon::Information);
        main_.Set_Action_Buttons(QStringLiteral("00101"));
        Update_Game_List(QStringLiteral("New"));
        Show_Record_Counts();
    }
    // This runs only after a successful write, so after a failure fieldsChanged still reports the
    // edits.
    markFieldsSaved();
    return true;
}

bool GameDetailsPage::Save_Game(const QString& mode) {
    // Any mode other than "New" means an update.
    const bool insert = mode == QLatin1String("New");
    // An update needs a game to update: the one whose fields these are.
    const qint64 id = selectedId_;
    if (!insert && id == 0) return false;

    db::Database& db = general::connection();
    try {
        struct Name {
            Lookup kind;
            QComboBox* box;
            qint64 code;
        };
        Name names[] = {{Lookup::Publisher, cboPublisher, 0},
                        {Lookup::Author, cboAuthor, 0},
                        {Lookup::Type, cboType, 0},
                        {Lookup::Language, cboLanguage, 0}};
        // Every name is looked up before anything is added. A code below 1 is treated as a name
        // the catalogue lacks.
        for (Name& n : names)
            n.code = lookupCode(db, n.kind, n.box->currentText());
        const qint64 crash = Get_Crash_Issue_Code();
        const qint64 sinclairUser = Get_SU_Issue_Code();
        const qint64 yourSinclair = Get_YSinc_Issue_Code();
        const qint64 yourSpectrum = Get_YSpec_Issue_Code();

        // Each unknown name is added and then looked up again for its code. If this second lookup
        // also gives a code below 1, that code is what gets stored.
        for (Name& n : names) {
            if (n.code >= 1) continue;
            const QString typed = n.box->currentText();
            addLookup(db, n.kind, typed);
            // Offer the new name from now on, spelt as it was stored.
            n.box->addItem(typed.trimmed());
            n.box->setEditText(typed);
            n.code = lookupCode(db, n.kind, typed);
        }

        // The values from the Controls, Notes and Reviews tabs are gathered here, so one save
        // writes every tab of the game.
        const QString joysticks = main_.controls().SaveJoysticks();
        reviews::ReviewsPage& r = main_.reviews();
        const QString keys = T(main_.controls().txtKeys);
        const QString notes = T(main_.notesPokes().txtNotes);
        const QVariant machine = machineToStore();
        const int favourite = chkFavourite->isChecked() ? 1 : 0;
        const int rating = starRating->value();

        // The columns Save writes, with their values, the same for a new game and a stored one.
        const QStringList columns{"Game",
                                  "Publisher",
                                  "Author",
                                  "Year",
                                  "Price",
                                  "CrashIssueCode",
                                  "SinclairUserIssueCode",
                                  "YourSinclairIssueCode",
                                  "YourSpectrumIssueCode",
                                  "Keys",
                                  "JoystickCode",
                                  "TypeCode",
                                  "Notes",
                                  "LanguageCode",
                                  "CrashReview",
                                  "SinclairUserReview",
                                  "YourSinclairReview",
                                  "YourSpectrumReview",
                                  "Machine",
                                  "Favourite",
                                  "Rating"};
        // The placeholders are positional, so this list must match columns entry for entry.
        QVariantList values{T(txtGame),
                            names[0].code,
                            names[1].code,
                            T(txtYear),
                            T(txtPrice),
                            crash,
                            sinclairUser,
                            yourSinclair,
                            yourSpectrum,
                            keys,
                            joysticks,
                            names[2].code,
                            notes,
                            names[3].code,
                            T(r.txtCrashScore),
                            T(r.txtSUScore),
                            T(r.txtYSincScore),
                            T(r.txtYSpecScore),
                            machine,
                            favourite,
                            rating};
        // With 21 columns, "?," repeated 21 times gives 21 placeholders, each followed by a comma.
        // The '' literal then fills MultifacePokes, so 22 columns receive 21 bound values and one
        // literal.
        if (insert) {
            // A new game starts without Multiface pokes.
            db.execute(QStringLiteral("INSERT INTO Game (%1,MultifacePokes) VALUES (%2'');")
                           .arg(columns.join(QLatin1Char(',')),
                                QStringLiteral("?,").repeated(columns.size())),
                       values);
            // Read at once: another program writing to the catalogue may add rows of its own
            // before the list item is made.
            insertedId_ = db.lastInsertId();
        } else {
            // The join produces "Game=?,Publisher=?,...,Rating", and the template adds the last
            // "=?". The id appended here binds to the 22nd placeholder, WHERE ID=?.
            values << id;
            // Lookup names added above are not undone if this write throws.
            db.execute(QStringLiteral("UPDATE Game SET %1=? WHERE ID=?;")
                           .arg(columns.join(QStringLiteral("=?,"))),
                       values);
        }
        return true;
    } catch (const db::DbError& e) {
        // Any DbError ends here, whether it comes from a lookup, an added name or the row write.
        // The box shows the error's number and description, and the false return makes Save add
        // its own "Game Not Saved" box.
        main_.prompts().message(
            QStringLiteral("Error Adding Game. %1 %2").arg(e.number).arg(e.description), QString(),
            ui::Buttons::Ok, ui::Icon::None);
        return false;
    }
}

// Only the list item changes; no list row is inserted or removed. listedDetails may return none,
// and that is passed on as it is.
void GameDetailsPage::Update_Game_List(const QString& mode) {
    if (mode == QLatin1String("Edit")) {
        if (selectedId_ == 0) return;
        lvwGame->games().updateGame({selectedId_, T(txtGame), T(cboPublisher), T(txtYear)},
                                    T(cboAuthor), listedDetails(selectedId_));
        return;
    }
    // The highest ID of the table may be another writer's row: take the one our INSERT made.
    // With a filter set, the new game is listed whether it matches or not, until the filter
    // changes.
    lvwGame->games().appendNewGame({insertedId_, T(txtGame), T(cboPublisher), T(txtYear)},
                                   T(cboAuthor), listedDetails(insertedId_));
    // The fields now hold the game just saved, last in the list.
    selectedId_ = insertedId_;
    // From here on, Save on these fields takes the Edit path for the new game.
    selectedItem_ = lvwGame->count();
}

// The buttons are set before the tab check, so on the Administer tab the method returns with this
// state and asks nothing.
void GameDetailsPage::deleteClicked() {
    main_.Set_Action_Buttons(QStringLiteral("01011"));
    if (main_.currentTabCaption() == QLatin1String("Administer")) return;
    ui::Prompts& prompts = main_.prompts();
    if (prompts.message(QStringLiteral("Delete Selected Record"), QStringLiteral("Delete Record"),
                        ui::Buttons::YesNo, ui::Icon::None) != ui::Answer::Yes) {
        // Answering No restores the button state without touching the game or the fields.
        main_.Set_Action_Buttons(QStringLiteral("00101"));
        return;
    }
    // After a failed delete the fields still show the game, and the buttons keep the state set on
    // entry.
    if (!Delete_Game()) {
        prompts.message(QStringLiteral("Record Not Deleted."),
                        QStringLiteral("Delete Unsuccessful"), ui::Buttons::Ok,
                        ui::Icon::Information);
        return;
    }
    prompts.message(QStringLiteral("Record Deleted."), QStringLiteral("Deleted"), ui::Buttons::Ok,
                    ui::Icon::Information);
    // The list item is removed only once the database delete has succeeded.
    Remove_Selected_Game();
    // The deleted game's place now holds its neighbour: no game is selected until the user
    // picks one, so nothing meant for the deleted game lands on another.
    Clear_Game_Fields();
    main_.Set_Action_Buttons(QStringLiteral("00101"));
    lvwGame->selectItem(0);
    Show_Record_Counts();
}

// With no game selected it returns false without a query, and deleteClicked then shows "Record Not
// Deleted".
bool GameDetailsPage::Delete_Game() {
    if (selectedId_ == 0) return false;
    try {
        // The game's pokes and pictures stay where they are; its list of files goes with it,
        // so that no file of the collection stays joined to a game that has gone.
        db::Database& db = general::connection();
        // Both deletions run inside one transaction call, and a DbError from either one reaches
        // the catch below.
        db.transaction([&] {
            db.execute(QStringLiteral("DELETE FROM Game WHERE ID=?;"), {selectedId_});
            db::removeGameFiles(db, selectedId_);
        });
        return true;
    } catch (const db::DbError& e) {
        // The error box comes first. deleteClicked then adds its "Record Not Deleted" box, so a
        // database failure shows two boxes.
        main_.prompts().message(e.description, QStringLiteral("Delete Error"), ui::Buttons::Ok,
                                ui::Icon::Critical);
        return false;
    }
}

} // namespace records
