#include "app/frmMain.h"
#include "app/frmSplash.h"
#include "spectrum/ScrFormat.h"
#include "ui/QtPrompts.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tapevault"));
    spectrum::registerScrFormat();

    ui::QtPrompts prompts;
    app::frmMain main(prompts);
    prompts.setParent(&main);

    app::frmSplash splash(main);
    splash.show();
    // For the start-up benchmark (tools/bench): once the first game is painted, say so and end.
    if (qEnvironmentVariableIsSet("TAPEVAULT_BENCH_STARTUP"))
        QObject::connect(&splash.Timer1, &QTimer::timeout, &app, [&main] {
            main.repaint();
            std::puts("first-game-shown");
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    splash.Timer1.start();
    return app.exec();
}
