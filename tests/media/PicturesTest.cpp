/*
 * Drives the Pictures page of the main window (tab 4): adding, editing and deleting image
 * references for the shown game, which files are refused, how ordinary images and SCR screens are
 * shown, and how the picture is painted. The fixture seeds rows straight into the program database
 * and reads results back through general::connection(). Prompt answers are queued before each
 * click, and every test then checks the prompts that were shown, in order. A game with pictures
 * has a PicID equal to its own ID; a game with none has a null PicID.
 */
#include "app/frmMain.h"
#include "db/Database.h"
#include "media/MediaFixture.h"
#include "media/PicturesPage.h"
#include "shell/General.h"
#include "spectrum/GameFiles.h"
#include "spectrum/HostileFiles.h"
#include "spectrum/Scr.h"
#include "support/Finders.h"

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <sys/stat.h>

using namespace testing_support;

namespace {

// The exact text handed to the file dialog: a description, then after the '|' the patterns that
// are accepted.
const QString kFilter = "Image Files (*.jpg;*.jpeg;*.bmp;*.gif;*.png;*.scr)|"
                        "*.gif;*.jpg;*.jpeg;*.bmp;*.png;*.scr";
// This tail ends the message for a picture that cannot be loaded. The tests check that the text
// ends with it and is longer than head plus tail, so some reason sits between the two.
const QString kDeleteQuestionTail =
    "\n\n" + QString(38, ' ') + "Do you wish to delete this reference?";

class Pictures : public MediaTest {
protected:
    media::PicturesPage& page() { return main().pictures(); }
    // PicID is set to the game's own ID, then a Pictures row is keyed by it. Calling this twice
    // gives two rows with the same PicID. Rows are written through program.db(), so the page only
    // lists them after startMain or Load_Pic_Titles.
    void addRow(const QString& path, const QString& title) {
        db::Database& db = program.db();
        db.execute("UPDATE Game SET PicID=ID WHERE ID=?", {gameId});
        db.execute("INSERT INTO Pictures (PicID,Path,Title) VALUES (?,?,?)", {gameId, path, title});
    }
    QStringList titles() {
        QStringList out;
        for (int i = 0; i < page().cboPics->count(); ++i)
            out << page().cboPics->itemText(i);
        return out;
    }
    db::Value picId() {
        return scalar(general::connection(), "SELECT PicID FROM Game WHERE ID=?", {gameId});
    }
    qint64 pictureRows() {
        return scalar(general::connection(), "SELECT count(*) FROM Pictures").toInt64();
    }
    // The size of the pixmap as loaded, not as painted; painting is checked in
    // ThePictureIsPaintedFittedAndCentred.
    QSize shownSize() { return page().picDestination->picture().size(); }
};

TEST_F(Pictures, ButtonsCarryTheirCaptionsAndTips) {
    app::frmMain& w = startWithGame();
    const char* captions[] = {"Delete", "Add", "Edit"};
    const char* tips[] = {"Delete the selected image path.", "Add a new image path.",
                          "Edit the selected image path."};
    for (int i = 0; i < 3; ++i) {
        // Buttons are found by object name. Index 0 is Delete, 1 is Add and 2 is Edit, matching
        // the clicks used in every test below.
        QAbstractButton* b = button(&w, QString("cmdPics(%1)").arg(i));
        EXPECT_EQ(b->text(), captions[i]);
        EXPECT_EQ(b->toolTip(), tips[i]);
    }
    EXPECT_EQ(find<QWidget>(&w, "fraPics")->property("title").toString(), "Images");
}

TEST_F(Pictures, AddAsksForADescriptionUntilGivenAndShowsThePicture) {
    app::frmMain& w = startWithGame();
    const QString file = writeImage("screen.bmp", 64, 48, Qt::red);
    w.setCurrentTab(4);
    EXPECT_TRUE(titles().isEmpty());

    // Queued in the order they are asked: the file, then three description answers. The path has
    // spaces around it; the stored Path is asserted equal to the bare file, so the path is trimmed
    // first.
    prompts.file("  " + file + " ");
    prompts.input("");
    prompts.input("   ");
    prompts.input(" Dizzy's title screen ");
    click(&w, "cmdPics(1)");
    prompts.expectAllUsed();

    // One file dialog and three description prompts: "" and "   " each count as no description and
    // are asked again. The third answer is stored trimmed.
    ASSERT_EQ(prompts.shown.size(), 4u);
    EXPECT_EQ(prompts.shown[0].kind, "file");
    EXPECT_EQ(prompts.shown[0].text, kFilter);
    EXPECT_EQ(prompts.shown[0].title, program.folder()); // the default image folder
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(prompts.shown[i].kind, "input");
        EXPECT_EQ(prompts.shown[i].text, "Please enter a description for this image:");
        EXPECT_EQ(prompts.shown[i].title, "Image Description");
    }
    db::Database& db = general::connection();
    EXPECT_EQ(picId().toInt64(), gameId);
    EXPECT_EQ(scalar(db, "SELECT Path FROM Pictures WHERE PicID=?", {gameId}).toString(), file);
    EXPECT_EQ(scalar(db, "SELECT Title FROM Pictures WHERE PicID=?", {gameId}).toString(),
              "Dizzy's title screen");
    EXPECT_EQ(titles(), QStringList({"Dizzy's title screen"}));
    EXPECT_TRUE(page().picDestination->isVisibleTo(&w));
    EXPECT_EQ(shownSize(), QSize(64, 48));
    EXPECT_EQ(enabledPattern(&w, "cmdPics", 3), "111");
    EXPECT_EQ(w.pictures().picPath, file);
    EXPECT_TRUE(QFile::exists(file)); // only the path is kept
}

// A FIFO once hung the window here, a device exhausted it; a file that is no picture was
// stored and failed each time the game was shown. Now each is refused before anything is
// asked or stored.
TEST_F(Pictures, AddAndEditTakeOnlyFilesThatShowAsPictures) {
    // Each file below must be refused before any description is asked for and before anything is
    // stored.
    const QString fifo = program.file("fifo.scr");
    // A named pipe: opening it to read blocks until a writer appears, so it must be caught as not
    // a regular file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = program.file("zero.png");
    // A symlink to a character device. The expected reason is "not a regular file", so the check
    // looks through the link at its target.
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    const QString junk = program.file("junk.png");
    // A regular file of 500 'j' bytes, with no image format behind it.
    ASSERT_TRUE(spectrum_test::writeFile(junk, QByteArray(500, 'j')));
    const QString huge = program.file("huge.png");
    ASSERT_TRUE(spectrum_test::writeFile(huge, spectrum_test::hugePng(30000, 30000)));
    QImage small(4, 4, QImage::Format_RGB32);
    small.fill(Qt::red);
    // A small PNG is encoded in memory so the same bytes can be written under a name that is not
    // UTF-8.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(small.save(&buffer, "PNG"));
    // The native name bytes are returned. Below, QFile::decodeName turns them into the path a file
    // dialog would hand over.
    const QByteArray latin1 =
        spectrum_test::writeNative(program.folder(), "Caf\xe9 (1986).png", png);
    ASSERT_FALSE(latin1.isEmpty());
    const struct {
        QString path;
        const char* reason;
    } cases[] = {
        {fifo, "fifo.scr is not a regular file."},
        {zero, "zero.png is not a regular file."},
        {junk, "junk.png is not a picture."},
        {huge, "huge.png is not a picture."}, // far larger than any screenshot
        {program.file("gone.png"), "gone.png is missing."},
        // A name that is not UTF-8, as a file dialog hands it over: its odd byte replaced.
        {QFile::decodeName(latin1),
         "The name of Caf\uFFFD (1986).png is not valid UTF-8 text; rename the file and try "
         "again."},
    };
    app::frmMain& w = startWithGame();
    w.setCurrentTab(4);
    // Each case queues only the file and the OK for the error box. Any further prompt would leave
    // the queue short and fail the size check.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        prompts.clear();
        prompts.file(c.path);
        prompts.ok();
        click(&w, "cmdPics(1)");
        prompts.expectAllUsed();
        ASSERT_EQ(prompts.shown.size(), 2u); // the file dialog, then the box: no description
        EXPECT_EQ(prompts.last().text,
                  QString("There was an error loading the image. ") + c.reason);
        EXPECT_EQ(prompts.last().title, "Invalid Picture Add");
        EXPECT_EQ(prompts.last().icon, ui::Icon::Critical);
        // Neither write happened: no Pictures row exists and PicID stays null.
        EXPECT_EQ(pictureRows(), 0);
        EXPECT_TRUE(picId().isNull());
    }

    // Edit keeps the picture as it was.
    const QString good = writeImage("good.bmp", 20, 10, Qt::red);
    addRow(good, "Good");
    // Reloads the titles from the database, so the directly inserted "Good" row is the shown
    // picture before Edit is clicked.
    page().Load_Pic_Titles();
    prompts.clear();
    prompts.file(fifo);
    prompts.ok();
    click(&w, "cmdPics(2)");
    prompts.expectAllUsed();
    EXPECT_EQ(prompts.last().text,
              "There was an error loading the image. fifo.scr is not a regular file.");
    EXPECT_EQ(prompts.last().title, "Invalid Picture Edit");
    EXPECT_EQ(
        scalar(general::connection(), "SELECT Path FROM Pictures WHERE Title='Good'").toString(),
        good);
    // The shown picture is still the 20x10 one, so the refused edit did not replace it on screen.
    EXPECT_EQ(shownSize(), QSize(20, 10));
}

TEST_F(Pictures, PngJpegAndSpectrumScreensAreShown) {
    app::frmMain& w = startWithGame();
    w.setCurrentTab(4);
    // A full screen dump. Its first kBitmapSize bytes, written as bitmap.scr, form a second file
    // that is also accepted. The expected image is whatever decodeScr makes of the same bytes.
    const QByteArray screen = spectrum_test::pictureScreen();
    const QString scr = program.file("Dizzy.SCR");
    ASSERT_TRUE(spectrum_test::writeFile(scr, screen));
    const QString bitmap = program.file("bitmap.scr");
    ASSERT_TRUE(spectrum_test::writeFile(bitmap, screen.left(spectrum::kBitmapSize)));
    auto filled = [](QSize size, QColor colour) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    };
    const struct {
        QString file;
        QImage expected;
    } cases[] = {
        {writeImage("map.png", 40, 30, Qt::green), filled({40, 30}, Qt::green)},
        {writeImage("cover.JPEG", 30, 40, Qt::blue), filled({30, 40}, Qt::blue)},
        {scr, spectrum::decodeScr(screen)},
        {bitmap, spectrum::decodeScr(screen.left(spectrum::kBitmapSize))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        prompts.file(c.file);
        // Each description is the file's name, so the final title list records both which files
        // were added and their order.
        prompts.input(QFileInfo(c.file).fileName());
        click(&w, "cmdPics(1)");
        prompts.expectAllUsed();
        // No message box appeared, so each file loaded without error.
        EXPECT_TRUE(prompts.messages().empty());
        // Converted to RGB32, the format the expected images are built in, so whole-image equality
        // can be used.
        const QImage shown =
            page().picDestination->picture().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), c.expected.size());
        // JPEG is lossy: compare one pixel closely, the rest exactly for the lossless ones.
        if (c.file.endsWith("JPEG")) {
            // The JPEG case checks one pixel with a tolerance of 16: blue near 255 and red near 0.
            EXPECT_LT(std::abs(shown.pixelColor(5, 5).blue() - 255), 16);
            EXPECT_LT(shown.pixelColor(5, 5).red(), 16);
        } else {
            EXPECT_EQ(shown, c.expected);
        }
    }
    EXPECT_EQ(titles(), QStringList({"map.png", "cover.JPEG", "Dizzy.SCR", "bitmap.scr"}));
}

TEST_F(Pictures, CancelledFileDialogAddsNothing) {
    app::frmMain& w = startWithGame();
    w.setCurrentTab(4);
    // An empty answer from the file dialog stands for Cancel; nothing else is queued because
    // nothing else may be asked.
    prompts.file("");
    click(&w, "cmdPics(1)");
    EXPECT_EQ(pictureRows(), 0);
    EXPECT_TRUE(picId().isNull());
}

// Two rows share the title "Map". Picking the second entry still shows the first file, which is
// 30x10 rather than 10x30, so the lookup goes by title and takes the first match.
TEST_F(Pictures, SameTitleShowsTheFirstAndDeleteRemovesBothThenClearsTheGame) {
    const QString first = writeImage("first.jpg", 30, 10, Qt::blue);
    const QString second = writeImage("second.jpg", 10, 30, Qt::green);
    gameId = insertGame(program.db(), {.title = "Dizzy"});
    addRow(first, "Map");
    addRow(second, "Map");
    app::frmMain& w = startMain();
    w.setCurrentTab(4);
    EXPECT_EQ(titles(), QStringList({"Map", "Map"}));
    page().cboPics->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // signal is emitted by hand.
    emit page().cboPics->activated(1);
    EXPECT_EQ(w.pictures().picPath, first);
    EXPECT_EQ(shownSize(), QSize(30, 10));

    prompts.ok();
    // One Delete removes both "Map" rows. With none left, PicID is cleared and the picture area is
    // hidden.
    click(&w, "cmdPics(0)");
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.last().text, "Image deleted.");
    EXPECT_EQ(prompts.last().title, "Deleted");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Information);
    EXPECT_EQ(pictureRows(), 0);
    EXPECT_TRUE(titles().isEmpty());
    EXPECT_TRUE(picId().isNull());
    EXPECT_FALSE(page().picDestination->isVisibleTo(&w));

    // A new picture brings the area back.
    prompts.file(second);
    // Only the reference was deleted, so the second file is still on disk and can be added again;
    // PicID points back at the game.
    prompts.input("Again");
    click(&w, "cmdPics(1)");
    EXPECT_TRUE(page().picDestination->isVisibleTo(&w));
    EXPECT_EQ(shownSize(), QSize(10, 30));
    EXPECT_EQ(picId().toInt64(), gameId);
}

// At start-up the first row, A, is shown. Deleting it leaves B on show at 16x8, and PicID stays
// set because a row remains.
TEST_F(Pictures, DeletingOneOfTwoShowsTheOther) {
    const QString a = writeImage("a.bmp", 8, 8, Qt::red);
    const QString b = writeImage("b.bmp", 16, 8, Qt::red);
    gameId = insertGame(program.db(), {.title = "Dizzy"});
    addRow(a, "A");
    addRow(b, "B");
    app::frmMain& w = startMain();
    w.setCurrentTab(4);
    prompts.ok();
    click(&w, "cmdPics(0)");
    EXPECT_EQ(titles(), QStringList({"B"}));
    EXPECT_EQ(shownSize(), QSize(16, 8));
    EXPECT_EQ(picId().toInt64(), gameId);
    EXPECT_TRUE(page().picDestination->isVisibleTo(&w));
}

// A plain test: each case needs its own program folder, prompts and window, so no fixture is
// shared between cases.
TEST(PicturesUnreadable, AnUnreadablePictureOffersToDeleteItsReference) {
    // A file that is gone, and a screen dump of a size no screen has.
    const struct {
        const char* name;
        bool answerYes;
    } cases[] = {{"gone.gif", false}, {"gone.gif", true}, {"short.scr", false}};
    for (const auto& c : cases) {
        const bool answerYes = c.answerYes;
        SCOPED_TRACE(std::string(c.name) + (answerYes ? " Yes" : " No"));
        TempProgram program;
        testing_support::ScriptedPrompts prompts;
        const QString gone = program.file(c.name);
        if (QString(c.name).endsWith("scr"))
            ASSERT_TRUE(spectrum_test::writeFile(gone, QByteArray(6900, '\x11')));
        const qint64 id = insertGame(program.db(), {.title = "Dizzy"});
        program.db().execute("UPDATE Game SET PicID=ID");
        program.db().execute("INSERT INTO Pictures (PicID,Path,Title) VALUES (?,?,'Gone')",
                             {id, gone});
        program.closeDb();
        app::frmMain w(prompts);
        // The answer must be queued before Form_Load, because loading shows the first picture and
        // asks at once.
        prompts.answer(answerYes ? ui::Answer::Yes : ui::Answer::No);
        w.Form_Load(); // showing the game shows its first picture
        ASSERT_EQ(prompts.messages().size(), 1u);
        const auto box = prompts.last();
        EXPECT_TRUE(box.text.startsWith("There was an error loading the image. "));
        EXPECT_TRUE(box.text.endsWith(kDeleteQuestionTail));
        EXPECT_GT(box.text.size(), QString("There was an error loading the image. ").size() +
                                       kDeleteQuestionTail.size()); // the reason is given
        EXPECT_EQ(box.title, "Image: Gone");
        EXPECT_EQ(box.buttons, ui::Buttons::YesNo);
        EXPECT_EQ(box.icon, ui::Icon::None);
        db::Database& db = general::connection();
        EXPECT_EQ(scalar(db, "SELECT count(*) FROM Pictures").toInt64(), answerYes ? 0 : 1);
        // Yes deletes the reference and clears PicID; No keeps both the row and PicID.
        EXPECT_EQ(scalar(db, "SELECT PicID FROM Game").isNull(), answerYes);
        // The window is unloaded in each pass, before its program folder goes out of scope.
        w.Form_Unload();
    }
}

TEST_F(Pictures, EditReplacesFileAndTitleOfTheShownPicture) {
    const QString old = writeImage("old.bmp", 20, 20, Qt::red);
    const QString replacement = writeImage("new.jpg", 40, 10, Qt::blue);
    gameId = insertGame(program.db(), {.title = "Dizzy"});
    addRow(old, "Old");
    app::frmMain& w = startMain();
    w.setCurrentTab(4);
    prompts.file(replacement);
    // An empty description is asked again, as it is on Add. "New" then replaces the title.
    prompts.input("");
    prompts.input("New");
    click(&w, "cmdPics(2)");
    ASSERT_EQ(prompts.shown[0].kind, "file");
    EXPECT_EQ(prompts.shown[0].text, kFilter);
    EXPECT_EQ(prompts.shown[0].title, old); // opens where the shown picture lies
    db::Database& db = general::connection();
    EXPECT_EQ(scalar(db, "SELECT Path FROM Pictures WHERE Title='New'").toString(), replacement);
    // The row is changed in place: still exactly one row, now holding the new path and title.
    EXPECT_EQ(pictureRows(), 1);
    EXPECT_EQ(titles(), QStringList({"New"}));
    EXPECT_EQ(shownSize(), QSize(40, 10));
}

TEST_F(Pictures, AFailedAddOrEditLeavesGameAndPicturesAsTheyWere) {
    const QString old = writeImage("old.bmp", 20, 20, Qt::red);
    const QString replacement = writeImage("new.bmp", 40, 10, Qt::blue);
    app::frmMain& w = startWithGame();
    w.setCurrentTab(4);
    // The second write of each pair fails; the first must not stay on its own.
    program.db().execute("CREATE TRIGGER refuse_picture BEFORE INSERT ON Pictures "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    // The refused insert is the second write of Add. A null PicID afterwards shows the Game update
    // did not stay either.
    prompts.file(old);
    prompts.input("Old");
    prompts.ok();
    click(&w, "cmdPics(1)");
    EXPECT_TRUE(prompts.last().text.startsWith("There was an error whilst adding the image. "));
    EXPECT_EQ(prompts.last().title, "Add Image Error");
    EXPECT_TRUE(picId().isNull());
    EXPECT_EQ(pictureRows(), 0);

    program.db().execute("DROP TRIGGER refuse_picture;");
    addRow(old, "Old");
    page().Load_Pic_Titles();
    // On Edit the Game update is the write that is refused. Path and Title still reading "Old"
    // show the Pictures change was undone with it.
    program.db().execute("CREATE TRIGGER refuse_mark BEFORE UPDATE OF PicID ON Game "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    prompts.clear();
    prompts.file(replacement);
    prompts.input("New");
    prompts.ok();
    click(&w, "cmdPics(2)");
    EXPECT_TRUE(prompts.last().text.startsWith("There was an error whilst editing the image. "));
    EXPECT_EQ(prompts.last().title, "Edit Image Error");
    db::Database& db = general::connection();
    EXPECT_EQ(scalar(db, "SELECT Path FROM Pictures WHERE PicID=?", {gameId}).toString(), old);
    EXPECT_EQ(scalar(db, "SELECT Title FROM Pictures WHERE PicID=?", {gameId}).toString(), "Old");
}

TEST_F(Pictures, DeleteAndEditNeedAPicture) {
    app::frmMain& w = startWithGame();
    w.setCurrentTab(4);
    struct Case {
        const char* button;
        const char* text;
        const char* title;
    } cases[] = {
        {"cmdPics(0)", "A Picture must be selected before Pictures can be Deleted.",
         "Invalid Picture Delete"},
        {"cmdPics(2)", "A Picture must be selected before it can be edited.",
         "Invalid Picture Edit"},
    };
    // With no picture stored, each button shows only its error box: exactly one prompt, and no
    // file dialog.
    for (const Case& c : cases) {
        prompts.clear();
        prompts.ok();
        click(&w, c.button);
        ASSERT_EQ(prompts.shown.size(), 1u) << c.button;
        EXPECT_EQ(prompts.last().text, c.text);
        EXPECT_EQ(prompts.last().title, c.title);
        EXPECT_EQ(prompts.last().icon, ui::Icon::Critical);
    }
}

TEST_F(Pictures, AddWithoutASavedGameIsRefused) {
    app::frmMain& w = startWithGame();
    click(&w, "cmdAction(3)"); // Cancel: no game is selected, the picture buttons stay on
    prompts.ok();
    // Add is refused at once with one box, before any file dialog opens.
    click(&w, "cmdPics(1)");
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last().text, "A game must be selected before Pictures can be added.");
    EXPECT_EQ(prompts.last().title, "Invalid Picture Add");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Critical);
}

// A 40x10 picture, 4:1, is rendered into a white image the size of the area and sampled.
TEST_F(Pictures, ThePictureIsPaintedFittedAndCentred) {
    const QString wide = writeImage("wide.bmp", 40, 10, Qt::red);
    gameId = insertGame(program.db(), {.title = "Dizzy"});
    addRow(wide, "Wide");
    app::frmMain& w = startMain();
    w.setCurrentTab(4);
    QWidget* area = page().picDestination;
    QImage shot(area->size(), QImage::Format_RGB32);
    shot.fill(Qt::white);
    area->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    const int cx = area->width() / 2, cy = area->height() / 2;
    // For example, an area 400 wide gives a fitted height of 100. Red must reach two pixels from
    // the left edge but stop by 53 pixels above and below the centre row, so the picture keeps its
    // shape rather than filling the height.
    const int h = area->width() / 4; // the fitted height of a 4:1 picture
    EXPECT_EQ(shot.pixelColor(cx, cy), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(2, cy), QColor(Qt::red));              // full width
    EXPECT_NE(shot.pixelColor(cx, cy - h / 2 - 3), QColor(Qt::red)); // not stretched
    EXPECT_NE(shot.pixelColor(cx, cy + h / 2 + 3), QColor(Qt::red));
}

} // namespace
