#pragma once

// The library's classes behind the interfaces of varnel/Varnel.h.

#include "sgdviewer/format/SgdRecord.h"
#include "varnel/Varnel.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>

namespace varnel {

// How many objects of the library are alive (DllCanUnloadNow).
long liveObjects();
void countObject(int delta);

// Reference counting for every class: the object deletes itself at its last release and
// counts as alive until then.
template <typename Interface> class RefCounted : public Interface {
public:
    RefCounted() { countObject(+1); }
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;
    unsigned long AddRef() override { return ++refs_; }
    unsigned long Release() override {
        const unsigned long left = --refs_;
        if (left == 0) delete this;
        return left;
    }

protected:
    ~RefCounted() override { countObject(-1); }

private:
    unsigned long refs_ = 1; // every call comes from the client's one UI thread
};

// Items in order, without keys; holds a reference to each.
class Collection final : public RefCounted<ICollectionLike> {
public:
    ~Collection() override;
    HRESULT Add(IUnknownLike* item) override;
    HRESULT Remove(std::int64_t index) override;
    std::int64_t Count() const override { return items_.size(); }
    IUnknownLike* Item(std::int64_t index) override;
    // The item at a position, its count untouched (null outside 1..Count).
    IUnknownLike* at(std::int64_t index) const;

private:
    QList<IUnknownLike*> items_;
};

class SGDCollection final : public RefCounted<_SGDCollection> {
public:
    QString text(sgd::Field field) const { return QString::fromUtf8(values_[field]); }
    void setText(sgd::Field field, const QString& text) { values_[field] = text.toUtf8(); }

#define VARNEL_PROPERTY(Name)                                                                      \
    const char* get_s##Name() const override {                                                     \
        return values_[sgd::Name].constData();                                                     \
    }                                                                                              \
    void put_s##Name(const char* utf8) override {                                                  \
        values_[sgd::Name] = QByteArray(utf8);                                                     \
    }
    VARNEL_PROPERTY(Name)
    VARNEL_PROPERTY(Year)
    VARNEL_PROPERTY(Publisher)
    VARNEL_PROPERTY(Memory)
    VARNEL_PROPERTY(NumPlayers)
    VARNEL_PROPERTY(Together)
    VARNEL_PROPERTY(Joysticks)
    VARNEL_PROPERTY(Filename)
    VARNEL_PROPERTY(GameType)
    VARNEL_PROPERTY(Filesize)
    VARNEL_PROPERTY(OriginalScreen)
    VARNEL_PROPERTY(Origin)
    VARNEL_PROPERTY(AYSound)
    VARNEL_PROPERTY(MultiloadMode)
    VARNEL_PROPERTY(Language)
    VARNEL_PROPERTY(Score)
    VARNEL_PROPERTY(Author)
#undef VARNEL_PROPERTY

private:
    std::array<QByteArray, sgd::FieldCount> values_;
};

class SGDCollections final : public RefCounted<_SGDCollections> {
public:
    SGDCollections();
    ~SGDCollections() override;
    ICollectionLike* CollectionObject() override;
    _SGDCollection* Add(const char* key = nullptr) override;
    HRESULT Remove(std::int64_t index) override;
    void Clear() override;
    std::int64_t Count() const override { return collection_->Count(); }
    _SGDCollection* Item(std::int64_t index) override;
    IEnumSGDCollection* NewEnum() override;

    // The record at a position without touching its count (null outside 1..Count).
    SGDCollection* record(std::int64_t index);

private:
    Collection* collection_;
};

class SGDFile final : public RefCounted<_SGDFile> {
public:
    void put_m_filename(const char* utf8) override { m_filename = QByteArray(utf8); }
    const char* get_m_filename() const override { return m_filename.constData(); }
    HRESULT LoadVarnelFile() override;
    const char* LastError() const override { return lastError_.constData(); }

private:
    QByteArray m_filename;
    QByteArray lastError_;
};

} // namespace varnel
