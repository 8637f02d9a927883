// make-database FOLDER [VERSION]: writes a new catalogue "Spectrum Software Database.mdb"
// into FOLDER at the given layout version (1..4, default 4). An existing file is left alone.
#include "db/DbError.h"
#include "db/Layout.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

// Exit codes: 2 for wrong arguments, 1 when createDatabaseFile throws DbError, 0 when the file is
// written or is already there.
int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: make-database FOLDER [VERSION]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // Without VERSION the current layout is used; for example "make-database out 3" writes layout
    // 3, while "0", "x" or a number above the current version is refused.
    int version = db::kCurrentLayoutVersion;
    if (argc == 3) {
        bool ok = false;
        version = QString::fromLocal8Bit(argv[2]).toInt(&ok);
        if (!ok || version < 1 || version > db::kCurrentLayoutVersion) {
            std::fprintf(stderr, "make-database: VERSION must be 1 to %d\n",
                         db::kCurrentLayoutVersion);
            return 2;
        }
    }
    // Creates the folder first, with any missing parents, so the file can be written inside it.
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(db::kDatabaseFileName);
    // An existing file is kept whatever its layout version, and this still counts as success.
    if (QFileInfo::exists(path)) {
        std::printf("%s exists; left as it is\n", qPrintable(path));
        return 0;
    }
    try {
        db::createDatabaseFile(path, version);
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "make-database: %s\n", qPrintable(e.description));
        return 1;
    }
    std::printf("wrote %s (layout version %d)\n", qPrintable(path), version);
    return 0;
}
