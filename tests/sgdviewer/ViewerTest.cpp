/*
 * Drives the SGD viewer dialog from the Varnel library through runViewer. Each test writes or
 * picks a games file and passes a callback that inspects the open QDialog by its children's object
 * names. After the window closes, the test checks the returned ViewerRun: its result code, whether
 * the window was shown, and its error text. The helpers box, button, click and record find widgets
 * by name and record a non-fatal gtest failure that names any widget they cannot find. Navigation
 * goes through the cmdAction(n) buttons, indexed by the Previous/Next/Last/First enum, and is read
 * back from the txtRecord counter.
 */
#include "sgdviewer/VarnelLibrary.h"
#include "support/Palette.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <map>

using namespace sgdviewer_testing;

namespace {

// Tries a single-line QLineEdit first, then a multi-line QPlainTextEdit. A name that matches
// neither logs a failure and yields an empty string, so the test carries on and still reports the
// missing name.
QString box(QDialog& w, const char* name) {
    if (auto* line = w.findChild<QLineEdit*>(QString::fromLatin1(name))) return line->text();
    if (auto* multi = w.findChild<QPlainTextEdit*>(QString::fromLatin1(name)))
        return multi->toPlainText();
    ADD_FAILURE() << "no box " << name;
    return {};
}

// Returns null when no button has that name, after logging a non-fatal failure that carries the
// name.
QAbstractButton* button(QDialog& w, const QString& name) {
    auto* b = w.findChild<QAbstractButton*>(name);
    if (!b) ADD_FAILURE() << "no button " << name.toStdString();
    return b;
}

// The navigation buttons are named by number, so click(w, Last) presses "cmdAction(2)". A missing
// button is only reported, not clicked.
void click(QDialog& w, int action) {
    if (QAbstractButton* b = button(w, QStringLiteral("cmdAction(%1)").arg(action))) b->click();
}

QString record(QDialog& w) {
    return box(w, "txtRecord");
}

// These are the n of cmdAction(n). The layout test shows their order on screen: First, Previous,
// the counter, Next, Last.
enum { Previous = 0, Next = 1, Last = 2, First = 3 };

class Viewer : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_VARNEL(); }

    // Always writes games.dat in this test's temporary folder and truncates it, so a second call
    // in one test replaces the first file. A failed open is only an EXPECT failure, and the path
    // is returned anyway.
    QString writeFile(const QByteArray& bytes) {
        const QString path = dir.filePath(QStringLiteral("games.dat"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }

    // A fresh folder for each test; QTemporaryDir removes it and its files when the fixture is
    // destroyed.
    QTemporaryDir dir;
};

// What the first record of the sample file shows, box by box.
const std::map<std::string, QString> kSampleFirst = {
    {"txtGame", "ACE 2: The Ultimate Head to H... 48"},
    {"txtPublisher", "Cascade Games Ltd         =ZX"},
    {"txtAuthors", "Keith Jackson"},
    {"txtYear", "1987"},
    {"txtType", "Simulation"},
    {"txtLanguage", "English"},
    {"txtJoysticks", ""}, // "K2" is in no row of the joystick table
    {"txtMemory", "48K Spectrum"},
    {"txtNumPlayers", "2"},
    {"txtTogether", "Yes. More than 1 player"},
    {"txtMultiload", "No Multiload"},
    {"txtScreen", "Unknown"},
    {"txtOrigin", "Unknown"},
    {"txtScore", "0"},
    {"txtAYSound", ""},
    {"txtFilename2", "ACE2    .Z80"},
    {"txtFilesize", "32896"},
};

// Opens the sample file named at build time and compares every box of record 1 with kSampleFirst.
// It then checks that the call succeeded, the window was shown, and the library can unload once
// runViewer has returned.
TEST_F(Viewer, SampleFileShowsTheFirstRecordWithDescriptions) {
    ASSERT_TRUE(QFile::exists(QStringLiteral(SGD_SAMPLE_FILE))) << SGD_SAMPLE_FILE;
    const ViewerRun run = runViewer(QStringLiteral(SGD_SAMPLE_FILE), [](QDialog& w) {
        EXPECT_EQ(record(w), "1 of 28");
        for (const auto& [name, shown] : kSampleFirst)
            EXPECT_EQ(box(w, name.c_str()), shown) << name;
    });
    EXPECT_EQ(run.result, varnel::S_OK) << run.error.toStdString();
    EXPECT_TRUE(run.shown);
    EXPECT_EQ(lib().DllCanUnloadNow(), varnel::S_OK) << "the window released its records";
}

// Walks through the 28-record sample with all four arrows. Boxes are planted with text to tell
// whether a click refreshed them or did nothing.
TEST_F(Viewer, NavigationStepsThroughTheSampleWithoutWrapping) {
    ASSERT_TRUE(QFile::exists(QStringLiteral(SGD_SAMPLE_FILE))) << SGD_SAMPLE_FILE;
    runViewer(QStringLiteral(SGD_SAMPLE_FILE), [](QDialog& w) {
        auto* game = w.findChild<QLineEdit*>(QStringLiteral("txtGame"));
        ASSERT_NE(game, nullptr);

        // Previous on the first record does nothing at all: the boxes are not rewritten.
        game->setText(QStringLiteral("untouched"));
        click(w, Previous);
        EXPECT_EQ(record(w), "1 of 28");
        EXPECT_EQ(game->text(), "untouched");

        // One step forward from record 1 shows the second game, whose type code has no description
        // and so shows an empty box.
        click(w, Next);
        EXPECT_EQ(record(w), "2 of 28");
        EXPECT_EQ(box(w, "txtGame"), "Arkanoid 2: Revenge of Doh 48+");
        EXPECT_EQ(box(w, "txtType"), "") << "Arc/Bat is in no row";
        EXPECT_EQ(box(w, "txtJoysticks"), "Unknown");
        EXPECT_EQ(box(w, "txtScreen"), "Yes");
        EXPECT_EQ(box(w, "txtTogether"), "Unknown/1 Player per turn");
        click(w, Next);
        EXPECT_EQ(record(w), "3 of 28");
        EXPECT_EQ(box(w, "txtMultiload"), "Multiload 48K and 128K");
        EXPECT_EQ(box(w, "txtAuthors"), "");
        click(w, Previous);
        EXPECT_EQ(record(w), "2 of 28");

        // Last jumps straight to record 28 without passing through the others.
        click(w, Last);
        EXPECT_EQ(record(w), "28 of 28");
        EXPECT_EQ(box(w, "txtGame"), "Thanatos 48   =ZX");
        EXPECT_EQ(box(w, "txtJoysticks"), "Kempston");
        EXPECT_EQ(box(w, "txtType"), "Arcade");

        // Next on the last record does nothing; Last always shows the record again.
        game->setText(QStringLiteral("untouched"));
        click(w, Next);
        EXPECT_EQ(record(w), "28 of 28");
        EXPECT_EQ(game->text(), "untouched");
        // Unlike Next at the end, Last on the last record replaces the planted text.
        click(w, Last);
        EXPECT_EQ(game->text(), "Thanatos 48   =ZX");
        click(w, Previous);
        EXPECT_EQ(record(w), "27 of 28");
        EXPECT_EQ(box(w, "txtLanguage"), "English");
        EXPECT_EQ(box(w, "txtAuthors"), "Jon Ritman & Bernie Drummond");

        // First returns to record 1 from record 27.
        click(w, First);
        EXPECT_EQ(record(w), "1 of 28");
        EXPECT_EQ(box(w, "txtGame"), "ACE 2: The Ultimate Head to H... 48");
        // First on the first record rewrites the boxes, which Previous on the first record does
        // not.
        game->setText(QStringLiteral("rewritten?"));
        click(w, First);
        EXPECT_EQ(game->text(), "ACE 2: The Ultimate Head to H... 48");
    });
}

TEST_F(Viewer, OddRecordsAreShownLikeAnyOther) {
    // Three lines: a plain record; one whose name holds *EOF*, which must neither end the file nor
    // be dropped; and one whose name has two 0x94 bytes, cut to 47 bytes so the line ends inside
    // the publisher field. The name literal is split before "d" because "\x94d" would otherwise be
    // read as a single hex escape.
    const QByteArray lines =
        sgdLine({{sgd::Name, "Normal Game"}, {sgd::Joysticks, "R"}, {sgd::Language, "Eng"}}) +
        "\r\n" + sgdLine({{sgd::Name, "The *EOF* Game"}, {sgd::GameType, "Arc"}}) + "\r\n" +
        sgdLine({{sgd::Name, "Sm\x94rrebr\x94"
                             "d"},
                 {sgd::Year, "1985"},
                 {sgd::Publisher, "Short Line Ltd"}})
            .left(47) +
        "\r\n";
    const QString path = writeFile(lines);
    const ViewerRun run = runViewer(path, [](QDialog& w) {
        // All three lines count, so the *EOF* name did not stop the reading.
        EXPECT_EQ(record(w), "1 of 3");
        EXPECT_EQ(box(w, "txtJoysticks"), "") << "R alone is in no row";
        EXPECT_EQ(box(w, "txtType"), "Unknown") << "the empty type";
        click(w, Next);
        EXPECT_EQ(record(w), "2 of 3");
        EXPECT_EQ(box(w, "txtGame"), "The *EOF* Game");
        EXPECT_EQ(box(w, "txtType"), "Arcade");
        click(w, Next);
        EXPECT_EQ(record(w), "3 of 3");
        // The 0x94 bytes are expected to come out as U+00F6.
        EXPECT_EQ(box(w, "txtGame"), QStringLiteral("Sm\u00F6rrebr\u00F6d"));
        EXPECT_EQ(box(w, "txtYear"), "1985");
        // The 47-byte cut leaves only "Short" of the publisher. Of the fields after the cut, the
        // joystick box shows "Unknown", while memory and filename stay empty.
        EXPECT_EQ(box(w, "txtPublisher"), "Short") << "the line ends in the publisher";
        EXPECT_EQ(box(w, "txtMemory"), "");
        EXPECT_EQ(box(w, "txtJoysticks"), "Unknown");
        EXPECT_EQ(box(w, "txtFilename2"), "");
    });
    EXPECT_EQ(run.result, varnel::S_OK);
}

// With one record, Next and Previous both leave the counter at "1 of 1", and Last still redraws
// the record.
TEST_F(Viewer, OneLineFileStaysOnItsRecord) {
    const QString path = writeFile(sgdLine({{sgd::Name, "Lonely"}}) + "\r\n");
    runViewer(path, [](QDialog& w) {
        EXPECT_EQ(record(w), "1 of 1");
        click(w, Next);
        EXPECT_EQ(record(w), "1 of 1");
        click(w, Previous);
        EXPECT_EQ(record(w), "1 of 1");
        click(w, Last);
        EXPECT_EQ(box(w, "txtGame"), "Lonely");
    });
}

// An empty file is not an error. The window opens at "0 of 0" with every field box empty, all four
// arrows disabled and About still enabled.
TEST_F(Viewer, EmptyFileShowsAnEmptyViewerThatCannotMove) {
    const QString path = writeFile(QByteArray());
    const ViewerRun run = runViewer(path, [](QDialog& w) {
        EXPECT_EQ(record(w), "0 of 0");
        for (const auto& [name, shown] : kSampleFirst)
            EXPECT_EQ(box(w, name.c_str()), "") << name;
        for (int i = 0; i < 4; ++i)
            EXPECT_FALSE(button(w, QStringLiteral("cmdAction(%1)").arg(i))->isEnabled()) << i;
        EXPECT_TRUE(button(w, QStringLiteral("cmdAbout"))->isEnabled());
    });
    EXPECT_EQ(run.result, varnel::S_OK);
    EXPECT_TRUE(run.shown);
}

// 40000 records is more than 32767, the largest signed 16-bit value, so the counter and the jump
// to the last line must hold larger numbers. Each line is just a name, shown whole in the game
// box.
TEST_F(Viewer, MoreLinesThanASixteenBitCounter) {
    QByteArray lines;
    for (int i = 1; i <= 40000; ++i)
        lines += "Game " + QByteArray::number(i) + "\r\n";
    // Last lands on the final line, and Previous from there steps back by exactly one.
    runViewer(writeFile(lines), [](QDialog& w) {
        EXPECT_EQ(record(w), "1 of 40000");
        click(w, Last);
        EXPECT_EQ(record(w), "40000 of 40000");
        EXPECT_EQ(box(w, "txtGame"), "Game 40000");
        click(w, Previous);
        EXPECT_EQ(box(w, "txtGame"), "Game 39999");
    });
}

// Tries a missing file, a folder and an empty path. Each must fail the call, show no window, and
// give an error text that names the path.
TEST_F(Viewer, UnreadableFileFailsTheCallWithATextAndShowsNothing) {
    const QString missing = dir.filePath(QStringLiteral("absent.dat"));
    for (const QString& path : {missing, dir.path(), QString()}) {
        const ViewerRun run = runViewer(path);
        EXPECT_NE(run.result, varnel::S_OK) << path.toStdString();
        EXPECT_FALSE(run.shown) << path.toStdString();
        EXPECT_FALSE(run.error.isEmpty());
        // For the empty path, contains() of an empty string is always true, so only the isEmpty
        // check above constrains that case.
        EXPECT_TRUE(run.error.contains(path)) << run.error.toStdString();
    }
    // A failed call must leave no records held, or the library could not unload.
    EXPECT_EQ(lib().DllCanUnloadNow(), varnel::S_OK);
}

TEST_F(Viewer, WindowIsAFixedToolWindowWithTheLabelledBoxesInTwoColumns) {
    const QString path = writeFile(sgdLine({{sgd::Name, "Zynaps"}}) + "\r\n");
    runViewer(path, [](QDialog& w) {
        // The title must have something between its parentheses: it has to be longer than the 18
        // characters of "SGD File Viewer ()".
        EXPECT_TRUE(w.windowTitle().startsWith("SGD File Viewer ("))
            << w.windowTitle().toStdString();
        EXPECT_TRUE(w.windowTitle().endsWith(")"));
        EXPECT_GT(w.windowTitle().size(), int(std::strlen("SGD File Viewer ()")));
        EXPECT_TRUE(w.isModal());
        EXPECT_EQ(w.windowType(), Qt::Tool);
        EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
        // Equal minimum and maximum sizes are how a fixed-size window shows up in Qt.
        EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "fixed size";
        const QPoint middle = w.screen()->availableGeometry().center();
        // Allows up to 2 pixels of rounding between the frame's centre and the centre of the
        // screen's available area.
        EXPECT_LE((w.frameGeometry().center() - middle).manhattanLength(), 2) << "centred";

        // index is the n of lblFieldName(n). The arrays list rows in on-screen order, top to
        // bottom, which is not index order.
        struct Row {
            int index;
            const char* caption;
            const char* box;
        };
        const Row left[] = {{0, "Game:", "txtGame"},           {2, "Publisher:", "txtPublisher"},
                            {16, "Author(s):", "txtAuthors"},  {1, "Year:", "txtYear"},
                            {8, "Type:", "txtType"},           {14, "Language:", "txtLanguage"},
                            {6, "Joysticks:", "txtJoysticks"}, {3, "Memory:", "txtMemory"}};
        const Row right[] = {
            {4, "No. of Players:", "txtNumPlayers"}, {5, "Players Together:", "txtTogether"},
            {13, "Multiload:", "txtMultiload"},      {10, "Original Loading Screen:", "txtScreen"},
            {11, "Origination:", "txtOrigin"},       {15, "Score:", "txtScore"},
            {12, "AY Sound:", "txtAYSound"},         {7, "Filename:", "txtFilename2"},
            {9, "Filesize:", "txtFilesize"}};
        // Set by the left column's pass and read by the right column's, so the left column must be
        // checked first.
        int leftEdge = 0;
        // An ASSERT inside this lambda returns only from the lambda, so a missing label or box
        // ends that column's checks but not the test.
        auto checkColumn = [&](const auto& rows, bool isLeft) {
            int lastY = -1;
            for (const Row& r : rows) {
                auto* label = w.findChild<QLabel*>(QStringLiteral("lblFieldName(%1)").arg(r.index));
                QWidget* field = w.findChild<QWidget*>(QString::fromLatin1(r.box));
                ASSERT_NE(label, nullptr) << r.index;
                ASSERT_NE(field, nullptr) << r.box;
                EXPECT_EQ(label->text(), r.caption);
                EXPECT_EQ(label->buddy(), field) << r.box;
                EXPECT_LT(label->x(), field->x()) << "label before its box: " << r.box;
                // lastY starts at -1 so the first row always passes; after that each box must sit
                // strictly lower than the one before.
                EXPECT_GT(field->y(), lastY) << "top to bottom: " << r.box;
                lastY = field->y();
                if (auto* line = qobject_cast<QLineEdit*>(field)) {
                    EXPECT_TRUE(line->isReadOnly());
                }
                // A multi-line box must be at least two text lines tall.
                if (auto* multi = qobject_cast<QPlainTextEdit*>(field)) {
                    EXPECT_TRUE(multi->isReadOnly());
                    EXPECT_GE(multi->height(), 2 * multi->fontMetrics().lineSpacing());
                }
                // Keeps the rightmost pixel of any left-column box; every right-column label must
                // start beyond it.
                if (isLeft)
                    leftEdge = std::max(leftEdge, field->geometry().right());
                else
                    EXPECT_GT(label->x(), leftEdge) << "right column: " << r.box;
            }
        };
        checkColumn(left, true);
        checkColumn(right, false);

        // Bottom row, left to right, below the columns.
        const char* bottom[] = {"lblRecord",    "cmdAction(3)", "cmdAction(0)", "txtRecord",
                                "cmdAction(1)", "cmdAction(2)", "cmdAbout"};
        // txtFilesize is the last row of the right column, and every bottom-row control must lie
        // below its bottom edge.
        const int columnsBottom = w.findChild<QWidget*>("txtFilesize")->geometry().bottom();
        // x must rise strictly along the list, which fixes the left-to-right order of the bottom
        // row.
        int lastX = -1;
        for (const char* name : bottom) {
            QWidget* c = w.findChild<QWidget*>(QString::fromLatin1(name));
            ASSERT_NE(c, nullptr) << name;
            EXPECT_GT(c->x(), lastX) << name;
            EXPECT_GT(c->y(), columnsBottom) << name;
            lastX = c->x();
        }
        EXPECT_EQ(w.findChild<QLabel*>("lblRecord")->text(), "Record:");
        EXPECT_EQ(button(w, "cmdAbout")->text(), "About");
        // The four arrows carry icons and no text.
        for (int i = 0; i < 4; ++i) {
            QAbstractButton* b = button(w, QStringLiteral("cmdAction(%1)").arg(i));
            EXPECT_TRUE(b->text().isEmpty()) << i;
            EXPECT_FALSE(b->icon().isNull()) << i;
        }
        auto* txtRecord = w.findChild<QLineEdit*>("txtRecord");
        EXPECT_TRUE(txtRecord->isReadOnly());
        // The mask drops the vertical alignment bits before comparing.
        EXPECT_EQ(txtRecord->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        const QColor ink = txtRecord->palette().color(QPalette::Text);
        // Dark blue is judged by thresholds: blue above 96, red and green below 64.
        EXPECT_TRUE(ink.blue() > 96 && ink.red() < 64 && ink.green() < 64) << "dark blue";
    });
}

// In a dark palette, also one chosen while the window is open, the arrows and the record
// counter stay readable.
TEST_F(Viewer, ArrowsAndCounterFollowThePalette) {
    // The file's contents are never inspected; the test only needs an open window.
    runViewer(writeFile(QByteArray(250, 'x')), [](QDialog& w) {
        auto* txtRecord = w.findChild<QLineEdit*>("txtRecord");
        ASSERT_NE(txtRecord, nullptr);
        // The dark palette is applied after the window was built, so the counter and arrows must
        // react to the change, not just to the palette at start.
        testing_support::ApplicationPalette dark(testing_support::darkPalette());
        const QPalette shown = txtRecord->palette();
        // Contrast between text and background must be at least 100 on testing_support's scale.
        EXPECT_GE(
            testing_support::contrast(shown.color(QPalette::Text), shown.color(QPalette::Base)),
            100);
        const QColor ink = shown.color(QPalette::Text);
        EXPECT_GT(ink.blue(), ink.red()) << "still blue";
        // Each arrow icon's ink is compared with its button's background colour.
        for (int i = 0; i < 4; ++i) {
            QAbstractButton* b = button(w, QStringLiteral("cmdAction(%1)").arg(i));
            EXPECT_GE(testing_support::contrast(testing_support::inkOf(b->icon()),
                                                b->palette().color(QPalette::Button)),
                      100)
                << i;
        }
    });
}

// Receives the addresses the desktop is asked to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Every URL handed to the open slot, in the order received.
    QList<QUrl> opened;
public slots:
    // QDesktopServices finds this slot by the name "open" given to setUrlHandler and passes it the
    // QUrl.
    void open(const QUrl& url) { opened << url; }
};

// Checks the About box's texts, the link's hover underline, and that a click on the link asks the
// desktop to open exactly its own text as a URL.
TEST_F(Viewer, AboutBoxShowsItsTextsAndOpensTheWebSite) {
    UrlCatcher catcher;
    // Routing both web schemes to the catcher keeps a real browser from opening. The handlers are
    // removed at the end.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    bool aboutSeen = false;
    runViewer(writeFile(QByteArray()), [&](QDialog& w) {
        // The timer is queued before the click, and the modal About box's own event loop runs it,
        // so this lambda sees the box while it is open. If an ASSERT here returns early, aboutSeen
        // stays false and the final check fails.
        QTimer::singleShot(0, &w, [&] {
            auto* about = w.findChild<QDialog*>(QStringLiteral("frmAbout"));
            ASSERT_NE(about, nullptr);
            aboutSeen = true;
            EXPECT_TRUE(about->isVisible());
            EXPECT_TRUE(about->isModal());
            EXPECT_EQ(about->windowTitle(), "About");
            EXPECT_EQ(about->windowType(), Qt::Tool);
            EXPECT_EQ(about->minimumSize(), about->maximumSize());
            // Returns an empty string, after logging a failure, when the label is missing.
            auto text = [&](const char* name) {
                auto* l = about->findChild<QLabel*>(QString::fromLatin1(name));
                EXPECT_NE(l, nullptr) << name;
                return l ? l->text() : QString();
            };
            auto* frame = about->findChild<QGroupBox*>();
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->title(), "What is it?");
            auto* title = about->findChild<QLabel*>("lblTitle");
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(title->parentWidget(), frame);
            EXPECT_EQ(title->text(), "Varnel (Spectrum Games Database) File Viewer");
            EXPECT_TRUE(title->font().bold());
            EXPECT_EQ(text("lblVersion"), "Version: 1.0.0");
            // Only the sentence that ends this label is checked.
            EXPECT_TRUE(text("lblStatic(2)")
                            .endsWith(" SGD Database files are text documents used by SGD."));
            EXPECT_EQ(text("lblStatic1"),
                      "This file viewer simply opens them and allows the contents to be viewed "
                      "from within Tapevault purely for information purposes.");
            EXPECT_EQ(text("lblStatic2"),
                      "A few simple coversions are made on the various fields, such as "
                      "converting joysticks and game types to more meaningful descriptions. "
                      "Otherwise data is left intact as in the original file.");
            EXPECT_EQ(text("lblStatic3"),
                      "No contents of the original SGD Database file are modified by this "
                      "program and it should not be used outside of Tapevault.");
            EXPECT_FALSE(text("lblWebsiteTitle").isEmpty());

            auto* site = about->findChild<QLabel*>("lblWebsite");
            auto* other = about->findChild<QLabel*>("lblStatic1");
            ASSERT_NE(site, nullptr);
            // The link is drawn in the box's Highlight colour and starts without an underline.
            EXPECT_EQ(site->palette().color(QPalette::WindowText),
                      about->palette().color(QPalette::Highlight));
            EXPECT_FALSE(site->font().underline());
            const QPointF inside(2, 2);
            // A synthetic move over the link underlines it; a move sent to another label removes
            // the underline.
            QMouseEvent moveOnSite(QEvent::MouseMove, inside, site->mapToGlobal(inside),
                                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(site, &moveOnSite);
            EXPECT_TRUE(site->font().underline());
            QMouseEvent moveElsewhere(QEvent::MouseMove, inside, other->mapToGlobal(inside),
                                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(other, &moveElsewhere);
            EXPECT_FALSE(site->font().underline());

            // A full left press and release on the link must open one URL whose text equals the
            // label's text.
            QMouseEvent press(QEvent::MouseButtonPress, inside, site->mapToGlobal(inside),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QMouseEvent release(QEvent::MouseButtonRelease, inside, site->mapToGlobal(inside),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(site, &press);
            QApplication::sendEvent(site, &release);
            ASSERT_EQ(catcher.opened.size(), 1);
            EXPECT_EQ(catcher.opened[0].toString(), site->text());
            // Closing the box ends its modal loop, so the click below returns.
            about->close();
        });
        button(w, QStringLiteral("cmdAbout"))->click(); // returns when the box is closed
    });
    // Unsetting the handlers keeps later tests from reaching the catcher after it is destroyed.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    EXPECT_TRUE(aboutSeen);
}

// Runs the separate varnel-client program on a missing file. It must exit with code 1 and print
// the path on standard error, and the test waits up to 30 seconds for it to finish.
TEST_F(Viewer, ClientProgramReportsAFileItCannotRead) {
    QProcess client;
    const QString missing = dir.filePath(QStringLiteral("absent.dat"));
    client.start(programFolder() + QStringLiteral("/varnel-client"), {missing});
    ASSERT_TRUE(client.waitForFinished(30000)) << client.errorString().toStdString();
    EXPECT_EQ(client.exitCode(), 1);
    EXPECT_TRUE(QString::fromLocal8Bit(client.readAllStandardError()).contains(missing));
}

} // namespace

#include "ViewerTest.moc"
