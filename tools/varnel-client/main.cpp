// varnel-client FILE: shows an SGD file in the viewer library from the program folder.

#include "varnel/Varnel.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibrary>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: varnel-client FILE\n");
        return 2;
    }
    const QString path = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();

    QLibrary library(QCoreApplication::applicationDirPath() + QStringLiteral("/libvarnel.so"));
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
