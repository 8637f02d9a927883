// The Cover and Reviews buttons of the Reviews tab.
#include "reviews/ReviewsPage.h"

#include "db/Database.h"
#include "reviews/Magazines.h"
#include "reviews/frmImage.h"
#include "reviews/frmReviews.h"
#include "shell/Enums.h"
#include "shell/General.h"
#include "shell/MainWindow.h"
#include "spectrum/ImageTypes.h"
#include "ui/Prompts.h"

#include <QComboBox>

namespace reviews {

namespace {

// Message texts per magazine. The first two are the body and title shown when Cover is pressed
// with no issue set. The third asks whether to search again for a missing cover file. The last is
// the title used when Reviews is pressed with no issue set.
struct MagazineTexts {
    const char* unsetText;
    const char* unsetTitle;
    const char* missingFile;
    const char* invalidTitle;
};

// By magazine number - 1.
const MagazineTexts kTexts[4] = {
    {"No Crash Issue has yet been set for this game. Set an issue first.", "No Crash Issue Set",
     "Crash Issue Cover file could not be found. Do you wish to search for it again?",
     "Invalid Crash Issue"},
    {"No Sinclair User Issue has yet been set for this game. Set an issue first.",
     "No Sinclair User Issue Set",
     "Sinclair User Cover file could not be found. Do you wish to search for it again?",
     "Invalid Sinclair User Issue"},
    {"No Your Spectrum Issue has yet been set for this game. Set an issue first.",
     "No Your SpectrumIssue Set",
     "Your Spectrum Cover file could not be found. Do you wish to search for it again?",
     "Invalid Your Spectrum Issue"},
    {"No Your Sinclair Issue has yet been set for this game. Set an issue first.",
     "No Your Sinclair Issue Set",
     "Your Sinclair Cover file could not be found. Do you wish to search for it again?",
     "Invalid Your Sinclair Issue"},
};

// The only viewer that opens modally is Crash's, and a window already open without
// blocking cannot be turned into a modal one.
const QString kAlreadyShown = QStringLiteral("Form already displayed; can't show modally");

} // namespace

frmImage* ReviewsPage::viewer() const {
    return viewer_;
}

// Cover buttons 0..3 become magazines 1..4, and Reviews buttons 4..7 become magazines 1..4 too.
// For example, index 6 gives reviewsClick(3), Your Spectrum. Any other index does nothing.
void ReviewsPage::cmdCover_Click(int index) {
    try {
        if (index >= 0 && index <= 3)
            coverClick(index + 1);
        else if (index >= 4 && index <= 7)
            reviewsClick(index - 3);
    } catch (const db::DbError& e) {
        main_.prompts().message(e.description, QString(), ui::Buttons::Ok, ui::Icon::None);
    }
}

void ReviewsPage::coverClick(int n) {
    ui::Prompts& prompts = main_.prompts();
    // kTexts is indexed by n - 1, so n must be 1..4, which cmdCover_Click ensures.
    const MagazineTexts& texts = kTexts[n - 1];
    const QString issue = issueBox(n)->currentText();
    // The two "no issue" entries stop here, before any database access.
    if (isUnsetIssue(issue)) {
        prompts.message(QLatin1String(texts.unsetText), QLatin1String(texts.unsetTitle),
                        ui::Buttons::Ok, ui::Icon::Information);
        return;
    }
    // An open viewer takes the number of the last Cover pressed, even if no cover ends up shown.
    if (viewer_) viewer_->IssueType = n;

    const QString table = Enums::Magazine_Issue_Table(n);
    const QString path = Get_Cover_File(table, issue, Enums::Magazine_Issue_Column(n));
    // An empty path means either no cover is stored or Get_Cover_File failed and already reported
    // it. In both cases the code goes straight to the file picker. A stored path whose file is
    // gone asks first, and No leaves things as they are.
    if (!path.isEmpty()) {
        if (general::File_Exists(path)) {
            showCover(n, magazineLabel(n) + issue, path);
            return;
        }
        if (prompts.message(QLatin1String(texts.missingFile), QStringLiteral("Invalid File"),
                            ui::Buttons::YesNo, ui::Icon::Exclamation) != ui::Answer::Yes)
            return;
    }

    const QString file = prompts.openFile(spectrum::imageFileFilter(),
                                          general::Get_Default_Image_Path(prompts), QString());
    // Cancelling the picker stores nothing.
    if (file.isEmpty()) return;
    QString error;
    // On success nothing more happens here: the new cover is shown on the next Cover click.
    if (Set_Cover_File(table, n, file, issue, &error)) return;
    prompts.message(QStringLiteral("There was an error whilst attempting to save the Magazine "
                                   "Cover details. ") +
                        QStringLiteral("Nothing was saved. ") + error,
                    QStringLiteral("Save Magazine Cover File Error"), ui::Buttons::Ok,
                    ui::Icon::Critical);
}

void ReviewsPage::showCover(int n, const QString& caption, const QString& path) {
    ui::Prompts& prompts = main_.prompts();
    // viewer_ is a QPointer, so it is null again once the last viewer has been destroyed.
    if (viewer_) {
        // One viewer at a time: it keeps the cover it loaded and just comes forward.
        viewer_->IssueType = n;
        viewer_->sCaption = caption;
        viewer_->Source = path;
        // Crash still updates the open viewer's fields, but only reports kAlreadyShown instead of
        // bringing the viewer forward.
        if (n == 1) {
            prompts.message(kAlreadyShown, QString(), ui::Buttons::Ok, ui::Icon::None);
            return;
        }
        viewer_->raise();
        viewer_->activateWindow();
        return;
    }
    if (n == 1) {
        // Crash's viewer lives on the stack and runs modally. viewer_ points at it while it runs
        // and clears when it is destroyed at return. A failed load skips the modal run.
        frmImage window(prompts, &main_.widget());
        window.IssueType = n;
        window.sCaption = caption;
        window.Source = path;
        viewer_ = &window;
        if (window.Form_Load()) prompts.runModal(window);
        return;
    }
    auto* window = new frmImage(prompts, &main_.widget());
    // With WA_DeleteOnClose, closing the window frees it, which also empties viewer_.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->IssueType = n;
    window->sCaption = caption;
    window->Source = path;
    // A failed load deletes the window at once, and viewer_ stays null. It is set only after a
    // successful load.
    if (!window->Form_Load()) {
        delete window;
        return;
    }
    viewer_ = window;
    window->show();
    window->raise();
    window->activateWindow();
}

void ReviewsPage::reviewsClick(int n) {
    const QString issue = issueBox(n)->currentText();
    if (isUnsetIssue(issue)) {
        main_.prompts().message(QStringLiteral("Select a valid issue first"),
                                QLatin1String(kTexts[n - 1].invalidTitle), ui::Buttons::Ok,
                                ui::Icon::Exclamation);
        return;
    }
    // The issue text selects the row, and that row's code column identifies the issue for
    // frmReviews.
    const QString codeColumn = Enums::Magazine_Code_Column(n);
    db::Recordset rs = general::connection().openRecordset(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3=?;")
            .arg(codeColumn, Enums::Magazine_Issue_Table(n), Enums::Magazine_Issue_Column(n)),
        {issue});
    // When no row matches the issue, nothing is shown.
    if (rs.eof()) return;
    const qint64 code = rs.field(codeColumn).toInt64();
    // The recordset is closed before the modal dialog runs, rather than held open across it.
    rs.close();

    frmReviews window(main_);
    window.IssueNumber = code;
    window.Magazine = n;
    window.IssueString = magazineLabel(n) + issue;
    // Form_Load's result is not checked; the dialog always runs.
    window.Form_Load();
    main_.prompts().runModal(window);
}

QString ReviewsPage::Get_Cover_File(const QString& table, const QString& issue,
                                    const QString& column) {
    try {
        db::Recordset rs = general::connection().openRecordset(
            QStringLiteral("SELECT * FROM %1 WHERE %2=?;").arg(table, column), {issue});
        // No row reads as the engine's "no current record" and is reported as such.
        return rs.field(QStringLiteral("CoverFile")).toString();
    } catch (const db::DbError& e) {
        // After the message, the empty return sends coverClick to the file picker as if no cover
        // were stored.
        main_.prompts().message(QStringLiteral("There was an error whilst trying to retrieve the "
                                               "Cover path from the database. ") +
                                    e.description,
                                QStringLiteral("Cover Path Error"), ui::Buttons::Ok,
                                ui::Icon::Critical);
        return QString();
    }
}

bool ReviewsPage::Set_Cover_File(const QString& table, int magazine, const QString& path,
                                 const QString& issue, QString* error) {
    try {
        // Sets CoverFile on every row whose issue column equals the text. The table name is
        // bracketed here.
        general::connection().execute(QStringLiteral("UPDATE [%1] SET [CoverFile]=? WHERE %2=?;")
                                          .arg(table, Enums::Magazine_Issue_Column(magazine)),
                                      {path, issue});
        return true;
    } catch (const db::DbError& e) {
        // The description is written only when a destination was given.
        if (error) *error = e.description;
        return false;
    }
}

} // namespace reviews
