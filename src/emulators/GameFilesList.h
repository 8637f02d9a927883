#pragma once

#include "db/GameFiles.h"

#include <QGroupBox>
#include <QString>
#include <vector>

class QPushButton;
class QTreeWidget;

namespace db {
class Database;
}
namespace shell {
class MainWindow;
}

namespace emulators {

class FilesPage;

// Stores a file the user chose or dropped as one of the game's files; `kind` is its type
// ("TAP"). Its size is read from the disk; nothing is stored twice.
void addHandFile(db::Database& db, qint64 gameId, const QString& path, const QString& kind);

// How a file of the game is named in the list: its file name, or "archive.zip: MEMBER.Z80".
QString shownName(const db::GameFile& file);

// Frame "Game Files" of the Files tab: every file the selected game holds, alternates and
// other sides included, with Start, Make Default and Remove for the chosen one.
class GameFilesList : public QGroupBox {
    Q_OBJECT
public:
    GameFilesList(shell::MainWindow& main, FilesPage& page);

    // Reads the selected game's files again; empty when no game is selected.
    void reload();
    // The member of the zip archive at `path` that the selected game holds (the first by kind
    // and name when it holds several), or "" when it holds none or is not known.
    QString memberOf(const QString& path) const;
    // The file chosen in the list, or null.
    const db::GameFile* chosenFile() const { return chosen(); }

    QTreeWidget* lvwFiles = nullptr;
    QPushButton* cmdFileStart = nullptr;
    QPushButton* cmdFileDefault = nullptr;
    QPushButton* cmdFileRemove = nullptr;

signals:
    // The list now shows another game's files (or none): what depends on the game's files,
    // such as the loading screen of a zip member, has to be looked at again.
    void gameChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fill(qint64 gameId, std::vector<db::GameFile> files);
    void setButtons();
    // The file of the chosen row, or null.
    const db::GameFile* chosen() const;
    void followSelect(int row);
    void cmdFileStart_Click();
    void cmdFileDefault_Click();
    void cmdFileRemove_Click();

    shell::MainWindow& main_;
    FilesPage& page_;
    qint64 gameId_ = 0;
    std::vector<db::GameFile> files_; // in the list's order
    bool reloadPosted_ = false;
    bool followingGames_ = false;
    void postReload();
};

} // namespace emulators
