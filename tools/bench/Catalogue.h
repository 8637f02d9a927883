#pragma once

#include <QString>

namespace bench {

struct CatalogueSummary {
    int games = 0;
    int publishers = 0;
    int authors = 0;
    int reviewed = 0;
    int withPokes = 0;
};

// Writes a new catalogue at `path` (which must not exist) holding `games` games that look
// like a real Spectrum collection: invented titles, some thousands of publishers and
// authors, years 1982-1993, types, languages, reviews on some games and pokes on a few.
// The same count always gives the same catalogue.
CatalogueSummary makeCatalogue(const QString& path, int games);

} // namespace bench
