#pragma once

#include "app/frmMain.h"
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
    QTreeWidget* games() { return main().lvwGame(); }

    // Clicks game-list item `index` (1-based) with the mouse.
    void clickGame(int index) {
        QTreeWidget* list = games();
        QTreeWidgetItem* item = list->topLevelItem(index - 1);
        ASSERT_NE(item, nullptr);
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(item).center());
    }
    void press(const QString& name) { click(&main(), name); }

    // The three columns of item `index` (1-based).
    QStringList row(int index) {
        QTreeWidgetItem* item = games()->topLevelItem(index - 1);
        if (!item) return {};
        return {item->text(0), item->text(1), item->text(2)};
    }
    QString actions() { return enabledPattern(&main(), "cmdAction", 5); }
    QString counters() {
        return lineEdit(&main(), "txtCurrentRec")->text() + " of " +
               lineEdit(&main(), "txtTotalRec")->text();
    }
    QString shownTitle() { return lineEdit(&main(), "txtGame")->text(); }
};

} // namespace records_tests
