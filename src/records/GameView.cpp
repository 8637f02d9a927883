// The selected game: showing it on the first four tabs, clearing the detail fields, and
// leaving a game whose fields hold changes not saved.
#include "records/GameDetailsPage.h"

#include "db/Database.h"
#include "emulators/FilesPage.h"
#include "media/NotesPokesPage.h"
#include "media/PicturesPage.h"
#include "records/ControlsPage.h"
#include "reviews/ReviewsPage.h"
#include "shell/General.h"
#include "shell/MainWindow.h"
#include "ui/Prompts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

namespace records {

namespace {
// The fallback item that showIssue looks for by exact text; a box without it gets index -1, which
// leaves no item selected.
const QString kNotKnown = QStringLiteral("Not Known");

// Issue lists only take names they hold; anything else shows "Not Known".
void showIssue(QComboBox* box, const db::Value& name) {
    // A null name (the game has no issue code, or the LEFT JOIN found no row) skips the lookup and
    // goes straight to the fallback.
    int i = name.isNull() ? -1 : box->findText(name.toString(), Qt::MatchExactly);
    if (i < 0) i = box->findText(kNotKnown, Qt::MatchExactly);
    box->setCurrentIndex(i);
}
} // namespace

// Returns the 1-based item number of the shown game, or 0 when no game is shown or the list no
// longer holds it. selectedItem_ is a cache that this const method refreshes.
int GameDetailsPage::iSelected_Item() const {
    if (selectedId_ == 0) return 0;
    // The list changes under the cached position (a filter, a search, a delete): check it.
    if (lvwGame->id(selectedItem_) != selectedId_) selectedItem_ = lvwGame->findId(selectedId_);
    return selectedItem_;
}

// Put_Game fills every field. On a missing row or an exception, dropShownGame empties the fields
// so that nothing can be saved into the wrong game. On success the list, title and counters follow
// the game.
bool GameDetailsPage::showGame(qint64 id) {
    try {
        if (!Put_Game(id)) {
            dropShownGame();
            return false;
        }
    } catch (...) {
        // The fields belong to no game now: nothing may be saved into the game asked for.
        dropShownGame();
        throw;
    }
    // This can be 0 when the current filter hides the game. selectItem(0) then leaves nothing
    // marked, and Set_Title_Line names the game from its fields.
    const int item = iSelected_Item();
    lvwGame->selectItem(item);
    Set_Title_Line(item);
    Show_Record_Counts();
    // This must come last, after Put_Game has also set the joysticks. The values just loaded
    // become the baseline that fieldsChanged compares against, so a freshly shown game counts as
    // unchanged.
    markFieldsSaved();
    return true;
}

// Clear_Game_Fields also resets selectedId_ and the baseline, so a later leaveShownGame finds no
// changes and asks nothing.
void GameDetailsPage::dropShownGame() {
    Clear_Game_Fields();
    lvwGame->selectItem(0);
    main_.setTitleLine(QString());
    Show_Record_Counts();
    main_.Set_Action_Buttons(QStringLiteral("00"));
    main_.Set_Picture_Buttons(QStringLiteral("000"));
}

// An item from 1 to count names the listed game. Any other number, such as 0 for a game just
// added, builds the name from the title and publisher boxes.
void GameDetailsPage::Set_Title_Line(int item) {
    // A game the list does not hold (yet) is named as its fields show it.
    const gamelist::ListedGame game =
        item >= 1 && item <= lvwGame->count()
            ? lvwGame->game(item)
            : gamelist::ListedGame{0, txtGame->text().trimmed(),
                                   cboPublisher->currentText().trimmed(), QString()};
    main_.setTitleLine(QStringLiteral("Selected Game: ") + game.title + QStringLiteral(" by ") +
                       game.publisher);
}

// The LEFT JOINs keep a game whose publisher, author, type, language or issue row is missing.
// Those names come back null and show as empty text. Returns false after telling the user when no
// row has this ID.
bool GameDetailsPage::Put_Game(qint64 id) {
    db::Recordset rs = general::connection().openRecordset(
        QStringLiteral(
            "SELECT Game.*, YourSinclairIssues.YourSinclairIssue, "
            "SinclairUserIssues.SinclairUserIssue, CrashIssues.CrashIssue, "
            "YourSpectrumIssues.YourSpectrumIssue, Publishers.PublisherName, Authors.AuthorName, "
            "Languages.Language, Types.Type "
            "FROM Game "
            "LEFT JOIN Authors ON Authors.AuthorCode=Game.Author "
            "LEFT JOIN Languages ON Languages.LanguageCode=Game.LanguageCode "
            "LEFT JOIN Publishers ON Publishers.PublisherCode=Game.Publisher "
            "LEFT JOIN Types ON Types.TypeCode=Game.TypeCode "
            "LEFT JOIN CrashIssues ON Game.CrashIssueCode=CrashIssues.CrashIssueCode "
            "LEFT JOIN SinclairUserIssues "
            "ON Game.SinclairUserIssueCode=SinclairUserIssues.SinclairUserIssueCode "
            "LEFT JOIN YourSinclairIssues "
            "ON Game.YourSinclairIssueCode=YourSinclairIssues.YourSinclairIssueCode "
            "LEFT JOIN YourSpectrumIssues "
            "ON Game.YourSpectrumIssueCode=YourSpectrumIssues.YourSpectrumIssueCode "
            "WHERE Game.ID=?;"),
        {id});
    // selectedId_ is left untouched here; showGame's dropShownGame clears it.
    if (rs.eof()) {
        main_.prompts().message(QStringLiteral("Game does not exist in database."),
                                QStringLiteral("Game not found"), ui::Buttons::Ok,
                                ui::Icon::Information);
        return false;
    }
    // The row is read: from here on the fields are this game's.
    selectedId_ = id;
    auto text = [&](const char* column) { return rs.field(QLatin1String(column)).toString(); };

    txtGame->setText(text("Game"));
    // setEditText shows the stored name even when the lookup list does not hold it.
    cboPublisher->setEditText(text("PublisherName"));
    cboAuthor->setEditText(text("AuthorName"));
    cboType->setEditText(text("Type"));
    txtYear->setText(text("Year"));
    txtPrice->setText(text("Price"));
    cboLanguage->setEditText(text("Language"));
    main_.controls().txtKeys->setPlainText(text("Keys"));
    main_.notesPokes().txtNotes->setPlainText(text("Notes"));

    reviews::ReviewsPage& r = main_.reviews();
    showIssue(r.cboCrashIssue, rs.field(QStringLiteral("CrashIssue")));
    showIssue(r.cboSUIssue, rs.field(QStringLiteral("SinclairUserIssue")));
    showIssue(r.cboYSpecIssue, rs.field(QStringLiteral("YourSpectrumIssue")));
    showIssue(r.cboYSincIssue, rs.field(QStringLiteral("YourSinclairIssue")));
    r.txtCrashScore->setPlainText(text("CrashReview"));
    r.txtSUScore->setPlainText(text("SinclairUserReview"));
    r.txtYSincScore->setPlainText(text("YourSinclairReview"));
    r.txtYSpecScore->setPlainText(text("YourSpectrumReview"));

    emulators::FilesPage& f = main_.files();
    f.txtSNA->setText(text("SNAPath"));
    f.txtZ80->setText(text("Z80Path"));
    f.txtTAP->setText(text("TAPPath"));
    f.txtTZX->setText(text("TZXPath"));

    db::Value gameId = rs.field(QStringLiteral("ID"));
    // The row is at hand: the joystick boxes need not read it again.
    const QString joysticks = text("JoystickCode");
    // The ID and joystick text are copied out above because the record set is closed here, before
    // the pokes, joysticks and picture titles are loaded.
    rs.close();
    if (!gameId.isNull()) main_.notesPokes().Load_Pokes(gameId.toString());
    main_.controls().showJoysticks(joysticks);
    main_.pictures().Load_Pic_Titles();
    return true;
}

// The emptied fields become the saved baseline with no game selected, so moving on from a cleared
// page prompts nothing.
void GameDetailsPage::Clear_Game_Fields() {
    txtGame->clear();
    cboPublisher->setEditText(QString());
    cboAuthor->setEditText(QString());
    txtYear->clear();
    cboType->setEditText(QString());
    txtPrice->clear();
    cboLanguage->setEditText(QString());
    main_.controls().txtKeys->clear();
    reviews::ReviewsPage& r = main_.reviews();
    r.txtCrashScore->clear();
    r.txtSUScore->clear();
    r.txtYSpecScore->clear();
    r.txtYSincScore->clear();
    main_.notesPokes().lvwPokes->clear();
    main_.notesPokes().txtNotes->clear();
    selectedId_ = 0;
    markFieldsSaved();
}

// The order and count of these 18 values are a contract with setFieldValues, which writes them
// back by index (8 joysticks, 10 to 13 issues, 14 to 17 scores). Adding a field means changing
// both functions and the size check.
QStringList GameDetailsPage::fieldValues() const {
    const reviews::ReviewsPage& r = main_.reviews();
    return {txtGame->text(),
            cboPublisher->currentText(),
            cboAuthor->currentText(),
            cboType->currentText(),
            txtYear->text(),
            txtPrice->text(),
            cboLanguage->currentText(),
            main_.controls().txtKeys->toPlainText(),
            main_.controls().SaveJoysticks(),
            main_.notesPokes().txtNotes->toPlainText(),
            r.cboCrashIssue->currentText(),
            r.cboSUIssue->currentText(),
            r.cboYSpecIssue->currentText(),
            r.cboYSincIssue->currentText(),
            r.txtCrashScore->toPlainText(),
            r.txtSUScore->toPlainText(),
            r.txtYSpecScore->toPlainText(),
            r.txtYSincScore->toPlainText()};
}

void GameDetailsPage::setFieldValues(const QStringList& v) {
    // A list of any other length changes no field.
    if (v.size() != 18) return;
    txtGame->setText(v[0]);
    cboPublisher->setEditText(v[1]);
    cboAuthor->setEditText(v[2]);
    cboType->setEditText(v[3]);
    txtYear->setText(v[4]);
    txtPrice->setText(v[5]);
    cboLanguage->setEditText(v[6]);
    main_.controls().txtKeys->setPlainText(v[7]);
    main_.controls().showJoysticks(v[8]);
    main_.notesPokes().txtNotes->setPlainText(v[9]);
    reviews::ReviewsPage& r = main_.reviews();
    QComboBox* issues[] = {r.cboCrashIssue, r.cboSUIssue, r.cboYSpecIssue, r.cboYSincIssue};
    // An issue text the box does not hold gives index -1, so that box shows no issue.
    for (int i = 0; i < 4; ++i)
        issues[i]->setCurrentIndex(issues[i]->findText(v[10 + i], Qt::MatchExactly));
    r.txtCrashScore->setPlainText(v[14]);
    r.txtSUScore->setPlainText(v[15]);
    r.txtYSpecScore->setPlainText(v[16]);
    r.txtYSincScore->setPlainText(v[17]);
}

void GameDetailsPage::markFieldsSaved() {
    shownFields_ = fieldValues();
}

// Compares the values pair by pair after trimming, so "Elite " against "Elite" is no change. A
// length difference counts as a change, as when shownFields_ was never filled.
bool GameDetailsPage::fieldsChanged() const {
    const QStringList now = fieldValues();
    // Save stores the texts trimmed: blanks around them change nothing.
    for (qsizetype i = 0; i < now.size() && i < shownFields_.size(); ++i)
        if (now[i].trimmed() != shownFields_[i].trimmed()) return true;
    return now.size() != shownFields_.size();
}

// Returns true when the caller may move to another game or filter. On false the callers put back
// the selection or the filter text themselves.
bool GameDetailsPage::leaveShownGame() {
    if (!fieldsChanged()) return true;
    QString title = txtGame->text().trimmed();
    // If the user blanked the title of a shown game, for example "Elite", the box is empty and the
    // prompt names the baseline title "Elite".
    if (title.isEmpty()) title = shownFields_.value(0).trimmed();
    // A new game without a title has nothing to save yet.
    if (title.isEmpty()) return true;
    switch (main_.prompts().message(QStringLiteral("Save the changes to %1?").arg(title), QString(),
                                    ui::Buttons::SaveDiscardCancel, ui::Icon::Question)) {
    case ui::Answer::Save:
        // Save's result decides: a failed save keeps the user on this game.
        return Save();
    case ui::Answer::Discard:
        // The fields show the game as it was shown, saved or cleared.
        setFieldValues(shownFields_);
        return true;
    // Cancel, or any other answer, keeps the game and its edits on show.
    default:
        return false;
    }
}

} // namespace records
