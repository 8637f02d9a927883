#pragma once

#include <QString>

namespace db {
class Database;
class DbError;
} // namespace db
namespace ui {
class Prompts;
}

// What the whole program shares: the one database connection and its folders.
namespace general {

// The one connection, opened at start-up and closed at shutdown.
db::Database& connection();

// The folder that holds the program file (and, in a build, libvarnel.so beside it).
QString programFolder();
// The user's data folder: the catalogue, its backup and the compaction's temporary file.
// ~/.local/share/Tapevault for a user (the system's place for application data).
QString dataFolder();
// Tests and benchmarks point the program at folders of their own; empty restores the default.
void setProgramFolder(const QString& folder);
void setDataFolder(const QString& folder);

// The catalogue, the backup and the compaction's file in the data folder.
QString databasePath();
QString backupPath();
QString compactPath();

// The catalogue is open for viewing only (the data folder cannot be written): it is opened
// read-only, and nothing that writes is offered.
bool readOnly();
void setReadOnly(bool readOnly);

// Opens the catalogue as the connection (read-only when readOnly()); shows its own box when
// that fails.
// The connection keeps what it held before on failure.
bool Open_Database(ui::Prompts& prompts);

// For an engine error that no box of its own covers: a critical box with the error's number
// and description, so the user learns what failed while the window stays usable.
inline const QString kErrorTitle = QStringLiteral("Database Error");
QString errorText(const db::DbError& e);
void showError(ui::Prompts& prompts, const db::DbError& e);

// True when `path` names an existing file (not a folder); false also when the test fails.
bool File_Exists(const QString& path);

// Default folders of the file dialogs: the stored folder, else the user's home folder.
QString Get_Default_ROM_Path(ui::Prompts& prompts);
QString Get_Default_Image_Path(ui::Prompts& prompts);

} // namespace general
