/*
 * Tests TypeFactory registration and MappedTreeStore, a tree keyed by unsigned numbers that holds
 * typed values and owned objects and reads and writes itself as chunks. A BasicTypeFactory is
 * registered while it lives, so StoreTest holds one for the store and one for Counted, which lets
 * reading create nested stores and objects by type id. save wraps a store's write in a chunk on an
 * in-memory SBufIO and returns the bytes; load reads one value back through ChunksReader and
 * checks where the stream stopped. Counted's static death count, reset before each test, shows
 * when the store frees an object it owns.
 */
#include "foundation/ChunksIO.h"
#include "foundation/MappedTreeStore.h"
#include "foundation/SBufIO.h"
#include "foundation/TypeFactory.h"

#include "support/HexBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using StoreFactory = BasicTypeFactory<MappedTreeStore, MappedTreeStore::TYPE_ID, AbstractTree::interfaces>;

// Zero-ended interface list for types built with it; per the isA cases, such types count as base
// 1000 and not as 32.
const int32_t kLayerInterfaces[] = {1000, 0};
constexpr int32_t kCountedType = 0x7100;

// An object type of its own that counts how many of its objects died.
struct Counted {
    // Counts destructor runs over all Counted objects; tests compare it with how many objects the
    // store should have freed.
    static int deaths;
    int32_t value = 0;
    virtual ~Counted() { ++deaths; }
    // read and write move one 32-bit value and succeed only if one was moved.
    bool read(ChunksReader& reader) { return reader.readU32(&value, 1) == 1; }
    bool write(ChunksWriter& writer) { return writer.writeU32(&value, 1) == 1; }
};
int Counted::deaths = 0;

using CountedFactory = BasicTypeFactory<Counted, kCountedType, kLayerInterfaces>;

// Registers the store's factory (and the counting one) for one test.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { Counted::deaths = 0; }

    static AttributeValue intValue(int32_t v)
    {
        AttributeValue value(VALUE_INT);
        value.put(v);
        return value;
    }
    static AttributeValue textValue(const char* text)
    {
        AttributeValue value(VALUE_STRING);
        value.putText(text);
        return value;
    }
    static AttributeValue objectValue(void* object)
    {
        AttributeValue value;
        value.putPointer(object);
        return value;
    }

    std::vector<uint8_t> save(MappedTreeStore& store)
    {
        SBufIO out;
        ChunksWriter writer(&out);
        // The store's content is framed as one chunk under the store's type id; a failed write is
        // recorded by EXPECT_TRUE but the bytes are still returned.
        writer.beginChunk(MappedTreeStore::TYPE_ID, 0);
        EXPECT_TRUE(store.write(writer));
        writer.endChunk();
        return std::vector<uint8_t>(out.data(), out.data() + out.size());
    }

    // Reads a store chunk, then checks that the stream stands after it.
    std::unique_ptr<MappedTreeStore> load(std::vector<uint8_t> bytes, int64_t chunkEnd = -1)
    {
        // The reader works over the local copy, which lives until load returns; readValue builds
        // the store from the chunk and the unique_ptr takes over its pointer. A chunkEnd of -1
        // requires the whole buffer to be consumed.
        SBufIO in(bytes.data(), int32_t(bytes.size()));
        ChunksReader reader(&in);
        uint32_t tag = 0;
        uint32_t id = 0;
        AttributeValue value;
        EXPECT_TRUE(reader.readValue(tag, id, value));
        EXPECT_EQ(tag, uint32_t(MappedTreeStore::TYPE_ID));
        EXPECT_EQ(in.tell(), chunkEnd < 0 ? int64_t(bytes.size()) : chunkEnd);
        return std::unique_ptr<MappedTreeStore>(static_cast<MappedTreeStore*>(value.asPointer()));
    }

    StoreFactory m_store_factory;
    CountedFactory m_counted_factory;
};

} // namespace

TEST(TypeFactory, IsAAndLookups)
{
    StoreFactory stores;
    // A second registered factory under 435200 using the layer interface list, so isA is tried on
    // a type whose base is not 32.
    BasicTypeFactory<Counted, 435200, kLayerInterfaces> stacks;
    struct Case {
        int32_t type;
        int32_t base;
        bool expected;
    };
    // Equal ids match even when unregistered; otherwise a type matches a base only if its live
    // factory lists that base.
    const Case cases[] = {
        {5, 5, true},            // equal ids, nothing registered
        {544, 32, true},         // the store counts as a tree
        {435200, 1000, true},    // a map stack counts as a layer
        {544, 1000, false},
        {435200, 32, false},
        {77, 32, false},         // unregistered
    };
    for (const Case& c : cases)
        EXPECT_EQ(TypeFactory::isA(c.type, c.base), c.expected) << c.type << " / " << c.base;

    EXPECT_EQ(TypeFactory::find(77), nullptr);
    EXPECT_EQ(TypeFactory::createObject(77), nullptr);
    int scalar = 3;
    TypeFactory::destroyObject(&scalar, 77);  // harmless without a factory

    // The object comes from the live StoreFactory and is released with destroyObject under the
    // same id.
    void* store = TypeFactory::createObject(MappedTreeStore::TYPE_ID);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(static_cast<MappedTreeStore*>(store)->count(), 0);
    TypeFactory::destroyObject(store, MappedTreeStore::TYPE_ID);
}

TEST(TypeFactory, LaterRegistrationReplacesEarlierAndDestroyedOnesVanish)
{
    StoreFactory first;
    // Constructing a factory registers it; when second is destroyed while registered, the id is
    // left with no factory at all rather than going back to first.
    EXPECT_EQ(TypeFactory::find(544), &first);
    {
        StoreFactory second;
        EXPECT_EQ(TypeFactory::find(544), &second);
        TypeFactory::registerFactory(544, &first);
        EXPECT_EQ(TypeFactory::find(544), &first);
        TypeFactory::registerFactory(544, &second);
    }
    EXPECT_EQ(TypeFactory::find(544), nullptr) << "a destroyed factory is never found";
}

TEST_F(StoreTest, WritesKeysInOrderWithNestedStore)
{
    MappedTreeStore store;
    // Keys are set as 7, 3, 9 and the bytes hold them in ascending order; the nested store is
    // owned by store once set.
    store.setEntry(7, VALUE_INT, intValue(0x11223344));
    store.setEntry(3, VALUE_STRING, textValue("ab"));
    MappedTreeStore* nested = new MappedTreeStore;
    AttributeValue real(VALUE_DOUBLE);
    real.put(0.5);
    nested->setEntry(1, VALUE_DOUBLE, real);
    store.setEntry(9, MappedTreeStore::TYPE_ID, objectValue(nested));

    const std::vector<uint8_t> bytes = save(store);
    EXPECT_EQ(bytesHex(bytes), bytesHex(hexBytes("20020000 3E000000"
                                                 "  18000000 06000000 03000000 6162"
                                                 "  0B000000 08000000 07000000 44332211"
                                                 "  28020000 18000000 09000000"
                                                 "    0E000000 0C000000 01000000 000000000000E03F")));

    std::unique_ptr<MappedTreeStore> back = load(bytes);
    ASSERT_EQ(back->count(), 3);
    EXPECT_EQ(back->itemType(3), VALUE_STRING);
    EXPECT_STREQ(back->item(3).asText(), "ab");
    EXPECT_EQ(back->item(3).type, 0u) << "a text's copy carries no type word";
    EXPECT_EQ(back->item(7).as<int32_t>(), 0x11223344);
    ASSERT_EQ(back->itemType(9), MappedTreeStore::TYPE_ID);
    const MappedTreeStore* inner = static_cast<const MappedTreeStore*>(back->item(9).asPointer());
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->count(), 1);
    EXPECT_EQ(inner->itemType(1), VALUE_DOUBLE);
    EXPECT_EQ(inner->item(1).as<double>(), 0.5);
    EXPECT_EQ(bytesHex(save(*back)), bytesHex(bytes)) << "what is read writes back unchanged";
}

TEST_F(StoreTest, KeyZeroHasNoIdAndEmptyStoreWritesNothing)
{
    MappedTreeStore empty;
    EXPECT_EQ(bytesHex(save(empty)), "2002000000000000");

    MappedTreeStore store;
    // Key 0 is stored and read back like any other key even though its entry is written without an
    // id.
    store.setEntry(0, VALUE_BOOL, intValue(1));
    const std::vector<uint8_t> bytes = save(store);
    EXPECT_EQ(bytesHex(bytes), bytesHex(hexBytes("20020000 0C000000 33000000 04000000 01000000")));
    std::unique_ptr<MappedTreeStore> back = load(bytes);
    EXPECT_EQ(back->itemType(0), VALUE_BOOL);
    EXPECT_TRUE(back->item(0).asBool());
}

TEST_F(StoreTest, SkipsWhatItCannotReadAndStrayBytes)
{
    // An object without a factory (skipped whole), an int under key 2 (kept),
    // a second value under key 2 of another type (refused), then 5 stray bytes.
    std::vector<uint8_t> bytes = hexBytes("20020000 32000000"
                                          "  08E50700 08000000 01000000 AAAAAAAA"
                                          "  0B000000 08000000 02000000 05000000"
                                          "  18000000 05000000 02000000 78"
                                          "  0102030405"
                                          "  03000000 04000000 09000000");
    // 58 is the offset just past the store chunk: inside it, the unknown object, the second value
    // for key 2 and the stray bytes are passed over, and the words after it are left unread.
    std::unique_ptr<MappedTreeStore> back = load(bytes, 58);
    ASSERT_EQ(back->count(), 1);
    EXPECT_EQ(back->itemType(2), VALUE_INT);
    EXPECT_EQ(back->item(2).as<int32_t>(), 5);
}

TEST_F(StoreTest, TypeChangesAreRefused)
{
    MappedTreeStore store;
    // A key keeps the type it was first set with: the same type replaces the value, a different
    // type is refused and the old value stays.
    EXPECT_TRUE(store.setEntry(3, VALUE_STRING, textValue("old")));
    EXPECT_FALSE(store.setEntry(3, VALUE_INT, intValue(4)));
    EXPECT_STREQ(store.item(3).asText(), "old");
    EXPECT_TRUE(store.setEntry(3, VALUE_STRING, textValue("new")));
    EXPECT_STREQ(store.item(3).asText(), "new");

    // A refused object is deleted by setEntry, so the caller must not use or free it afterwards.
    EXPECT_FALSE(store.setEntry(3, kCountedType, objectValue(new Counted)));
    EXPECT_EQ(Counted::deaths, 1) << "a refused object is freed";

    float elements[2] = {1, 2};
    AttributeValue vector(vectorTypeWord(VALUE_FLOAT, 2));
    vector.putPointer(elements);
    // A float vector and the store inside itself are refused as well, so only key 3 remains.
    EXPECT_FALSE(store.setEntry(5, vectorTypeWord(VALUE_FLOAT, 2), vector));
    EXPECT_FALSE(store.setEntry(6, MappedTreeStore::TYPE_ID, objectValue(&store)));
    EXPECT_EQ(store.count(), 1);
}

TEST_F(StoreTest, OwnedObjectsAreFreedExactlyOnce)
{
    {
        MappedTreeStore store;
        // The store owns what it is given: the same pointer again changes nothing, a new object
        // frees the old, and removeEntry frees the removed one and returns false once the key is
        // gone.
        Counted* first = new Counted;
        EXPECT_TRUE(store.setEntry(1, kCountedType, objectValue(first)));
        EXPECT_TRUE(store.setEntry(1, kCountedType, objectValue(first)));
        EXPECT_EQ(Counted::deaths, 0) << "storing the held object again keeps it";
        EXPECT_TRUE(store.setEntry(1, kCountedType, objectValue(new Counted)));
        EXPECT_EQ(Counted::deaths, 1) << "a replaced object is freed";
        EXPECT_TRUE(store.setEntry(2, kCountedType, objectValue(new Counted)));
        EXPECT_TRUE(store.removeEntry(2));
        EXPECT_FALSE(store.removeEntry(2));
        EXPECT_EQ(Counted::deaths, 2);

        // The nested store's Counted dies with it when key 4 is replaced, bringing the count to 3.
        MappedTreeStore* nested = new MappedTreeStore;
        nested->setEntry(1, kCountedType, objectValue(new Counted));
        EXPECT_TRUE(store.setEntry(4, MappedTreeStore::TYPE_ID, objectValue(nested)));
        EXPECT_TRUE(store.setEntry(4, MappedTreeStore::TYPE_ID, objectValue(new MappedTreeStore)));
        EXPECT_EQ(Counted::deaths, 3) << "a replaced nested store is deleted with its content";
    }
    // At scope end the Counted under key 1 is freed; the store under key 4 is empty, so the total
    // goes from 3 to 4.
    EXPECT_EQ(Counted::deaths, 4) << "the store frees what it holds";
}

TEST_F(StoreTest, AbstractTreeViewUsesKeys)
{
    MappedTreeStore store;
    const uint32_t key = 0xFFFFFFF0u;
    // setItem and removeItem take the key in the const char* slot, so 0xFFFFFFF0 goes through
    // uintptr_t; itemType and itemText take it as int32_t, -16 when signed. An absent key gives
    // type 0 and a zero value.
    EXPECT_TRUE(store.setItem(reinterpret_cast<const char*>(uintptr_t(key)), VALUE_INT, intValue(42)));
    EXPECT_EQ(store.typeId(), 544);
    EXPECT_EQ(store.itemType(int32_t(key)), VALUE_INT);
    EXPECT_STREQ(store.itemText(int32_t(key)), "42");
    EXPECT_EQ(store.itemType(1), 0);
    EXPECT_EQ(store.item(1).as<uint64_t>(), 0u);
    EXPECT_TRUE(store.removeItem(reinterpret_cast<const char*>(uintptr_t(key))));
    EXPECT_EQ(store.count(), 0);
}

TEST_F(StoreTest, ForEachStopsAtFirstRefusal)
{
    // visit refuses the second key; here forEach returns 1, and the keys 10 and 20 show the visit
    // runs in ascending key order and stops at the refusal.
    struct Visitor : TreeVisitor {
        std::vector<int32_t> keys;
        bool visit(int32_t key, int32_t, const AttributeValue&) override
        {
            keys.push_back(key);
            return keys.size() != 2;
        }
    } visitor;
    MappedTreeStore store;
    for (uint32_t key : {30u, 10u, 20u})
        store.setEntry(key, VALUE_INT, intValue(int32_t(key)));
    EXPECT_EQ(store.forEach(visitor), 1);
    EXPECT_EQ(visitor.keys, (std::vector<int32_t>{10, 20}));
}

TEST_F(StoreTest, DeepNestingEndsAtTheCap)
{
    // 100 stores each holding the next under key 1.
    std::vector<uint8_t> bytes;
    const int levels = 100;
    for (int i = 0; i < levels; ++i) {
        // Each level after the first is 12 bytes, an 8-byte header and a 4-byte id, and a length
        // covers everything after its header: 12 × 99 = 1188 for the outer chunk, 12 × (99 − i) +
        // 4 for level i, 4 for the innermost; 1188 fits in the two low bytes.
        const uint32_t length = uint32_t(12 * (levels - 1 - i) + (i > 0 ? 4 : 0));
        const uint8_t header[8] = {uint8_t(i > 0 ? 0x28 : 0x20), 0x02, 0, 0,
                                   uint8_t(length), uint8_t(length >> 8), 0, 0};
        bytes.insert(bytes.end(), header, header + 8);
        if (i > 0) {
            const uint8_t id[4] = {1, 0, 0, 0};
            bytes.insert(bytes.end(), id, id + 4);
        }
    }
    // load requires the whole buffer consumed, so levels past the cap must be skipped rather than
    // stop the read; the loop then counts the nested stores kept.
    std::unique_ptr<MappedTreeStore> back = load(bytes);
    int depth = 1;
    const MappedTreeStore* at = back.get();
    while (at->count() == 1) {
        at = static_cast<const MappedTreeStore*>(at->item(1).asPointer());
        ++depth;
    }
    EXPECT_EQ(depth, CHUNK_MAX_DEPTH);

    SBufIO out;
    ChunksWriter writer(&out);
    // A 100-level chain built in memory: writing it must fail once the nesting passes the cap, and
    // after endChunk no chunk is left open; owner frees the whole chain through the stores'
    // ownership of their nested stores.
    MappedTreeStore* chain = new MappedTreeStore;
    for (int i = 1; i < levels; ++i) {
        MappedTreeStore* outer = new MappedTreeStore;
        outer->setEntry(1, MappedTreeStore::TYPE_ID, objectValue(chain));
        chain = outer;
    }
    std::unique_ptr<MappedTreeStore> owner(chain);
    writer.beginChunk(MappedTreeStore::TYPE_ID, 0);
    EXPECT_FALSE(chain->write(writer));
    writer.endChunk();
    EXPECT_FALSE(writer.isOpen());
}
