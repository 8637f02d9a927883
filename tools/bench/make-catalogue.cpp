// make-catalogue FOLDER N: writes a new catalogue "Spectrum Software Database.mdb" with N
// generated games into FOLDER, for looking at a full window and for the benchmarks.
#include "Catalogue.h"

#include "db/DbError.h"
#include "db/Layout.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-catalogue FOLDER N\n");
        return 2;
    }
    bool ok = false;
    const int games = QString::fromLocal8Bit(argv[2]).toInt(&ok);
    if (!ok || games < 0) {
        std::fprintf(stderr, "make-catalogue: N must be a whole number from 0 up\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(db::kDatabaseFileName);
    if (QFileInfo::exists(path)) {
        std::fprintf(stderr, "make-catalogue: %s exists; remove it first\n", qPrintable(path));
        return 1;
    }
    try {
        const bench::CatalogueSummary s = bench::makeCatalogue(path, games);
        std::printf("wrote %s: %d games, %d publishers, %d authors, %d reviewed, %d with pokes\n",
                    qPrintable(path), s.games, s.publishers, s.authors, s.reviewed, s.withPokes);
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "make-catalogue: %s\n", qPrintable(e.description));
        return 1;
    }
    return 0;
}
