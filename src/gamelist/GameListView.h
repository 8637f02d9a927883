#pragma once

#include "gamelist/GameListModel.h"

#include <QTreeView>

namespace gamelist {

// The game list (objectName lvwGame): a view over GameListModel with the columns "Game",
// "Publisher" and "Year". Items are numbered from 1, as iSelected_Item counts them; 0 names
// no item. Selecting an item with the keyboard counts as clicking it.
class GameListView : public QTreeView {
    Q_OBJECT
public:
    explicit GameListView(QWidget* parent = nullptr);

    GameListModel& games() const { return *model_; }

    int count() const { return model_->count(); }
    ListedGame game(int item) const { return model_->game(item); }
    qint64 id(int item) const { return model_->id(item); }
    // Column 0 title, 1 publisher, 2 year; empty for a number that names no item.
    QString text(int item, int column) const { return model_->text(item, column); }
    int findId(qint64 id) const { return model_->findId(id); }
    void clear() { model_->clear(); }

    // The item under a point of the viewport, or 0.
    int itemAt(const QPoint& pos) const;
    // Where an item's row lies in the viewport, across all columns.
    QRect itemRect(int item) const;
    // The item marked in the list, or 0.
    int selectedItem() const;
    // Marks an item (0 removes the mark).
    void selectItem(int item);
    void scrollToItem(int item, ScrollHint hint = EnsureVisible);

signals:
    void itemClicked(int item);
    void itemDoubleClicked(int item);
    void itemChosenByKey(int item);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QModelIndex indexOf(int item) const;

    GameListModel* model_;
};

} // namespace gamelist
