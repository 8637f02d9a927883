#pragma once

// The viewer library loaded from the program folder by path, as Tapevault loads it, and
// helpers to make SGD files and to drive the modal viewer.

#include "sgdviewer/format/SgdRecord.h"
#include "varnel/Varnel.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <utility>

class QDialog;

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace sgdviewer_testing {

struct VarnelLibrary {
    QString path;
    QString error; // why it could not be loaded
    varnel::HRESULT (*DllRegisterServer)() = nullptr;
    varnel::HRESULT (*DllUnregisterServer)() = nullptr;
    varnel::HRESULT (*DllGetClassObject)(const char*, varnel::IClassFactoryLike**) = nullptr;
    varnel::HRESULT (*DllCanUnloadNow)() = nullptr;
    void (*VarnelSetShownHook)(void (*)(QWidget*, void*), void*) = nullptr;
    bool loaded() const { return DllCanUnloadNow != nullptr; }
};

// The program folder, where libvarnel.so and varnel-client are.
QString programFolder();

// Loaded once per test program.
const VarnelLibrary& lib();

// A new object of a class, created through the class factory; null on failure.
template <typename T> varnel::Ref<T> create(const char* className) {
    varnel::IClassFactoryLike* factory = nullptr;
    if (lib().DllGetClassObject(className, &factory) != varnel::S_OK) return {};
    varnel::IUnknownLike* object = nullptr;
    factory->CreateInstance(&object);
    factory->Release();
    return varnel::Ref<T>(static_cast<T*>(object));
}

// One 250-character record line with these fields in their columns, spaces elsewhere
// (`filler` goes into the columns between fields, which are never read).
QByteArray sgdLine(std::initializer_list<std::pair<sgd::Field, QByteArray>> fields,
                   char filler = ' ');

struct ViewerRun {
    varnel::HRESULT result = varnel::E_FAIL;
    QString error;      // LastError() after the call
    bool shown = false; // the window appeared
};

// Calls LoadVarnelFile on `path` through a fresh SGDFile. `drive` runs while the viewer is
// on screen; the window is closed after it.
ViewerRun runViewer(const QString& path, const std::function<void(QDialog&)>& drive = {});

} // namespace sgdviewer_testing

#define REQUIRE_VARNEL()                                                                           \
    ASSERT_TRUE(::sgdviewer_testing::lib().loaded())                                               \
        << ::sgdviewer_testing::lib().error.toStdString()
