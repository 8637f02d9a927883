#pragma once

#include "emulators/StartGame.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <vector>

namespace shell {
class MainWindow;
}
namespace spectrum {
class ScreenRequests;
struct ScreenResult;
} // namespace spectrum

namespace emulators {

class RunningGames;

// One way to start a game: an emulator (its display name; "ZX32" is taken for "ZX-32"), its
// program and one of the game's files.
struct StartChoice {
    QString emulator;
    QString emulatorPath;
    QString file;
};

// The box for a choice whose file is gone when its turn comes; "%1" in the text is the file.
struct MissingFileBox {
    QString text;
    QString title;
};

// Starts games without the window ever waiting: a snapshot's own word on its machine is read by
// the screen helper while the window goes on, for a second at most, and the emulator starts
// when it comes (or without it). The file is looked for again just before the emulator starts,
// so a file removed meanwhile starts nothing and counts no play. A game is started once: while
// it is being started or its emulator runs, asking again only says so on the status line.
class GameStarter : public QObject {
    Q_OBJECT
public:
    GameStarter(shell::MainWindow& main, RunningGames& running, QObject* parent = nullptr);
    ~GameStarter() override;

    // Tries the choices in order and stops at the first whose emulator starts; a choice whose
    // file is gone shows `missing`, one whose emulator cannot start "Unable to load", and the
    // next is tried. False when the game was not started because it is running or starting.
    bool start(qint64 gameId, std::vector<StartChoice> choices, const MissingFileBox& missing);

    bool isStarting(qint64 gameId) const;

    // How long a start waits for the file's word on its machine.
    static constexpr int kMachineWaitMs = 1000;

private:
    struct Start;
    void tryNext(Start& start);
    void launch(Start& start, const QString& header);
    void finish(Start& start);
    Start* startOfRead(quint64 id) const;

    shell::MainWindow& main_;
    RunningGames& running_;
    spectrum::ScreenRequests* reads_ = nullptr;
    std::vector<std::unique_ptr<Start>> starts_;
    std::vector<std::unique_ptr<Start>> ended_;
};

} // namespace emulators
