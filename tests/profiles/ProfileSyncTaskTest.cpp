// A player slot synchronised with a stand-in for the online service over
// loopback TCP: the request on the wire, the reply merged, and the service's
// failures leaving the profile as it was.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "ProfileTestSupport.h"
#include "profiles/ProfileSyncTask.h"
#include "profiles/Profiles.h"
#include "support/HttpCannedReplies.h"
#include "support/LoopbackHttpServer.h"

using G2::Profiles;
using G2::ProfileSettings;

namespace {

constexpr uint32_t P = G2::BProps::kPersistentBit;

// The head a synchronisation writes before a body of length bytes.
std::string expectedHead(const char* path, const char* host, size_t length)
{
    return std::string("POST ") + path + " HTTP/1.1\r\n" +
           "Connection: Keep-Alive\r\n"
           "Host: " + host + "\r\n"
           "Content-Type: text/x-velocity\r\n"
           "Content-Length: " + std::to_string(length) + "\r\n"
           "\r\n";
}

// The body of a received request.
std::string bodyOf(const std::string& request)
{
    size_t end = request.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : request.substr(end + 4);
}

Properties treeOf(const std::string& text)
{
    Properties tree;
    SBufIO in(const_cast<char*>(text.data()), static_cast<int32_t>(text.size()));
    G2::readProfileText(in, tree);
    return tree;
}

// The slot's whole text as a synchronisation would send it.
std::string slotText(Profiles::Slot& slot)
{
    return G2::ProfileSyncTask::requestBody(*slot.toProperties(), nullptr);
}

// A player with a value and a level record, saved, so that its file holds
// what a synchronisation sends.
Profiles::Slot& preparePlayer(Profiles& store)
{
    Profiles::Slot& slot = store.currentSlot();
    slot.setName("Ana");
    slot.set(2 | P, 1, 1);
    slot.level(1, 3).set(1 | P, 2, 9);
    EXPECT_TRUE(store.save());
    return slot;
}

TEST(ProfileSyncTask, APlainSlotGoesToPutAsItsFileAndTheReplyIsMerged)
{
    ProfileHome home;
    LoopbackHttpServer server(LoopbackHttpServer::replying(cannedHttpReply("ok")));
    Profiles store("vorla", 4);
    store.open();
    Profiles::Slot& slot = preparePlayer(store);

    EXPECT_NE(0u, store.sync(0, "localhost", server.port()));
    ASSERT_TRUE(pollOne(store));
    const std::string file = home.read("P00000000.prop");
    ASSERT_EQ(1u, server.requests().size());
    EXPECT_EQ(expectedHead("/put", "localhost", file.size()) + file, server.requests()[0]);

    EXPECT_TRUE(store.syncFinished());
    EXPECT_TRUE(store.syncMerged());
    EXPECT_EQ(4242u, slot.id());
    EXPECT_EQ(1, slot.get(2 | P, 1));
    EXPECT_EQ(50, slot.get(2 | P, 5));
    ASSERT_NE(nullptr, slot.findLevel(1, 3));
    EXPECT_EQ(70, slot.findLevel(1, 3)->get(1 | P, 7));
    EXPECT_EQ(9, slot.findLevel(1, 3)->get(1 | P, 2));
    store.shutdown();
}

TEST(ProfileSyncTask, WithAKeyTheBodyIsEncipheredAsTheSlotFileAndGoesToTup)
{
    ProfileHome home;
    ProfileSettings settings;
    settings.key = G2::ProfileKey{0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
    LoopbackHttpServer server(LoopbackHttpServer::replying(cannedHttpReply("ok")));
    Profiles store("vorla", 4, settings);
    store.open();
    Profiles::Slot& slot = preparePlayer(store);
    const std::string plain = slotText(slot);

    EXPECT_NE(0u, store.sync(0, "127.0.0.1", server.port()));
    ASSERT_TRUE(pollOne(store));
    const std::string file = home.read("X00000000.prop");
    ASSERT_EQ(1u, server.requests().size());
    EXPECT_EQ(expectedHead("/tup", "127.0.0.1", file.size()) + file, server.requests()[0]);
    // One block: its 8-byte header and the text filled up to whole DES blocks.
    EXPECT_EQ(8 + (plain.size() + 7) / 8 * 8, file.size());
    EXPECT_STREQ("Ana", home.tree("X00000000.prop", &*settings.key).getString("name", ""));
    // Replies come back plain.
    EXPECT_EQ(4242u, slot.id());
    store.shutdown();
}

TEST(ProfileSyncTask, TheIdOfAReplyIsSentWithTheNextRequest)
{
    ProfileHome home;
    LoopbackHttpServer server(LoopbackHttpServer::replying(cannedHttpReply("ok"), 2));
    Profiles store("vorla", 4);
    store.open();
    preparePlayer(store);
    EXPECT_EQ(0, treeOf(slotText(store.currentSlot())).getInt("id", -1));
    store.sync(0, "127.0.0.1", server.port());
    ASSERT_TRUE(pollOne(store));
    store.sync(0, "127.0.0.1", server.port());
    ASSERT_TRUE(pollOne(store));
    ASSERT_EQ(2u, server.requests().size());
    EXPECT_EQ(0, treeOf(bodyOf(server.requests()[0])).getInt("id", -1));
    EXPECT_EQ(4242, treeOf(bodyOf(server.requests()[1])).getInt("id", -1));
    store.shutdown();
}

TEST(ProfileSyncTask, NoHostOrNoPortQueuesNothing)
{
    ProfileHome home;
    Profiles store("vorla", 4);
    store.open();
    for (int32_t port : {0, -1, 65536}) {
        EXPECT_EQ(0u, store.sync(0, "127.0.0.1", port)) << port;
    }
    EXPECT_EQ(0u, store.sync(0, "", 9005));
    EXPECT_FALSE(store.poll());
    store.shutdown();
}

TEST(ProfileSyncTask, ARefusedConnectionBringsNoReply)
{
    ProfileHome home;
    Profiles store("vorla", 4);
    store.open();
    Profiles::Slot& slot = preparePlayer(store);
    const std::string before = slotText(slot);
    EXPECT_NE(0u, store.sync(0, "127.0.0.1", refusingLoopbackPort()));
    ASSERT_TRUE(pollOne(store));
    EXPECT_TRUE(store.syncFinished());
    EXPECT_FALSE(store.syncMerged());
    EXPECT_EQ(nullptr, store.lastResponse());
    EXPECT_EQ(before, slotText(slot));
    // An unresolved name is refused the same way, never sent to 0.0.0.0.
    EXPECT_NE(0u, store.sync(0, "no-such-host.invalid", 9005));
    ASSERT_TRUE(pollOne(store));
    EXPECT_EQ(nullptr, store.lastResponse());
    store.shutdown();
}

TEST(ProfileSyncTask, HostileRepliesLeaveTheProfileAsItWas)
{
    // merged: an empty tree (a length of 0) still counts as a reply merged (it
    // changes no value); a reply without a length is none.
    struct {
        const char* reply;
        bool merged;
    } rows[] = {
        {"cookies", true},
        {"no_length", false},
        {"garbage", false},
        {"not_found", false},
        {"server_error", false},
        {"many_levels", false},
        {"close_mid_body", false},
        {"cut_at_line_end", false},
        {"open_quote", false},
        {"stray_brace", false},
        {"nul_byte", false},
        {"chunked", false},
        {"chunked_with_length", false},
        {"two_lengths", false},
        {"negative_length", false},
        {"huge_length", false},
        {"over_cap_length", false},
        {"junk_length", false},
        {"reference_bomb", false},
        {"syntax_error", false},
        {"long_header_line", false},
        {"status_without_blank", false},
        {"empty", false},
    };
    ProfileHome home;
    ProfileSettings settings;
    settings.sync_timeouts = INet::Timeouts{1000, 1000, 2000};
    Profiles store("vorla", 4, settings);
    store.open();
    Profiles::Slot& slot = preparePlayer(store);
    const std::string before = slotText(slot);
    for (const auto& row : rows) {
        LoopbackHttpServer server(LoopbackHttpServer::replying(cannedHttpReply(row.reply)));
        store.sync(0, "127.0.0.1", server.port());
        ASSERT_TRUE(pollOne(store)) << row.reply;
        EXPECT_EQ(row.merged, store.syncMerged()) << row.reply;
        EXPECT_EQ(before, slotText(slot)) << row.reply;
        // A merged reply, even an empty one, is left for the next save.
        EXPECT_EQ(row.merged, slot.changed()) << row.reply;
        slot.markSaved();
    }
    store.shutdown();
}

TEST(ProfileSyncTask, ASilentServerEndsAtTheTimeout)
{
    ProfileHome home;
    ProfileSettings settings;
    settings.sync_timeouts = INet::Timeouts{1000, 100, 1000};
    LoopbackHttpServer server({ServerAct{ServerAct::Silent, ""}});
    Profiles store("vorla", 4, settings);
    store.open();
    Profiles::Slot& slot = preparePlayer(store);
    const std::string before = slotText(slot);
    const auto start = std::chrono::steady_clock::now();
    store.sync(0, "127.0.0.1", server.port());
    ASSERT_TRUE(pollOne(store));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_FALSE(store.syncMerged());
    EXPECT_EQ(before, slotText(slot));
    store.shutdown();
}

TEST(ProfileSyncTask, ShutdownAbandonsAWaitingExchangeByClosingItsConnection)
{
    ProfileHome home;
    ProfileSettings settings;
    settings.stop_timeout_ms = 0;
    // Long enough that only the abandon can end the wait within the test.
    settings.sync_timeouts = INet::Timeouts{1000, 60000, 60000};
    LoopbackHttpServer server({ServerAct{ServerAct::Silent, ""}});
    {
        Profiles store("vorla", 4, settings);
        store.open();
        store.sync(0, "127.0.0.1", server.port());
        ASSERT_TRUE(eventually([&] { return server.requests().size() == 1; }));
        store.shutdown();
        EXPECT_FALSE(store.syncMerged());
    }
    // The server sees the connection end.
    EXPECT_TRUE(server.waitServed(1, 2000));
}

}  // namespace
