// "View File": the SGD file in the viewer library, loaded only when the button is
// pressed, so Tapevault runs without it.
#include "sgdimport/ViewFile.h"

#include "shell/General.h"
#include "ui/Prompts.h"
#include "varnel/Varnel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace sgdimport {

namespace {

using GetClassObject = varnel::HRESULT (*)(const char*, varnel::IClassFactoryLike**);

QString hresultText(varnel::HRESULT hr) {
    return QStringLiteral("Error 0x%1.")
        .arg(QString::number(quint32(hr), 16).toUpper().rightJustified(8, QLatin1Char('0')));
}

enum class Stage { Library, File };

// The library lies beside the program in the build tree; an installed Tapevault keeps it in
// its private library folder, found from the program's own folder so that the installation
// can be moved as a whole.
QString varnelLibraryPath() {
    const QString name = QStringLiteral("libvarnel.so");
    const QString beside = QDir(general::programFolder()).filePath(name);
    if (QFileInfo::exists(beside)) return beside;
    const QString installed =
        QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                            .filePath(QStringLiteral(TAPEVAULT_VARNEL_DIR_FROM_BIN "/") + name));
    if (QFileInfo::exists(installed)) return installed;
    return beside; // the load then names the file it missed
}

// Shows `file` in the viewer. On failure returns the stage that failed and its reason.
bool viewSgdFile(const QString& libraryPath, const QString& file, Stage& stage, QString& reason) {
    stage = Stage::Library;
    // The library stays loaded afterwards: it links the toolkit, which does not take well to
    // being unloaded, and the next View File finds it loaded.
    QLibrary library(libraryPath);
    if (!library.load()) {
        reason = library.errorString();
        return false;
    }
    auto getClassObject = reinterpret_cast<GetClassObject>(library.resolve("DllGetClassObject"));
    if (!getClassObject) {
        reason = QStringLiteral("%1 has no entry point DllGetClassObject.").arg(libraryPath);
        return false;
    }
    varnel::IClassFactoryLike* newFactory = nullptr;
    varnel::HRESULT hr = getClassObject("SGDFile", &newFactory);
    const varnel::Ref<varnel::IClassFactoryLike> factory(newFactory);
    if (hr != varnel::S_OK || !factory) {
        reason = hresultText(hr);
        return false;
    }
    varnel::IUnknownLike* newObject = nullptr;
    hr = factory->CreateInstance(&newObject);
    const varnel::Ref<varnel::IUnknownLike> object(newObject);
    if (hr != varnel::S_OK || !object) {
        reason = hresultText(hr);
        return false;
    }
    // The factory of "SGDFile" makes SGDFile objects; the library hides its type information,
    // so the interface is reached by a plain cast, as the library's header prescribes.
    auto* sgdFile = static_cast<varnel::_SGDFile*>(object.get());
    stage = Stage::File;
    sgdFile->put_m_filename(file.toUtf8().constData());
    hr = sgdFile->LoadVarnelFile();
    if (hr == varnel::S_OK) return true;
    const char* text = sgdFile->LastError();
    reason = text && *text ? QString::fromUtf8(text) : hresultText(hr);
    return false;
}

} // namespace

void viewFile(ui::Prompts& prompts, const QString& file) {
    const QString libraryPath = varnelLibraryPath();
    Stage stage;
    QString reason;
    if (viewSgdFile(libraryPath, file, stage, reason)) return;
    prompts.message(stage == Stage::Library
                        ? QStringLiteral("There was an error loading the SGD viewer. ") + reason
                        : QStringLiteral("There was an error viewing the file. ") + reason,
                    QStringLiteral("View File"), ui::Buttons::Ok, ui::Icon::Critical);
}

} // namespace sgdimport
