#pragma once

#include "app/frmMain.h"
#include "gamelist/GameListView.h"
#include "records/GameDetailsPage.h"
#include "support/Finders.h"
#include "support/TempProgram.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QTreeWidget>

#include <ostream>

// Readable failures for texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace records_tests {

using namespace testing_support;

// A main window on a temporary catalogue, shown so that clicks land where a user's would.
class RecordsTest : public MainWindowTest {
protected:
    app::frmMain& start() {
        app::frmMain& w = startMain();
        w.show();
        return w;
    }
    records::GameDetailsPage& page() { return main().gameDetails(); }
    gamelist::GameListView* games() { return main().lvwGame(); }

    // Clicks game-list item `index` (1-based) with the mouse.
    void clickGame(int index) {
        gamelist::GameListView* list = games();
        ASSERT_GE(index, 1);
        ASSERT_LE(index, list->count());
        list->scrollToItem(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->itemRect(index).center());
    }
    void press(const QString& name) { click(&main(), name); }

    // The three columns of item `index` (1-based).
    QStringList row(int index) {
        if (index < 1 || index > games()->count()) return {};
        return {games()->text(index, 0), games()->text(index, 1), games()->text(index, 2)};
    }
    QString actions() { return enabledPattern(&main(), "cmdAction", 5); }
    QString counters() {
        return lineEdit(&main(), "txtCurrentRec")->text() + " of " +
               lineEdit(&main(), "txtTotalRec")->text();
    }
    QString shownTitle() { return lineEdit(&main(), "txtGame")->text(); }
};

} // namespace records_tests
