#pragma once

// Varnel: the SGD file viewer library. A client loads libvarnel.so, asks
// DllGetClassObject for the factory of "SGDFile", creates the object, sets m_filename,
// calls LoadVarnelFile and releases the object and the factory:
//
//     varnel::IClassFactoryLike* factory = nullptr;
//     DllGetClassObject("SGDFile", &factory);
//     varnel::IUnknownLike* object = nullptr;
//     factory->CreateInstance(&object);
//     auto* file = static_cast<varnel::_SGDFile*>(object);
//     file->put_m_filename("/path/to/games.dat");
//     if (file->LoadVarnelFile() != varnel::S_OK) show(file->LastError());
//     file->Release();
//     factory->Release();
//
// Every object is reference counted: it lives while anyone holds a reference. A function
// that hands out an object pointer has already counted the caller's reference; the caller
// releases it. Texts cross the interface as UTF-8; a text a getter returns belongs to the
// object and stays valid until that property is written again or the object is released.

#include <cstdint>
#include <utility>

#define VARNEL_EXPORT __attribute__((visibility("default")))

class QWidget;

namespace varnel {

class IUnknownLike {
public:
    virtual unsigned long AddRef() = 0;
    virtual unsigned long Release() = 0;

protected:
    virtual ~IUnknownLike() = default;
};

// Holds one counted reference and releases it when it goes.
template <typename T> class Ref {
public:
    Ref() = default;
    explicit Ref(T* counted) : p_(counted) {} // takes over a reference already counted
    Ref(const Ref& other) : p_(other.p_) {
        if (p_) p_->AddRef();
    }
    Ref(Ref&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    Ref& operator=(Ref other) noexcept {
        std::swap(p_, other.p_);
        return *this;
    }
    ~Ref() {
        if (p_) p_->Release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // Gives up the reference without releasing it.
    T* detach() { return std::exchange(p_, nullptr); }

private:
    T* p_ = nullptr;
};

// Result of a call; 0 is success.
using HRESULT = std::int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = -2147467259;                    // 0x80004005
constexpr HRESULT E_POINTER = -2147467261;                 // 0x80004003
constexpr HRESULT E_INVALIDARG = -2147024809;              // 0x80070057
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = -2147221231; // 0x80040111

// The general-purpose collection a record list keeps its records in: items in the order
// they were added, numbered from 1, without keys. It holds a reference to every item.
class ICollectionLike : public IUnknownLike {
public:
    virtual HRESULT Add(IUnknownLike* item) = 0;
    virtual HRESULT Remove(std::int64_t index) = 0; // later items move up by one
    virtual std::int64_t Count() const = 0;
    virtual IUnknownLike* Item(std::int64_t index) = 0; // null outside 1..Count
};

// One record of an SGD file: its seventeen fields, each the trimmed text of the line.
class _SGDCollection : public IUnknownLike {
public:
    virtual const char* get_sName() const = 0;
    virtual void put_sName(const char* utf8) = 0;
    virtual const char* get_sYear() const = 0;
    virtual void put_sYear(const char* utf8) = 0;
    virtual const char* get_sPublisher() const = 0;
    virtual void put_sPublisher(const char* utf8) = 0;
    virtual const char* get_sMemory() const = 0;
    virtual void put_sMemory(const char* utf8) = 0;
    virtual const char* get_sNumPlayers() const = 0;
    virtual void put_sNumPlayers(const char* utf8) = 0;
    virtual const char* get_sTogether() const = 0;
    virtual void put_sTogether(const char* utf8) = 0;
    virtual const char* get_sJoysticks() const = 0;
    virtual void put_sJoysticks(const char* utf8) = 0;
    virtual const char* get_sFilename() const = 0;
    virtual void put_sFilename(const char* utf8) = 0;
    virtual const char* get_sGameType() const = 0;
    virtual void put_sGameType(const char* utf8) = 0;
    virtual const char* get_sFilesize() const = 0;
    virtual void put_sFilesize(const char* utf8) = 0;
    virtual const char* get_sOriginalScreen() const = 0;
    virtual void put_sOriginalScreen(const char* utf8) = 0;
    virtual const char* get_sOrigin() const = 0;
    virtual void put_sOrigin(const char* utf8) = 0;
    virtual const char* get_sAYSound() const = 0;
    virtual void put_sAYSound(const char* utf8) = 0;
    virtual const char* get_sMultiloadMode() const = 0;
    virtual void put_sMultiloadMode(const char* utf8) = 0;
    virtual const char* get_sLanguage() const = 0;
    virtual void put_sLanguage(const char* utf8) = 0;
    virtual const char* get_sScore() const = 0;
    virtual void put_sScore(const char* utf8) = 0;
    virtual const char* get_sAuthor() const = 0;
    virtual void put_sAuthor(const char* utf8) = 0;
};

// Walks the records of a list in list order.
class IEnumSGDCollection : public IUnknownLike {
public:
    virtual _SGDCollection* Next() = 0; // null after the last record
    virtual void Reset() = 0;
};

// The records of one file, numbered from 1 in the order they were added.
class _SGDCollections : public IUnknownLike {
public:
    virtual ICollectionLike* CollectionObject() = 0;
    virtual _SGDCollection* Add(const char* key = nullptr) = 0; // key is not used
    virtual HRESULT Remove(std::int64_t index) = 0;
    virtual void Clear() = 0;
    virtual std::int64_t Count() const = 0;
    virtual _SGDCollection* Item(std::int64_t index) = 0; // null outside 1..Count
    virtual IEnumSGDCollection* NewEnum() = 0;
};

class _SGDFile : public IUnknownLike {
public:
    virtual void put_m_filename(const char* utf8) = 0;
    virtual const char* get_m_filename() const = 0;
    // Shows the viewer modally; S_OK after the user closed it, an error when the file
    // could not be read. The reason of the last failure is in LastError().
    virtual HRESULT LoadVarnelFile() = 0;
    virtual const char* LastError() const = 0;
};

// Creates objects of one class.
class IClassFactoryLike : public IUnknownLike {
public:
    virtual HRESULT CreateInstance(IUnknownLike** object) = 0;
};

} // namespace varnel

extern "C" {
// Enter / remove the library and its classes in the user's component registry file,
// varnel/registry.ini in the user's configuration folder.
VARNEL_EXPORT varnel::HRESULT DllRegisterServer();
VARNEL_EXPORT varnel::HRESULT DllUnregisterServer();
// The factory of a class by name: "SGDFile", "SGDCollections" or "SGDCollection".
VARNEL_EXPORT varnel::HRESULT DllGetClassObject(const char* className,
                                                varnel::IClassFactoryLike** factory);
// S_OK when no object of the library is alive, S_FALSE otherwise.
VARNEL_EXPORT varnel::HRESULT DllCanUnloadNow();

// For tests and tools that drive the modal viewer: `hook` is called with the viewer window
// once it is on screen, from inside LoadVarnelFile's modal loop; it may use the window and
// close it. A null hook removes it.
VARNEL_EXPORT void VarnelSetShownHook(void (*hook)(QWidget* window, void* context), void* context);
}
