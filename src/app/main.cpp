#include "app/Application.h"
#include "app/Program.h"
#include "app/frmMain.h"
#include "spectrum/ScrFormat.h"
#include "ui/QtPrompts.h"

int main(int argc, char** argv) {
    app::Application application(argc, argv);
    spectrum::registerScrFormat();
    ui::QtPrompts prompts;
    // Boxes open over the main window once it exists.
    return app::runProgram(application, prompts, [&prompts](app::frmMain& main, app::frmSplash&) {
        prompts.setParent(&main);
    });
}
