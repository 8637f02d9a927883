#include "app/Application.h"
#include "spectrum/LoadingScreen.h"
#include "spectrum/ScrFormat.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

bool inside(const QString& path, const QString& folder) {
    const QString clean = QDir::cleanPath(path);
    return !clean.isEmpty() && (clean + QLatin1Char('/')).startsWith(folder + QLatin1Char('/'));
}

} // namespace

int main(int argc, char** argv) {
    // Tests never need a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("TAPEVAULT_BIN_DIR"))
        qputenv("TAPEVAULT_BIN_DIR", TAPEVAULT_TEST_BIN_DIR);

    // Nothing a test does may reach the real user's folders, above all the data folder with the
    // catalogue: the user's folders of this run are all in a temporary folder.
    QTemporaryDir user(QDir::tempPath() + QStringLiteral("/tapevault-test-user-XXXXXX"));
    if (!user.isValid()) {
        std::fprintf(stderr, "tests: no temporary folder for the user's folders: %s\n",
                     qPrintable(user.errorString()));
        return 2;
    }
    const QString root = QDir(user.path()).canonicalPath();
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        const QString folder = root + QLatin1Char('/') + QString::fromLatin1(name).toLower();
        QDir().mkpath(folder);
        qputenv(name, QFile::encodeName(folder));
    }

    // The program's own application object, so that its last-resort catch is in place as it
    // is for a user.
    app::Application app(argc, argv);
    spectrum::registerScrFormat();
    // The tests run from their own folder; the loading-screen helper lies in the program folder.
    spectrum::setScreenHelperProgram(qEnvironmentVariable("TAPEVAULT_BIN_DIR") +
                                     QStringLiteral("/tapevault-screen"));
    QApplication::setApplicationName(QStringLiteral("Tapevault"));

    // Refuse to run should the system still answer with a folder outside (a relative path in
    // the environment, for one, is ignored).
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!inside(data, root) || !inside(QDir::homePath(), root)) {
        std::fprintf(stderr,
                     "tests: refusing to run: the data folder (%s) or the home folder (%s) is "
                     "outside the temporary folder %s\n",
                     qPrintable(data), qPrintable(QDir::homePath()), qPrintable(root));
        return 2;
    }

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
