/*
 * Puts GameListModel in a one-level tree view where items are numbered from 1 (row + 1) and 0
 * means no item, turning the view's clicks, key moves and selection into those numbers. The game
 * column has no width of its own: fitTitleColumn gives it whatever the viewport leaves after the
 * other shown columns, and sectionResized keeps that true as the user drags borders. Which columns
 * are shown, their order, widths and the sort are saved and restored by caption, not by number.
 * Showing an extra column or sorting by one asks the model to load its extras, and the Files
 * column's states are checked again for the rows in sight whenever the view is shown or its window
 * becomes active.
 */
#include "gamelist/GameListView.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QSettings>

namespace gamelist {

namespace {
constexpr int kMinimumTitleWidth = 160;
constexpr int kMinimumWidth = 40;

// The widths columns start with; the game column takes what is left.
int defaultWidth(int column) {
    switch (column) {
    case GameListModel::Publisher:
        return 200;
    case GameListModel::Year:
        return 56;
    case GameListModel::Machine:
    case GameListModel::Files:
    case GameListModel::Rating:
        return 80;
    case GameListModel::Type:
        return 120;
    case GameListModel::Favourite:
        return 72;
    case GameListModel::LastPlayed:
        return 130;
    }
    // Reached for the game column, whose width fitTitleColumn sets anyway, and for any column not
    // listed above.
    return 100;
}

// Gives -1 when no caption matches, so a saved entry whose caption no column has is skipped by
// restoreSettings.
int columnNamed(const QString& caption) {
    for (int c = 0; c < GameListModel::ColumnCount; ++c)
        if (GameListModel::caption(c) == caption) return c;
    return -1;
}
} // namespace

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
    setContextMenuPolicy(Qt::CustomContextMenu);

    QHeaderView* h = header();
    h->setStretchLastSection(false);
    h->setSectionResizeMode(QHeaderView::Interactive);
    h->setMinimumSectionSize(kMinimumWidth);
    h->setSectionsMovable(true);
    h->setFirstSectionMovable(false);
    // Only the columns up to Year start shown; every column numbered after Year starts hidden
    // until the header menu or the saved settings show it.
    for (int c = 1; c < GameListModel::ColumnCount; ++c) {
        h->resizeSection(c, defaultWidth(c));
        setColumnHidden(c, c > GameListModel::Year);
    }
    // By title, as loaded; a click on a header orders by that column.
    h->setSortIndicator(GameListModel::Title, Qt::AscendingOrder);
    setSortingEnabled(true);
    h->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(h, &QHeaderView::customContextMenuRequested, this,
            [this](const QPoint& pos) { columnMenu()->popup(header()->mapToGlobal(pos)); });
    connect(h, &QHeaderView::sectionResized, this, &GameListView::sectionResized);

    // Views count rows from 0 and items count from 1, so every signal adds 1.
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { emit itemClicked(index.row() + 1); });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { emit itemDoubleClicked(index.row() + 1); });
}

int GameListView::itemAt(const QPoint& pos) const {
    const QModelIndex index = indexAt(pos);
    return index.isValid() ? index.row() + 1 : 0;
}

// Starts from the game column's cell and widens the rectangle over each shown column; an item
// outside 1..count gives an empty rectangle.
QRect GameListView::itemRect(int item) const {
    const QModelIndex first = indexOf(item);
    if (!first.isValid()) return {};
    QRect rect = visualRect(first);
    for (int c = 1; c < GameListModel::ColumnCount; ++c)
        if (!isColumnHidden(c)) rect = rect.united(visualRect(first.siblingAtColumn(c)));
    return rect;
}

int GameListView::selectedItem() const {
    const QItemSelection selection = selectionModel()->selection();
    // The view allows one selected row only, so the first range's top row is the marked item.
    return selection.isEmpty() ? 0 : selection.first().top() + 1;
}

void GameListView::selectItem(int item) {
    const QModelIndex index = indexOf(item);
    // With whole-row single selection, making the index current also marks its row; 0 or a number
    // past count clears the mark.
    if (index.isValid())
        setCurrentIndex(index);
    else
        selectionModel()->clear();
}

void GameListView::scrollToItem(int item, ScrollHint hint) {
    const QModelIndex index = indexOf(item);
    if (index.isValid()) scrollTo(index, hint);
}

void GameListView::showColumn(int column, bool shown) {
    // The game, Publisher and Year columns always stay shown, and nothing happens when the column
    // is already in the asked state.
    if (column <= GameListModel::Year || column >= GameListModel::ColumnCount) return;
    if (isColumnHidden(column) != shown) return;
    setColumnHidden(column, !shown);
    // A hidden column's width can be below the minimum, so it gets its default width back when
    // shown.
    if (shown && columnWidth(column) < kMinimumWidth) setColumnWidth(column, defaultWidth(column));
    fitTitleColumn();
    if (shown && GameListModel::isExtraColumn(column)) model_->needExtras();
}

bool GameListView::wantsExtras() const {
    // The sort column counts even while it is hidden, because ordering by it still needs the
    // extras.
    if (GameListModel::isExtraColumn(header()->sortIndicatorSection())) return true;
    for (int c = 0; c < GameListModel::ColumnCount; ++c)
        if (GameListModel::isExtraColumn(c) && !isColumnHidden(c)) return true;
    return false;
}

QMenu* GameListView::columnMenu() {
    // Built once on first use; action i stands for column Year + 1 + i, the order in which the
    // actions are added.
    if (!columnMenu_) {
        columnMenu_ = new QMenu(this);
        columnMenu_->setObjectName(QStringLiteral("mnuColumns"));
        for (int c = GameListModel::Year + 1; c < GameListModel::ColumnCount; ++c) {
            QAction* a = columnMenu_->addAction(GameListModel::caption(c));
            a->setCheckable(true);
            connect(a, &QAction::toggled, this, [this, c](bool on) { showColumn(c, on); });
        }
    }
    const QList<QAction*> actions = columnMenu_->actions();
    for (int i = 0; i < actions.size(); ++i) {
        // Setting the checks must not fire toggled, or syncing the menu would call showColumn.
        const QSignalBlocker quiet(actions[i]);
        actions[i]->setChecked(!isColumnHidden(GameListModel::Year + 1 + i));
    }
    return columnMenu_;
}

void GameListView::saveSettings(QSettings& settings) const {
    const QHeaderView* h = header();
    QStringList shown;
    QVariantMap widths;
    // Walks the header in visual order, so the shown list keeps the user's column order; widths
    // are kept for hidden columns too.
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        const QString caption = GameListModel::caption(c);
        if (!isColumnHidden(c)) shown << caption;
        widths.insert(caption, h->sectionSize(c));
    }
    settings.setValue(QStringLiteral("GameList/columns"), shown);
    settings.setValue(QStringLiteral("GameList/widths"), widths);
    settings.setValue(QStringLiteral("GameList/sortColumn"),
                      GameListModel::caption(h->sortIndicatorSection()));
    settings.setValue(QStringLiteral("GameList/sortOrder"),
                      h->sortIndicatorOrder() == Qt::DescendingOrder ? QStringLiteral("descending")
                                                                     : QStringLiteral("ascending"));
}

void GameListView::restoreSettings(QSettings& settings) {
    QHeaderView* h = header();
    const QVariantMap widths = settings.value(QStringLiteral("GameList/widths")).toMap();
    for (auto w = widths.cbegin(); w != widths.cend(); ++w) {
        const int c = columnNamed(w.key());
        const int width = w.value().toInt();
        // The game column's width is never restored, and widths below the minimum are dropped: a
        // saved 30 is ignored and a saved 3000 becomes 2000.
        if (c > 0 && width >= kMinimumWidth) h->resizeSection(c, std::min(width, 2000));
    }
    if (settings.contains(QStringLiteral("GameList/columns"))) {
        const QStringList shown = settings.value(QStringLiteral("GameList/columns")).toStringList();
        int visual = 1; // the game column stays first
        for (const QString& caption : shown) {
            const int c = columnNamed(caption);
            if (c <= 0) continue;
            // Each saved column moves to the next place after the game column, so the saved order
            // is rebuilt left to right.
            h->moveSection(h->visualIndex(c), visual++);
        }
        // Hiding follows the saved list only when one exists; without it the constructor's default
        // columns stay.
        for (int c = GameListModel::Publisher; c < GameListModel::ColumnCount; ++c)
            setColumnHidden(c, !shown.contains(GameListModel::caption(c)));
    }
    const int column =
        columnNamed(settings.value(QStringLiteral("GameList/sortColumn")).toString());
    if (column >= 0) {
        const bool down = settings.value(QStringLiteral("GameList/sortOrder")).toString() ==
                          QLatin1String("descending");
        // Sorting through the view also moves the header's indicator and makes the model order the
        // rows.
        sortByColumn(column, down ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
    fitTitleColumn();
}

void GameListView::keyPressEvent(QKeyEvent* event) {
    const QModelIndex before = currentIndex();
    QTreeView::keyPressEvent(event);
    const QModelIndex now = currentIndex();
    // Emits only when the current row has changed, so a key that leaves the row where it was sends
    // nothing.
    if (now.isValid() && now.row() != before.row()) emit itemChosenByKey(now.row() + 1);
}

void GameListView::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    fitTitleColumn();
}

void GameListView::showEvent(QShowEvent* event) {
    QTreeView::showEvent(event);
    recheckShownFiles();
}

void GameListView::changeEvent(QEvent* event) {
    QTreeView::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        recheckShownFiles();
}

void GameListView::fitTitleColumn() {
    const QHeaderView* h = header();
    int others = 0;
    for (int c = 1; c < GameListModel::ColumnCount; ++c)
        if (!isColumnHidden(c)) others += h->sectionSize(c);
    // fitting_ makes sectionResized ignore the header signal raised by this resize. For example, a
    // viewport 800 wide with 336 taken by the others gives the game column 464; at 400 wide it
    // stays at 160.
    fitting_ = true;
    setColumnWidth(GameListModel::Title,
                   std::max(kMinimumTitleWidth, viewport()->width() - others));
    fitting_ = false;
}

void GameListView::sectionResized(int column, int oldWidth, int newWidth) {
    if (fitting_) return;
    // Any column other than the game column was resized, so the game column is fitted again.
    if (column != GameListModel::Title) {
        // Another column grew or shrank: the game column gives or takes the difference.
        fitTitleColumn();
        return;
    }
    // The border between the game column and the next moves like a splitter: the next column
    // takes the difference, so the user can widen it by dragging that border.
    QHeaderView* h = header();
    // The first shown column to the right of the game column absorbs the change: dragging the game
    // border from 400 to 450 turns a 120-wide neighbour into 70, though never below kMinimumWidth.
    for (int v = h->visualIndex(column) + 1; v < h->count(); ++v) {
        const int next = h->logicalIndex(v);
        if (isColumnHidden(next)) continue;
        fitting_ = true;
        h->resizeSection(next,
                         std::max(kMinimumWidth, h->sectionSize(next) - (newWidth - oldWidth)));
        fitting_ = false;
        break;
    }
}

void GameListView::recheckShownFiles() {
    if (isColumnHidden(GameListModel::Files) || count() == 0) return;
    // Takes the items under the viewport's top and bottom edges; when the rows end before the
    // bottom edge, last is 0 and the check runs to the last item, so 5 items in a tall viewport
    // check 1 to 5.
    const int first = itemAt(QPoint(1, 1));
    if (first == 0) return;
    const int last = itemAt(QPoint(1, viewport()->height() - 2));
    model_->recheckFiles(first, last > 0 ? last : count());
}

QModelIndex GameListView::indexOf(int item) const {
    // Item n is row n - 1 in the game column; any number outside 1..count gives an invalid index.
    if (item < 1 || item > count()) return {};
    return model_->index(item - 1, 0);
}

} // namespace gamelist
