/*
 * Finds an installed Fuse and, on a catalogue whose emulators were never set up, stores it as the
 * "Z80" slot's path and as the default emulator of all four file types. The folder list behind
 * setProgramSearchPath, programSearchPath and findFuse is one static value they share.
 * setUpFuseIfUnset counts the untouched rows first, and looks for Fuse only if there are some.
 */
#include "emulators/FuseSetup.h"

#include "db/Database.h"
#include "shell/Enums.h"

#include <QStandardPaths>

namespace emulators {

namespace {
QStringList& searchPath() {
    static QStringList folders;
    return folders;
}
} // namespace

void setProgramSearchPath(const QStringList& folders) {
    searchPath() = folders;
}

QStringList programSearchPath() {
    return searchPath();
}

QString findFuse() {
    // The names are tried in this order, so fuse-sdl wins when several are installed.
    for (const char* name : {"fuse-sdl", "fuse-gtk", "fuse"}) {
        const QString found =
            QStandardPaths::findExecutable(QLatin1String(name), programSearchPath());
        if (!found.isEmpty()) return found;
    }
    return {};
}

QString setUpFuseIfUnset(db::Database& db) {
    // Untouched means every path and every default empty: anything the user set stays.
    QStringList unset;
    for (int code = 1; code <= 6; ++code)
        unset << QStringLiteral("COALESCE(%1,'')=''").arg(Enums::Emulator_Path_Column(code));
    for (int type = 1; type <= 4; ++type)
        unset << QStringLiteral("COALESCE(%1,0)=0").arg(Enums::ROM_Type_Default_Column(type));
    const QString untouched = unset.join(QStringLiteral(" AND "));
    {
        db::Recordset rs = db.openRecordset(
            QStringLiteral("SELECT COUNT(*) AS n FROM Configuration WHERE %1;").arg(untouched));
        // No untouched row means nothing to change, so Fuse is not even looked for.
        if (rs.field(QStringLiteral("n")).toInt64() == 0) return {};
    }
    const QString fuse = findFuse();
    if (fuse.isEmpty()) return {};
    QStringList sets{QStringLiteral("%1=?").arg(Enums::Emulator_Path_Column(kFuseSlot))};
    for (int type = 1; type <= 4; ++type)
        sets << QStringLiteral("%1=%2").arg(Enums::ROM_Type_Default_Column(type)).arg(kFuseSlot);
    // The same condition in WHERE leaves rows the user configured alone. The path goes in as a
    // bound parameter, and the four default columns get the slot number kFuseSlot (1).
    db.execute(QStringLiteral("UPDATE Configuration SET %1 WHERE %2;")
                   .arg(sets.join(QLatin1Char(',')), untouched),
               {fuse});
    return QStringLiteral("Fuse (%1) was found and set up to start games of every file type; "
                          "on the Files tab it is the emulator \"%2\".")
        .arg(fuse, Enums::Emulator_Name(kFuseSlot));
}

} // namespace emulators
