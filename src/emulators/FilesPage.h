#pragma once

#include <QString>
#include <QWidget>
#include <array>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPoint;
class QPushButton;
class QTreeWidget;

namespace shell {
class MainWindow;
}

namespace emulators {

class GameFilesList;
class GameStarter;
class LoadingScreenFrame;
class RunningGames;

// Tab "Files": the emulators' program paths, the selected game's four files, and the order
// in which a double-click tries the file types. Starting the selected game from the game
// list's double-click and pop-up menu is done here too.
class FilesPage : public QWidget {
    Q_OBJECT
public:
    explicit FilesPage(shell::MainWindow& main);

    // Empties cboEmulator and adds the six emulators.
    void Load_Emulator_List();
    // Fills lvwPriority from a priority string such as "1234".
    void Load_Priorities(const QString& priority);

    // The stored program path of the emulator with this display name, or "".
    QString Get_Emulator_Path(const QString& name);
    // Forgets the stored program path of the emulator with this display name.
    void Clear_Emulator_Path(const QString& name);
    // Empties one of the four file columns of a game; false (after a box) on failure.
    bool Clear_ROM_Path(qint64 id, const QString& column);

    // Starting the selected game: by priority, or with a chosen emulator. The main window
    // connects the game list's double-click and pop-up menu to these two.
    void lvwGame_DblClick();
    // Pops up "Load Game Using" at a point of the screen, each file type enabled when the
    // selected game has a file of that type.
    void showLoadGameMenu(const QPoint& globalPos);
    // A game without any file says so and shows this tab, where files are added.
    void Launch_Game();
    // Starts the selected game's `file` with the emulator of that display name, on the game's
    // machine and by the emulator's argument template. The start goes on without the window
    // waiting (GameStarter), and says in its box when the emulator cannot start. False when
    // the game runs or is being started already (the status line says so).
    bool Run_Emulator(const QString& name, const QString& emulatorPath, const QString& file);
    void Set_Emulator_Menus();

    // The emulators started from here, watched for the record of play.
    RunningGames& runningGames() const { return *running_; }
    // True while the game's start waits for its file's word on the machine.
    bool isStarting(qint64 gameId) const;
    // At start-up: Fuse for a catalogue whose emulators were never set up, said in the main
    // window's status text.
    void setUpFuse();
    // At the end: the time played so far of games still running; the emulators go on.
    void recordRunningGames();

    // Frame "Emulator".
    QGroupBox* fraEmulator = nullptr;
    QComboBox* cboEmulator = nullptr;
    QLineEdit* txtEmulatorPath = nullptr;
    std::array<QPushButton*, 2> cmdEmuAction{}; // Select, Remove
    // How the chosen emulator is started: "%f" the file, "%m" the machine.
    QLineEdit* txtEmulatorArgs = nullptr;

    // Frame "ROMS": rows SNA, Z80, TAP, TZX.
    QGroupBox* fraRoms = nullptr;
    QLineEdit* txtSNA = nullptr;
    QLineEdit* txtZ80 = nullptr;
    QLineEdit* txtTAP = nullptr;
    QLineEdit* txtTZX = nullptr;
    std::array<QPushButton*, 4> cmdROMSelect{};
    std::array<QPushButton*, 4> cmdROMRemove{};
    std::array<QPushButton*, 4> cmdDefault{};
    // The text box of a row, 0..3.
    QLineEdit* romBox(int row) const;

    // Frame "Rom Priorities".
    QGroupBox* fraPriority = nullptr;
    QLabel* lblPriority = nullptr;
    QTreeWidget* lvwPriority = nullptr;
    std::array<QPushButton*, 2> cmdPriority{}; // Up, Down

    // Frame "Loading Screen": the screen held by the first of the four files, in priority
    // order, that holds one. It follows the four boxes and the priority list.
    LoadingScreenFrame* fraLoadingScreen = nullptr;

    // Frame "Game Files": every file of the selected game.
    GameFilesList* filesList = nullptr;

    // The game list's pop-up menu "Load Game Using" and its four submenus.
    QMenu* LoadGame = nullptr;
    QMenu* LoadGameZ80 = nullptr;
    QMenu* LoadGameSNA = nullptr;
    QMenu* LoadGameTAP = nullptr;
    QMenu* LoadGameTZX = nullptr;
    std::array<QAction*, 6> LoadGameZ80cmd{};
    std::array<QAction*, 6> LoadGameSNAcmd{};
    std::array<QAction*, 4> LoadGameTAPcmd{};
    std::array<QAction*, 2> LoadGameTZXcmd{};
    QAction* Exit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The loading screen is looked for again once the page shows, at most once per change.
    void loadingScreenChanged();
    void showLoadingScreen();
    bool loadingScreenStale_ = true;
    bool loadingScreenPosted_ = false;

    // Emulator paths.
    void cboEmulator_Click();
    void cmdEmuSelect_Click();
    void cmdEmuRemove_Click();
    // The argument template of the chosen emulator: shown with its path, stored when edited.
    void showEmulatorArgs();
    void txtEmulatorArgs_Change();
    // The game's files.
    void cmdROMSelect_Click(int row);
    void cmdROMRemove_Click(int row);
    void cmdDefault_Click(int row);
    // Priority.
    void cmdPriority_Click(int index);
    QString priorityString() const;
    // Launching.
    void buildLoadGameMenu();
    void loadGameItem_Click(int romType, const QString& emulator);
    void noGameFile(const QString& title);

    shell::MainWindow& main_;
    RunningGames* running_ = nullptr;
    GameStarter* starter_ = nullptr;
};

} // namespace emulators
