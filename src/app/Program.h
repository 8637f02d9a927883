#pragma once

#include <functional>

namespace ui {
class Prompts;
}

namespace app {

class Application;
class frmMain;
class frmSplash;

// Called once the splash and the main window exist, before the event loop starts.
using StartedHook = std::function<void(frmMain&, frmSplash&)>;

// Everything the program does once its application object exists: claims the data folder
// (ending at once when another Tapevault has it), makes sure a catalogue is there, shows the
// splash window, whose timer shows the main window (the start-up), and runs until the main
// window closes. Returns the exit code.
int runProgram(Application& application, ui::Prompts& prompts, const StartedHook& started = {});

} // namespace app
