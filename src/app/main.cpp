#include "app/frmMain.h"
#include "app/frmSplash.h"
#include "ui/QtPrompts.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tapevault"));

    ui::QtPrompts prompts;
    app::frmMain main(prompts);
    prompts.setParent(&main);

    app::frmSplash splash(main);
    splash.show();
    splash.Timer1.start();
    return app.exec();
}
