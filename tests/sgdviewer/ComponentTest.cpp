/*
 * Exercises the component interface of the varnel library through the entry points that lib()
 * resolves: class lookup by name, class factories, reference counts, the record and list objects,
 * the list's enumerator, and registration. Objects come from create<T>() or DllGetClassObject and
 * are held in Ref<T>; assigning {} to a Ref releases its object, which lets the tests choose when
 * counts drop. Every test is expected to release everything it made, because the fixture's SetUp
 * checks DllCanUnloadNow, and an object still alive from one test makes the next test fail.
 */
#include "sgdviewer/VarnelLibrary.h"

#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

using namespace sgdviewer_testing;
using varnel::_SGDCollection;
using varnel::_SGDCollections;
using varnel::Ref;

namespace {

class Component : public ::testing::Test {
protected:
    // Runs before each test. REQUIRE_VARNEL stops the test with lib().error as the reason when the
    // library did not load, and S_OK from DllCanUnloadNow means no object or factory is still
    // referenced.
    void SetUp() override {
        REQUIRE_VARNEL();
        ASSERT_EQ(lib().DllCanUnloadNow(), varnel::S_OK) << "an object outlived an earlier test";
    }
};

// The name property holds UTF-8, so it is decoded as UTF-8 for comparison.
QString nameOf(_SGDCollection* record) {
    return QString::fromUtf8(record->get_sName());
}

// Release returning 0 for both the factory and the object shows that a created object holds no
// reference to its factory.
TEST_F(Component, EveryClassIsCreatedByNameAndOthersAreRefused) {
    for (const char* name : {"SGDFile", "SGDCollections", "SGDCollection"}) {
        varnel::IClassFactoryLike* factory = nullptr;
        ASSERT_EQ(lib().DllGetClassObject(name, &factory), varnel::S_OK) << name;
        ASSERT_NE(factory, nullptr);
        varnel::IUnknownLike* object = nullptr;
        EXPECT_EQ(factory->CreateInstance(&object), varnel::S_OK);
        EXPECT_NE(object, nullptr);
        EXPECT_EQ(factory->Release(), 0u);
        EXPECT_EQ(object->Release(), 0u);
    }
    // The out-pointer starts as a non-null value so that the check below can see a refused lookup
    // write null into it.
    varnel::IClassFactoryLike* factory = reinterpret_cast<varnel::IClassFactoryLike*>(1);
    EXPECT_EQ(lib().DllGetClassObject("SGDViewer", &factory), varnel::CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(factory, nullptr);
    // Lookup matches the class name's case exactly.
    EXPECT_EQ(lib().DllGetClassObject("sgdfile", &factory), varnel::CLASS_E_CLASSNOTAVAILABLE);
    // A null out-pointer is refused with E_POINTER.
    EXPECT_EQ(lib().DllGetClassObject("SGDFile", nullptr), varnel::E_POINTER);
    EXPECT_EQ(lib().DllCanUnloadNow(), varnel::S_OK);
}

// Factories count as live objects just as created objects do, so unloading is refused while either
// is referenced.
TEST_F(Component, CanUnloadOnlyWhenNoObjectIsAlive) {
    varnel::IClassFactoryLike* factory = nullptr;
    ASSERT_EQ(lib().DllGetClassObject("SGDFile", &factory), varnel::S_OK);
    EXPECT_EQ(lib().DllCanUnloadNow(), varnel::S_FALSE) << "the factory is alive";
    varnel::IUnknownLike* object = nullptr;
    factory->CreateInstance(&object);
    factory->Release();
    EXPECT_EQ(lib().DllCanUnloadNow(), varnel::S_FALSE) << "the SGDFile is alive";
    object->AddRef();
    // After AddRef and one Release, the count is back to the single reference that `object` itself
    // holds.
    EXPECT_EQ(object->Release(), 1u);
    EXPECT_EQ(lib().DllCanUnloadNow(), varnel::S_FALSE);
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_EQ(lib().DllCanUnloadNow(), varnel::S_OK);
}

// A new file object starts with an empty file name, keeps a non-ASCII UTF-8 path byte for byte,
// and reports no error before any load.
TEST_F(Component, FileKeepsItsFileName) {
    Ref<varnel::_SGDFile> file = create<varnel::_SGDFile>("SGDFile");
    ASSERT_TRUE(file);
    EXPECT_STREQ(file->get_m_filename(), "");
    file->put_m_filename("/home/user/Spiele/Über.dat");
    EXPECT_STREQ(file->get_m_filename(), "/home/user/Spiele/Über.dat");
    EXPECT_STREQ(file->LastError(), "");
}

TEST_F(Component, RecordHoldsSeventeenIndependentProperties) {
    using Get = const char* (_SGDCollection::*)() const;
    using Put = void (_SGDCollection::*)(const char*);
    // Getter and setter member pointers are paired so that one loop covers each of the seventeen
    // properties.
    const std::vector<std::pair<Get, Put>> properties = {
        {&_SGDCollection::get_sName, &_SGDCollection::put_sName},
        {&_SGDCollection::get_sYear, &_SGDCollection::put_sYear},
        {&_SGDCollection::get_sPublisher, &_SGDCollection::put_sPublisher},
        {&_SGDCollection::get_sMemory, &_SGDCollection::put_sMemory},
        {&_SGDCollection::get_sNumPlayers, &_SGDCollection::put_sNumPlayers},
        {&_SGDCollection::get_sTogether, &_SGDCollection::put_sTogether},
        {&_SGDCollection::get_sJoysticks, &_SGDCollection::put_sJoysticks},
        {&_SGDCollection::get_sFilename, &_SGDCollection::put_sFilename},
        {&_SGDCollection::get_sGameType, &_SGDCollection::put_sGameType},
        {&_SGDCollection::get_sFilesize, &_SGDCollection::put_sFilesize},
        {&_SGDCollection::get_sOriginalScreen, &_SGDCollection::put_sOriginalScreen},
        {&_SGDCollection::get_sOrigin, &_SGDCollection::put_sOrigin},
        {&_SGDCollection::get_sAYSound, &_SGDCollection::put_sAYSound},
        {&_SGDCollection::get_sMultiloadMode, &_SGDCollection::put_sMultiloadMode},
        {&_SGDCollection::get_sLanguage, &_SGDCollection::put_sLanguage},
        {&_SGDCollection::get_sScore, &_SGDCollection::put_sScore},
        {&_SGDCollection::get_sAuthor, &_SGDCollection::put_sAuthor},
    };
    Ref<_SGDCollection> record = create<_SGDCollection>("SGDCollection");
    ASSERT_TRUE(record);
    for (const auto& [get, put] : properties)
        EXPECT_STREQ((record.get()->*get)(), "");
    // Property i gets the text of i*7 (0, 7, 14, … 112), which differs for each property, so a
    // setter that writes into another property's slot shows up as a mismatch in the next loop.
    for (std::size_t i = 0; i < properties.size(); ++i)
        (record.get()->*properties[i].second)(QByteArray::number(qulonglong(i) * 7).constData());
    for (std::size_t i = 0; i < properties.size(); ++i)
        EXPECT_EQ(QByteArray((record.get()->*properties[i].first)()),
                  QByteArray::number(qulonglong(i) * 7))
            << "property " << i;
    // The literal is split because 'a' is a hex digit and would otherwise be read as part of the
    // \x87 escape.
    record->put_sName("\xC3\x87"
                      "a ira"); // UTF-8 text passes unchanged
    EXPECT_STREQ(record->get_sName(), "\xC3\x87"
                                      "a ira");
}

// A list of three records named A, B, C, added in that order.
Ref<_SGDCollections> listOfThree() {
    // Each added record is held by a Ref only for one pass of the loop, so afterwards the list
    // alone keeps the records.
    Ref<_SGDCollections> list = create<_SGDCollections>("SGDCollections");
    for (const char* name : {"A", "B", "C"}) {
        Ref<_SGDCollection> added(list->Add());
        added->put_sName(name);
    }
    return list;
}

TEST_F(Component, ListNumbersRecordsFromOneInOrderOfAdding) {
    Ref<_SGDCollections> list = listOfThree();
    ASSERT_EQ(list->Count(), 3);
    for (int i = 1; i <= 3; ++i) {
        Ref<_SGDCollection> item(list->Item(i));
        ASSERT_TRUE(item) << i;
        EXPECT_EQ(nameOf(item.get()), QString(QChar('A' + i - 1)));
    }
    // Indexes outside 1..Count give null rather than a record.
    EXPECT_FALSE(Ref<_SGDCollection>(list->Item(0)));
    EXPECT_FALSE(Ref<_SGDCollection>(list->Item(4)));
    // Passing a key still appends the record at the end, as the fourth item.
    Ref<_SGDCollection> keyed(list->Add("key is not used"));
    EXPECT_EQ(list->Count(), 4);

    // The owned collection is the same one every time and holds the same items.
    Ref<varnel::ICollectionLike> inner(list->CollectionObject());
    // Two calls return the same pointer, so the list owns one inner collection rather than
    // building a new one on each call.
    Ref<varnel::ICollectionLike> again(list->CollectionObject());
    EXPECT_EQ(inner.get(), again.get());
    EXPECT_EQ(inner->Count(), 4);
    // The inner collection also numbers from 1, and its fourth item is the same object as `keyed`,
    // compared through the IUnknownLike pointer.
    Ref<varnel::IUnknownLike> fourth(inner->Item(4));
    EXPECT_EQ(fourth.get(), static_cast<varnel::IUnknownLike*>(keyed.get()));
}

TEST_F(Component, RemoveMovesLaterRecordsUpAndClearEmpties) {
    Ref<_SGDCollections> list = listOfThree();
    // Removing B from A, B, C leaves A at 1 and moves C from 3 to 2.
    EXPECT_EQ(list->Remove(2), varnel::S_OK);
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(nameOf(Ref<_SGDCollection>(list->Item(1)).get()), "A");
    EXPECT_EQ(nameOf(Ref<_SGDCollection>(list->Item(2)).get()), "C");
    // Out-of-range indexes are refused with E_INVALIDARG and leave the count unchanged.
    EXPECT_EQ(list->Remove(0), varnel::E_INVALIDARG);
    EXPECT_EQ(list->Remove(3), varnel::E_INVALIDARG);
    EXPECT_EQ(list->Count(), 2);
    list->Clear();
    EXPECT_EQ(list->Count(), 0);
    // Clearing a list that is already empty is harmless.
    list->Clear();
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(lib().DllCanUnloadNow(), varnel::S_FALSE) << "the list itself is alive";
    // Dropping the last reference to the list frees it together with its records, so nothing is
    // left alive.
    list = {};
    EXPECT_EQ(lib().DllCanUnloadNow(), varnel::S_OK);
}

TEST_F(Component, EnumeratorWalksInListOrder) {
    Ref<_SGDCollections> list = listOfThree();
    Ref<varnel::IEnumSGDCollection> walk(list->NewEnum());
    ASSERT_TRUE(walk);
    QString seen;
    // The loop ends when Next returns null, because the Ref holding it then tests false.
    while (Ref<_SGDCollection> r{walk->Next()})
        seen += nameOf(r.get());
    EXPECT_EQ(seen, "ABC");
    // Once the end is reached, Next keeps returning null until Reset.
    EXPECT_EQ(walk->Next(), nullptr);
    walk->Reset();
    Ref<_SGDCollection> first(walk->Next());
    EXPECT_EQ(nameOf(first.get()), "A");

    // The walk keeps its list alive.
    list = {};
    Ref<_SGDCollection> second(walk->Next());
    ASSERT_TRUE(second);
    EXPECT_EQ(nameOf(second.get()), "B");
}

TEST_F(Component, RecordLivesWhileTheListOrAClientHoldsIt) {
    Ref<_SGDCollections> list = listOfThree();
    // Items are numbered from 1, so index 2 is B.
    Ref<_SGDCollection> kept(list->Item(2));
    list->Remove(2);
    EXPECT_EQ(nameOf(kept.get()), "B") << "removed from the list, still held by us";
    // After B is removed, C has moved up to index 2.
    Ref<_SGDCollection> last(list->Item(2));
    list = {};
    EXPECT_EQ(nameOf(last.get()), "C") << "the list is gone, the record we hold is not";
    // The list is gone, but both held records keep the library from unloading until the last of
    // them is released.
    EXPECT_EQ(lib().DllCanUnloadNow(), varnel::S_FALSE);
    kept = {};
    EXPECT_EQ(lib().DllCanUnloadNow(), varnel::S_FALSE);
    last = {};
    EXPECT_EQ(lib().DllCanUnloadNow(), varnel::S_OK);
}

// Registration writes an INI file under XDG_CONFIG_HOME. The test points that variable at a
// temporary folder so that the user's own configuration is untouched.
TEST_F(Component, RegisterWritesTheEntryAndUnregisterRemovesIt) {
    QTemporaryDir config;
    // A null result means the variable was unset, which the end of the test keeps apart from a
    // variable set to an empty value.
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    const QString entry = config.filePath(QStringLiteral("varnel/registry.ini"));

    EXPECT_EQ(lib().DllRegisterServer(), varnel::S_OK);
    ASSERT_TRUE(QFileInfo::exists(entry));
    {
        QSettings ini(entry, QSettings::IniFormat);
        // Both paths are made canonical so that symbolic links or relative parts in lib().path do
        // not affect the comparison.
        EXPECT_EQ(QFileInfo(ini.value("Varnel/Library").toString()).canonicalFilePath(),
                  QFileInfo(lib().path).canonicalFilePath());
        EXPECT_EQ(ini.value("Varnel/Version").toString(), "1.0.0");
        ini.beginGroup("Classes");
        // Exactly the three class names appear under Classes, each mapped to its interface name.
        EXPECT_EQ(ini.childKeys(), QStringList({"SGDCollection", "SGDCollections", "SGDFile"}));
        EXPECT_EQ(ini.value("SGDFile").toString(), "_SGDFile");
    }
    EXPECT_EQ(lib().DllRegisterServer(), varnel::S_OK) << "registering again is harmless";

    EXPECT_EQ(lib().DllUnregisterServer(), varnel::S_OK);
    EXPECT_FALSE(QFileInfo::exists(entry));
    // Unregistering also removes the varnel folder that registration created.
    EXPECT_FALSE(QFileInfo::exists(config.filePath(QStringLiteral("varnel"))));
    EXPECT_EQ(lib().DllUnregisterServer(), varnel::S_OK) << "nothing left to remove";

    // Restores the variable to its earlier state, unset or with its old value.
    if (previous.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", previous);
}

} // namespace
