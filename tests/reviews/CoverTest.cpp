/*
 * Tests the magazine cover buttons of the main window: the first press with no cover stores the
 * picked file's path silently, a later press shows the picture in a viewer, and missing, special,
 * unreadable or refused files each get their own question or report. The Covers fixture reads and
 * writes the four issue tables straight on the program's database, choosing table, columns and
 * combo box from parallel arrays indexed by magazine number. Each test queues its answers on
 * prompts before the click that raises the dialogs, then inspects what was shown. The stored path,
 * the viewer returned by the reviews page, and the count of visible frmImage windows are checked
 * together.
 */
#include "app/frmMain.h"
#include "db/Database.h"
#include "reviews/FitPicture.h"
#include "reviews/ImageFiles.h"
#include "reviews/ReviewsPage.h"
#include "reviews/frmImage.h"
#include "reviews/frmReviews.h"
#include "shell/General.h"
#include "spectrum/GameFiles.h"
#include "spectrum/HostileFiles.h"
#include "spectrum/Scr.h"
#include "support/Finders.h"
#include "support/TempProgram.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <sys/stat.h>

using namespace testing_support;
using reviews_test::closeTo;
using reviews_test::writePicture;

namespace {

// These four arrays and kLabels run in parallel, indexed by magazine number minus one: 1 Crash, 2
// Sinclair User, 3 Your Spectrum, 4 Your Sinclair. For example n=3 gives table YourSpectrumIssues,
// column YourSpectrumIssue, code YourSpectrumIssueCode and box cboYSpecIssue, so the order must
// stay the same in each.
const char* const kTables[] = {"CrashIssues", "SinclairUserIssues", "YourSpectrumIssues",
                               "YourSinclairIssues"};
const char* const kColumns[] = {"CrashIssue", "SinclairUserIssue", "YourSpectrumIssue",
                                "YourSinclairIssue"};
const char* const kCodes[] = {"CrashIssueCode", "SinclairUserIssueCode", "YourSpectrumIssueCode",
                              "YourSinclairIssueCode"};
const char* const kBoxes[] = {"cboCrashIssue", "cboSUIssue", "cboYSpecIssue", "cboYSincIssue"};
const char* const kLabels[] = {"Crash: ", "Sinclair User: ", "Your Spectrum: ", "Your Sinclair: "};
// The filter text exactly as the file dialog receives it; the first test compares it character for
// character.
const QString kFilter = QStringLiteral(
    "Image Files (*.jpg;*.jpeg;*.bmp;*.gif;*.png;*.scr)|*.gif;*.jpg;*.jpeg;*.bmp;*.png;*.scr");

// Cover buttons are numbered from zero, so magazine 1 is cmdCover(0) and magazine 4 is
// cmdCover(3).
QString coverButton(int n) {
    return QStringLiteral("cmdCover(%1)").arg(n - 1);
}
// The reviews buttons follow the covers under the same name: magazine 1 gives cmdCover(4),
// magazine 4 gives cmdCover(7).
QString reviewsButton(int n) {
    return QStringLiteral("cmdCover(%1)").arg(n + 3);
}

// Runs the deferred deletion of a viewer closed with its close box.
void closeViewer(reviews::frmImage* viewer) {
    viewer->close();
    // Running the posted DeferredDelete events now lets the next check see the viewer gone without
    // waiting for an event loop turn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class Covers : public MainWindowTest {
protected:
    // The name of one issue, read from the catalogue.
    QString issueName(int n, int code) {
        // The query is built from the parallel arrays; for n=2, code=5 it reads SELECT
        // SinclairUserIssue FROM SinclairUserIssues WHERE SinclairUserIssueCode=? with 5 bound.
        return scalar(program.db(),
                      QStringLiteral("SELECT %1 FROM %2 WHERE %3=?")
                          .arg(QLatin1String(kColumns[n - 1]), QLatin1String(kTables[n - 1]),
                               QLatin1String(kCodes[n - 1])),
                      {code})
            .toString();
    }
    // Shows the issue in the magazine's issue list, as the user would pick it.
    QString pickIssue(int n, int code = 5) {
        const QString name = issueName(n, code);
        QComboBox* box = combo(&main(), QLatin1String(kBoxes[n - 1]));
        // Choosing by text lets the window react as to a user's choice; if the name is absent
        // findText gives -1, which clears the box, and the check below reports it.
        box->setCurrentIndex(box->findText(name));
        EXPECT_EQ(box->currentText(), name);
        return name;
    }
    // Cover rows are keyed by issue name, not code, because the window knows the issue only by the
    // name shown in its box.
    db::Value coverFile(int n, const QString& issue) {
        return scalar(program.db(),
                      QStringLiteral("SELECT CoverFile FROM %1 WHERE %2=?")
                          .arg(QLatin1String(kTables[n - 1]), QLatin1String(kColumns[n - 1])),
                      {issue});
    }
    // Writes the path directly, so a test can set up a stored cover, even one that does not exist,
    // without going through the dialog.
    void storeCover(int n, const QString& issue, const QString& path) {
        program.db().execute(
            QStringLiteral("UPDATE %1 SET CoverFile=? WHERE %2=?")
                .arg(QLatin1String(kTables[n - 1]), QLatin1String(kColumns[n - 1])),
            {path, issue});
    }
    // Null whenever no modeless viewer is held, as after closeViewer or when Crash's viewer ran
    // modally.
    reviews::frmImage* openViewer() { return main().reviews().viewer(); }
    int visibleViewers() {
        int count = 0;
        // Counts every visible top-level window named frmImage, so a second viewer opened beside
        // the first would be caught even if the page held only one.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmImage") && w->isVisible()) ++count;
        return count;
    }

    // The viewer shows the whole picture, aspect kept and centred, in its picture area.
    void expectShowing(reviews::frmImage& v, const QString& caption, QSize size, QColor colour) {
        EXPECT_EQ(v.windowTitle(), caption);
        // The source label holds the loaded pixmap at its own size but stays hidden; the painting
        // happens on picCoverDestination.
        EXPECT_EQ(v.picCoverSource->pixmap().size(), size);
        EXPECT_FALSE(v.picCoverSource->isVisible());
        reviews::CoverSurface* area = v.picCoverDestination;
        // fitRect gives the largest aspect-kept rectangle centred in the area, and the painted
        // rectangle must match it exactly.
        const QRectF expected = reviews::fitRect(QSizeF(size), QSizeF(area->size()));
        EXPECT_EQ(area->paintedRect(), expected);
        const QImage& canvas = area->canvas();
        EXPECT_TRUE(closeTo(canvas.pixelColor(expected.center().toPoint()), colour));
        // Outside the picture nothing is painted, so the hint label shows there.
        if (expected.top() >= 2) {
            EXPECT_EQ(canvas.pixelColor(area->width() / 2, 0).alpha(), 0);
        }
        EXPECT_EQ(v.cmdAction->text(), "Refresh");
        EXPECT_EQ(v.cmdAction->toolTip(), "Refresh Image.");
        // The Refresh button must sit below the picture area and inside the window, and the area
        // must not run past the right edge.
        EXPECT_GE(v.cmdAction->y(), area->geometry().bottom());
        EXPECT_LE(v.cmdAction->geometry().bottom(), v.height());
        EXPECT_LE(area->geometry().right(), v.width());
    }
};

TEST_F(Covers, PickedCoverIsStoredSilentlyThenShownInTheViewer) {
    const QString folder = program.file("covers");
    QDir().mkpath(folder);
    // Setting image_path is what makes the file dialog open in this folder, which the prompt
    // records in its title field.
    program.db().execute("UPDATE Configuration SET image_path=?", {folder});
    startMain();
    struct Case {
        int magazine;
        int issueCode;
        const char* format;
        const char* file;
        QSize size;
        QColor colour;
    };
    const Case cases[] = {
        {1, 5, "JPEG", "crash.jpg", {300, 420}, QColor(200, 30, 30)},
        {2, 5, "BMP", "su.bmp", {200, 100}, QColor(20, 160, 40)},
        {4, 5, "GIF", "ysinc.gif", {40, 160}, QColor(30, 60, 220)},
        {2, 6, "PNG", "su.png", {90, 120}, QColor(200, 200, 20)},
        {4, 6, "JPEG", "ysinc.Jpeg", {100, 150}, QColor(20, 200, 200)},
        // A Spectrum screen dump, cyan paper all over.
        {3, 5, "SCR", "yspec.SCR", {256, 192}, QColor(0, 0xd7, 0xd7)},
    };
    // Cases cover each supported format, including mixed-case extensions, across three magazines
    // and two issues.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        prompts.clear();
        const QString issue = pickIssue(c.magazine, c.issueCode);
        const QString path = QDir(folder).filePath(QLatin1String(c.file));
        // The SCR file is a zeroed bitmap followed by one repeated attribute byte filling the rest
        // of the screen size, so every pixel takes one colour.
        if (QByteArray(c.format) == "SCR")
            ASSERT_TRUE(spectrum_test::writeFile(
                path, QByteArray(spectrum::kBitmapSize, '\0') +
                          QByteArray(spectrum::kScreenSize - spectrum::kBitmapSize, '\x28')));
        else
            ASSERT_TRUE(writePicture(path, c.format, c.size, c.colour));

        prompts.file(path);
        click(&main(), coverButton(c.magazine));
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].kind, "file");
        EXPECT_EQ(prompts.shown[0].text, kFilter);
        EXPECT_EQ(prompts.shown[0].title, folder);
        EXPECT_EQ(coverFile(c.magazine, issue).toString(), path);
        EXPECT_EQ(openViewer(), nullptr);

        const QString caption = QLatin1String(kLabels[c.magazine - 1]) + issue;
        if (c.magazine == 1) {
            // Crash's viewer is modal.
            bool driven = false;
            // Crash's viewer runs as a modal dialog, so its checks must happen inside the callback
            // while it is open; driven proves the callback ran.
            prompts.modal([&](QDialog& d) {
                driven = true;
                expectShowing(dynamic_cast<reviews::frmImage&>(d), caption, c.size, c.colour);
            });
            click(&main(), coverButton(c.magazine));
            EXPECT_TRUE(driven);
            EXPECT_EQ(openViewer(), nullptr);
        } else {
            click(&main(), coverButton(c.magazine));
            reviews::frmImage* v = openViewer();
            ASSERT_NE(v, nullptr);
            EXPECT_TRUE(v->isVisible());
            EXPECT_FALSE(v->isModal());
            expectShowing(*v, caption, c.size, c.colour);

            // Refresh paints the same again.
            const QImage before = v->picCoverDestination->canvas();
            v->cmdAction->click();
            EXPECT_EQ(v->picCoverDestination->canvas(), before);
            closeViewer(v);
            EXPECT_EQ(openViewer(), nullptr);
        }
        EXPECT_EQ(prompts.messages().size(), 0u);
    }
    prompts.expectAllUsed();
}

TEST_F(Covers, SecondPressBringsTheOpenViewerForwardWithItsFirstCover) {
    const QString red = program.file("red.bmp"), green = program.file("green.bmp");
    ASSERT_TRUE(writePicture(red, "BMP", {50, 70}, Qt::red));
    ASSERT_TRUE(writePicture(green, "BMP", {70, 50}, Qt::green));
    // Crash gets the green file too, so its later refusal cannot be blamed on a missing cover.
    storeCover(2, issueName(2, 5), red);
    storeCover(3, issueName(3, 5), green);
    storeCover(1, issueName(1, 5), green);
    startMain();
    const QString su = pickIssue(2), yspec = pickIssue(3);
    pickIssue(1);

    click(&main(), coverButton(2));
    reviews::frmImage* v = openViewer();
    ASSERT_NE(v, nullptr);
    expectShowing(*v, "Sinclair User: " + su, {50, 70}, Qt::red);

    // Pressing another magazine's button while a viewer is open reuses that viewer: it still
    // paints the Sinclair User picture, but sCaption and Source already hold the Your Spectrum
    // values.
    click(&main(), coverButton(3));
    EXPECT_EQ(openViewer(), v);
    EXPECT_EQ(visibleViewers(), 1);
    expectShowing(*v, "Sinclair User: " + su, {50, 70}, Qt::red);
    EXPECT_EQ(v->sCaption, "Your Spectrum: " + yspec);
    EXPECT_EQ(v->Source, green);
    EXPECT_TRUE(prompts.shown.empty());

    // Crash's viewer cannot open modally over the open one.
    prompts.ok();
    click(&main(), coverButton(1));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, "message");
    EXPECT_EQ(prompts.shown[0].title, "");
    EXPECT_EQ(prompts.shown[0].buttons, ui::Buttons::Ok);
    EXPECT_EQ(visibleViewers(), 1);

    // Once closed, the next press loads afresh.
    closeViewer(v);
    // After closing, the press builds a new viewer that paints the Your Spectrum picture with its
    // own caption.
    click(&main(), coverButton(3));
    ASSERT_NE(openViewer(), nullptr);
    expectShowing(*openViewer(), "Your Spectrum: " + yspec, {70, 50}, Qt::green);
    prompts.expectAllUsed();
}

TEST_F(Covers, MissingFileAsksAgainAndNoKeepsTheStoredPath) {
    const QString gone = program.file("gone.jpg");
    // Every magazine's issue 5 points at a path that was never created.
    for (int n = 1; n <= 4; ++n)
        storeCover(n, issueName(n, 5), gone);
    startMain();
    const char* const questions[] = {
        "Crash Issue Cover file could not be found. Do you wish to search for it again?",
        "Sinclair User Cover file could not be found. Do you wish to search for it again?",
        "Your Spectrum Cover file could not be found. Do you wish to search for it again?",
        "Your Sinclair Cover file could not be found. Do you wish to search for it again?",
    };
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        prompts.clear();
        const QString issue = pickIssue(n);
        // Answering No to "search again" must leave the stored path unchanged.
        prompts.no();
        click(&main(), coverButton(n));
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, questions[n - 1]);
        EXPECT_EQ(prompts.shown[0].title, "Invalid File");
        EXPECT_EQ(prompts.shown[0].buttons, ui::Buttons::YesNo);
        EXPECT_EQ(prompts.shown[0].icon, ui::Icon::Exclamation);
        EXPECT_EQ(coverFile(n, issue).toString(), gone);
    }

    // Yes opens the dialog; cancelling it stores nothing, a picked file is stored.
    const QString issue = pickIssue(2);
    prompts.clear();
    prompts.yes();
    // An empty file name stands for cancelling the dialog, which must store nothing.
    prompts.file(QString());
    click(&main(), coverButton(2));
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[1].kind, "file");
    // Without image_path configured, the dialog here opens in program.folder().
    EXPECT_EQ(prompts.shown[1].title, program.folder());
    EXPECT_EQ(coverFile(2, issue).toString(), gone);

    const QString found = program.file("found.gif");
    ASSERT_TRUE(writePicture(found, "GIF", {8, 8}, Qt::yellow));
    prompts.yes();
    prompts.file(found);
    click(&main(), coverButton(2));
    EXPECT_EQ(coverFile(2, issue).toString(), found);
    // A file found this way is stored, but no viewer opens on the same press.
    EXPECT_EQ(openViewer(), nullptr);
    prompts.expectAllUsed();
}

// A FIFO or a device stored as a cover is no cover file: never opened, so nothing waits on it.
// A picture far larger than any scan is refused with its reason rather than decoded.
TEST_F(Covers, SpecialFilesAndHugePicturesAreNotOpened) {
    const QString fifo = program.file("fifo.png");
    // Opening a FIFO for reading would block until a writer appears, so the window must recognise
    // it without opening it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = program.file("zero.png");
    // A link to /dev/zero would read without end; like the FIFO it must be treated as a missing
    // cover.
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    const QString huge = program.file("huge.png");
    // hugePng yields a PNG of 40000 by 40000 pixels, which must be refused before any decoding.
    ASSERT_TRUE(spectrum_test::writeFile(huge, spectrum_test::hugePng(40000, 40000)));
    storeCover(2, issueName(2, 5), fifo);
    storeCover(3, issueName(3, 5), zero);
    storeCover(4, issueName(4, 5), huge);
    startMain();
    for (int n : {2, 3}) {
        SCOPED_TRACE(n);
        pickIssue(n);
        prompts.clear();
        prompts.no();
        click(&main(), coverButton(n));
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.last().text, QString(n == 2 ? "Sinclair User" : "Your Spectrum") +
                                           " Cover file could not be found. Do you wish to "
                                           "search for it again?");
        EXPECT_EQ(openViewer(), nullptr);
    }
    const QString issue = pickIssue(4);
    prompts.clear();
    prompts.no();
    click(&main(), coverButton(4));
    ASSERT_EQ(prompts.shown.size(), 1u);
    // The huge picture gets the load-error question with its reason, and No keeps the stored path.
    EXPECT_EQ(
        prompts.last().text,
        "There was an error whilst attempting to load the Issue Cover Image. Your Sinclair: " +
            issue +
            " huge.png is not a picture.\nDo you wish to delete all references to "
            "this image?");
    EXPECT_EQ(prompts.last().title, "Error Loading File");
    EXPECT_EQ(coverFile(4, issue).toString(), huge);
    EXPECT_EQ(openViewer(), nullptr);
    prompts.expectAllUsed();
}

TEST_F(Covers, UnreadableFileOffersToForgetTheCover) {
    const QString bad = program.file("not a picture.jpg");
    {
        // The inner scope closes the file before the window tries to read it.
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("This is plain text, not a scanned cover.\n");
    }
    storeCover(2, issueName(2, 5), bad);
    storeCover(1, issueName(1, 5), bad);
    startMain();
    const QString su = pickIssue(2);
    const QString crash = pickIssue(1);

    // No: the path stays and no viewer appears (Crash: no modal window either).
    prompts.no();
    // One prompt only: with No answered and no modal callback queued, Crash shows no viewer.
    click(&main(), coverButton(1));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(coverFile(1, crash).toString(), bad);

    // Yes: the reference goes, with a confirmation.
    prompts.clear();
    prompts.yes();
    prompts.ok();
    click(&main(), coverButton(2));
    ASSERT_EQ(prompts.shown.size(), 2u);
    const auto& question = prompts.shown[0];
    const QString start = "There was an error whilst attempting to load the Issue Cover Image. "
                          "Sinclair User: " +
                          su + " ";
    EXPECT_TRUE(question.text.startsWith(start)) << question.text.toStdString();
    EXPECT_TRUE(question.text.endsWith("\nDo you wish to delete all references to this image?"))
        << question.text.toStdString();
    // Something must stand between the fixed start and end of the question: the reason the picture
    // could not be read.
    EXPECT_GT(question.text.size(),
              start.size() +
                  QString("\nDo you wish to delete all references to this image?").size())
        << "the reason is missing";
    EXPECT_EQ(question.title, "Error Loading File");
    EXPECT_EQ(question.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(question.icon, ui::Icon::Critical);
    EXPECT_EQ(prompts.shown[1].text, "Image Reference Deleted.");
    EXPECT_EQ(prompts.shown[1].title, "Deleted");
    EXPECT_EQ(prompts.shown[1].icon, ui::Icon::Information);
    // Yes clears the stored path to an empty string and confirms with an information box.
    EXPECT_EQ(coverFile(2, su).toString(), "");
    EXPECT_EQ(openViewer(), nullptr);
    EXPECT_EQ(visibleViewers(), 0);

    // With no cover stored the file dialog comes at once.
    prompts.clear();
    // With an empty stored path, the press skips every question and goes straight to the file
    // dialog.
    prompts.file(QString());
    click(&main(), coverButton(2));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, "file");
    prompts.expectAllUsed();
}

TEST_F(Covers, UnsetIssueRefusesCoverAndReviews) {
    startMain();
    struct Texts {
        const char* unset;
        const char* unsetTitle;
        const char* invalidTitle;
    };
    const Texts texts[] = {
        {"No Crash Issue has yet been set for this game. Set an issue first.", "No Crash Issue Set",
         "Invalid Crash Issue"},
        {"No Sinclair User Issue has yet been set for this game. Set an issue first.",
         "No Sinclair User Issue Set", "Invalid Sinclair User Issue"},
        {"No Your Spectrum Issue has yet been set for this game. Set an issue first.",
         "No Your SpectrumIssue Set", "Invalid Your Spectrum Issue"},
        {"No Your Sinclair Issue has yet been set for this game. Set an issue first.",
         "No Your Sinclair Issue Set", "Invalid Your Sinclair Issue"},
    };
    for (int n = 1; n <= 4; ++n) {
        // Both placeholder entries count as no issue set, for covers and reviews alike.
        for (const char* name : {"Not Known", "Not Reviewed"}) {
            SCOPED_TRACE(std::to_string(n) + " " + name);
            // Even with a cover stored for the entry, nothing but the refusal happens.
            storeCover(n, name, program.file("cover.bmp"));
            QComboBox* box = combo(&main(), QLatin1String(kBoxes[n - 1]));
            box->setCurrentIndex(box->findText(QLatin1String(name)));
            ASSERT_EQ(box->currentText(), name);
            prompts.clear();
            // Two OKs, one for the cover refusal and one for the reviews refusal.
            prompts.ok(2);
            click(&main(), coverButton(n));
            click(&main(), reviewsButton(n));
            ASSERT_EQ(prompts.shown.size(), 2u);
            EXPECT_EQ(prompts.shown[0].text, texts[n - 1].unset);
            EXPECT_EQ(prompts.shown[0].title, texts[n - 1].unsetTitle);
            EXPECT_EQ(prompts.shown[0].icon, ui::Icon::Information);
            EXPECT_EQ(prompts.shown[1].text, "Select a valid issue first");
            EXPECT_EQ(prompts.shown[1].title, texts[n - 1].invalidTitle);
            EXPECT_EQ(prompts.shown[1].icon, ui::Icon::Exclamation);
            for (const auto& s : prompts.shown)
                EXPECT_EQ(s.buttons, ui::Buttons::Ok);
        }
    }
    EXPECT_EQ(openViewer(), nullptr);
    prompts.expectAllUsed();
}

TEST_F(Covers, IssueNameWithAnApostropheWorksThroughout) {
    const QString issue = QStringLiteral("Issue 5 (Xmas '86)");
    // Renaming issue 5 to a name with an apostrophe checks that every query binds the name instead
    // of pasting it into SQL.
    program.db().execute("UPDATE YourSinclairIssues SET YourSinclairIssue=? "
                         "WHERE YourSinclairIssueCode=5",
                         {issue});
    const qint64 id = insertGame(program.db(), {.title = "Head Over Heels", .ysincIssue = 5});
    startMain();
    QComboBox* box = combo(&main(), "cboYSincIssue");
    box->setCurrentIndex(box->findText(issue));
    ASSERT_EQ(box->currentText(), issue);

    const QString path = program.file("it's a cover.bmp");
    ASSERT_TRUE(writePicture(path, "BMP", {30, 40}, Qt::magenta));
    prompts.file(path);
    click(&main(), coverButton(4));
    EXPECT_EQ(coverFile(4, issue).toString(), path);

    click(&main(), coverButton(4));
    ASSERT_NE(openViewer(), nullptr);
    expectShowing(*openViewer(), "Your Sinclair: " + issue, {30, 40}, Qt::magenta);
    closeViewer(openViewer());

    qint64 listed = 0;
    // The reviews list must find the one game linked to issue 5, whose ID sits in the first
    // column's UserRole data.
    prompts.modal([&](QDialog& d) {
        auto& r = dynamic_cast<reviews::frmReviews&>(d);
        EXPECT_EQ(r.windowTitle(), "Your Sinclair: " + issue);
        ASSERT_EQ(r.lvwReviews->topLevelItemCount(), 1);
        listed = r.lvwReviews->topLevelItem(0)->data(0, Qt::UserRole).toLongLong();
    });
    click(&main(), reviewsButton(4));
    EXPECT_EQ(listed, id);

    // Forgetting the cover of an unreadable file finds the row too.
    QFile f(path);
    // Overwriting the file with text makes it unreadable, so the press raises the load-error
    // question, and Yes clears the row found by the apostrophe name.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("garbage");
    f.close();
    prompts.yes();
    prompts.ok();
    click(&main(), coverButton(4));
    EXPECT_EQ(coverFile(4, issue).toString(), "");
    EXPECT_EQ(prompts.messages().size(), 2u);
    prompts.expectAllUsed();
}

TEST_F(Covers, FailedStoreReportsAndKeepsThePreviousPath) {
    const QString crash = issueName(1, 5);
    const QString gone = program.file("gone.bmp");
    storeCover(1, crash, gone);
    // The trigger aborts every update on CrashIssues, so storing the new path fails and its RAISE
    // text ends the error message.
    program.db().execute("CREATE TRIGGER refuse BEFORE UPDATE ON CrashIssues "
                         "BEGIN SELECT RAISE(ABORT, 'cover store refused'); END");
    startMain();
    pickIssue(1);
    const QString picked = program.file("new.bmp");
    ASSERT_TRUE(writePicture(picked, "BMP", {4, 4}, Qt::red));
    // Yes answers the missing-file question, then the dialog picks the new file, then OK dismisses
    // the failure report.
    prompts.yes();
    prompts.file(picked);
    prompts.ok();
    click(&main(), coverButton(1));
    ASSERT_EQ(prompts.messages().size(), 2u);
    const auto failure = prompts.messages()[1];
    EXPECT_EQ(failure.text, "There was an error whilst attempting to save the Magazine Cover "
                            "details. Nothing was saved. cover store refused");
    EXPECT_EQ(failure.title, "Save Magazine Cover File Error");
    EXPECT_EQ(failure.icon, ui::Icon::Critical);
    EXPECT_EQ(coverFile(1, crash).toString(), gone);
    prompts.expectAllUsed();
}

TEST_F(Covers, IssueMissingFromItsTableCountsAsNoCoverAndHasNoReviews) {
    startMain();
    const QString issue = pickIssue(3);
    // The list and the table disagree: the row went after the lists were loaded.
    program.db().execute("DELETE FROM YourSpectrumIssues WHERE YourSpectrumIssue=?", {issue});

    prompts.ok();
    prompts.file(QString());
    // The failed lookup is reported, then treated as no cover, so the file dialog follows.
    click(&main(), coverButton(3));
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].text, "There was an error whilst trying to retrieve the Cover path "
                                     "from the database. No current record.");
    EXPECT_EQ(prompts.shown[0].title, "Cover Path Error");
    EXPECT_EQ(prompts.shown[0].icon, ui::Icon::Critical);
    EXPECT_EQ(prompts.shown[1].kind, "file");

    prompts.clear();
    // Reviews for the vanished issue show nothing at all.
    click(&main(), reviewsButton(3));
    EXPECT_TRUE(prompts.shown.empty());
    prompts.expectAllUsed();
}

} // namespace
