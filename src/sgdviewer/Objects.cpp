/*
 * Implements the reference-counted lists that the viewer library hands out. Collection keeps one
 * reference to each item, addressed from 1. SGDCollections wraps one Collection and exposes only
 * the SGDCollection entries in it, and RecordEnum walks those entries in position order. Item and
 * Next return an added reference that the caller must release, while at and record only look. A
 * global count of live objects serves DllCanUnloadNow.
 */
#include "sgdviewer/Objects.h"

namespace varnel {

namespace {
long g_liveObjects = 0;

// Walks a record list by position; it holds the list, so the list outlives the walk.
class RecordEnum final : public RefCounted<IEnumSGDCollection> {
public:
    explicit RecordEnum(_SGDCollections* list) : list_(list) { list_->AddRef(); }
    ~RecordEnum() override { list_->Release(); }
    _SGDCollection* Next() override {
        // position_ is raised before each lookup, so the first call reads position 1. Entries that
        // are not records give null and are skipped, and past Count the result is null.
        while (position_ < list_->Count())
            if (_SGDCollection* record = list_->Item(++position_)) return record;
        return nullptr;
    }
    void Reset() override { position_ = 0; }

private:
    _SGDCollections* list_;
    std::int64_t position_ = 0;
};
} // namespace

long liveObjects() {
    return g_liveObjects;
}
void countObject(int delta) {
    g_liveObjects += delta;
}

Collection::~Collection() {
    for (IUnknownLike* item : items_)
        item->Release();
}

HRESULT Collection::Add(IUnknownLike* item) {
    // A null item is refused; any other item gains one reference held by the list.
    if (!item) return E_POINTER;
    item->AddRef();
    items_.append(item);
    return S_OK;
}

HRESULT Collection::Remove(std::int64_t index) {
    // Positions run from 1, so 0 or anything above Count gives E_INVALIDARG; removal releases the
    // list's reference.
    if (index < 1 || index > items_.size()) return E_INVALIDARG;
    items_.takeAt(index - 1)->Release();
    return S_OK;
}

IUnknownLike* Collection::at(std::int64_t index) const {
    if (index < 1 || index > items_.size()) return nullptr;
    return items_[index - 1];
}

IUnknownLike* Collection::Item(std::int64_t index) {
    IUnknownLike* item = at(index);
    if (item) item->AddRef();
    return item;
}

SGDCollections::SGDCollections() : collection_(new Collection) {}

SGDCollections::~SGDCollections() {
    collection_->Release();
}

ICollectionLike* SGDCollections::CollectionObject() {
    collection_->AddRef();
    return collection_;
}

_SGDCollection* SGDCollections::Add(const char*) {
    // The new record starts at one reference; the list's Add raises it to two.
    auto* record = new SGDCollection; // the caller's reference
    collection_->Add(record);         // and the list's
    return record;
}

HRESULT SGDCollections::Remove(std::int64_t index) {
    return collection_->Remove(index);
}

void SGDCollections::Clear() {
    // Removing position 1 until the list is empty releases every item in turn.
    while (collection_->Count() > 0)
        collection_->Remove(1);
}

SGDCollection* SGDCollections::record(std::int64_t index) {
    // A client may put anything into CollectionObject; only our records count as records.
    return dynamic_cast<SGDCollection*>(collection_->at(index));
}

_SGDCollection* SGDCollections::Item(std::int64_t index) {
    SGDCollection* found = record(index);
    if (found) found->AddRef();
    return found;
}

IEnumSGDCollection* SGDCollections::NewEnum() {
    // The enumerator starts at one reference owned by the caller, and it holds the list until it
    // is released.
    return new RecordEnum(this);
}

} // namespace varnel
