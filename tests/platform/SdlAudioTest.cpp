/*
 * Tests the SDL_mixer-based audio layer. SDL_Audio opens the mixer device once per process and
 * shares that open state between objects, and it turns volumes into mixer levels and plays chunks
 * and music. Loader_SDL_WAV is reached through the resource cache under the type "AudioChunk". The
 * SoundFileLimits checks walk WAV headers and refuse files before the mixer allocates what they
 * claim or misreads their frames. The StreamRWops adapter gives SDL the project's streams and
 * copies streams that cannot seek into memory. Each fixture test opens a fresh device on SDL's
 * dummy driver, records log lines through a sink, and closes the device in TearDown. Sanitizer
 * allocation hooks measure the largest allocation while hostile files load.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/IODomain.h"
#include "foundation/ResourceCache.h"
#include "foundation/SBufIO.h"
#include "foundation/VFS.h"
#include "foundation/XLog2.h"
#include "platform/sdl/Loader_SDL_WAV.h"
#include "platform/sdl/SDL_Audio.h"
#include "platform/sdl/SoundFileLimits.h"
#include "platform/sdl/StreamRWops.h"
#include "support/TempFolder.h"
#include "support/WavBytes.h"

namespace {

void writeFile(const std::string& path, const std::string& bytes)
{
    // The temporary stream writes the bytes and is flushed and closed at the end of the statement.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string>& loggedLines()
{
    // One static list shared by the log sink and the tests. SetUp empties it.
    static std::vector<std::string> lines;
    return lines;
}

// Keeps only the text of each log line. The other arguments are ignored.
void recordLine(const char* text, uint32_t, std::time_t)
{
    loggedLines().push_back(text);
}

// Waits (bounded) for the mixer thread to make `done` true.
template <typename Predicate>
bool eventually(Predicate done)
{
    // 300 tries 10 ms apart, about three seconds, then one last check.
    for (int i = 0; i < 300; ++i) {
        if (done())
            return true;
        SDL_Delay(10);
    }
    return done();
}

constexpr int kFrequency = 22050;
constexpr uint16_t kFormat = 0x8010;

// Each test opens the device through a fresh audio object and closes it
// afterwards, so the process-wide open state starts closed every time.
class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Overwrite flag 0: a driver already chosen in the environment is kept.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        loggedLines().clear();
        // Registered before the device opens, so the open's log line is captured.
        m_sink = globalLog().addSink(recordLine, LogLevel::Info);
        m_audio.reset(new SDL_Audio(kFrequency, kFormat, true, 1024));
        ASSERT_TRUE(m_audio->isOpen());
        int frequency = 0;
        Uint16 format = 0;
        int channels = 0;
        // Mix_QuerySpec returns 0 when the mixer device is not open, so this proves the open took
        // effect.
        ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0) << Mix_GetError();
        // Eight channels cover the channel numbers 0 to 4 the tests use.
        m_audio->allocateChannels(8);
    }

    void TearDown() override
    {
        m_audio->stopMusic(0);
        // Channel -1 stops every channel.
        m_audio->stopChannel(-1, 0);
        m_audio->close();
        globalLog().removeSink(m_sink);
    }

    TKAL::SoundChunk* loadSample(const std::string& name, const std::string& bytes, int32_t* status)
    {
        writeFile(m_folder.file(name), bytes);
        // The cache finds the file under its root, the temp folder, and sets status to 0 or
        // LOAD_FAILED.
        return static_cast<TKAL::SoundChunk*>(m_cache.get("AudioChunk", name.c_str(), status));
    }

    // Loads the file as a sample, expects it to load or to fail as said,
    // and gives it back.
    void expectSample(const std::string& name, const std::string& bytes, bool loads)
    {
        int32_t status = 0;
        void* chunk = loadSample(name, bytes, &status);
        EXPECT_EQ(chunk != nullptr, loads);
        // A successful load leaves status 0, and a failed one leaves LOAD_FAILED.
        EXPECT_EQ(status, loads ? 0 : int32_t(RCache::LOAD_FAILED));
        if (chunk)
            m_cache.release(chunk);
    }

    TempFolder m_folder;
    Loader_SDL_WAV m_loader;  // outlives the cache, which frees through it
    // Declared after m_folder and m_loader, so it is destroyed before both.
    RCacheStatic m_cache{m_folder.path().c_str(), nullptr};
    std::unique_ptr<SDL_Audio> m_audio;
    int32_t m_sink = 0;
};

TEST_F(SdlAudioTest, OnlyTheFirstObjectOpensAndLogsAndCloseLetsTheNextReopen)
{
    // The only line logged so far is the open made in SetUp.
    ASSERT_EQ(loggedLines().size(), 1u);
    EXPECT_EQ(loggedLines()[0], "Mix_OpenAudio -> OK (0)");
    EXPECT_EQ(m_audio->outputChannels(), 2);
    EXPECT_TRUE(m_audio->isReady());

    // A second object with other settings reports its own asked settings but leaves the device on
    // the first spec: 22050 Hz, two channels.
    SDL_Audio second(44100, AUDIO_U8, false, 512);
    EXPECT_EQ(loggedLines().size(), 1u) << "a second object must not reopen the device";
    EXPECT_TRUE(second.isOpen());
    EXPECT_EQ(second.frequency(), 44100);
    EXPECT_EQ(second.format(), AUDIO_U8);
    // Mono (false) asks for one output channel.
    EXPECT_EQ(second.outputChannels(), 1);
    EXPECT_EQ(second.chunkSize(), 512);
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
    EXPECT_EQ(frequency, kFrequency);
    EXPECT_EQ(channels, 2);

    // Closing through either object closes the shared device, so the first object also reports
    // closed.
    second.close();
    EXPECT_FALSE(m_audio->isOpen());
    EXPECT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 0) << "device still open after close";
    EXPECT_FALSE(m_audio->isChannelPlaying(0)) << "calls after close are refused";
    m_audio->setChannelVolume(0, 1.0f);
    m_audio->close();  // a second close must not undo an open it did not make

    // Once closed, a new object opens the device again and logs a second line.
    m_audio.reset(new SDL_Audio(kFrequency, kFormat, true, 1024));
    EXPECT_TRUE(m_audio->isOpen());
    ASSERT_EQ(loggedLines().size(), 2u);
    EXPECT_EQ(loggedLines()[1], "Mix_OpenAudio -> OK (0)");
}

TEST_F(SdlAudioTest, FailedOpenIsLoggedAndCountsAsOpenWhileTheMixerRefusesCalls)
{
    m_audio->close();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);  // so the next open picks the driver again
    {
        // The bad driver is set only while the object is constructed, so the open fails.
        ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
        m_audio.reset(new SDL_Audio(kFrequency, kFormat, true, 1024));
    }
    ASSERT_EQ(loggedLines().size(), 2u);
    // The logged line begins with "Mix_OpenAudio -> ERROR (" and carries a nonzero code.
    EXPECT_EQ(loggedLines()[1].rfind("Mix_OpenAudio -> ERROR (", 0), 0u) << loggedLines()[1];
    EXPECT_NE(loggedLines()[1], "Mix_OpenAudio -> ERROR (0)");
    // A failed open still counts as the process-wide open, but the object is not ready, and each
    // call below must do nothing.
    EXPECT_TRUE(m_audio->isOpen());
    EXPECT_FALSE(m_audio->isReady()) << "nothing can be loaded for a device that failed";
    // Every call is refused without effect (the mixer alone would read its
    // freed channel table here).
    m_audio->allocateChannels(8);
    m_audio->setChannelVolume(0, 0.5f);
    m_audio->setMusicVolume(0.5f);
    m_audio->stopChannel(0, 0);
    m_audio->stopChannel(0, 100);
    m_audio->stopMusic(0);
    m_audio->stopMusic(100);
    EXPECT_FALSE(m_audio->isChannelPlaying(0));
    EXPECT_FALSE(m_audio->isChannelPlaying(-1));
    EXPECT_FALSE(m_audio->isMusicPlaying());
    const std::string song = m_folder.file("song.wav");
    writeFile(song, squareWaveWav(100));
    // Music cannot load while the device failed.
    EXPECT_EQ(m_audio->loadMusic(song.c_str()), nullptr);
    int32_t status = 0;
    EXPECT_EQ(loadSample("tone.wav", squareWaveWav(100), &status), nullptr) << "the mixer decodes only when open";
    EXPECT_EQ(status, RCache::LOAD_FAILED);
}

TEST_F(SdlAudioTest, VolumesBecomeMixerLevelsTruncatedAndClamped)
{
    struct Case {
        float volume;
        int level;
    };
    // The level is volume * 128, truncated and clamped to 0..128. For example, 0.999 * 128 =
    // 127.87 becomes 127, 0.004 * 128 = 0.512 becomes 0, and NaN becomes 0.
    const Case cases[] = {
        {0.5f, 64}, {1.0f, 128}, {0.999f, 127}, {0.0f, 0}, {0.004f, 0},
        {-0.5f, 0}, {1.5f, 128}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        // Presetting 100 makes a call that changed nothing read back as 100 instead of the
        // expected level. A volume of -1 only queries.
        Mix_Volume(2, 100);
        m_audio->setChannelVolume(2, c.volume);
        EXPECT_EQ(Mix_Volume(2, -1), c.level);
        Mix_VolumeMusic(100);
        m_audio->setMusicVolume(c.volume);
        EXPECT_EQ(Mix_VolumeMusic(-1), c.level);
    }
}

TEST_F(SdlAudioTest, ChunksPlayStopAndFadeOnChannels)
{
    int32_t status = 0;
    TKAL::SoundChunk* chunk = loadSample("tone.wav", squareWaveWav(2205), &status);
    ASSERT_NE(chunk, nullptr) << status;

    // The arguments are channel, chunk, plays, fade-in and time limit. Zero plays and no fade-in
    // start a loop.
    EXPECT_TRUE(m_audio->playChunk(3, chunk, 0, 0, -1));
    EXPECT_TRUE(m_audio->isChannelPlaying(3));
    m_audio->stopChannel(3, 0);
    EXPECT_FALSE(m_audio->isChannelPlaying(3)) << "a fade-out of 0 halts at once";

    EXPECT_TRUE(m_audio->playChunk(3, chunk, 0, 100, -1));
    EXPECT_TRUE(m_audio->isChannelPlaying(3));
    m_audio->stopChannel(3, 5000);
    EXPECT_TRUE(m_audio->isChannelPlaying(3)) << "a fade-out keeps playing while it fades";
    m_audio->stopChannel(3, 0);

    // A null chunk is refused, with or without a fade-in.
    EXPECT_FALSE(m_audio->playChunk(-1, nullptr, 1, 0, -1));
    EXPECT_FALSE(m_audio->playChunk(-1, nullptr, 1, 50, -1));

    // With a single channel, -1 takes the free one, and the next play finds none.
    m_audio->allocateChannels(1);
    EXPECT_TRUE(m_audio->playChunk(-1, chunk, 0, 0, -1));
    EXPECT_FALSE(m_audio->playChunk(-1, chunk, 1, 0, -1)) << "every channel is busy";
    m_audio->stopChannel(-1, 0);
    m_cache.release(chunk);
}

// Counts the bytes the mixer plays on one channel (called on the mixer thread).
void countPlayed(int, void*, int length, void* counter)
{
    // The counter arrives as the effect's user data. It is atomic because the mixer thread adds to
    // it.
    static_cast<std::atomic<long>*>(counter)->fetch_add(length);
}

TEST_F(SdlAudioTest, PlaysRepeatTheChunkThatOftenAndZeroPlaysGoOn)
{
    int32_t status = 0;
    TKAL::SoundChunk* chunk = loadSample("click.wav", squareWaveWav(220), &status);
    ASSERT_NE(chunk, nullptr) << status;
    // alen is the chunk's byte length after conversion, and one play passes that many bytes
    // through a channel's effect.
    const long length = long(reinterpret_cast<Mix_Chunk*>(chunk)->alen);

    std::atomic<long> once{0};
    std::atomic<long> thrice{0};
    // Byte counting is set up only on channels 1 and 2, which play once and three times.
    ASSERT_NE(Mix_RegisterEffect(1, countPlayed, nullptr, &once), 0) << Mix_GetError();
    ASSERT_NE(Mix_RegisterEffect(2, countPlayed, nullptr, &thrice), 0) << Mix_GetError();
    ASSERT_TRUE(m_audio->playChunk(0, chunk, 0, 0, -1));
    ASSERT_TRUE(m_audio->playChunk(1, chunk, 1, 0, -1));
    ASSERT_TRUE(m_audio->playChunk(2, chunk, 3, 0, -1));
    // Channel 4 loops, but with a time limit of 30 it must end by itself.
    ASSERT_TRUE(m_audio->playChunk(4, chunk, 0, 0, 30));
    EXPECT_TRUE(eventually([&] { return !m_audio->isChannelPlaying(1); })) << "one play never ended";
    EXPECT_TRUE(eventually([&] { return !m_audio->isChannelPlaying(2); })) << "three plays never ended";
    EXPECT_TRUE(eventually([&] { return !m_audio->isChannelPlaying(4); })) << "time limit ignored";
    EXPECT_EQ(once.load(), length);
    EXPECT_EQ(thrice.load(), 3 * length);
    // Channel 0 keeps looping after the others have ended.
    EXPECT_TRUE(m_audio->isChannelPlaying(0)) << "zero plays must loop without end";
    m_audio->stopChannel(-1, 0);
    m_cache.release(chunk);
}

TEST_F(SdlAudioTest, MusicLoadsThroughTheFileDomainPlaysAndStops)
{
    const std::string path = m_folder.file("song.wav");
    writeFile(path, squareWaveWav(22050));
    // A missing file and a null path both give no music. playMusic refuses null, and freeMusic
    // accepts it.
    EXPECT_EQ(m_audio->loadMusic(m_folder.file("missing.wav").c_str()), nullptr);
    EXPECT_EQ(m_audio->loadMusic(nullptr), nullptr);
    EXPECT_FALSE(m_audio->playMusic(nullptr, -1, 0));
    m_audio->freeMusic(nullptr);

    TKAL::MusicHandle* music = m_audio->loadMusic(path.c_str());
    ASSERT_NE(music, nullptr) << Mix_GetError();
    EXPECT_TRUE(m_audio->playMusic(music, -1, 0));
    EXPECT_TRUE(m_audio->isMusicPlaying());
    m_audio->stopMusic(0);
    EXPECT_FALSE(m_audio->isMusicPlaying()) << "a fade-out of 0 halts at once";

    // The third argument 100 is a fade-in, and the fade-out of 5000 below keeps the music playing.
    EXPECT_TRUE(m_audio->playMusic(music, -1, 100));
    EXPECT_TRUE(m_audio->isMusicPlaying());
    m_audio->stopMusic(5000);
    EXPECT_TRUE(m_audio->isMusicPlaying()) << "a fade-out keeps playing while it fades";
    m_audio->stopMusic(0);
    m_audio->freeMusic(music);
}

TEST_F(SdlAudioTest, LoaderReportsUnreadableSamplesAsFailed)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
    };
    const Case cases[] = {
        {"good.wav", squareWaveWav(100), true},
        {"good_as.ogg", squareWaveWav(100), true},  // the format comes from the data
        {"short_header.wav", squareWaveWav(100).substr(0, 30), false},
        {"noise.voc", std::string(64, 'x'), false},
        {"empty.wav", std::string(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectSample(c.name, c.bytes, c.loads);
    }
    int32_t status = 0;
    // A name with no file behind it also reports LOAD_FAILED.
    EXPECT_EQ(m_cache.get("AudioChunk", "absent.wav", &status), nullptr);
    EXPECT_EQ(status, RCache::LOAD_FAILED);
}

TEST_F(SdlAudioTest, SampleShorterThanItsHeaderClaimsKeepsOnlyWhatItHolds)
{
    // The mixer here either refuses such a file or keeps the samples present
    // (100 mono samples become 100 stereo frames of 4 bytes); never more.
    int32_t status = 0;
    // The second argument makes the data chunk claim 100000 bytes while only 100 samples follow.
    void* chunk = loadSample("cut.wav", squareWaveWav(100, 100000), &status);
    if (chunk) {
        // 100 stereo frames of 4 bytes are at most 400 bytes.
        EXPECT_LE(reinterpret_cast<Mix_Chunk*>(chunk)->alen, 100u * 4);
        m_cache.release(chunk);
    } else {
        EXPECT_EQ(status, RCache::LOAD_FAILED);
    }
}

TEST_F(SdlAudioTest, SamplesAreReadThroughTheCurrentFileDomain)
{
    writeFile(m_folder.file("voice.wav"), squareWaveWav(100));
    // Registers the drivers so the "disk:" mount can be resolved.
    VFS::registerStandardDrivers();
    VFS::Domain domain;
    ASSERT_TRUE(domain.mount(("disk:" + m_folder.path()).c_str(), "/", 0));
    setCurrentIODomain(&domain);
    // Presetting 77 shows that the loader writes status on success as well.
    int32_t status = 77;
    void* chunk = m_loader.load(m_cache, "voice.wav", "", status);
    // Cleared right after the load, so the second load and later tests run without this domain.
    setCurrentIODomain(nullptr);
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(status, 0);
    m_loader.free(chunk);

    status = 77;
    // With no current domain, the same relative name is not found and reports LOAD_FAILED.
    EXPECT_EQ(m_loader.load(m_cache, "voice.wav", "", status), nullptr) << "the disk domain has no such file here";
    EXPECT_EQ(status, RCache::LOAD_FAILED);
}

// The sanitizer's allocation hooks (every test build has a sanitizer; weak,
// so a build without one links and sees nothing).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*))
    __attribute__((weak));

// Written by the hooks from any thread, including the mixer's, so both are atomic.
std::atomic<bool> g_recording_allocations{false};
std::atomic<size_t> g_largest_allocation{0};

void noteAllocation(const volatile void*, size_t size)
{
    if (!g_recording_allocations.load(std::memory_order_relaxed))
        return;
    size_t largest = g_largest_allocation.load();
    // compare_exchange_weak reloads largest when it fails. The loop ends once the size is stored
    // or no longer exceeds the maximum.
    while (size > largest && !g_largest_allocation.compare_exchange_weak(largest, size)) {
    }
}

void noteFree(const volatile void*) {}

// The largest single allocation of the process (mixer thread included) while
// the object lives. Hooks cannot be removed, so they are installed once.
class LargestAllocation {
public:
    LargestAllocation()
    {
        // The weak symbol is null without a sanitizer, so && skips the call. A static is
        // initialised once, so the hooks are installed at most once.
        static const bool installed = __sanitizer_install_malloc_and_free_hooks &&
                                      __sanitizer_install_malloc_and_free_hooks(noteAllocation, noteFree) != 0;
        m_seen = installed;
        // Each object measures from zero.
        g_largest_allocation = 0;
        g_recording_allocations = true;
    }
    // Only stops recording. The hooks stay installed.
    ~LargestAllocation() { g_recording_allocations = false; }

    // False when no sanitizer reports allocations.
    bool seen() const { return m_seen; }
    size_t bytes() const { return g_largest_allocation.load(); }

private:
    bool m_seen;
};

constexpr uint32_t kHugeClaim = 2800000000u;

// 8-bit mono PCM data of `bytes` bytes.
std::string pcm8(size_t bytes)
{
    // Every byte holds the same value.
    return std::string(bytes, '\x40');
}

TEST_F(SdlAudioTest, SoundFilesWhoseHeadersClaimTooMuchAreRefusedBeforeTheMixerAllocates)
{
    // An 8-bit mono 22050 Hz format chunk and a 128-byte data chunk shared by the built cases.
    const std::string format = pcmFormatChunk(1, 22050, 8);
    const std::string data = riffChunk("data", 128, pcm8(128));
    struct Case {
        const char* name;
        std::string bytes;
        bool sampleLoads;
        bool musicLoads;
    };
    const Case cases[] = {
        {"good.wav", squareWaveWav(100), true, true},
        // 172 bytes whose data chunk claims 2.8 GB (found by fuzzing).
        {"data_claims_gigabytes.wav", squareWaveWav(64, kHugeClaim), false, false},
        {"format_claims_gigabytes.wav", riffWave(riffChunk("fmt ", kHugeClaim, format.substr(8)) + data), false, false},
        {"list_claims_gigabytes.wav", riffWave(riffChunk("LIST", kHugeClaim, "INFO") + format + data), false, false},
        {"data_one_byte_short.wav", riffWave(format + riffChunk("data", 129, pcm8(128))), false, false},
        // A sample at 1 Hz would be converted to 22050 Hz stereo: 350 MB.
        {"one_hertz.wav", riffWave(pcmFormatChunk(1, 1, 8) + riffChunk("data", 4000, pcm8(4000))), false, true},
        // What follows the sound is not read, whatever it claims.
        {"junk_after_the_sound.wav", riffWave(format + data + riffChunk("junk", kHugeClaim, "abcd")), true, true},
        {"list_before_the_format.wav", riffWave(riffChunk("LIST", 4, "INFO") + format + data), true, true},
        // The pad byte after an odd last chunk may be missing.
        {"odd_data_without_pad.wav", riffWave(format + riffChunk("data", 99, pcm8(99))), true, true},
        // The sample reader takes the chunks without the RIFF header (found
        // by fuzzing: it allocated the 4 GB claimed).
        {"headless.wav", "WAVE" + format + data, true, false},
        {"headless_data_claims_gigabytes.wav", "WAVE" + format + riffChunk("data", 0xFFFFFFFFu, pcm8(64)), false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LargestAllocation largest;
        expectSample(c.name, c.bytes, c.sampleLoads);
        // Each file is also tried as music after the sample load.
        TKAL::MusicHandle* music = m_audio->loadMusic(m_folder.file(c.name).c_str());
        EXPECT_EQ(music != nullptr, c.musicLoads);
        // freeMusic takes the null a refused load gives.
        m_audio->freeMusic(music);
        if (largest.seen()) {
            // Checked only when the hooks report allocations. size_t(16) << 20 is 16 MiB, far
            // below every false claim.
            EXPECT_LT(largest.bytes(), size_t(16) << 20) << "the mixer was let allocate what the header claims";
        }
    }
}

TEST_F(SdlAudioTest, WaveFilesWithoutAFormatBeforeTheSoundAreRefusedBeforeTheMixerReadsThem)
{
    // The mixer's music reader frees its buffers twice on the first four and
    // never returns on the last three.
    const std::string format = pcmFormatChunk(1, 22050, 8);
    const std::string data = riffChunk("data", 16, pcm8(16));
    struct Case {
        const char* name;
        std::string bytes;
    };
    // No case has a valid format chunk ahead of the data. "fmX " + format.substr(4) keeps the
    // format's size and body under a damaged id.
    const Case cases[] = {
        {"damaged_format_tag.wav", damagedFormatTagWav()},
        {"no_format.wav", riffWave(data)},
        {"sound_before_format.wav", riffWave(data + format)},
        {"damaged_tag_then_junk.wav", riffWave("fmX " + format.substr(4) + riffChunk("junk", 4, "abcd"))},
        {"format_alone.wav", riffWave(format)},
        {"no_chunks.wav", riffWave("")},
        {"format_then_a_cut_header.wav", riffWave(format) + "dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t status = 0;
        EXPECT_EQ(loadSample(c.name, c.bytes, &status), nullptr);
        EXPECT_EQ(status, int32_t(RCache::LOAD_FAILED));
        EXPECT_EQ(m_audio->loadMusic(m_folder.file(c.name).c_str()), nullptr);
    }
    // A LIST chunk between format and data is accepted.
    writeFile(m_folder.file("format_list_sound.wav"), riffWave(format + riffChunk("LIST", 4, "INFO") + data));
    TKAL::MusicHandle* music = m_audio->loadMusic(m_folder.file("format_list_sound.wav").c_str());
    EXPECT_NE(music, nullptr) << "other chunks may still lie between format and sound";
    m_audio->freeMusic(music);
}

TEST_F(SdlAudioTest, SamplesWhoseFramesTheMixerWouldMisreadAreRefusedBeforeItReadsThem)
{
    // The mixer copies past its buffer on the first two and converts the
    // others wrongly or into a sound it does not play right.
    auto sound = [](uint16_t encoding, uint16_t channels, uint16_t blockAlign, uint16_t bits, uint32_t bytes) {
        return riffWave(formatChunk(encoding, channels, 22050, blockAlign, bits) +
                        riffChunk("data", bytes, pcm8(bytes)) + (bytes & 1 ? "\0" : ""));
    };
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
    };
    // By the case names, only PCM at 8 or 16 bits, in mono or stereo, loads, with a block align
    // equal to channels * bits / 8 and data of whole frames. For example, 15 bytes in 2-byte
    // frames leaves half a frame and is refused.
    const Case cases[] = {
        {"frames_mismatch.wav", framesMismatchWav(), false},
        {"six_channels_one_frame.wav", sound(1, 6, 12, 16, 12), false},
        {"three_channels.wav", sound(1, 3, 6, 16, 600), false},
        {"stereo_in_frames_of_two_bytes.wav", sound(1, 2, 2, 16, 16), false},
        {"mono_in_frames_of_four_bytes.wav", sound(1, 1, 4, 16, 16), false},
        {"half_a_frame_at_the_end.wav", sound(1, 1, 2, 16, 15), false},
        {"twelve_bits.wav", sound(1, 1, 2, 12, 40), false},
        {"twenty_four_bits.wav", sound(1, 1, 3, 24, 30), false},
        {"float.wav", sound(3, 1, 4, 32, 40), false},
        {"a_law.wav", sound(6, 1, 1, 8, 40), false},
        {"adpcm.wav", sound(17, 1, 256, 4, 512), false},
        {"no_channels.wav", sound(1, 0, 0, 16, 40), false},
        {"mono_8.wav", sound(1, 1, 1, 8, 41), true},
        {"stereo_8.wav", sound(1, 2, 2, 8, 40), true},
        {"mono_16.wav", sound(1, 1, 2, 16, 40), true},
        {"stereo_16.wav", sound(1, 2, 4, 16, 40), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectSample(c.name, c.bytes, c.loads);
    }
}

TEST_F(SdlAudioTest, LayoutsTheMusicReaderMishandlesAreRefusedAsMusicAndLoadAsSamples)
{
    // Each trap file loads as a sample but is refused as music.
    for (const auto& [name, bytes] : musicReaderTraps()) {
        SCOPED_TRACE(name);
        int32_t status = 0;
        void* chunk = loadSample(name, bytes, &status);
        EXPECT_NE(chunk, nullptr);
        if (chunk)
            m_cache.release(chunk);
        EXPECT_EQ(m_audio->loadMusic(m_folder.file(name).c_str()), nullptr);
    }
    const std::string format = pcmFormatChunk(1, 22050, 8);
    const std::string data = riffChunk("data", 15, pcm8(15));
    // LIST and fact chunks come before the format, and an odd 15-byte sound comes last.
    writeFile(m_folder.file("kept.wav"),
              riffWave(riffChunk("LIST", 4, "INFO") + riffChunk("fact", 4, "abcd") + format + data));
    TKAL::MusicHandle* music = m_audio->loadMusic(m_folder.file("kept.wav").c_str());
    EXPECT_NE(music, nullptr) << "lists and facts before the format, an odd sound last";
    m_audio->freeMusic(music);
}

TEST(SoundFileLimitsTest, TheWalkCountsChunksUpToTheSoundAndLeavesTheStreamWhereItWas)
{
    const std::string sound = pcmFormatChunk(2, 44100, 16) + riffChunk("data", 8, std::string(8, '\0'));
    std::string chunks;
    // These chunks plus the format and data chunks make exactly kMaxWaveChunks.
    for (int32_t i = 0; i < kMaxWaveChunks - 2; ++i)
        chunks += riffChunk("LIST", 0, "");
    struct Case {
        const char* name;
        std::string bytes;
        bool fits;
        bool isWave;
    };
    // Data that is not WAVE still fits, since the walk stops there, but reports is_wave false.
    // Files cut inside a chunk header or a chunk do not fit.
    const Case cases[] = {
        {"as many chunks as allowed", riffWave(chunks + sound), true, true},
        {"one chunk too many", riffWave(riffChunk("LIST", 0, "") + chunks + sound), false, true},
        {"not a WAVE file", "RIFF\x04\0\0\0AVI " + sound, true, false},
        {"another format", "OggS" + std::string(100, '\x7f'), true, false},
        {"a chunk header cut short", riffWave(sound).substr(0, 16), false, true},
        {"a chunk cut short", riffWave(sound).substr(0, 20), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two bytes before the file: the walk starts where the stream is.
        std::string bytes = "##" + c.bytes;
        SBufIO stream(&bytes[0], int32_t(bytes.size()));
        ASSERT_EQ(stream.seek(2, 0), 2);
        WaveFacts facts;
        EXPECT_EQ(waveChunksFit(stream, &facts), c.fits);
        // The walk leaves the stream at offset 2 in every case.
        EXPECT_EQ(stream.tell(), 2);
        EXPECT_EQ(facts.is_wave, c.isWave);
        // Of the cases, only the full file with the allowed number of chunks meets this condition.
        if (c.fits && c.isWave && c.bytes.size() > 100) {
            EXPECT_EQ(facts.encoding, kWavePcmEncoding);
            EXPECT_EQ(facts.channels, 2);
            EXPECT_EQ(facts.rate, 44100u);
            EXPECT_EQ(facts.block_align, 4);
            EXPECT_EQ(facts.bits, 16);
            EXPECT_EQ(facts.data_bytes, 8);
            // Two frames of 4 bytes become four frames of 4 bytes at twice the rate.
            EXPECT_EQ(convertedWaveBytes(facts, 88200, 4), 16);
        }
    }
    WaveFacts hostile;
    hostile.is_wave = true;
    hostile.data_bytes = kMaxWaveChunkBytes;
    // The result is an int64_t, so this product of the largest chunk size is held without
    // wrapping.
    EXPECT_EQ(convertedWaveBytes(hostile, 22050, 4), int64_t(kMaxWaveChunkBytes) * 8 * 22050 * 4)
        << "zero fields count as one";
    // Default facts are not WAVE and convert to 0 bytes.
    EXPECT_EQ(convertedWaveBytes(WaveFacts(), 22050, 4), 0);
}

TEST(StreamRWopsTest, CallbacksGoToTheStreamInWholeObjects)
{
    char bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    SBufIO stream(bytes, sizeof bytes);
    SDL_RWops ops;
    // Binds the SDL callbacks to the stream.
    bindStreamRWops(ops, stream);
    EXPECT_EQ(ops.type, 0u);

    struct Seek {
        int offset;
        int whence;
        int position;
    };
    // Each case is offset, whence (0 start, 1 current, 2 end) and resulting position. For example,
    // -3 from the end of 10 bytes gives 7. The unknown whence 7 gives 1, and positions before the
    // start or past the end give -1.
    const Seek seeks[] = {
        {4, 0, 4}, {2, 1, 6}, {-3, 2, 7}, {1, 7, 1}, {-1, 0, -1}, {11, 0, -1},
    };
    stream.seek(0, 0);
    for (const Seek& s : seeks) {
        SCOPED_TRACE(testing::Message() << s.offset << " whence " << s.whence);
        EXPECT_EQ(SDL_RWseek(&ops, s.offset, s.whence), s.position);
    }

    char buffer[16] = {};
    SDL_RWseek(&ops, 0, 0);
    // buffer[7] holding 7 shows that 8 bytes, two whole objects, were copied.
    EXPECT_EQ(SDL_RWread(&ops, buffer, 4, 3), 2) << "10 bytes hold two whole 4-byte objects";
    EXPECT_EQ(buffer[7], 7);
    // A zero object size or a negative count reads nothing.
    EXPECT_EQ(SDL_RWread(&ops, buffer, 0, 3), 0);
    EXPECT_EQ(SDL_RWread(&ops, buffer, 4, -1), 0);
    // Two bytes remain after position 8, less than one 4-byte object.
    EXPECT_EQ(SDL_RWread(&ops, buffer, 4, 1), 0) << "at the end";

    SDL_RWseek(&ops, 8, 0);
    const char more[4] = {'a', 'b', 'c', 'd'};
    // The buffer is fixed at 10 bytes, so a write at 8 stores 2 of the 4 bytes.
    EXPECT_EQ(SDL_RWwrite(&ops, more, 1, 4), 2) << "the external block takes what fits";
    EXPECT_EQ(bytes[9], 'b');
    EXPECT_EQ(SDL_RWwrite(&ops, more, 0, 4), 0);

    EXPECT_EQ(SDL_RWclose(&ops), 0);
    // Closing through SDL leaves the stream usable.
    EXPECT_EQ(stream.seek(0, 0), 0) << "closing leaves the stream usable";
}

// Hands out its bytes like a decoder does: no seeking, no position. One
// that fails at the end, as a decoder of damaged data does, reports itself
// not open once everything was read.
class ForwardOnlyStream : public BasicIO {
public:
    explicit ForwardOnlyStream(std::string bytes, bool failsAtTheEnd = false)
        : m_bytes(std::move(bytes)), m_fails(failsAtTheEnd)
    {
    }
    int32_t read(void* buffer, int32_t n) override
    {
        // Reads at most what is left. At the end it returns 0.
        const int32_t got = std::min<int32_t>(n, int32_t(m_bytes.size() - m_read));
        std::memcpy(buffer, m_bytes.data() + m_read, size_t(got));
        m_read += size_t(got);
        return got;
    }
    int32_t write(const void*, int32_t) override { return 0; }
    // Reports closed only when asked to fail and all bytes have been read.
    bool isOpen() override { return !m_fails || m_read < m_bytes.size(); }

private:
    std::string m_bytes;
    size_t m_read = 0;
    bool m_fails;
};

TEST(StreamRWopsTest, StreamsThatCannotSeekAreCopiedIntoMemoryUpToTheLimit)
{
    std::unique_ptr<BasicIO> seekable = std::make_unique<SBufIO>();
    BasicIO* const original = seekable.get();
    // A stream that can already seek is passed through as the same object, and null gives null.
    EXPECT_EQ(seekableStream(std::move(seekable)).get(), original) << "a seekable stream is used as it is";
    EXPECT_EQ(seekableStream(nullptr), nullptr);

    const std::string bytes(100000, 'w');
    // The limit of 100000 equals the stream's size, so the copy is made and can seek from either
    // end.
    std::unique_ptr<BasicIO> copy = seekableStream(std::make_unique<ForwardOnlyStream>(bytes), 100000);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->size(), 100000);
    EXPECT_EQ(copy->seek(-1, 2), 99999);
    EXPECT_EQ(copy->seek(0, 0), 0);

    // A limit one byte short, a negative limit, or a stream reporting failure after the read all
    // give null.
    EXPECT_EQ(seekableStream(std::make_unique<ForwardOnlyStream>(bytes), 99999), nullptr) << "one byte too many";
    EXPECT_EQ(seekableStream(std::make_unique<ForwardOnlyStream>(bytes), -1), nullptr);
    EXPECT_EQ(seekableStream(std::make_unique<ForwardOnlyStream>(bytes, true), 100000), nullptr)
        << "a stream that failed while read";
}

} // namespace
