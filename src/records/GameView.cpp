// Showing the selected game on the first four tabs, and clearing the detail fields.
#include "records/GameDetailsPage.h"

#include "app/General.h"
#include "app/frmMain.h"
#include "db/Database.h"
#include "emulators/FilesPage.h"
#include "media/NotesPokesPage.h"
#include "media/PicturesPage.h"
#include "records/ControlsPage.h"
#include "reviews/ReviewsPage.h"
#include "ui/Prompts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

namespace records {

namespace {
const QString kNotKnown = QStringLiteral("Not Known");

// Issue lists only take names they hold; anything else shows "Not Known".
void showIssue(QComboBox* box, const db::Value& name) {
    int i = name.isNull() ? -1 : box->findText(name.toString(), Qt::MatchExactly);
    if (i < 0) i = box->findText(kNotKnown, Qt::MatchExactly);
    box->setCurrentIndex(i);
}
} // namespace

void GameDetailsPage::Put_Game() {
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
        {main_.selectedGameId()});
    if (rs.eof()) {
        main_.prompts().message(QStringLiteral("Game does not exist in database."),
                                QStringLiteral("Game not found"), ui::Buttons::Ok,
                                ui::Icon::Information);
        return;
    }
    auto text = [&](const char* column) { return rs.field(QLatin1String(column)).toString(); };

    txtGame->setText(text("Game"));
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
    rs.close();
    if (!gameId.isNull()) main_.notesPokes().Load_Pokes(gameId.toString());
    main_.controls().showJoysticks(joysticks);
    main_.pictures().Load_Pic_Titles();
}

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
}

} // namespace records
