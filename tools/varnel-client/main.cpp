// varnel-client FILE: shows an SGD file in the viewer library, loaded the way Tapevault loads
// it: from the program's own folder, or from the private library folder of an installation.

#include "varnel/Varnel.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <cstdio>
#include <cstring>

namespace {

const char kUsage[] = "usage: varnel-client FILE\n"
                      "Shows the records of the SGD data file FILE (.dat) in the viewer window.\n";

QString libraryPath() {
    const QDir programFolder(QCoreApplication::applicationDirPath());
    const QString beside = programFolder.filePath(QStringLiteral("libvarnel.so"));
    if (QFileInfo::exists(beside)) return beside;
    const QString installed = QDir::cleanPath(
        programFolder.filePath(QStringLiteral(TAPEVAULT_VARNEL_DIR_FROM_BIN "/libvarnel.so")));
    return QFileInfo::exists(installed) ? installed : beside;
}

} // namespace

int main(int argc, char** argv) {
    // Answered before the window system is opened, so that they work without a display.
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    QApplication app(argc, argv); // takes out the toolkit's own options, such as -platform
    if (argc != 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const QString path = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();

    QLibrary library(libraryPath());
    if (!library.load()) {
        std::fprintf(stderr, "%s\n", qPrintable(library.errorString()));
        return 1;
    }
    using GetClassObject = varnel::HRESULT (*)(const char*, varnel::IClassFactoryLike**);
    auto getClassObject = reinterpret_cast<GetClassObject>(library.resolve("DllGetClassObject"));
    if (!getClassObject) {
        std::fprintf(stderr, "%s\n", qPrintable(library.errorString()));
        return 1;
    }

    varnel::IClassFactoryLike* factory = nullptr;
    if (getClassObject("SGDFile", &factory) != varnel::S_OK) {
        std::fprintf(stderr, "The viewer library offers no SGDFile.\n");
        return 1;
    }
    varnel::IUnknownLike* object = nullptr;
    const varnel::HRESULT created = factory->CreateInstance(&object);
    factory->Release();
    if (created != varnel::S_OK) {
        std::fprintf(stderr, "The viewer library could not create an SGDFile.\n");
        return 1;
    }
    auto* file = static_cast<varnel::_SGDFile*>(object);
    file->put_m_filename(path.toUtf8().constData());
    int status = 0;
    if (file->LoadVarnelFile() != varnel::S_OK) {
        std::fprintf(stderr, "%s\n", file->LastError());
        status = 1;
    }
    file->Release();
    return status;
}
