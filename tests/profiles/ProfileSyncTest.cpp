// The store's side of a synchronisation: queueing a task built from a slot
// and merging the reply it brings back.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "../foundation/RecordingLogSink.h"
#include "ProfileTestSupport.h"
#include "profiles/Profiles.h"
#include "profiles/SyncTask.h"
#include "support/HttpCannedReplies.h"

using G2::Profiles;
using G2::ProfileSettings;

namespace {

constexpr uint32_t P = G2::BProps::kPersistentBit;

// A reply of one key holding `pairs` - 1 pairs: `pairs` entries in all.
std::string pairsReply(int pairs, int key = 3, int id = 77)
{
    std::string text = "id = " + std::to_string(id) + "\nbprops = { " + std::to_string(key) + " = {\n";
    for (int i = 1; i < pairs; ++i)
        text += std::to_string(i) + " = 1\n";
    return text + "} }\n";
}

} // namespace

TEST(ProfileSync, AReplyIsMergedIntoTheSlotItWasSentFor)
{
    ProfileHome home;
    Profiles store("vorla", 4);
    store.open();
    Profiles::Slot& slot = store.currentSlot();
    slot.set(2 | P, 1, 1);
    ASSERT_TRUE(store.save());

    const char* reply = "id = 4711\nbprops = { 2 = { 5 = 50 } }\n"
                        "levels = { 0000000300000001 = { bprops = { 1 = { 7 = 70 } } }\n"
                        "           10000000000000002 = { bprops = { 1 = { 7 = 1 } } } }\n"
                        "rank = 3\n";
    EXPECT_EQ(store.sync(0, cannedReply(reply)), 1u);
    EXPECT_FALSE(store.syncMerged());
    ASSERT_TRUE(pollOne(store));
    EXPECT_TRUE(store.syncFinished());
    EXPECT_TRUE(store.syncMerged());
    EXPECT_EQ(slot.id(), 4711u);
    EXPECT_EQ(slot.get(2 | P, 1), 1);
    EXPECT_EQ(slot.get(2 | P, 5), 50);
    ASSERT_NE(slot.findLevel(1, 3), nullptr);
    EXPECT_EQ(slot.findLevel(1, 3)->get(1 | P, 7), 70);
    EXPECT_EQ(slot.levels().size(), 1u) << "an overlong level name must not wrap into level 2";
    EXPECT_TRUE(slot.changed()) << "a merged reply must reach the slot's file at the next save";
    const Properties* last = store.lastResponse();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->getInt("rank", 0), 3);
    EXPECT_FALSE(store.poll());
    store.shutdown();
}

TEST(ProfileSync, AMergedReplyIsSavedAtExitWhenNothingElseChanged)
{
    ProfileHome home;
    {
        Profiles store("vorla", 4);
        store.open();
        ASSERT_TRUE(store.save());
        ASSERT_NE(store.sync(0, cannedReply("id = 4711\nbprops = { 2 = { 5 = 50 } }\n"
                                            "levels = { 0000000300000001 = { bprops = { 1 = { 7 = 70 } } } }")),
                  0u);
        ASSERT_TRUE(pollOne(store));
        ASSERT_TRUE(store.syncMerged());
        store.shutdown();
    }
    Profiles reopened("vorla", 4);
    reopened.open();
    Profiles::Slot& slot = reopened.currentSlot();
    EXPECT_EQ(slot.id(), 4711u) << "the online id was lost at exit";
    EXPECT_EQ(slot.get(2 | P, 5), 50) << "the merged values were lost at exit";
    ASSERT_EQ(slot.levels().size(), 1u);
    EXPECT_EQ(slot.levels()[0]->get(1 | P, 7), 70);
    reopened.shutdown();
}

TEST(ProfileSync, NothingIsQueuedForASlotThatCannotBeSynchronised)
{
    ProfileHome home;
    Profiles store("vorla", 4);
    int made = 0;
    auto counting = [&](Profiles::Slot& slot) {
        ++made;
        return cannedReply("id = 1")(slot);
    };
    EXPECT_EQ(store.sync(0, counting), 0u) << "a store not open has no worker";
    store.open();
    for (int32_t i : {1, 4, -1, 5}) {
        // Each attempt clears the merged flag all the same.
        ASSERT_NE(store.sync(0, cannedReply("id = 2")), 0u);
        ASSERT_TRUE(pollOne(store));
        ASSERT_TRUE(store.syncMerged());
        EXPECT_EQ(store.sync(i, counting), 0u) << i;
        EXPECT_FALSE(store.syncMerged()) << i;
    }
    EXPECT_EQ(store.sync(0, [](Profiles::Slot&) { return nullptr; }), 0u);
    EXPECT_EQ(made, 0);
    store.shutdown();
}

TEST(ProfileSync, AReplyForASlotCreatedAnewIsNotMerged)
{
    ProfileHome home;
    Profiles store("vorla", 4);
    store.open();
    auto gate = std::make_shared<CannedSyncTask::Gate>();
    ASSERT_NE(store.sync(0, cannedReply("id = 99\nbprops = { 1 = { 1 = 1 } }", gate)), 0u);
    store.currentSlot().create("Bea");
    gate->release();
    ASSERT_TRUE(pollOne(store));
    EXPECT_TRUE(store.syncFinished());
    EXPECT_FALSE(store.syncMerged());
    EXPECT_EQ(store.currentSlot().id(), 0u);
    EXPECT_EQ(store.currentSlot().count(1 | P), 0);
    ASSERT_NE(store.lastResponse(), nullptr) << "the reply is kept all the same";
    store.shutdown();
}

TEST(ProfileSync, EachPollMergesOneReplyInOrder)
{
    ProfileHome home;
    Profiles store("vorla", 4);
    store.open();
    auto deleted = std::make_shared<std::atomic<int>>(0);
    store.sync(0, cannedReply("id = 100", nullptr, deleted));
    store.sync(0, cannedReply("id = 200", nullptr, deleted));
    store.sync(0, cannedReply(nullptr, nullptr, deleted));
    ASSERT_TRUE(pollOne(store));
    EXPECT_EQ(store.currentSlot().id(), 100u);
    ASSERT_TRUE(pollOne(store));
    EXPECT_EQ(store.currentSlot().id(), 200u);
    store.setSyncFinished(false);
    ASSERT_TRUE(pollOne(store));
    EXPECT_TRUE(store.syncFinished()) << "a task without a reply still counts";
    EXPECT_EQ(store.lastResponse()->getInt("id", 0), 200);
    EXPECT_EQ(deleted->load(), 3);
    store.shutdown();
}

TEST(ProfileSync, ShutdownDropsUnmergedRepliesAndAbandonsABlockedTask)
{
    ProfileHome home;
    ProfileSettings settings;
    settings.stop_timeout_ms = 0;
    auto deleted = std::make_shared<std::atomic<int>>(0);
    auto gate = std::make_shared<CannedSyncTask::Gate>();
    {
        Profiles store("vorla", 4, settings);
        store.open();
        store.sync(0, cannedReply("id = 5", nullptr, deleted));
        store.sync(0, cannedReply("id = 6", gate, deleted));
        store.sync(0, cannedReply("id = 7", nullptr, deleted));
        {
            std::unique_lock<std::mutex> lock(gate->mutex);
            gate->opened.wait(lock, [&] { return gate->entered; });
        }
        store.currentSlot().setName("Ana");
        store.shutdown();
        EXPECT_EQ(store.currentSlot().id(), 0u) << "nothing was merged";
    }
    EXPECT_TRUE(eventually([&] { return deleted->load() == 3; }));
    EXPECT_STREQ(home.tree("P00000000.prop").getString("name", ""), "Ana");
    EXPECT_EQ(home.tree("P00000000.prop").getInt("id", -1), 0);
}

TEST(ProfileSync, RepliesBeyondTheirLimitsAreNotMerged)
{
    struct {
        const char* name;
        std::string reply;
        bool merged;
    } rows[] = {
        {"levels at the limit", manyLevelsBody(G2::kMaxReplyLevels, true), true},
        {"one level more", manyLevelsBody(G2::kMaxReplyLevels + 1, false), false},
        {"20,000 levels", manyLevelsBody(20000, false), false},
        {"values at the limit", pairsReply(G2::kMaxReplyPairs), true},
        {"one value more", pairsReply(G2::kMaxReplyPairs + 1), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ProfileHome home;
        Profiles store("vorla", 4);
        store.open();
        ASSERT_NE(store.sync(0, cannedReply(row.reply.c_str())), 0u);
        ASSERT_TRUE(pollOne(store));
        EXPECT_EQ(store.syncMerged(), row.merged);
        EXPECT_EQ(store.currentSlot().id(), row.merged ? 77u : 0u);
        EXPECT_LE(store.currentSlot().levels().size(), size_t(G2::kMaxReplyLevels));
        store.shutdown();
    }
}

TEST(ProfileSync, AReplyIsNotMergedWhenItWouldTakeTheSlotBeyondItsLevels)
{
    ProfileHome home;
    Profiles store("vorla", 4);
    store.open();
    Profiles::Slot& slot = store.currentSlot();
    for (uint32_t i = 1; i < uint32_t(Profiles::kMaxSlotLevels); ++i)
        slot.level(i, 0);
    // Levels 1 and 2 are there already; each reply adds two or one.
    for (const auto& [reply, merged] : {std::pair<const char*, bool>{"id = 9\nlevels = { 1={}\n FFFF={}\n FFFE={} }", false},
                                        {"id = 8\nlevels = { 2={}\n FFFF={} }", true},
                                        {"id = 7\nlevels = { 1={}\n 2={} }", true}}) {
        SCOPED_TRACE(reply);
        ASSERT_NE(store.sync(0, cannedReply(reply)), 0u);
        ASSERT_TRUE(pollOne(store));
        EXPECT_EQ(store.syncMerged(), merged);
    }
    EXPECT_EQ(slot.levels().size(), size_t(Profiles::kMaxSlotLevels));
    EXPECT_EQ(slot.id(), 7u);
    store.shutdown();
}

TEST(ProfileSync, RepliesThatWouldTakeTheSlotBeyondItsBoundsAreRefusedWhole)
{
    ProfileHome home;
    Profiles store("vorla", 4);
    store.open();
    Profiles::Slot& slot = store.currentSlot();
    // A hostile service: every reply within its own limits, each with new
    // values under a key of its own.
    const int kPairs = G2::kMaxReplyPairs - 1000;
    const int64_t merges = Profiles::kMaxSlotPairs / kPairs;
    for (int key = 10; key < 10 + merges + 2; ++key) {
        SCOPED_TRACE(key);
        const int64_t pairs = slot.pairCount();
        const int64_t bytes = slot.textBytes();
        const std::string reply = pairsReply(kPairs, key, key);
        ASSERT_NE(store.sync(0, cannedReply(reply.c_str())), 0u);
        ASSERT_TRUE(pollOne(store));
        EXPECT_EQ(store.syncMerged(), key < 10 + merges);
        if (!store.syncMerged()) {
            EXPECT_EQ(slot.pairCount(), pairs) << "refused whole";
            EXPECT_EQ(slot.textBytes(), bytes);
        }
        EXPECT_LE(slot.pairCount(), Profiles::kMaxSlotPairs);
    }
    EXPECT_EQ(slot.id(), uint32_t(10 + merges - 1));
    EXPECT_EQ(slot.count(uint32_t(10 + merges) | P), 0) << "the refused key was taken back out";

    // What the slot holds already may come again with other values.
    const std::string again = "id = 5\nbprops = { 10 = { 1 = 2\n 2 = 2 } }\n";
    ASSERT_NE(store.sync(0, cannedReply(again.c_str())), 0u);
    ASSERT_TRUE(pollOne(store));
    EXPECT_TRUE(store.syncMerged());
    EXPECT_EQ(slot.get(10 | P, 2), 2);

    // However few new values a reply brings, the slot's text may not pass
    // its bytes.
    slot.setName(std::string(size_t(Profiles::kMaxSlotBytes), 'n'));
    ASSERT_NE(store.sync(0, cannedReply("id = 6\nlevels = { 1 = { bprops = { 1 = { 1 = 1 } } } }\n")), 0u);
    ASSERT_TRUE(pollOne(store));
    EXPECT_FALSE(store.syncMerged());
    EXPECT_EQ(slot.id(), 5u);
    EXPECT_EQ(slot.findLevel(1, 0), nullptr);
    store.shutdown();
}

TEST(ProfileSync, OnlyAFewSynchronisationsWaitAtOnce)
{
    ProfileHome home;
    Profiles store("vorla", 4);
    store.open();
    auto gate = std::make_shared<CannedSyncTask::Gate>();
    for (int32_t i = 0; i < Profiles::kMaxPendingSyncs; ++i)
        EXPECT_NE(store.sync(0, cannedReply("id = 1", gate)), 0u) << i;
    // A service slower than the game: the next request waits for one of these.
    EXPECT_EQ(store.sync(0, cannedReply("id = 2")), 0u);
    EXPECT_EQ(store.pendingSyncs(), Profiles::kMaxPendingSyncs);
    gate->release();
    ASSERT_TRUE(pollOne(store));
    EXPECT_NE(store.sync(0, cannedReply("id = 3")), 0u);
    EXPECT_TRUE(eventually([&] {
        store.poll();
        return store.pendingSyncs() == 0;
    }));
    EXPECT_EQ(store.currentSlot().id(), 3u);
    store.shutdown();
}

namespace {

// The tester's reply: value blocks named "3_0" to "3_1174", 16 new values
// each, which a reader stopping at the first non-digit takes all for key 3.
std::string aliasedBlocksReply()
{
    std::string text = "id = 77\nbprops = {\n";
    for (int block = 0; block < 1175; ++block) {
        text += "3_" + std::to_string(block) + " = {";
        for (int i = 0; i < 16; ++i)
            text += " " + std::to_string(block * 16 + i) + " = 1";
        text += " }\n";
    }
    return text + "}\n";
}

// The slot's text as its file holds it after the integrity line.
int64_t writtenBytes(Profiles::Slot& slot)
{
    return static_cast<int64_t>(G2::propertiesText(*slot.toProperties()).size());
}

} // namespace

TEST(ProfileSync, ABlockNameThatIsNotAWholeKeyNumberMergesNothing)
{
    struct {
        const char* name;
        std::string reply;
        bool merged;
    } rows[] = {
        {"the aliased blocks 3_0 to 3_1174", aliasedBlocksReply(), false},
        {"digits, then a letter", "id = 9\nbprops = { 2 = { 1 = 1 }\n 3x = { 1 = 1 } }", false},
        {"no digits", "id = 9\nbprops = { abc = { 1 = 1 } }", false},
        {"a blank before the digits", "id = 9\nbprops = { \" 3\" = { 1 = 1 } }", false},
        {"a sign alone", "id = 9\nbprops = { - = { 1 = 1 } }", false},
        {"beyond 32 bits", "id = 9\nbprops = { 4294967296 = { 1 = 1 } }", false},
        {"in a level record", "id = 9\nlevels = { 1 = { bprops = { 2_1 = { 1 = 1 } } } }", false},
        {"whole numbers, signed, unsigned and padded",
         "id = 9\nbprops = { 3 = { 1 = 1 }\n -4 = { 1 = 1 }\n +5 = {}\n 4294967295 = {}\n 007 = {} }\n"
         "levels = { 1 = { bprops = { 2 = { 1 = 1 } } } }",
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ProfileHome home;
        Profiles store("vorla", 4);
        store.open();
        Profiles::Slot& slot = store.currentSlot();
        slot.set(3 | P, 1, 5);
        const int64_t pairs = slot.pairCount();
        const int64_t bytes = writtenBytes(slot);
        ASSERT_NE(store.sync(0, cannedReply(row.reply.c_str())), 0u);
        ASSERT_TRUE(pollOne(store));
        EXPECT_EQ(store.syncMerged(), row.merged);
        if (!row.merged) {
            EXPECT_EQ(slot.id(), 0u);
            EXPECT_EQ(slot.pairCount(), pairs);
            EXPECT_EQ(writtenBytes(slot), bytes);
            EXPECT_EQ(slot.get(3 | P, 1), 5);
            EXPECT_TRUE(slot.levels().empty());
        } else {
            EXPECT_EQ(slot.id(), 9u);
            EXPECT_EQ(slot.get(uint32_t(-4) | P, 1), 1);
            EXPECT_TRUE(slot.hasEntry(0xFFFFFFFFu));
            EXPECT_TRUE(slot.hasEntry(7 | P));
        }
        store.shutdown();
    }
}

TEST(ProfileSync, ARefusedBlockNameFromTheServiceIsLoggedWithItsControlCharactersEscaped)
{
    ProfileHome home;
    Profiles store("vorla", 4);
    store.open();
    const int32_t sink = globalLog().addSink(RecordingLogSink<5>::record, LogLevel::Warning);
    RecordingLogSink<5>::take();
    ASSERT_NE(store.sync(0, cannedReply("id = 9\nbprops = { \"3\x1b]2;T\x07\" = { 1 = 1 } }")), 0u);
    ASSERT_TRUE(pollOne(store));
    EXPECT_FALSE(store.syncMerged());
    globalLog().removeSink(sink);
    bool said = false;
    for (const LoggedLine& line : RecordingLogSink<5>::take()) {
        EXPECT_EQ(line.text.find_first_of("\x1b\x07"), std::string::npos) << line.text;
        said = said || line.text.find("3\\x1B]2;T\\x07") != std::string::npos;
    }
    EXPECT_TRUE(said);
    store.shutdown();
}

TEST(ProfileSync, TheSlotsTextLengthIsKeptAsTheWriterWouldWriteIt)
{
    ProfileHome home;
    Profiles store("vorla", 4);
    store.open();
    Profiles::Slot& slot = store.currentSlot();
    // Each step changes the slot as a reply or the game does; the length
    // kept must be that of the text written after it.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"a new player", [] {}},
        {"a reply of every kind of number",
         [&] {
             ASSERT_TRUE(slot.mergeReply(profileTree(
                 "id = 4294967295\nbprops = { -2147483648 = { -2147483648 = -2147483648\n 0 = 0\n 9 = 2147483647 }\n"
                 " 5 = {}\n 4294967295 = { 1 = -1 } }\n"
                 "levels = { 00000001 = { bprops = { 3 = { 1 = 1 } } }\n 2 = {}\n 1 = { bprops = { 3 = { 2 = 22 } } } }")));
         }},
        {"values made longer and shorter",
         [&] {
             ASSERT_TRUE(slot.mergeReply(profileTree(
                 "bprops = { -2147483648 = { -2147483648 = 1\n 0 = -100000 } }\n"
                 "levels = { 1 = { bprops = { 3 = { 1 = 123456 }\n 8 = {} } } }")));
         }},
        {"a refused reply, beyond the level records",
         [&] {
             std::string text = "levels = {\n";
             for (int i = 0; i < Profiles::kMaxSlotLevels; ++i)
                 text += std::to_string(100 + i) + " = {}\n";
             EXPECT_FALSE(slot.mergeReply(profileTree(text + "}")));
         }},
        {"a refused reply, misnamed", [&] { EXPECT_FALSE(slot.mergeReply(profileTree("bprops = { 1_1 = {} }"))); }},
        {"the game's working copies, committed",
         [&] {
             slot.set(5, 1, 10);
             slot.set(5, 2, -3);
             slot.commit(5);
             for (int i = 0; i < 40; ++i)
                 slot.add(6 | P, i, i * 1000);
         }},
        {"removals and cleared keys",
         [&] {
             slot.remove(6 | P, 17);
             slot.remove(6 | P, 0);
             slot.clearKey(uint32_t(-4) | P);
             slot.clearKey(0xFFFFFFFFu);
             slot.discard(6);
         }},
        {"a level's own values", [&] { slot.level(1, 0).set(9 | P, 9, 99); slot.level(3, 7); }},
        {"a current level", [&] { slot.selectLevel(3, 7); }},
        {"a name, a cheat and an id that need quotes or a sign",
         [&] {
             slot.setName("Ana \"la\" {Roja}\\");
             slot.setCheat(-12);
         }},
        {"a refused reply, beyond the bytes",
         [&] {
             slot.setName(std::string(size_t(Profiles::kMaxSlotBytes), 'n'));
             EXPECT_FALSE(slot.mergeReply(profileTree("id = 1")));
             slot.setName("Ana");
         }},
        {"a slot no longer in use", [&] { slot.clear(); }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        step();
        EXPECT_EQ(slot.textBytes(), writtenBytes(slot));
    }
    store.shutdown();
}

TEST(ProfileSync, AReplyBringingTheSlotToItsBytesExactlyIsMergedAndOneByteMoreIsNot)
{
    ProfileHome home;
    Profiles store("vorla", 4);
    store.open();
    Profiles::Slot& slot = store.currentSlot();
    const Properties reply = profileTree("id = 123456\nbprops = { 3 = { 1 = 1 } }\n"
                                         "levels = { 1 = { bprops = { 4 = { 5 = 6 } } } }");
    // What the reply adds, measured on a copy of the slot's state in
    // another slot.
    Profiles::Slot& probe = *store.slot(1);
    probe.create("Ana");
    const int64_t before = probe.textBytes();
    ASSERT_TRUE(probe.mergeReply(reply));
    const int64_t grows = probe.textBytes() - before;

    for (int64_t over : {1, 0}) {
        SCOPED_TRACE(over);
        slot.create("Ana");
        // The long name takes the place of "Ana" (3 bytes), which before counts.
        slot.setName(std::string(size_t(Profiles::kMaxSlotBytes - before - grows + 3 + over), 'n'));
        EXPECT_EQ(slot.mergeReply(reply), over == 0);
        EXPECT_EQ(slot.textBytes(), writtenBytes(slot));
        EXPECT_EQ(slot.textBytes(), over == 0 ? Profiles::kMaxSlotBytes : Profiles::kMaxSlotBytes - grows + over);
    }
    store.shutdown();
}
