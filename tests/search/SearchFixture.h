#pragma once

#include "app/frmMain.h"
#include "gamelist/GameListView.h"
#include "search/frmSearch.h"
#include "support/Finders.h"
#include "support/TempProgram.h"

#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringList>
#include <functional>

namespace search_tests {

using namespace testing_support;

// A small catalogue covering every criterion and every list option:
//   Paperball        Ocean        Jon Ritman        Arcade       1985 7.95 English  .SNA file
//   Ant Attack       Quicksilva   Sandy White       Arcade       1983 6.95 English  pictures
//   Zynaps           Hewson       Dominic Robinson  Shoot-em-up  1987 7.99 English  Crash review
//   O'Brien's Quest  O'Neill Soft Mike O'Hara       Adventure    1984 5.50 Spanish  imported:
//                                                   PicID 0, empty file paths
//   Batman           Ocean        Jon Ritman        Arcade       1986 7.95 English  .TZX file,
//                                                   Your Spectrum review
//   Match Day        Ocean        Jon Ritman        Sports       1987 7.95 French
//   Match Day        Imagine      Bernie Drummond   Sports       1985 6.95 English
//   Head over Heels  Ocean        Jon Ritman        Arcade       1987 7.95 English
// The two "Match Day" rows are inserted so that the lower ID sorts last on every second key.
class SearchTest : public MainWindowTest {
protected:
    void SetUp() override {
        db::Database& db = program.db();
        const qint64 paperball =
            insertGame(db, {.title = "Paperball", .year = "1985", .price = "7.95"});
        db.execute("UPDATE Game SET SNAPath='/roms/paperball.sna', Z80Path='', TAPPath='', "
                   "TZXPath='' WHERE ID=?",
                   {paperball});
        const qint64 ant = insertGame(db, {.title = "Ant Attack",
                                           .publisher = "Quicksilva",
                                           .author = "Sandy White",
                                           .year = "1983",
                                           .price = "6.95"});
        db.execute("UPDATE Game SET PicID=ID WHERE ID=?", {ant});
        // A real picture file: showing the game loads it.
        const QString picture = program.file("ant.bmp");
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        image.save(picture, "BMP");
        db.execute("INSERT INTO Pictures (PicID, Path, Title) VALUES (?, ?, 'Title')",
                   {ant, picture});
        const qint64 zynaps = insertGame(db, {.title = "Zynaps",
                                              .publisher = "Hewson",
                                              .author = "Dominic Robinson",
                                              .year = "1987",
                                              .type = "Shoot-em-up",
                                              .price = "7.99"});
        db.execute("UPDATE Game SET CrashReview='A fine shooter.' WHERE ID=?", {zynaps});
        const qint64 obrien = insertGame(db, {.title = "O'Brien's Quest",
                                              .publisher = "O'Neill Soft",
                                              .author = "Mike O'Hara",
                                              .year = "1984",
                                              .type = "Adventure",
                                              .language = "Spanish",
                                              .price = "5.50"});
        db.execute("UPDATE Game SET PicID=0, SNAPath='', Z80Path='', TAPPath='', TZXPath='' "
                   "WHERE ID=?",
                   {obrien});
        const qint64 batman = insertGame(db, {.title = "Batman", .year = "1986", .price = "7.95"});
        db.execute("UPDATE Game SET TZXPath='/roms/batman.tzx', "
                   "YourSpectrumReview='Smash.' WHERE ID=?",
                   {batman});
        insertGame(db, {.title = "Match Day",
                        .year = "1987",
                        .type = "Sports",
                        .language = "French",
                        .price = "7.95"});
        insertGame(db, {.title = "Match Day",
                        .publisher = "Imagine",
                        .author = "Bernie Drummond",
                        .year = "1985",
                        .type = "Sports",
                        .price = "6.95"});
        insertGame(db, {.title = "Head over Heels", .year = "1987", .price = "7.95"});
        startMain();
    }

    // Opens the Search window with the main window's "Search" button and lets `drive` work
    // it. Returns the window's result.
    void openSearch(const std::function<void(search::frmSearch&)>& drive) {
        prompts.modal([drive](QDialog& d) {
            auto* w = dynamic_cast<search::frmSearch*>(&d);
            ASSERT_NE(w, nullptr);
            drive(*w);
        });
        click(&main(), "cmdAction(4)");
    }

    // Chooses the options by clicking them, types the text and presses "Search".
    static void runSearch(search::frmSearch& w, const QString& text, int criterion = 0,
                          int list = 0, int type = 1) {
        click(&w, QStringLiteral("optType(%1)").arg(type));
        click(&w, QStringLiteral("optList(%1)").arg(list));
        click(&w, QStringLiteral("optSearch(%1)").arg(criterion));
        lineEdit(&w, "txtSearch")->setText(text);
        click(&w, "cmdSearch(0)");
    }

    // The main list as "title/publisher/year" lines.
    QStringList listed() {
        QStringList out;
        gamelist::GameListView* l = main().lvwGame();
        for (int i = 1; i <= l->count(); ++i)
            out << l->text(i, 0) + "/" + l->text(i, 1) + "/" + l->text(i, 2);
        return out;
    }
    QStringList titles() {
        QStringList out;
        gamelist::GameListView* l = main().lvwGame();
        for (int i = 1; i <= l->count(); ++i)
            out << l->text(i, 0);
        return out;
    }
};

} // namespace search_tests
