#include "app/Application.h"
#include "spectrum/ScrFormat.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Tests never need a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("TAPEVAULT_BIN_DIR"))
        qputenv("TAPEVAULT_BIN_DIR", TAPEVAULT_TEST_BIN_DIR);
    // The program's own application object, so that its last-resort catch is in place as it
    // is for a user.
    app::Application app(argc, argv);
    spectrum::registerScrFormat();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
