#pragma once

#include <QString>

namespace gamelist {

// One item of the game list: the texts of its three columns and its tag, the game's ID.
struct ListedGame {
    qint64 id = 0;
    QString title;
    QString publisher;
    QString year;
};

} // namespace gamelist
