#include "gamelist/GameListView.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>

namespace gamelist {

GameListView::GameListView(QWidget* parent) : QTreeView(parent), model_(new GameListModel(this)) {
    setModel(model_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Every row has the same height, so the view never measures the rows it does not show.
    setUniformRowHeights(true);
    setAlternatingRowColors(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    header()->resizeSection(1, 200);
    header()->resizeSection(2, 56);

    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { emit itemClicked(index.row() + 1); });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { emit itemDoubleClicked(index.row() + 1); });
}

int GameListView::itemAt(const QPoint& pos) const {
    const QModelIndex index = indexAt(pos);
    return index.isValid() ? index.row() + 1 : 0;
}

QRect GameListView::itemRect(int item) const {
    const QModelIndex first = indexOf(item);
    if (!first.isValid()) return {};
    return visualRect(first).united(visualRect(first.siblingAtColumn(2)));
}

int GameListView::selectedItem() const {
    const QItemSelection selection = selectionModel()->selection();
    return selection.isEmpty() ? 0 : selection.first().top() + 1;
}

void GameListView::selectItem(int item) {
    const QModelIndex index = indexOf(item);
    if (index.isValid())
        setCurrentIndex(index);
    else
        selectionModel()->clear();
}

void GameListView::scrollToItem(int item, ScrollHint hint) {
    const QModelIndex index = indexOf(item);
    if (index.isValid()) scrollTo(index, hint);
}

void GameListView::keyPressEvent(QKeyEvent* event) {
    const QModelIndex before = currentIndex();
    QTreeView::keyPressEvent(event);
    const QModelIndex now = currentIndex();
    if (now.isValid() && now.row() != before.row()) emit itemChosenByKey(now.row() + 1);
}

QModelIndex GameListView::indexOf(int item) const {
    if (item < 1 || item > count()) return {};
    return model_->index(item - 1, 0);
}

} // namespace gamelist
