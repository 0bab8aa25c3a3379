/*
 * Tests how a Node owns the SoundChannel record that playSound returns. The record points back at
 * its owner and the clip's chunk. It is released in preUpdate once its sample stops, but only for
 * nodes flagged as updated. Playing again halts and reuses it, and destroying the node halts and
 * frees it. The fixture puts a fake loader, a static resource cache and a recording audio device
 * in place. The tests read the device's call log and playing set to see what reached the audio
 * layer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Node.h"
#include "foundation/ResourceCache.h"
#include "platform/media/AudioClip.h"
#include "platform/media/SoundChannel.h"
#include "support/FakeAudio.h"

namespace {

using G2::Node;
using G2::SoundChannel;

// Nodes playing clips on the recording device; every clip's sample is a
// token from the fake loader.
class NodeSoundTest : public ::testing::Test {
protected:
    NodeSoundTest()
    {
        // Constructing m_cache is expected to make it the global cache; the message names the case
        // where another cache already holds that place.
        EXPECT_EQ(globalResourceCache(), &m_cache) << "another cache is the global one";
        m_shot.setPath("shot.wav");
        m_step.setPath("step.wav");
        // m_step gets an m_max of 8, while the clip given 0 further down is refused; m_shot keeps
        // its default.
        m_step.m_max = 8;
    }

    // Members are destroyed in reverse order of declaration, so declaring the loader first makes
    // it go after the cache.
    FakeChunkLoader m_loader;  // outlives the cache, which frees through it
    RCacheStatic m_cache{".", nullptr};
    FakeAudioDevice m_audio;
    G2::AudioClip m_shot;
    G2::AudioClip m_step;
};

TEST_F(NodeSoundTest, TheRecordIsOwnedByTheNodeAndReleasedOnceItsSoundEnds)
{
    Node root;
    Node* child = new Node(&root);
    SoundChannel* record = started(child->playSound(&m_shot));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(child->soundChannel(), record);
    EXPECT_EQ(record->m_owner, child);
    EXPECT_EQ(record->m_chunk, m_shot.chunk());
    EXPECT_EQ(m_audio.calls.back(), "play 0 1 0 -1") << "the caller starts the record";

    root.preUpdate();
    EXPECT_EQ(child->soundChannel(), record) << "kept while it plays";

    // Removing the channel from the fake's playing set is how the test ends the sample.
    m_audio.playing.erase(record->m_channel);  // the sample ended
    // With NODE_UPDATED cleared, the preUpdate walk skips this child, so its finished record
    // survives until the flag is set again.
    child->clearFlags(G2::NODE_UPDATED);
    root.preUpdate();
    EXPECT_EQ(child->soundChannel(), record) << "a node not updated keeps it";
    child->setFlags(G2::NODE_UPDATED);
    root.preUpdate();
    EXPECT_EQ(child->soundChannel(), nullptr);
    EXPECT_EQ(record->m_owner, nullptr);
    // Releasing the record both drops its owner and swaps its chunk for the released marker.
    EXPECT_EQ(record->m_chunk, G2::releasedChunk());

    // A record acquired but never started (effects muted) goes the same way.
    G2::g_effects_muted = true;
    ASSERT_NE(started(root.playSound(&m_shot)), nullptr);
    root.preUpdate();
    EXPECT_EQ(root.soundChannel(), nullptr);
}

TEST_F(NodeSoundTest, PlayingAgainHaltsTheOldRecordFirst)
{
    Node node;
    SoundChannel* first = started(node.playSound(&m_shot));
    ASSERT_NE(first, nullptr);
    m_audio.calls.clear();
    SoundChannel* second = started(node.playSound(&m_shot));
    ASSERT_NE(second, nullptr);
    // After the log is cleared, the first device call is the old record's stop, so the halt comes
    // before the new play.
    EXPECT_EQ(m_audio.calls.front(), "stop 0 0") << "halted, no fade";
    // The record freed by the halt is the one handed to the new play.
    EXPECT_EQ(second, first) << "the released record is taken again at once";
    EXPECT_EQ(second->m_owner, &node);

    EXPECT_EQ(node.playSound(nullptr), nullptr);
    EXPECT_EQ(node.soundChannel(), nullptr);
    EXPECT_EQ(first->m_owner, nullptr) << "a null clip still releases the old record";

    G2::AudioClip refused;
    refused.setPath("never.wav");
    refused.m_max = 0;
    // A record is started first, so the refusal is also seen to drop an existing record.
    started(node.playSound(&m_step));
    EXPECT_EQ(node.playSound(&refused), nullptr);
    EXPECT_EQ(node.soundChannel(), nullptr) << "a refused clip leaves no record";
}

TEST_F(NodeSoundTest, DestroyingANodeHaltsItsSoundAndFreesTheRecord)
{
    Node root;
    Node* parent = new Node(&root);
    Node* child = new Node(parent);
    SoundChannel* record = started(child->playSound(&m_step));
    ASSERT_NE(record, nullptr);
    const int channel = record->m_channel;
    m_audio.calls.clear();
    delete parent;
    // Deleting the parent reaches the grandchild's sound: exactly one stop, with no fade, for that
    // channel.
    EXPECT_EQ(m_audio.calls, (std::vector<std::string>{"stop " + std::to_string(channel) + " 0"}));
    EXPECT_FALSE(m_audio.playing.count(channel));
    EXPECT_EQ(record->m_owner, nullptr);

    // A record released behind the node's back and taken by someone else is
    // left alone when the node goes.
    Node* first = new Node(&root);
    Node* second = new Node(&root);
    SoundChannel* shared = started(first->playSound(&m_step));
    ASSERT_NE(shared, nullptr);
    // After release the record no longer belongs to first, so second's playSound takes the same
    // record.
    shared->release();
    ASSERT_EQ(started(second->playSound(&m_step)), shared);
    // first's destructor leaves the channel playing, because the record's owner is now second.
    delete first;
    EXPECT_EQ(shared->m_owner, second);
    EXPECT_TRUE(shared->isPlaying());
    root.preUpdate();
    EXPECT_EQ(second->soundChannel(), shared);
}

} // namespace
