#include "app/Program.h"

#include "app/Application.h"
#include "app/DataFolder.h"
#include "app/RunningInstance.h"
#include "app/frmMain.h"
#include "app/frmSplash.h"
#include "shell/General.h"

#include <QIcon>
#include <optional>

namespace app {

int runProgram(Application& application, ui::Prompts& prompts, const StartedHook& started) {
    QApplication::setApplicationName(QStringLiteral("Tapevault"));
    // The installed desktop entry and icon carry this name; Wayland desktops find the
    // window's icon through it, and the themed icon is there once Tapevault is installed.
    QGuiApplication::setDesktopFileName(QStringLiteral(TAPEVAULT_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(TAPEVAULT_APP_ID)));
    application.setPrompts(&prompts);

    // One Tapevault per data folder: a second one would work on the catalogue under the first.
    // Without the lock (the folder cannot be written) the catalogue may still be viewed.
    bool alreadyRunning = false, viewOnly = false;
    const std::unique_ptr<QLockFile> lock = claimDataFolder(prompts, &alreadyRunning, &viewOnly);
    if (!lock && !viewOnly) {
        application.setPrompts(nullptr);
        return alreadyRunning ? 0 : 1;
    }
    general::setReadOnly(viewOnly);
    if (lock) prepareCatalogue(prompts);

    frmMain main(prompts);
    // A second start brings this window to the front; a window that only views the catalogue
    // does not hold the folder and answers no one.
    std::optional<InstanceServer> instance;
    if (lock) instance.emplace(main, general::dataFolder());
    frmSplash splash(main);
    splash.show();
    if (started) started(main, splash);
    splash.Timer1.start();
    const int code = application.exec();
    main.Form_Unload(); // already done when the window was closed
    general::setReadOnly(false);
    application.setPrompts(nullptr);
    return code;
}

} // namespace app
