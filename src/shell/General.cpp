/*
 * Keeps the program's shared state in function-local statics reached through accessors: one
 * database connection, folder overrides and a read-only flag. The catalogue, backup and compaction
 * paths are all built from dataFolder, so a data-folder override set before Open_Database moves
 * all three. Default dialog folders come from the Configuration table. They fall back to the home
 * folder when there is no row, the value is empty or the query throws.
 */
#include "shell/General.h"

#include "db/Database.h"
#include "db/Layout.h"
#include "ui/Prompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace general {

namespace {
QString& programFolderOverride() {
    static QString folder;
    return folder;
}
QString& dataFolderOverride() {
    static QString folder;
    return folder;
}
bool& readOnlyFlag() {
    static bool flag = false;
    return flag;
}

// Reads one column of the first Configuration row. The column name is pasted into the SQL text,
// and the callers below pass only fixed names. On a database error it shows a critical box and
// still returns the home folder, so callers always get a folder.
QString defaultFolder(ui::Prompts& prompts, const char* column, const QString& errorText) {
    try {
        db::Recordset rs = connection().openRecordset(
            QStringLiteral("SELECT %1 FROM Configuration;").arg(QLatin1String(column)));
        if (rs.eof()) return QDir::homePath();
        QString value = rs.field(QLatin1String(column)).toString();
        return value.isEmpty() ? QDir::homePath() : value;
    } catch (const db::DbError&) {
        prompts.message(errorText, QStringLiteral("Error"), ui::Buttons::Ok, ui::Icon::Critical);
        return QDir::homePath();
    }
}
} // namespace

db::Database& connection() {
    static db::Database db;
    return db;
}

QString programFolder() {
    // An empty override counts as unset, so setProgramFolder with an empty string brings back the
    // application's own folder.
    if (!programFolderOverride().isEmpty()) return programFolderOverride();
    return QCoreApplication::applicationDirPath();
}

QString dataFolder() {
    if (!dataFolderOverride().isEmpty()) return dataFolderOverride();
    // A relative XDG_DATA_HOME is to be ignored (XDG base directory rules); taken as it is, it
    // would make a new catalogue in every folder Tapevault is started from.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset or absolute XDG_DATA_HOME leaves Qt's location unchanged.
    if (xdg.isEmpty() || !QDir::isRelativePath(xdg)) return folder;
    // The same folder below the default in place of the generic one (.../Tapevault).
    const QString generic = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Takes whatever the app location adds past the generic location and puts it under
    // ~/.local/share. For example, an app location of G/Tapevault with generic G gives
    // ~/.local/share/Tapevault.
    return QDir::homePath() + QStringLiteral("/.local/share") + folder.mid(generic.size());
}

void setProgramFolder(const QString& folder) {
    programFolderOverride() = folder;
}

void setDataFolder(const QString& folder) {
    dataFolderOverride() = folder;
}

QString databasePath() {
    return QDir(dataFolder()).filePath(db::kDatabaseFileName);
}

QString backupPath() {
    return QDir(dataFolder()).filePath(QStringLiteral("Spectrum Software Database.bak"));
}

QString compactPath() {
    return QDir(dataFolder()).filePath(QStringLiteral("compact.mdb"));
}

bool readOnly() {
    return readOnlyFlag();
}

void setReadOnly(bool readOnly) {
    readOnlyFlag() = readOnly;
}

bool Open_Database(ui::Prompts& prompts) {
    QString path = databasePath();
    try {
        // The access mode is read at the moment of opening, so setReadOnly must come before this
        // call to have any effect.
        connection().open(path, readOnly() ? db::Database::Access::ReadOnly
                                           : db::Database::Access::ReadWrite);
        return true;
    } catch (const db::DbError& e) {
        // The DbError is caught here, so callers only see false and need no guard of their own.
        prompts.message(QStringLiteral("There was an error opening the Database file: %1. %2")
                            .arg(path, e.description),
                        QString(), ui::Buttons::Ok, ui::Icon::None);
        return false;
    }
}

QString errorText(const db::DbError& e) {
    return QStringLiteral("There was an error working with the database. Error %1: %2")
        .arg(e.number)
        .arg(e.description);
}

void showError(ui::Prompts& prompts, const db::DbError& e) {
    prompts.message(errorText(e), kErrorTitle, ui::Buttons::Ok, ui::Icon::Critical);
}

bool File_Exists(const QString& path) {
    // An empty path is false without asking the file system.
    if (path.isEmpty()) return false;
    QFileInfo info(path);
    return info.exists() && info.isFile();
}

QString Get_Default_ROM_Path(ui::Prompts& prompts) {
    return defaultFolder(prompts, "rom_path",
                         QStringLiteral("There was an error retrieving the default ROM Path. "
                                        "Tapevault will use the Application Path."));
}

QString Get_Default_Image_Path(ui::Prompts& prompts) {
    return defaultFolder(prompts, "image_path",
                         QStringLiteral("There was an error retrieving the default Image Path. "
                                        "Tapevault will use the Application Path."));
}

} // namespace general
