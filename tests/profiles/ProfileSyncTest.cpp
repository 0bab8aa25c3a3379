// The store's side of a synchronisation: queueing a task built from a slot
// and merging the reply it brings back.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "ProfileTestSupport.h"
#include "profiles/Profiles.h"
#include "profiles/SyncTask.h"

using G2::Profiles;
using G2::ProfileSettings;

namespace {

constexpr uint32_t P = G2::BProps::kPersistentBit;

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
