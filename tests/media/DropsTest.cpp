/*
 * Drives drag-and-drop on the main window with synthetic Qt drag events and checks which drops are
 * taken, what is stored and which message box is shown. Each drop goes through dropOn(), which
 * sends enter, move and drop events to one widget at a point mapped from a target widget. It
 * reports whether the drop was accepted and which action was chosen. Two targets recur: the
 * picture frame on tab 4, which takes only images, and the game list on tab 0, where images, game
 * files and .pok files are all handled. Results are read back through general::connection() for
 * the game gameId, and queued prompt answers stand in for the user.
 */
#include "media/Drops.h"
#include "app/frmMain.h"
#include "db/Database.h"
#include "media/MediaFixture.h"
#include "media/NotesPokesPage.h"
#include "media/PicturesPage.h"
#include "records/GameDetailsPage.h"
#include "shell/General.h"
#include "spectrum/GameFiles.h"
#include "spectrum/HostileFiles.h"
#include "support/Finders.h"

#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrl>
#include <sys/stat.h>

using namespace testing_support;

namespace {

// Every synthetic drag offers all three actions, so the tests can check which one the window
// picks.
constexpr Qt::DropActions kFileManager = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

// Box texts for a refused type: kValidImages comes from the picture frame, kValidFiles from the
// game list.
const char* const kValidImages = "Valid image files only (.gif, .jpg, .bmp, .png, .jpeg, .scr)";
const char* const kValidFiles = "Please drag and drop valid files only (.BMP, .JPG, .GIF, .PNG, "
                                ".JPEG, .SCR, .SNA, .Z80, .TAP, .TZX, .POK)";

// Three entries: one with two pokes, one for a 128K bank, one that asks for the value.
const QByteArray kPokFile = "NInfinite lives\n"
                            "M  8 35136  0  58\n"
                            "Z  8 35137  0 201\n"
                            "NStart on level 5\n"
                            "Z  3 49152  4   0\n"
                            "NEnergy\n"
                            "Z  8 40000 256 100\n"
                            "Y\n";

struct DropResult {
    bool accepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

class Drops : public MediaTest {
protected:
    // Shows the window so its widgets get real geometry. QWidget::childAt only returns visible
    // children, and frame() relies on it.
    app::frmMain& startShown() {
        app::frmMain& w = startWithGame();
        w.show();
        return w;
    }
    // Where the user lets go: a point of the window over the given widget.
    QPoint over(QWidget* widget, QPoint inside) { return widget->mapTo(&main(), inside); }
    // Switches to the Pictures tab and picks a point 8 pixels in from the frame's bottom-left
    // corner. childAt must find the frame itself there and not a child inside it, so a drop at
    // that point counts as a drop on the frame.
    QPoint frame() {
        main().setCurrentTab(4);
        QGroupBox* f = main().pictures().fraPics;
        QPoint p = over(f, QPoint(8, f->height() - 8));
        EXPECT_EQ(main().childAt(p), f);
        return p;
    }
    // Centre of the game list's viewport on tab 0, used for drops outside the picture frame.
    QPoint gameList() {
        main().setCurrentTab(0);
        QWidget* v = main().lvwGame()->viewport();
        return over(v, v->rect().center());
    }

    DropResult dropOn(QWidget* receiver, QPoint pos, const QList<QUrl>& urls,
                      const QString& text = {}) {
        QMimeData mime;
        if (!urls.isEmpty()) mime.setUrls(urls);
        if (!text.isEmpty()) mime.setText(text);
        // As a drag arrives: it enters, moves to the place and is let go there.
        QDragEnterEvent enter(pos, kFileManager, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(receiver, &enter);
        QDragMoveEvent move(pos, kFileManager, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(receiver, &move);
        QDropEvent event(pos, kFileManager, &mime, Qt::LeftButton, Qt::NoModifier);
        // Move is proposed, so a handler that accepts with another action must change it. The
        // action read afterwards shows whether it chose link or left move.
        event.setDropAction(Qt::MoveAction);
        QCoreApplication::sendEvent(receiver, &event);
        // After sendEvent the event carries the receiver's verdict: the accepted flag and the
        // chosen action.
        return {event.isAccepted(), event.dropAction()};
    }
    // Local paths become file URLs and always go to the main window. Which target is hit depends
    // only on the position passed in.
    DropResult drop(QPoint pos, const QStringList& files) {
        QList<QUrl> urls;
        for (const QString& f : files)
            urls << QUrl::fromLocalFile(f);
        return dropOn(&main(), pos, urls);
    }
    DropResult drop(QPoint pos, const QString& file) { return drop(pos, QStringList{file}); }

    // Its ASSERT returns only from this helper, not from the calling test. The streamed text names
    // the case when the count is wrong.
    void expectOneBox(const QString& text, const QString& title, ui::Icon icon) {
        ASSERT_EQ(prompts.messages().size(), 1u) << text.toStdString();
        EXPECT_EQ(prompts.last().text, text);
        EXPECT_EQ(prompts.last().title, title);
        EXPECT_EQ(prompts.last().icon, icon);
    }
    qint64 pictureRows() {
        return scalar(general::connection(), "SELECT count(*) FROM Pictures").toInt64();
    }
    qint64 pokeRows() {
        return scalar(general::connection(), "SELECT count(*) FROM Pokes").toInt64();
    }
    QString gameColumn(const char* column) {
        return scalar(general::connection(), QString("SELECT %1 FROM Game WHERE ID=?").arg(column),
                      {gameId})
            .toString();
    }
};

TEST_F(Drops, AGifOnGameDetailsBecomesAPictureWithoutMovingTheFile) {
    app::frmMain& w = startShown();
    const QString gif = writeGif("load.gif");
    // Two title answers are queued, an empty one first and then the real title. expectAllUsed()
    // shows both were asked for, and the stored row carries the second.
    prompts.input("");
    prompts.input("Loading screen");
    const DropResult r = drop(gameList(), gif);
    prompts.expectAllUsed();
    EXPECT_TRUE(prompts.messages().empty());
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.action, Qt::LinkAction); // never a move: the file stays where it is
    EXPECT_EQ(w.currentTab(), 0);
    // The row is keyed by the game's ID and keeps the dropped file's own path, and Game.PicID is
    // set to the same ID. The page shows the new title and the 1x1 picture.
    EXPECT_EQ(scalar(general::connection(),
                     "SELECT Path FROM Pictures WHERE PicID=? AND "
                     "Title='Loading screen'",
                     {gameId})
                  .toString(),
              gif);
    EXPECT_EQ(gameColumn("PicID").toLongLong(), gameId);
    EXPECT_EQ(w.pictures().cboPics->currentText(), "Loading screen");
    EXPECT_EQ(w.pictures().picDestination->picture().size(), QSize(1, 1));
}

TEST_F(Drops, FileTypesOnEachTarget) {
    app::frmMain& w = startShown();
    struct Case {
        const char* name;
        bool onFrame;
        const char* text; // empty: taken without a box
        const char* title;
        ui::Icon icon;
    } cases[] = {
        {"game.z80", true, kValidImages, "Invalid File Type", ui::Icon::Critical},
        {"cheats.pok", true, kValidImages, "Invalid File Type", ui::Icon::Critical},
        {"readme.txt", false, kValidFiles, "Invalid File Type", ui::Icon::Information},
        {"shot.jpeg.txt", false, kValidFiles, "Invalid File Type", ui::Icon::Information},
        {"shot.Gif", true, "", "", ui::Icon::None},
        {"shot.bmp", false, "", "", ui::Icon::None},
        {"title.JPEG", true, "", "", ui::Icon::None},
        {"title.jpeg", false, "", "", ui::Icon::None},
        {"map.png", true, "", "", ui::Icon::None},
        {"map.PNG", false, "", "", ui::Icon::None},
        {"screen.scr", true, "", "", ui::Icon::None},
        {"SCREEN.SCR", false, "", "", ui::Icon::None},
    };
    qint64 pictures = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.onFrame ? " on the frame" : " on the tab"));
        const QString file = program.file(c.name);
        // An empty text marks an image case. Only those files are actually written, each with a
        // title answer queued. Refused names get an OK and need no file at all, because the name
        // alone decides.
        const bool image = *c.text == 0;
        const bool gif = QString(c.name).endsWith("gif", Qt::CaseInsensitive);
        const bool scr = QString(c.name).endsWith("scr", Qt::CaseInsensitive);
        if (image) {
            if (gif)
                writeGif(c.name);
            else if (scr)
                spectrum_test::writeFile(file, spectrum_test::patternScreen(1));
            else
                writeImage(c.name, 4, 4, Qt::red);
            prompts.input(c.name);
            ++pictures;
        } else {
            prompts.ok();
        }
        // clear() forgets the boxes shown so far but keeps the answer just queued, which this drop
        // then uses.
        prompts.clear();
        const QPoint at = c.onFrame ? frame() : gameList();
        const DropResult r = drop(at, file);
        if (image) {
            EXPECT_TRUE(prompts.messages().empty());
            EXPECT_TRUE(r.accepted);
            // Sizes as written: a gif is 1x1, an scr 256x192 and any other image 4x4.
            EXPECT_EQ(w.pictures().picDestination->picture().size(), gif   ? QSize(1, 1)
                                                                     : scr ? QSize(256, 192)
                                                                           : QSize(4, 4));
        } else {
            expectOneBox(c.text, c.title, c.icon);
            EXPECT_FALSE(r.accepted);
        }
        // pictures counts only accepted images, so each refusal must leave the row count where it
        // was. Z80Path must stay empty even for game.z80 dropped on the frame.
        EXPECT_EQ(pictureRows(), pictures);
        EXPECT_TRUE(gameColumn("Z80Path").isEmpty());
    }
}

TEST_F(Drops, GameFilesOnTheTabBecomeTheGamesFileOfThatType) {
    app::frmMain& w = startShown();
    struct Case {
        const char* name;
        const char* column;
        const char* box;
    } cases[] = {{"Dizzy.SNA", "SNAPath", "txtSNA"},
                 {"Dizzy.z80", "Z80Path", "txtZ80"},
                 {"Dizzy.Tap", "TAPPath", "txtTAP"},
                 {"Dizzy 2.tzx", "TZXPath", "txtTZX"}};
    // Extension case varies from case to case, and each type maps to its own Game column and text
    // box.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = program.file(c.name);
        prompts.clear();
        prompts.ok();
        const DropResult r = drop(gameList(), file);
        // The confirmation has an empty title and no icon, and the drop is accepted with an action
        // other than move.
        expectOneBox("Game: " + file + " added to Dizzy", "", ui::Icon::None);
        EXPECT_TRUE(r.accepted);
        EXPECT_NE(r.action, Qt::MoveAction);
        EXPECT_EQ(gameColumn(c.column), file);
        EXPECT_EQ(lineEdit(&w, c.box)->text(), file);
    }
    // Dropped again, a file replaces the stored one without asking.
    const QString other = program.file("Other.z80");
    prompts.ok();
    drop(gameList(), other);
    EXPECT_EQ(gameColumn("Z80Path"), other);
}

TEST_F(Drops, TwoFilesAreRefusedBeforeTheirTypes) {
    startShown();
    // Neither file exists and both end in .txt, so the count check must come before any check of
    // type or existence. The two targets word the refusal differently.
    const QStringList two{program.file("a.txt"), program.file("b.txt")};
    prompts.ok();
    drop(frame(), two);
    expectOneBox("Please drag only one item at a time.", "One Item Only", ui::Icon::Information);
    prompts.clear();
    prompts.ok();
    drop(gameList(), two);
    expectOneBox("Please drag items one at a time only.", "One Item Only", ui::Icon::Information);
}

TEST_F(Drops, OtherSourcesAreRefusedInEachTargetsOrder) {
    startShown();
    const QUrl webGif("https://example.com/shots/dizzy.gif");
    const QUrl webJpeg("https://example.com/shots/dizzy.jpeg");
    const QUrl webTap("https://example.com/files/dizzy.tap?x=1");
    const QUrl webPok("https://example.com/files/dizzy.pok");
    const QString imgae = "Please drag and drop imgae files from Windows Explorer only please.";
    struct Case {
        bool onFrame;
        QList<QUrl> urls;
        QString text;
        QString title;
        ui::Icon icon;
    } cases[] = {
        // The frame tests the source before the type.
        {true, {webGif}, imgae, "error", ui::Icon::Critical},
        {true, {webJpeg}, imgae, "error", ui::Icon::Critical},
        {true, {}, imgae, "error", ui::Icon::Critical},
        // The tab control tests the type first.
        {false,
         {webGif},
         "Please drag and drop image files from Windows Explorer only please.",
         "Image Error",
         ui::Icon::Critical},
        {false,
         {webJpeg},
         "Please drag and drop image files from Windows Explorer only please.",
         "Image Error",
         ui::Icon::Critical},
        {false,
         {webPok},
         "Please drag and drop ROM Files from Windows Explorer only please.",
         "ROM Error",
         ui::Icon::Critical},
        {false,
         {webTap},
         "Please drag and drop ROM Files from Windows Explorer only please.",
         "ROM Error",
         ui::Icon::Critical},
        {false,
         {},
         "Please drag and drop image files from Windows Explorer only please.",
         "Image Error",
         ui::Icon::Critical},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        prompts.clear();
        prompts.ok();
        const QPoint at = c.onFrame ? frame() : gameList();
        // Every case carries dragged text beside its URLs, or has no URLs at all, so text alone
        // must never get a drop accepted.
        const DropResult r = dropOn(&main(), at, c.urls, "some dragged text");
        expectOneBox(c.text, c.title, c.icon);
        EXPECT_FALSE(r.accepted);
    }
    // None of the refused drops may leave a tape path, picture or poke behind.
    EXPECT_TRUE(gameColumn("TAPPath").isEmpty());
    EXPECT_EQ(pictureRows(), 0);
    EXPECT_EQ(pokeRows(), 0);
}

TEST_F(Drops, NoSavedGameSelectedIsRefused) {
    app::frmMain& w = startShown();
    const QString gif = writeGif("load.gif");
    const QPoint at = gameList();
    // After Add the form holds a new unsaved game, so an image, a game file and a poke file must
    // all be refused with the same box.
    click(&w, "cmdAction(2)"); // Add: a new game being entered
    const QString pok = program.file("Dizzy.pok");
    spectrum_test::writeFile(pok, kPokFile);
    for (const QString& file : {gif, program.file("Dizzy.tap"), pok}) {
        prompts.clear();
        prompts.ok();
        const DropResult r = drop(at, file);
        expectOneBox("Please select a saved game before dropping files onto it.",
                     "No Game Selected", ui::Icon::Information);
        EXPECT_FALSE(r.accepted);
    }
    EXPECT_EQ(pictureRows(), 0);
    EXPECT_EQ(pokeRows(), 0);
    EXPECT_TRUE(gameColumn("TAPPath").isEmpty());
}

TEST_F(Drops, ThePictureTitlesAndOutsideTheTabsTakeNoDrop) {
    app::frmMain& w = startShown();
    const QString gif = writeGif("load.gif");
    // Called only to switch to the Pictures tab so that its widgets are visible.
    frame();
    media::PicturesPage& p = w.pictures();
    for (QWidget* target : {static_cast<QWidget*>(p.picDestination),
                            static_cast<QWidget*>(p.cboPics), static_cast<QWidget*>(w.cmdAbout)}) {
        SCOPED_TRACE(target->objectName().toStdString());
        const QPoint at = over(target, target->rect().center());
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(gif)});
        // A lone move event and then a full drop are tried at the centre of the picture, the title
        // combo and the About button. Neither may be accepted, and prompts.shown must stay empty.
        QDragMoveEvent move(at, kFileManager, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &move);
        EXPECT_FALSE(move.isAccepted());
        EXPECT_FALSE(drop(at, gif).accepted);
    }
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(pictureRows(), 0);
}

TEST_F(Drops, DragsAreAcceptedAsLinksOverTheTabs) {
    app::frmMain& w = startShown();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(program.file("Dizzy.tap"))});
    QDragEnterEvent enter(gameList(), kFileManager, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent move(gameList(), kFileManager, &mime, Qt::LeftButton, Qt::NoModifier);
    // Move is proposed and Link must come back, with both enter and move accepted.
    move.setDropAction(Qt::MoveAction);
    QCoreApplication::sendEvent(&w, &move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_EQ(move.dropAction(), Qt::LinkAction);
}

TEST_F(Drops, AFileDroppedOnATextBoxGoesToTheWindow) {
    app::frmMain& w = startShown();
    QLineEdit* title = lineEdit(&w, "txtGame");
    const QString file = program.file("Dizzy.tzx");
    const QString before = title->text();
    prompts.ok();
    // File managers put the path up as text too, which a text box would gladly take.
    const DropResult r = dropOn(title, title->rect().center(), {QUrl::fromLocalFile(file)}, file);
    expectOneBox("Game: " + file + " added to Dizzy", "", ui::Icon::None);
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(title->text(), before);
    EXPECT_EQ(gameColumn("TZXPath"), file);
}

TEST_F(Drops, APokFileAddsItsPokesOnceOnAnyTab) {
    app::frmMain& w = startShown();
    media::NotesPokesPage& pokes = w.notesPokes();
    // One of the file's pokes typed in by hand before.
    w.setCurrentTab(3);
    pokes.txtPoke->setText("35137,0");
    pokes.txtPokeDescription->setText("Infinite lives");
    click(&w, "cmdPoke(0)");
    const QString pok = program.file("Dizzy.POK");
    ASSERT_TRUE(spectrum_test::writeFile(pok, kPokFile));
    // The hand-typed poke comes first, then the file's pokes in file order, with the duplicate
    // 35137,0 stored once. The bank entry and the ask-for-value entry get "(bank 3)" and "(your
    // value)" added to their descriptions.
    const std::vector<std::pair<QString, QString>> expected{
        {"35137,0", "Infinite lives"},
        {"35136,0", "Infinite lives"},
        {"49152,4", "Start on level 5 (bank 3)"},
        {"40000,256", "Energy (your value)"}};
    auto listed = [&pokes] {
        std::vector<std::pair<QString, QString>> out;
        for (int i = 0; i < pokes.lvwPokes->topLevelItemCount(); ++i)
            out.emplace_back(pokes.lvwPokes->topLevelItem(i)->text(0),
                             pokes.lvwPokes->topLevelItem(i)->text(1));
        return out;
    };
    // Ordered by rowid, so the test checks both the stored order and the listed order against
    // expected.
    auto stored = [this] {
        std::vector<std::pair<QString, QString>> out;
        db::Recordset rs = general::connection().openRecordset(
            "SELECT Poke, Description FROM Pokes WHERE PokeID=? ORDER BY rowid", {gameId});
        for (; !rs.eof(); rs.moveNext())
            out.emplace_back(rs.field("Poke").toString(), rs.field("Description").toString());
        return out;
    };

    // Dropped on the game list, then again on the Pictures tab outside its frame.
    const struct {
        int tab;
        const char* box;
    } drops[] = {{0, "Pokes added from Dizzy.POK: 3\nAlready present, skipped: 1"},
                 {4, "Pokes added from Dizzy.POK: 0\nAlready present, skipped: 4"}};
    // Worked count: the file holds four pokes. The first drop adds three and skips the one typed
    // by hand. The second finds all four present and adds none.
    for (const auto& d : drops) {
        SCOPED_TRACE(d.tab);
        w.setCurrentTab(d.tab);
        // On tab 4 the point is 4 pixels into the current page's corner, outside the picture
        // frame. Either way the window must end on tab 3.
        const QPoint at = d.tab == 0 ? gameList() : over(w.tabGames->currentWidget(), {4, 4});
        prompts.clear();
        prompts.ok();
        const DropResult r = drop(at, pok);
        expectOneBox(d.box, "Pokes Added", ui::Icon::Information);
        EXPECT_TRUE(r.accepted);
        EXPECT_EQ(w.currentTab(), 3);
        EXPECT_EQ(stored(), expected);
        EXPECT_EQ(listed(), expected);
    }
}

TEST_F(Drops, ABrokenPokFileAddsNothing) {
    app::frmMain& w = startShown();
    const QString broken = program.file("broken.pok");
    // Cut short: the last entry has no closing poke and the file no end mark.
    ASSERT_TRUE(spectrum_test::writeFile(broken, kPokFile.left(kPokFile.indexOf("Z  8 40000"))));
    const QString text = program.file("notes.pok");
    ASSERT_TRUE(spectrum_test::writeFile(text, "Type LOAD \"\" and press ENTER.\n"));
    // A truncated file, a text file with no entries and a path with no file each get the same
    // refusal. The tab stays 0 and no poke is stored.
    for (const QString& file : {broken, text, program.file("missing.pok")}) {
        SCOPED_TRACE(file.toStdString());
        prompts.clear();
        prompts.ok();
        const DropResult r = drop(gameList(), file);
        expectOneBox("Not a valid .POK file.", "Invalid File Type", ui::Icon::Critical);
        EXPECT_FALSE(r.accepted);
        EXPECT_EQ(w.currentTab(), 0);
    }
    EXPECT_EQ(pokeRows(), 0);
}

// A FIFO once blocked the window for ever, a link to a device filled its memory.
TEST_F(Drops, SpecialFilesAreRefusedAtOnce) {
    app::frmMain& w = startShown();
    const QString fifo = program.file("fifo.pok");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = program.file("zero.pok");
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    const QString random = program.file("random.pok");
    ASSERT_TRUE(QFile::link("/dev/urandom", random));
    // A named pipe and links to two character devices, all named .pok, are each refused with the
    // ordinary invalid-file box. Reaching the asserts at all shows the drop returned.
    for (const QString& file : {fifo, zero, random}) {
        SCOPED_TRACE(file.toStdString());
        prompts.clear();
        prompts.ok();
        const DropResult r = drop(gameList(), file);
        expectOneBox("Not a valid .POK file.", "Invalid File Type", ui::Icon::Critical);
        EXPECT_FALSE(r.accepted);
    }
    EXPECT_EQ(pokeRows(), 0);

    // A pipe named .png dropped on the frame is refused by the picture path with its own box
    // naming the file. The tab stays on 4, where frame() put it.
    const QString picture = program.file("fifo.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(picture).constData(), 0600), 0);
    prompts.clear();
    prompts.ok();
    const DropResult r = drop(frame(), picture);
    expectOneBox("There was an error loading the image. fifo.png is not a regular file.",
                 "Invalid Picture Add", ui::Icon::Critical);
    EXPECT_FALSE(r.accepted);
    EXPECT_EQ(pictureRows(), 0);
    EXPECT_EQ(w.currentTab(), 4);
}

// A name in a single-byte code page, as old archives unpack: the file manager sends its bytes,
// which are not UTF-8. A poke file is read by those bytes (only its pokes are kept); a game
// file or a picture, kept by its name as text and handed on by it later, is refused.
TEST_F(Drops, ANameThatIsNotUtf8) {
    app::frmMain& w = startShown();
    const QByteArray name = "Caf\xe9 (1986)(Hewson)";
    // Builds the URL from raw bytes, percent-encoding everything except '/', so the window
    // receives the exact non-UTF-8 path rather than one converted through QString.
    const auto dropNative = [&](QPoint at, const QByteArray& path) {
        return dropOn(&main(), at, {QUrl::fromEncoded("file://" + path.toPercentEncoding("/"))});
    };
    const QByteArray pok = spectrum_test::writeNative(program.folder(), name + ".pok", kPokFile);
    const QByteArray tap =
        spectrum_test::writeNative(program.folder(), name + ".tap",
                                   spectrum_test::tapWithScreen(spectrum_test::patternScreen(1)));
    QByteArray picture;
    QBuffer buffer(&picture);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(&buffer, "PNG"));
    const QByteArray png = spectrum_test::writeNative(program.folder(), name + ".png", picture);
    ASSERT_FALSE(pok.isEmpty() || tap.isEmpty() || png.isEmpty());
    // Expected display name: the byte that is not UTF-8 shows as U+FFFD, the replacement
    // character.
    const QString shown = QString("Caf") + QChar::ReplacementCharacter + " (1986)(Hewson)";

    prompts.ok();
    DropResult r = dropNative(gameList(), pok);
    // The poke file is read by its bytes, and all four pokes are added because none was present
    // before.
    expectOneBox("Pokes added from " + shown + ".pok: 4\nAlready present, skipped: 0",
                 "Pokes Added", ui::Icon::Information);
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(pokeRows(), 4);

    const struct {
        QByteArray path;
        bool onFrame;
    } refused[] = {{tap, false}, {png, false}, {png, true}};
    // The tape and the picture are refused on the game list and the picture again on the frame,
    // all with the same name error. Nothing is stored, and the tab ends on 4 because of the last
    // frame() call.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.path.toStdString());
        prompts.clear();
        prompts.ok();
        r = dropNative(c.onFrame ? frame() : gameList(), c.path);
        const QString file = shown + (c.path.endsWith("tap") ? ".tap" : ".png");
        expectOneBox("The name of " + file +
                         " is not valid UTF-8 text, so Tapevault cannot keep it and open the "
                         "file by it later. Rename the file and drop it again.",
                     "Invalid File Name", ui::Icon::Critical);
        EXPECT_FALSE(r.accepted);
    }
    EXPECT_TRUE(gameColumn("TAPPath").isEmpty());
    EXPECT_EQ(pictureRows(), 0);
    EXPECT_EQ(w.currentTab(), 4);
}

TEST_F(Drops, AFailedStoreOfThePokesIsReportedAndAddsNothing) {
    app::frmMain& w = startShown();
    const QString pok = program.file("Dizzy.pok");
    ASSERT_TRUE(spectrum_test::writeFile(pok, kPokFile));
    // The trigger fails only the insert of the fourth poke, yet pokeRows() must be 0, so the three
    // inserted before it must not remain. The tab stays 0 and the drop is refused.
    general::connection().execute("CREATE TRIGGER refuse BEFORE INSERT ON Pokes "
                                  "WHEN NEW.Poke='40000,256' "
                                  "BEGIN SELECT RAISE(ABORT, 'pokes are locked'); END;");
    prompts.ok();
    const DropResult r = drop(gameList(), pok);
    expectOneBox("There was an error whilst adding the pokes. pokes are locked", "Add Poke Error",
                 ui::Icon::Critical);
    EXPECT_FALSE(r.accepted);
    EXPECT_EQ(w.currentTab(), 0);
    EXPECT_EQ(pokeRows(), 0);
}

// Dragged text, a web address too, is the text box's own; a file dropped on the same box is
// the window's.
TEST_F(Drops, TextBoxesTakeDraggedTextAndPassFilesOn) {
    app::frmMain& w = startShown();
    struct Case {
        int tab;
        const char* box;
        QList<QUrl> urls;
        QString text;
    } cases[] = {
        {3, "txtNotes", {}, "POKE 35899,0 gives infinite lives"},
        {1, "txtKeys", {}, "Q up, A down"},
        {2, "txtCrashScore", {}, "Crash Smash, 92%"},
        {3, "txtNotes", {QUrl("https://example.com/dizzy")}, "https://example.com/dizzy"},
    };
    // Three plain-text drops on different tabs and one web URL with its text are sent to each
    // box's viewport. Each must be accepted with no box and leave exactly the dragged text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        w.setCurrentTab(c.tab);
        auto* box = find<QPlainTextEdit>(&w, c.box);
        box->clear();
        const DropResult r =
            dropOn(box->viewport(), box->viewport()->rect().center(), c.urls, c.text);
        EXPECT_TRUE(prompts.shown.empty());
        EXPECT_TRUE(r.accepted);
        EXPECT_EQ(box->toPlainText(), c.text);
    }

    auto* notes = find<QPlainTextEdit>(&w, "txtNotes");
    w.setCurrentTab(3);
    notes->setPlainText("Kept");
    const QString file = program.file("Dizzy.tap");
    prompts.ok();
    // A local file URL with its path as text, dropped on the same viewport, must go to the window
    // instead. The notes keep "Kept" and the path becomes the tape path.
    const DropResult r = dropOn(notes->viewport(), notes->viewport()->rect().center(),
                                {QUrl::fromLocalFile(file)}, file);
    expectOneBox("Game: " + file + " added to Dizzy", "", ui::Icon::None);
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(notes->toPlainText(), "Kept");
    EXPECT_EQ(gameColumn("TAPPath"), file);
}

TEST(DragImageFileCheck, TheExtensionDecidesWhateverItsCase) {
    // Accepted names include mixed case, a trailing space after .bmp and dots in folder names.
    // Refused names include a missing dot before the extension, an image extension followed by
    // another, .gif used as a folder name, and an empty string.
    for (const char* yes : {"/p/a.gif", "/p/a.JpG", "/p/a.jpeg", "/p/a.JPEG", "/p/a.png",
                            "/p/a.Scr", "/p/a.bmp ", "/p/my.pics/a.b.bmp"})
        EXPECT_TRUE(media::DragImageFileCheck(yes)) << yes;
    for (const char* no :
         {"/p/abmp", "/p/a.jpg.txt", "/p/a.pok", "/p/a.tap", "/p/gif", "/p/.gif/a", ""})
        EXPECT_FALSE(media::DragImageFileCheck(no)) << no;
}

} // namespace
