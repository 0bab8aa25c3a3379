/*
 * Tests the audio clip and music prototypes against SDL_mixer's dummy driver. Each test's fixture
 * opens an SDL_Audio device and installs it as the audio front end's source through a plain
 * function that reads a global pointer. It also writes a one-second square-wave WAV into a
 * temporary folder, which a static resource cache is rooted at. Tests create script items from the
 * clip and song prototypes, set their attributes through controllers, load samples by name and
 * play them on mixer channels or as music. One test mounts a written package as the current IO
 * domain, and a guard object undoes that on exit.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/IODomain.h"
#include "foundation/PackageWriter.h"
#include "foundation/Properties.h"
#include "foundation/ResourceCache.h"
#include "foundation/VFS.h"
#include "foundation/ZipCodecs.h"
#include "platform/media/AudioClipProto.h"
#include "platform/media/SongProto.h"
#include "platform/media/SoundChannel.h"
#include "platform/sdl/Loader_SDL_WAV.h"
#include "platform/sdl/SDL_Audio.h"
#include "script/AttributeController.h"
#include "script/Item.h"
#include "support/GeneratedMedia.h"
#include "support/TempFolder.h"
#include "support/WavBytes.h"

namespace {

// Set in SetUp and cleared in TearDown only after the front end's source is removed, so
// deviceSource hands out the open device while it is installed.
SDL_Audio* g_device = nullptr;

// Handed to G2::setAudioSource; it has no state of its own, so the fixture's device has to reach
// it through g_device.
TKAL::Audio* deviceSource()
{
    return g_device;
}

// Clips and songs over the mixer's dummy driver, with samples written to a
// temporary folder that the global resource cache reads.
class AudioDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An overwrite flag of 0 keeps any SDL_AUDIODRIVER already set in the environment;
        // otherwise the dummy driver lets the mixer open without sound hardware.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // Clips here find shot.wav by bare name, so the cache rooted at the temporary folder must
        // be the global one; otherwise the test stops before any device is opened.
        ASSERT_EQ(globalResourceCache(), &m_cache) << "another cache is the global one";
        // The 22050 Hz rate is the one the generated-media test measures sample lengths against.
        m_device.reset(new SDL_Audio(22050, 0x8010, true, 1024));
        g_device = m_device.get();
        // Cleared before the source is installed, so front-end state from an earlier test does not
        // carry into this one.
        G2::resetAudioFrontEnd();
        G2::setAudioSource(deviceSource);
        // 22050 frames at the 22050 Hz rate gives one second of sound.
        writeFile("shot.wav", squareWaveWav(22050));  // one second
        // Declared once per fixture so findAttribute and attributeController can resolve names in
        // every test.
        m_clip_proto.declareAttributes();
        m_song_proto.declareAttributes();
    }

    void TearDown() override
    {
        // Items made through newItem are released first, while the device and source they may use
        // are still in place.
        for (TollbeckScript::Item* item : m_items)
            item->release();
        // Playback is stopped before the source is cleared and the device closed, so the mixer is
        // no longer playing anything when the device goes away.
        m_device->stopMusic(0);
        m_device->stopChannel(-1, 0);
        G2::setAudioSource(nullptr);
        G2::resetAudioFrontEnd();
        g_device = nullptr;
        m_device->close();
    }

    void writeFile(const std::string& name, const std::string& bytes)
    {
        // Binary mode keeps the WAV bytes unchanged; the stream is a temporary, so it is flushed
        // and closed at the end of this statement, before any load reads the file.
        std::ofstream(m_folder.file(name), std::ios::binary) << bytes;
    }

    TollbeckScript::Item* newItem(TollbeckScript::Prototype& proto)
    {
        // Every item gets the name "sound"; non-null items are kept so TearDown can release them.
        TollbeckScript::Item* item = proto.newItem(nullptr, "sound", nullptr);
        if (item)
            m_items.push_back(item);
        return item;
    }

    static std::string text(TollbeckScript::Prototype& proto, TollbeckScript::Item* item, const char* name)
    {
        std::string out;
        // Finds the attribute's index by name, then lets its controller render the item's current
        // value into out.
        proto.attributeController(proto.findAttribute(name))->toText(item, item->object(), out);
        return out;
    }

    TempFolder m_folder;
    Loader_SDL_WAV m_loader;  // outlives the cache, which frees through it
    // Declared after m_folder, so the folder path exists when the cache is built, and destroyed
    // before the loader it frees through.
    RCacheStatic m_cache{m_folder.path().c_str(), nullptr};
    std::unique_ptr<SDL_Audio> m_device;
    G2::AudioClip::Proto m_clip_proto;
    G2::Song::Proto m_song_proto;
    std::vector<TollbeckScript::Item*> m_items;
};

TEST_F(AudioDataTest, PrototypesDeclareTheirAttributesAndEditorHints)
{
    // One row per prototype; entryFlags lists the expected low eight bits of each attribute's
    // flags, in declaration order.
    const struct {
        TollbeckScript::Prototype& proto;
        const char* name;
        const char* parent;
        std::vector<std::string> attributes;
        std::vector<uint32_t> entryFlags;
        const char* icon;
        const char* filter;
        const char* title;
    } cases[] = {
        {m_clip_proto, "AudioClip", "Resource", {"file", "volume", "max"}, {1, 0, 0}, ":audio",
         "Audio chunk (*.wav *.ogg *.voc)", "Archivo de audio"},
        {m_song_proto, "Music", nullptr, {"file", "volume"}, {1, 0}, ":music",
         "Music file (*.wav *.ogg *.mp3 *.mid *.dat)", "Archivo de musica"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.proto.name(), c.name);
        EXPECT_EQ(c.proto.classFlags(), 2u);
        // Only the low five bits are checked, so further item flags may be set.
        EXPECT_EQ(c.proto.itemFlags() & 0x1fu, 0x1fu);
        if (c.parent) {
            ASSERT_NE(c.proto.parent(), nullptr);
            EXPECT_STREQ(c.proto.parent()->name(), c.parent);
        } else {
            EXPECT_EQ(c.proto.parent(), nullptr);
        }
        ASSERT_EQ(c.proto.attributeCount(), int32_t(c.attributes.size()));
        for (int32_t i = 0; i < c.proto.attributeCount(); ++i) {
            EXPECT_EQ(c.proto.attributeName(i), c.attributes[i]);
            EXPECT_EQ(c.proto.attributeFlags(i) & 0xFFu, c.entryFlags[i]) << c.attributes[i];
            // The first attribute, file, is edited as a File and every later one as a Number.
            EXPECT_EQ(c.proto.attributeController(i)->render().value(), std::string(i ? "Number" : "File"));
        }
        EXPECT_STREQ(c.proto.editorIcon(nullptr), c.icon);
        EXPECT_STREQ(c.proto.fileHint("filter"), c.filter);
        EXPECT_STREQ(c.proto.fileHint("title"), c.title);
        // With no folder hint, the result is an empty string rather than null.
        EXPECT_STREQ(c.proto.fileHint("folder"), "");

        TollbeckScript::Item* item = newItem(c.proto);
        ASSERT_NE(item, nullptr);
        // A fresh item has no file and a volume of 1.
        EXPECT_EQ(text(c.proto, item, "file"), "");
        EXPECT_EQ(text(c.proto, item, "volume"), "1");
    }
}

TEST_F(AudioDataTest, ClipItemsFetchTheirSampleAndListTheirFile)
{
    TollbeckScript::Item* item = newItem(m_clip_proto);
    ASSERT_NE(item, nullptr);
    auto* clip = dynamic_cast<G2::AudioClip*>(item->object());
    ASSERT_NE(clip, nullptr);
    // max starts at 1; the controllers parse text straight into the clip's m_max and m_volume.
    EXPECT_EQ(text(m_clip_proto, item, "max"), "1");
    auto& max = *m_clip_proto.attributeController(m_clip_proto.findAttribute("max"));
    auto& volume = *m_clip_proto.attributeController(m_clip_proto.findAttribute("volume"));
    ASSERT_TRUE(max.setFromText(item, clip, "3"));
    ASSERT_TRUE(volume.setFromText(item, clip, "0.25"));
    EXPECT_EQ(clip->m_max, 3u);
    EXPECT_EQ(clip->m_volume, 0.25f);

    // loadFile keeps the name as given and fetches the sample through the cache, so the file
    // attribute reads back the relative name.
    EXPECT_TRUE(m_clip_proto.loadFile(*item, "shot.wav"));
    ASSERT_NE(clip->chunk(), nullptr);
    EXPECT_EQ(text(m_clip_proto, item, "file"), "shot.wav");
    std::vector<std::string> files;
    m_clip_proto.collectFiles(*item, files);
    EXPECT_EQ(files, std::vector<std::string>{"shot.wav"});

    // A second clip set to the same path gets the same chunk pointer from the cache instead of
    // loading the file again.
    G2::AudioClip twin;
    twin.setPath("shot.wav");
    EXPECT_EQ(twin.chunk(), clip->chunk()) << "one file, one cached sample";
    // An unknown path leaves chunk null but still stores the path.
    twin.setPath("missing.wav");
    EXPECT_EQ(twin.chunk(), nullptr) << "a missing file is no error";
    EXPECT_STREQ(twin.getPath(), "missing.wav");
}

TEST_F(AudioDataTest, ClipsPlayOnTheMixerUpToTheirLimit)
{
    G2::AudioClip clip;
    clip.setPath("shot.wav");
    ASSERT_NE(clip.chunk(), nullptr);
    G2::SoundChannel* channel = clip.acquireChannel(nullptr);
    ASSERT_NE(channel, nullptr);
    // On the freshly opened device, the first channel record maps to mixer channel 0.
    EXPECT_EQ(channel->m_channel, 0);
    channel->play(1, 0);
    EXPECT_TRUE(channel->isPlaying());
    EXPECT_EQ(clip.acquireChannel(nullptr), nullptr) << "max 1 while the first copy plays";

    channel->stop(0);
    EXPECT_FALSE(channel->isPlaying());
    // With max 1, the same record is handed out again once its sound has stopped.
    EXPECT_EQ(clip.acquireChannel(nullptr), channel) << "the stopped unowned record is free again";
}

TEST_F(AudioDataTest, MusicItemsLoadTheirFileAndFreeItWhenDestroyed)
{
    TollbeckScript::Item* item = newItem(m_song_proto);
    ASSERT_NE(item, nullptr);
    auto* song = dynamic_cast<G2::Song*>(item->object());
    ASSERT_NE(song, nullptr);
    // A song is loaded here from the full path in the temporary folder.
    EXPECT_TRUE(m_song_proto.loadFile(*item, m_folder.file("shot.wav").c_str()));
    EXPECT_TRUE(song->isLoaded());
    std::vector<std::string> files;
    m_song_proto.collectFiles(*item, files);
    // Unlike a clip, a loaded song item lists no files to collect.
    EXPECT_TRUE(files.empty());

    song->play(1);
    EXPECT_TRUE(G2::isMusicPlaying());
    G2::stopMusic(0);
    EXPECT_FALSE(G2::isMusicPlaying());
}

// Restores the disk domain and the cache's folder, and unmounts, on the way
// out of a test that reads a package.
struct PackageDomain {
    // Takes the cache's base folder at construction, before the test moves it to the package.
    explicit PackageDomain(RCache& cache) : cache(cache), folder(cache.baseFolder()) {}
    ~PackageDomain()
    {
        // Restores the base folder first and then clears the current IO domain, so no cache read
        // can reach the domain after unmountAll empties it.
        cache.setBaseFolder(folder.c_str(), nullptr);
        setCurrentIODomain(nullptr);
        domain.unmountAll();
    }

    RCache& cache;
    std::string folder;
    VFS::Domain domain;
};

TEST_F(AudioDataTest, SongsAndSamplesPlayFromTheMountedPackage)
{
    // Drivers and codecs must be registered before a package is written or mounted.
    VFS::registerStandardDrivers();
    registerZipCodecs();
    VFS::PackageWriter writer;
    // The last argument sets how each entry is stored: 0 for the song the comment below calls
    // stored, 'z' for the sample it calls packed.
    ASSERT_TRUE(writer.addBytes("data/music/theme.wav", squareWaveWav(22050), 0)) << writer.error();
    ASSERT_TRUE(writer.addBytes("data/sfx/hit.wav", squareWaveWav(2205), 'z')) << writer.error();
    const std::string package = m_folder.file("game.vfs");
    ASSERT_TRUE(writer.writeFile(package)) << writer.error();

    // Built before the mount, so its destructor undoes the mount, domain and folder even when a
    // later ASSERT returns early.
    PackageDomain packaged(m_cache);
    ASSERT_TRUE(packaged.domain.mount(("pzz:" + package).c_str(), "/", VFS::MountReadOnly));
    setCurrentIODomain(&packaged.domain);
    // Relative resource paths now resolve under /data inside the mounted package.
    m_cache.setBaseFolder("/data", nullptr);

    // The stored song is read from the package file while it plays; the
    // packed sample is decoded on the fly, which cannot seek. Data written on
    // the other platform names its files with '\'.
    G2::AudioClip clip;
    clip.setPath("sfx\\hit.wav");
    ASSERT_NE(clip.chunk(), nullptr) << "the sample comes from the package";
    G2::SoundChannel* channel = clip.acquireChannel(nullptr);
    ASSERT_NE(channel, nullptr);
    channel->play(1, 0);
    EXPECT_TRUE(channel->isPlaying());

    G2::Song song;
    song.setPath("music\\theme.wav");
    ASSERT_TRUE(song.isLoaded()) << "the music comes from the package " << Mix_GetError();
    EXPECT_STREQ(song.getPath(), "music\\theme.wav") << "the data keeps its own spelling";
    song.play(1);
    EXPECT_TRUE(G2::isMusicPlaying());
    SDL_Delay(20);  // the mixer thread reads on from the song's stream
    EXPECT_TRUE(G2::isMusicPlaying());
    G2::stopMusic(0);

    G2::Song missing;
    // A name the package lacks leaves the song unloaded, with no error raised.
    missing.setPath("music/none.wav");
    EXPECT_FALSE(missing.isLoaded());
}

TEST_F(AudioDataTest, TheGeneratedSoundsPlayAsSamplesAndAsMusic)
{
    // VORLA_TEST_MEDIA is the folder the build fills with generated sounds.
    const std::string folder = VORLA_TEST_MEDIA;
    const struct {
        const char* name;
        int plays;
    } samples[] = {{"blip.wav", 1}, {"loop.wav", 0}};
    for (const auto& s : samples) {
        SCOPED_TRACE(s.name);
        G2::AudioClip clip;
        clip.setPath((folder + "/" + s.name).c_str());
        ASSERT_NE(clip.chunk(), nullptr) << "generated sound missing in " << folder;
        // The mixer keeps 22050 Hz and plays it in stereo: four bytes a frame.
        const size_t frames = (generatedFile(s.name).size() - 44) / 2;
        EXPECT_EQ(reinterpret_cast<Mix_Chunk*>(clip.chunk())->alen, frames * 4);
        G2::SoundChannel* channel = clip.acquireChannel(nullptr);
        ASSERT_NE(channel, nullptr);
        channel->play(s.plays, 0);
        EXPECT_TRUE(channel->isPlaying());
    }

    G2::Song song;
    song.setPath((folder + "/music.wav").c_str());
    ASSERT_TRUE(song.isLoaded());
    song.play(-1);
    EXPECT_TRUE(G2::isMusicPlaying());
    G2::stopMusic(0);
}

} // namespace
