#pragma once

#include "gamelist/GameListModel.h"

#include <QTreeView>

class QMenu;
class QSettings;

namespace gamelist {

// The game list (objectName lvwGame): a view over GameListModel with the columns "Game",
// "Publisher" and "Year", and the columns a right click on the header adds. A click on a
// header orders the list by that column, a second click the other way. Items are numbered
// from 1, as iSelected_Item counts them; 0 names no item. Selecting an item with the keyboard
// counts as clicking it.
class GameListView : public QTreeView {
    Q_OBJECT
public:
    explicit GameListView(QWidget* parent = nullptr);

    GameListModel& games() const { return *model_; }

    int count() const { return model_->count(); }
    ListedGame game(int item) const { return model_->game(item); }
    qint64 id(int item) const { return model_->id(item); }
    // The text of a column (GameListModel::Column); empty for a number that names no item.
    QString text(int item, int column) const { return model_->text(item, column); }
    int findId(qint64 id) const { return model_->findId(id); }
    void clear() { model_->clear(); }

    // The item under a point of the viewport, or 0.
    int itemAt(const QPoint& pos) const;
    // Where an item's row lies in the viewport, across the columns shown.
    QRect itemRect(int item) const;
    // The item marked in the list, or 0.
    int selectedItem() const;
    // Marks an item (0 removes the mark).
    void selectItem(int item);
    void scrollToItem(int item, ScrollHint hint = EnsureVisible);

    // Shows or hides one of the columns after the first three.
    void showColumn(int column, bool shown);
    // True when a column shown or the order needs what the catalogue holds beyond the first
    // three columns (GameListModel::isExtraColumn).
    bool wantsExtras() const;
    // The menu of columns a right click on the header opens (shown with popup()).
    QMenu* columnMenu();

    // The columns shown, their order and widths, and the list's order, in the user's
    // settings (names, not numbers, so that a later version may add columns).
    void saveSettings(QSettings& settings) const;
    void restoreSettings(QSettings& settings);

signals:
    void itemClicked(int item);
    void itemDoubleClicked(int item);
    void itemChosenByKey(int item);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QModelIndex indexOf(int item) const;
    // The game column takes the width the others leave.
    void fitTitleColumn();
    void sectionResized(int column, int oldWidth, int newWidth);
    // Looks again whether the shown games' files are there (they may have come or gone while
    // the list was hidden or the window inactive).
    void recheckShownFiles();

    GameListModel* model_;
    QMenu* columnMenu_ = nullptr;
    bool fitting_ = false;
};

} // namespace gamelist
