// The store's side of a synchronisation: queueing a task built from a slot
// and merging the reply it brings back.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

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
