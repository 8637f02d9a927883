// The SGD viewer library: its entry points, class factories and registration.

#include "varnel/Varnel.h"
#include "sgdviewer/Objects.h"
#include "sgdviewer/frmVarnel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <cstring>
#include <dlfcn.h>

namespace varnel {

namespace {

// Each factory makes objects of one class. CreateInstance hands back a new T at one reference,
// which the caller owns.
template <typename T> class Factory final : public RefCounted<IClassFactoryLike> {
public:
    HRESULT CreateInstance(IUnknownLike** object) override {
        if (!object) return E_POINTER;
        *object = new T;
        return S_OK;
    }
};

// The callback VarnelSetShownHook installs, stored with its context; runShownHook calls it only
// when one is set.
struct ShownHook {
    void (*function)(QWidget*, void*) = nullptr;
    void* context = nullptr;
};
ShownHook g_shownHook;

// The class names the registry file lists, each mapped to the same name with "_" in front, so
// "SGDFile" maps to "_SGDFile".
const char* const kClassNames[] = {"SGDFile", "SGDCollections", "SGDCollection"};

QString registryFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/varnel/registry.ini");
}

// The path this library was loaded from.
QString libraryPath() {
    Dl_info info{};
    // DllRegisterServer lives in this library, so the file dladdr names for its address is this
    // library's own file; if the lookup fails the result is empty.
    if (!dladdr(reinterpret_cast<void*>(&DllRegisterServer), &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

} // namespace

void runShownHook(QWidget* window) {
    if (g_shownHook.function) g_shownHook.function(window, g_shownHook.context);
}

HRESULT SGDFile::LoadVarnelFile() {
    lastError_.clear();
    // The window needs the client's widget application (Tapevault has one).
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        lastError_ = "The SGD file viewer needs a graphical application to show its window.";
        return E_FAIL;
    }

    // The form's parent is the client's active window. A Load failure keeps its message in
    // lastError_, which the viewer's caller shows.
    frmVarnel form(QApplication::activeWindow());
    form.m_filename = QString::fromUtf8(m_filename);
    QString error;
    if (!form.Load(&error)) {
        lastError_ = error.toUtf8();
        return E_FAIL;
    }
    // Modal: this call returns only after the viewer window closes, and only then does it report
    // S_OK.
    form.exec();
    return S_OK;
}

} // namespace varnel

using namespace varnel;

extern "C" {

VARNEL_EXPORT HRESULT DllRegisterServer() {
    const QString library = libraryPath();
    if (library.isEmpty()) return E_FAIL;
    const QString file = registryFile();
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) return E_FAIL;
    QSettings entry(file, QSettings::IniFormat);
    // Clearing first leaves in the file only the entries written here.
    entry.clear();
    entry.beginGroup(QStringLiteral("Varnel"));
    entry.setValue(QStringLiteral("Library"), library);
    entry.setValue(QStringLiteral("Version"), QStringLiteral("1.0.0"));
    entry.endGroup();
    entry.beginGroup(QStringLiteral("Classes"));
    for (const char* name : kClassNames)
        entry.setValue(QString::fromLatin1(name), QStringLiteral("_") + QString::fromLatin1(name));
    entry.endGroup();
    entry.sync();
    return entry.status() == QSettings::NoError ? S_OK : E_FAIL;
}

VARNEL_EXPORT HRESULT DllUnregisterServer() {
    const QString file = registryFile();
    // A missing file counts as already unregistered; only a file that cannot be removed fails.
    if (QFile::exists(file) && !QFile::remove(file)) return E_FAIL;
    QDir().rmdir(QFileInfo(file).absolutePath()); // only when nothing else is in it
    return S_OK;
}

VARNEL_EXPORT HRESULT DllGetClassObject(const char* className, IClassFactoryLike** factory) {
    if (!factory) return E_POINTER;
    *factory = nullptr;
    if (!className) return E_INVALIDARG;
    // Names are compared exactly and with case; any other name gives CLASS_E_CLASSNOTAVAILABLE.
    if (std::strcmp(className, "SGDFile") == 0)
        *factory = new Factory<SGDFile>;
    else if (std::strcmp(className, "SGDCollections") == 0)
        *factory = new Factory<SGDCollections>;
    else if (std::strcmp(className, "SGDCollection") == 0)
        *factory = new Factory<SGDCollection>;
    else
        return CLASS_E_CLASSNOTAVAILABLE;
    return S_OK;
}

VARNEL_EXPORT HRESULT DllCanUnloadNow() {
    // Factories derive from RefCounted too, so one that has not been released also keeps the
    // library loaded.
    return liveObjects() == 0 ? S_OK : S_FALSE;
}

VARNEL_EXPORT void VarnelSetShownHook(void (*hook)(QWidget*, void*), void* context) {
    g_shownHook.function = hook;
    // Clearing the hook also drops its context, so a null hook never keeps a context.
    g_shownHook.context = hook ? context : nullptr;
}

} // extern "C"
