#include "app/Program.h"

#include "app/Application.h"
#include "app/DataFolder.h"
#include "shell/General.h"
#include "app/RunningInstance.h"
#include "app/frmMain.h"
#include "app/frmSplash.h"

#include <QIcon>

namespace app {

int runProgram(Application& application, ui::Prompts& prompts, const StartedHook& started) {
    QApplication::setApplicationName(QStringLiteral("Tapevault"));
    // The installed desktop entry and icon carry this name; Wayland desktops find the
    // window's icon through it, and the themed icon is there once Tapevault is installed.
    QGuiApplication::setDesktopFileName(QStringLiteral(TAPEVAULT_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(TAPEVAULT_APP_ID)));
    application.setPrompts(&prompts);

    // One Tapevault per data folder: a second one would work on the catalogue under the first.
    bool alreadyRunning = false;
    const std::unique_ptr<QLockFile> lock = claimDataFolder(prompts, &alreadyRunning);
    if (!lock) {
        application.setPrompts(nullptr);
        return alreadyRunning ? 0 : 1;
    }
    prepareCatalogue(prompts);

    frmMain main(prompts);
    // A second start brings this window to the front.
    InstanceServer instance(main, general::dataFolder());
    frmSplash splash(main);
    splash.show();
    if (started) started(main, splash);
    splash.Timer1.start();
    const int code = application.exec();
    main.Form_Unload(); // already done when the window was closed
    application.setPrompts(nullptr);
    return code;
}

} // namespace app
