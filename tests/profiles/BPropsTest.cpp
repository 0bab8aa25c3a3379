/*
 * Tests BProps, a map from 32-bit keys to ordered lists of (subkey, value) pairs. A key with
 * kPersistentBit set holds the saved list, and the same key without it holds a working copy. Reads
 * through a working key make that copy from the persistent list when needed, commit moves it over
 * the persistent list, and discard drops it. Only persistent keys go to and come from the bprops
 * child of a Properties tree. A seeded random run compares indexOf with a linear search and the
 * predicted text size with the bytes really written.
 */
#include "profiles/BProps.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "ProfileTestSupport.h"
#include "foundation/Properties.h"
#include "foundation/SBufIO.h"
#include "profiles/ProfileFile.h"

using G2::BProps;
using Pairs = BProps::PairList;

namespace {

constexpr uint32_t P = BProps::kPersistentBit;

// A map whose persistent key 3 holds (1, 2) and (4, 9), marked unchanged.
BProps sectionThree()
{
    BProps map;
    map.set(3 | P, 1, 2);
    map.set(3 | P, 4, 9);
    // Cleared so that each test's dirty checks see only what its own operations did.
    map.setDirty(false);
    return map;
}

Pairs pairsOf(const BProps& map, uint32_t key)
{
    const Pairs* list = map.pairs(key);
    // A key with no list compares equal to an empty one here, so tests use hasEntry where the two
    // must be told apart.
    return list ? *list : Pairs{};
}

std::string written(const Properties& tree)
{
    SBufIO out;
    tree.write(out);
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(out.size()));
}

} // namespace

TEST(BProps, AWorkingCopyIsMadeFromThePersistentListAndCommittedOrDiscarded)
{
    BProps map = sectionThree();
    // A get through the working key answers the persistent value and leaves a working copy of the
    // whole list behind.
    EXPECT_EQ(map.get(3, 1), 2);
    EXPECT_TRUE(map.hasEntry(3));
    map.set(3, 1, 7);
    map.set(3, 8, 1);
    EXPECT_EQ(map.get(3 | P, 1), 2) << "the persistent value stays until the commit";
    // Setting an existing subkey keeps its place, and a new subkey is appended, so 8 comes after
    // 4.
    EXPECT_EQ(pairsOf(map, 3), (Pairs{{1, 7}, {4, 9}, {8, 1}}));

    BProps discarded = map;
    discarded.discard(3);
    EXPECT_FALSE(discarded.hasEntry(3));
    EXPECT_EQ(pairsOf(discarded, 3 | P), (Pairs{{1, 2}, {4, 9}}));

    map.commit(3);
    EXPECT_FALSE(map.hasEntry(3));
    EXPECT_EQ(pairsOf(map, 3 | P), (Pairs{{1, 7}, {4, 9}, {8, 1}}));
    map.commit(3 | P); // a persistent key is not a working key
    EXPECT_EQ(pairsOf(map, 3 | P), (Pairs{{1, 7}, {4, 9}, {8, 1}}));
}

TEST(BProps, AKeyInNeitherFormGetsAnEmptyListThatCommitsAndWritesAsAnEmptyChild)
{
    BProps map;
    // A get on a key absent in both forms answers 0 but makes an empty working list, which
    // commitAll turns into an empty persistent one.
    EXPECT_EQ(map.get(5, 1), 0);
    ASSERT_TRUE(map.hasEntry(5));
    EXPECT_TRUE(pairsOf(map, 5).empty());
    EXPECT_FALSE(map.hasEntry(5 | P));
    map.commitAll();
    ASSERT_TRUE(map.hasEntry(5 | P));
    Properties tree;
    map.write(tree);
    EXPECT_EQ(written(tree), "bprops =  {\n  5 = \n  }\n");
}

TEST(BProps, CountMakesAWorkingCopyOnlyFromAPersistentList)
{
    BProps map = sectionThree();
    // Unlike get, count on a key with no persistent list makes nothing in either form; only key 3,
    // which has one, gains a working copy.
    EXPECT_EQ(map.count(6), 0);
    EXPECT_EQ(map.count(6 | P), 0);
    EXPECT_FALSE(map.hasEntry(6));
    EXPECT_FALSE(map.hasEntry(6 | P));
    EXPECT_EQ(map.count(3), 2);
    EXPECT_TRUE(map.hasEntry(3));
}

TEST(BProps, PositionalReadsUseTheExactKeyAndMakeNoWorkingCopy)
{
    BProps map = sectionThree();
    // Positional reads take the key exactly as given: working key 3 has no list yet, so they
    // answer -1 and 0 and do not make one.
    EXPECT_EQ(map.indexOf(3, 4), -1);
    EXPECT_EQ(map.subkeyAt(3, 0), 0);
    EXPECT_EQ(map.valueAt(3, 0), 0);
    EXPECT_FALSE(map.hasEntry(3));

    EXPECT_EQ(map.indexOf(3 | P, 4), 1);
    EXPECT_EQ(map.indexOf(3 | P, 5), -1);
    EXPECT_EQ(map.subkeyAt(3 | P, 1), 4);
    EXPECT_EQ(map.valueAt(3 | P, 1), 9);
    for (int32_t outside : {-1, 2, INT32_MAX}) {
        EXPECT_EQ(map.subkeyAt(3 | P, outside), 0);
        EXPECT_EQ(map.valueAt(3 | P, outside), 0);
    }
}

TEST(BProps, AddUpdatesAppendsOrStartsFromTheWorkingCopy)
{
    BProps map = sectionThree();
    // Adding to an existing pair answers the new total, 9 + 1 = 10; a new subkey starts from 0, so
    // 6 answers 5 and is appended.
    EXPECT_EQ(map.add(3 | P, 4, 1), 10);
    EXPECT_EQ(map.add(3 | P, 6, 5), 5);
    // The working copy is made only now, after the two adds above, so it already holds 4 = 10 and
    // 6 = 5; subkey 1 then becomes 2 + 10 = 12.
    EXPECT_EQ(map.add(3, 1, 10), 12) << "starts from the copy of the persistent value";
    EXPECT_EQ(map.add(9, 1, -3), -3);
    EXPECT_EQ(pairsOf(map, 3 | P), (Pairs{{1, 2}, {4, 10}, {6, 5}}));
    EXPECT_EQ(pairsOf(map, 3), (Pairs{{1, 12}, {4, 10}, {6, 5}}));

    map.set(1 | P, 1, INT32_MAX);
    EXPECT_EQ(map.add(1 | P, 1, 1), INT32_MIN) << "wraps instead of overflowing";
}

TEST(BProps, RemoveKeepsTheOrderAndTheKey)
{
    BProps map = sectionThree();
    map.set(3 | P, 7, 7);
    // Later pairs keep their order, and removing every pair leaves the key with an empty list
    // instead of deleting it.
    EXPECT_TRUE(map.remove(3 | P, 4));
    EXPECT_EQ(pairsOf(map, 3 | P), (Pairs{{1, 2}, {7, 7}}));
    EXPECT_TRUE(map.remove(3 | P, 1));
    EXPECT_TRUE(map.remove(3 | P, 7));
    EXPECT_TRUE(map.hasEntry(3 | P));
    EXPECT_TRUE(pairsOf(map, 3 | P).empty());
    // Removals that find nothing answer false and leave the dirty flag as it was.
    map.setDirty(false);
    EXPECT_FALSE(map.remove(3 | P, 7));
    EXPECT_FALSE(map.remove(8 | P, 7));
    EXPECT_FALSE(map.dirty());
}

// Setting a value it already holds still counts as a change, and discarding an absent working key
// marks the map while committing one does not.
TEST(BProps, OperationsMarkTheMapChangedExactlyAsTheyShould)
{
    struct Case {
        const char* name;
        std::function<void(BProps&)> operation;
        bool dirty;
    };
    const Case cases[] = {
        {"get", [](BProps& m) { m.get(3, 1); }, false},
        {"get of a missing key", [](BProps& m) { m.get(12, 1); }, false},
        {"count", [](BProps& m) { m.count(3); }, false},
        {"set", [](BProps& m) { m.set(3, 1, 2); }, true},
        {"set of the same value", [](BProps& m) { m.set(3 | P, 1, 2); }, true},
        {"add to a persistent pair", [](BProps& m) { m.add(3 | P, 4, 1); }, true},
        {"clearKey of a key", [](BProps& m) { m.clearKey(3 | P); }, true},
        {"clearKey of a missing key", [](BProps& m) { m.clearKey(3); }, false},
        {"remove of a missing subkey", [](BProps& m) { m.remove(3 | P, 2); }, false},
        {"commit of a persistent key", [](BProps& m) { m.commit(3 | P); }, false},
        {"commit of a missing working key", [](BProps& m) { m.commit(3); }, false},
        {"discard of a missing working key", [](BProps& m) { m.discard(3); }, true},
        {"discard of a persistent key", [](BProps& m) { m.discard(3 | P); }, false},
        {"discardAll without working keys", [](BProps& m) { m.discardAll(); }, false},
        {"commitAll without working keys", [](BProps& m) { m.commitAll(); }, false},
        {"clear", [](BProps& m) { m.clear(); }, true},
        {"read", [](BProps& m) { m.read(profileTree("bprops = { 3 = { 1 = 5 } }")); }, false},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh map, so no operation's effect carries over into the next
        // case.
        BProps map = sectionThree();
        c.operation(map);
        EXPECT_EQ(map.dirty(), c.dirty) << c.name;
    }
}

TEST(BProps, CommitAllAndDiscardAllTakeEveryWorkingKey)
{
    BProps map = sectionThree();
    map.set(7, 1, 1);
    map.set(3, 1, 3);
    map.set(0x10002, 2, 2);
    uint32_t first = 0;
    ASSERT_TRUE(map.firstWorkingKey(&first));
    // The working keys were set in the order 7, 3, 0x10002, yet the first is 3, so insertion order
    // does not decide it.
    EXPECT_EQ(first, 3u);

    BProps discarded = map;
    discarded.discardAll();
    EXPECT_FALSE(discarded.firstWorkingKey(&first));
    EXPECT_EQ(pairsOf(discarded, 3 | P), (Pairs{{1, 2}, {4, 9}}));
    EXPECT_FALSE(discarded.hasEntry(7 | P));

    map.commitAll();
    EXPECT_FALSE(map.firstWorkingKey(&first));
    // Each committed list replaces the persistent one, or creates it for keys 7 and 0x10002, which
    // had none.
    EXPECT_EQ(pairsOf(map, 3 | P), (Pairs{{1, 3}, {4, 9}}));
    EXPECT_EQ(pairsOf(map, 7 | P), (Pairs{{1, 1}}));
    EXPECT_EQ(pairsOf(map, 0x10002 | P), (Pairs{{2, 2}}));
}

TEST(BProps, ReadMergesIntoThePersistentKeysOnly)
{
    BProps map = sectionThree();
    map.get(3, 1); // a working copy made before the read keeps its contents
    map.setDirty(false);
    // The read merges by subkey into persistent key 3, so 1 becomes 5 and 4 = 9 stays; subkey x
    // and value y read as 0, and the name -4 is taken as uint32_t(-4).
    map.read(profileTree("bprops = {\n 3 = { 1 = 5 }\n abc = { 2 = 8 }\n -4 = { x = 1\n 6 = y } }"));
    EXPECT_EQ(pairsOf(map, 3 | P), (Pairs{{1, 5}, {4, 9}}));
    EXPECT_EQ(pairsOf(map, 3), (Pairs{{1, 2}, {4, 9}}));
    EXPECT_EQ(pairsOf(map, 0 | P), (Pairs{{2, 8}})) << "a name without digits reads as 0";
    EXPECT_EQ(pairsOf(map, uint32_t(-4) | P), (Pairs{{0, 1}, {6, 0}}));
    EXPECT_FALSE(map.dirty());

    BProps untouched = sectionThree();
    untouched.read(profileTree("other = 1"));
    EXPECT_EQ(pairsOf(untouched, 3 | P), (Pairs{{1, 2}, {4, 9}}));
}

TEST(BProps, NumbersOutsideTheirRangeAreSkippedNotWrapped)
{
    BProps map;
    // A number that does not fit is skipped with its whole entry: -2147483649, which would wrap to
    // 2147483647, makes no key, as the check of INT32_MAX below shows.
    map.read(profileTree("bprops = {\n"
                         " 4294967296 = { 1 = 1 }\n" // key beyond 32 bits
                         " 99999999999999999999999 = { 1 = 1 }\n"
                         " -2147483649 = { 1 = 1 }\n"
                         " 2 = { 2147483648 = 1\n -2147483649 = 1\n 3 = 2147483648\n 4 = -2147483649\n"
                         "     5 = 2147483647\n -2147483648 = -2147483648 }\n"
                         " 4294967295 = { 1 = 1 }\n" // the unsigned spelling of -1
                         "}"));
    EXPECT_FALSE(map.hasEntry(0 | P)) << "4294967296 must not wrap to key 0";
    EXPECT_FALSE(map.hasEntry(uint32_t(INT32_MAX) | P));
    // Four of key 2's six pairs have a subkey or value outside int32_t, so only subkey 5 and
    // subkey INT32_MIN remain.
    EXPECT_EQ(pairsOf(map, 2 | P), (Pairs{{5, INT32_MAX}, {INT32_MIN, INT32_MIN}}));
    EXPECT_EQ(pairsOf(map, 0xFFFFFFFFu), (Pairs{{1, 1}}));
}

TEST(BProps, PersistentKeysRoundTripThroughTheirText)
{
    BProps map;
    const uint32_t keys[] = {P, 3 | P, 0x7FFFFFFF | P, 0x80000000u | P, 0xFFFFFFFFu};
    for (uint32_t key : keys) {
        map.set(key, -1, INT32_MIN);
        map.set(key, 0, 7);
        map.set(key, INT32_MAX, -5);
    }
    map.set(3, 1, 1); // working keys are not written
    Properties tree;
    tree.setString("name", "kept");
    map.write(tree);
    const std::string text = written(tree);
    EXPECT_NE(text.find("  3 =  {\n    -1 = -2147483648\n    0 = 7\n    2147483647 = -5\n"),
              std::string::npos)
        << text;
    // Per the expected text, a key's name drops the persistent bit, bit 15, and is printed as
    // signed: 0xFFFFFFFF becomes 0xFFFF7FFF, which is -32769.
    EXPECT_NE(text.find("  -32769 =  {"), std::string::npos) << "0xFFFFFFFF without bit 15, signed";

    BProps back;
    back.read(profileTree(text));
    for (uint32_t key : keys)
        EXPECT_EQ(pairsOf(back, key), pairsOf(map, key)) << std::hex << key;
    EXPECT_FALSE(back.hasEntry(3));
}

TEST(BProps, WriteOverwritesSameNamedChildrenAndKeepsOthers)
{
    Properties tree = profileTree("bprops = { 3 = { 1 = 0\n 9 = 9 }\n 5 = { 1 = 1 } }");
    sectionThree().write(tree);
    BProps back;
    back.read(tree);
    // The write replaces 1 = 0 with 2 in the existing child of key 3, keeps 9 = 9, appends 4 = 9
    // and leaves key 5 untouched.
    EXPECT_EQ(pairsOf(back, 3 | P), (Pairs{{1, 2}, {9, 9}, {4, 9}}));
    EXPECT_EQ(pairsOf(back, 5 | P), (Pairs{{1, 1}}));
}

namespace {

// The position of subkey in the exact key's list by a search of it; -1 when
// absent.
int32_t searched(const BProps& map, uint32_t key, int32_t subkey)
{
    const Pairs* list = map.pairs(key);
    for (size_t i = 0; list && i < list->size(); ++i)
        if ((*list)[i].subkey == subkey)
            return static_cast<int32_t>(i);
    return -1;
}

std::tuple<int64_t, int64_t, int64_t, int64_t> fields(const BProps::TextCounts& c)
{
    return {c.keys, c.filledKeys, c.pairs, c.chars};
}

// The byte size of the whole tree's text at this depth, which blockBytes must predict from the
// counts alone.
int64_t writtenBlockBytes(const BProps& map, int32_t depth)
{
    Properties tree;
    map.write(tree);
    SBufIO out;
    tree.writeText(out, depth);
    return out.size();
}

} // namespace

TEST(BProps, PairsOfLongListsAreFoundAndTheTextCountedThroughEveryChange)
{
    std::mt19937 random(55);
    auto pick = [&random](int n) { return static_cast<int>(random() % unsigned(n)); };
    // Few keys and subkeys, so that lists pass the searched length, pairs
    // come again, and every operation meets lists long and short.
    const uint32_t keys[] = {1, 1 | P, 2, 2 | P, 0xFFFF7FFFu, 0xFFFFFFFFu};
    auto key = [&] { return keys[pick(6)]; };
    // A quarter of subkeys fall on INT32_MIN to INT32_MIN + 2 and the rest on -10 to 49, exactly
    // the ranges checked below.
    auto subkey = [&] { return pick(4) == 0 ? INT32_MIN + pick(3) : pick(60) - 10; };
    // A third of values lie within 100000 of INT32_MAX, so adds can wrap.
    auto value = [&] { return pick(3) == 0 ? INT32_MAX - pick(100000) : pick(200) - 100; };

    BProps map;
    for (int step = 0; step < 4000; ++step) {
        SCOPED_TRACE(step);
        // Of twelve outcomes, set takes three, merging takes 10 and 11, and each other operation
        // takes one.
        switch (pick(12)) {
        case 0:
        case 1:
        case 2: map.set(key(), subkey(), value()); break;
        case 3: map.add(key(), subkey(), value()); break;
        case 4: map.get(key(), subkey()); break;
        case 5: map.remove(key(), subkey()); break;
        case 6:
            if (pick(8) == 0)
                map.clearKey(key());
            break;
        case 7: map.commit(key()); break;
        case 8: map.discard(key()); break;
        case 9: map = BProps(map); break;
        default: {
            BProps incoming;
            for (int i = pick(40); i > 0; --i)
                incoming.set(key() | P, subkey(), value());
            // The counts are predicted from the incoming map before the merge, and they must match
            // what the merged map then reports.
            const BProps::TextCounts expected = map.countsAfterMerging(incoming);
            map.mergeKeys(incoming);
            ASSERT_EQ(fields(expected), fields(map.textCounts()));
        }
        }
        int64_t pairs = 0;
        for (uint32_t k : keys) {
            if (const Pairs* list = map.pairs(k)) {
                // A persistent key counts once plus once per pair, so a key with 3 pairs adds 4;
                // working keys add nothing.
                if (k & P)
                    pairs += 1 + static_cast<int64_t>(list->size());
                for (int32_t s = -10; s < 50; ++s)
                    ASSERT_EQ(map.indexOf(k, s), searched(map, k, s)) << k << " " << s;
                for (int32_t s = INT32_MIN; s < INT32_MIN + 3; ++s)
                    ASSERT_EQ(map.indexOf(k, s), searched(map, k, s)) << k << " " << s;
            }
        }
        ASSERT_EQ(map.persistentPairs(), pairs);
        for (int32_t depth : {1, 3})
            ASSERT_EQ(BProps::blockBytes(map.textCounts(), depth), writtenBlockBytes(map, depth)) << depth;
    }
    map.clear();
    EXPECT_EQ(BProps::blockBytes(map.textCounts(), 1), writtenBlockBytes(map, 1));
}
