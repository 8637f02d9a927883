/*
 * Loads libvarnel.so once from the program folder and resolves its five entry points into a
 * VarnelLibrary, builds SGD record lines, and runs the viewer with a hook that drives and then
 * closes its window. runViewer installs the hook with a Driver on its own stack as context and
 * removes it before returning, so the hook is only in place while that Driver exists.
 */
#include "sgdviewer/VarnelLibrary.h"

#include <QDialog>
#include <QLibrary>

namespace sgdviewer_testing {

QString programFolder() {
    // The environment names it when the tests run from CTest; the build's own program folder
    // serves when they are started by hand.
    const QString fromEnvironment = qEnvironmentVariable("TAPEVAULT_BIN_DIR");
    return fromEnvironment.isEmpty() ? QStringLiteral(VARNEL_TEST_BIN_DIR) : fromEnvironment;
}

const VarnelLibrary& lib() {
    // The lambda runs once, on the first call. A failed load is kept too and never retried, with
    // the reason in `error`.
    static const VarnelLibrary loaded = [] {
        VarnelLibrary l;
        const QString bin = programFolder();
        l.path = bin + QStringLiteral("/libvarnel.so");
        static QLibrary library; // stays loaded for the whole test program
        library.setFileName(l.path);
        if (!library.load()) {
            l.error = library.errorString();
            return l;
        }
        auto get = [](const char* name) { return library.resolve(name); };
        l.DllRegisterServer =
            reinterpret_cast<decltype(l.DllRegisterServer)>(get("DllRegisterServer"));
        l.DllUnregisterServer =
            reinterpret_cast<decltype(l.DllUnregisterServer)>(get("DllUnregisterServer"));
        l.DllGetClassObject =
            reinterpret_cast<decltype(l.DllGetClassObject)>(get("DllGetClassObject"));
        l.VarnelSetShownHook =
            reinterpret_cast<decltype(l.VarnelSetShownHook)>(get("VarnelSetShownHook"));
        l.DllCanUnloadNow = reinterpret_cast<decltype(l.DllCanUnloadNow)>(get("DllCanUnloadNow"));
        // loaded() tests only DllCanUnloadNow, so clearing it marks the whole library as unusable
        // when any one entry point is missing.
        if (!l.DllRegisterServer || !l.DllUnregisterServer || !l.DllGetClassObject ||
            !l.VarnelSetShownHook || !l.DllCanUnloadNow) {
            l.error = QStringLiteral("an entry point is missing: ") + library.errorString();
            l.DllCanUnloadNow = nullptr;
        }
        return l;
    }();
    return loaded;
}

QByteArray sgdLine(std::initializer_list<std::pair<sgd::Field, QByteArray>> fields, char filler) {
    // The whole line starts as filler, then every field's columns are set to spaces, so filler is
    // left only between fields. Each value is then written from its field's first column, and a
    // shorter value leaves spaces after it.
    QByteArray line(sgd::kRecordLength, filler);
    for (const sgd::FieldLayout& layout : sgd::fieldLayouts())
        line.replace(layout.firstColumn - 1, layout.width, QByteArray(layout.width, ' '));
    for (const auto& [field, value] : fields) {
        const sgd::FieldLayout& layout = sgd::fieldLayouts()[field];
        line.replace(layout.firstColumn - 1, value.size(), value);
    }
    return line;
}

namespace {
struct Driver {
    const std::function<void(QDialog&)>* drive;
    bool shown = false;
};

// Called by the library when a window is shown. It records that the window appeared, runs `drive`
// only if the window is a dialog and `drive` is set, and then closes the window so that the call
// that showed it can return.
void onShown(QWidget* window, void* context) {
    auto* d = static_cast<Driver*>(context);
    d->shown = true;
    auto* dialog = qobject_cast<QDialog*>(window);
    if (dialog && *d->drive) (*d->drive)(*dialog);
    window->close();
}
} // namespace

ViewerRun runViewer(const QString& path, const std::function<void(QDialog&)>& drive) {
    ViewerRun run;
    Driver driver{&drive};
    lib().VarnelSetShownHook(onShown, &driver);
    {
        // The scope releases the file object while the hook is still in place, so anything shown
        // during its release still reaches the Driver.
        varnel::Ref<varnel::_SGDFile> file = create<varnel::_SGDFile>("SGDFile");
        if (file) {
            file->put_m_filename(path.toUtf8().constData());
            run.result = file->LoadVarnelFile();
            run.error = QString::fromUtf8(file->LastError());
        }
    }
    // The hook is removed before `driver` goes out of scope, so no later window receives a pointer
    // to it.
    lib().VarnelSetShownHook(nullptr, nullptr);
    run.shown = driver.shown;
    return run;
}

} // namespace sgdviewer_testing
