// Replacing the catalogue on screen with one read in full elsewhere: a load is all or nothing.
#include "gamelist/GameListModel.h"

#include <numeric>

namespace gamelist {

void GameListModel::takeCatalogue(GameListModel& loaded) {
    std::vector<int> rows(loaded.games_.size());
    std::iota(rows.begin(), rows.end(), 0);
    beginResetModel();
    games_.swap(loaded.games_);
    titles_.swap(loaded.titles_);
    folded_.swap(loaded.folded_);
    years_.swap(loaded.years_);
    yearKeys_.swap(loaded.yearKeys_);
    names_.swap(loaded.names_);
    nameKeys_.swap(loaded.nameKeys_);
    byId_.swap(loaded.byId_);
    played_.swap(loaded.played_);
    labelKeys_.swap(loaded.labelKeys_);
    std::swap(extrasLoaded_, loaded.extrasLoaded_);
    std::swap(catalogueInTitleOrder_, loaded.catalogueInTitleOrder_);
    std::swap(catalogueRead_, loaded.catalogueRead_);
    forgetRanks();
    loaded.forgetRanks();
    // The files of the new games are not known yet; answers still on their way are about the
    // old ones.
    fileState_.assign(games_.size(), Unknown);
    filesWanted_.clear();
    ++generation_;
    orderWhenChecked_ = false;
    // Every game, in the list's order: the catalogue's own when that is by title.
    if (!defaultOrder() || !catalogueInTitleOrder_) orderRows(rows);
    shown_.swap(rows);
    listedFilter_ = QString();
    endResetModel();
}

} // namespace gamelist
