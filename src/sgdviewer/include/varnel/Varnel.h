#pragma once

// Varnel: the SGD file viewer library. A client loads libvarnel.so, asks
// DllGetClassObject for the factory of "SGDFile", creates the object, sets m_filename,
// calls LoadVarnelFile and releases the object.

#include <cstdint>

namespace varnel {

// Reference counting shared by every object of the library: an object lives while anyone
// holds a reference to it.
class IUnknownLike {
public:
    virtual unsigned long AddRef() = 0;
    virtual unsigned long Release() = 0;

protected:
    virtual ~IUnknownLike() = default;
};

// Result of a call; 0 is success.
using HRESULT = std::int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = -2147467259;          // 0x80004005
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = -2147221231; // 0x80040111
constexpr HRESULT E_INVALIDARG = -2147024809;    // 0x80070057

class _SGDCollection : public IUnknownLike {
public:
    // The seventeen fields of one record, each trimmed text. Getters return UTF-8.
    virtual const char* get(const char* property) const = 0; // e.g. get("sName")
    virtual void set(const char* property, const char* utf8) = 0;
};

class _SGDCollections : public IUnknownLike {
public:
    virtual IUnknownLike* CollectionObject() = 0;
    virtual _SGDCollection* Add(const char* key = nullptr) = 0; // new empty record, AddRef'd
    virtual HRESULT Remove(std::int32_t index) = 0;              // 1-based
    virtual void Clear() = 0;
    virtual std::int32_t Count() const = 0;
    virtual _SGDCollection* Item(std::int32_t index) = 0;        // 1-based, AddRef'd; null if none
    // Visits the records in list order until the callback returns false.
    virtual void NewEnum(bool (*visit)(_SGDCollection*, void*), void* context) = 0;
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
// Enter / remove the library and its classes in the user's component registry file.
varnel::HRESULT DllRegisterServer();
varnel::HRESULT DllUnregisterServer();
// The factory of a class by name: "SGDFile", "SGDCollections" or "SGDCollection".
varnel::HRESULT DllGetClassObject(const char* className, varnel::IClassFactoryLike** factory);
// S_OK when no object of the library is alive, S_FALSE otherwise.
varnel::HRESULT DllCanUnloadNow();
}
