// The game's data: mounting the package, loading the resource list, and the
// catalogue of numbered levels with the selected and the playing level.

#include "game/LevelCatalogue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "../foundation/RecordingLogSink.h"
#include "GameTestSupport.h"
#include "foundation/DiskIODomain.h"
#include "foundation/IODomain.h"
#include "foundation/PackageWriter.h"
#include "foundation/ResourceCache.h"
#include "foundation/VFS.h"
#include "foundation/XLog2.h"
#include "foundation/ZipCodecs.h"
#include "game/UnlockProfile.h"
#include "script/FSContext.h"
#include "support/TempFolder.h"

using GameTest::LevelSpec;
using GameTest::LevelTree;
using GameTest::ProfileFixture;

namespace {

// The fields as these tests read them: name, level number, the uid's low and high halves, and the
// id. Boceto is numbered 0, and Uno and UnoBis share number 1.
const std::initializer_list<LevelSpec> kLevels = {
    {"Uno", 1, 0x11, 0x1, 101, "Primero"},
    {"Boceto", 0, 0x22, 0x2, 102},
    {"Tres", 3, 0x33, 0x3, 103, "Tercero", "Mundo2"},
    {"UnoBis", 1, 0x44, 0x4, 104},
};

// Runs in a data directory of its own, with a resource cache based on it,
// the disk domain current and nothing mounted; puts everything back after.
class DataDirectory : public ProfileFixture {
protected:
    // The base fixture goes first. The working directory moves into the temporary data folder so
    // that the package and the resource list are found there. The current directory is kept so
    // TearDown can return to it.
    void SetUp() override
    {
        ProfileFixture::SetUp();
        GameTest::registerTreePrototypes();
        // If the current path does not fit in this buffer, getcwd returns nullptr and the
        // assertion stops the setup.
        char here[4096];
        ASSERT_NE(::getcwd(here, sizeof here), nullptr);
        m_previous = here;
        ASSERT_EQ(::chdir(m_data.path().c_str()), 0);
        // The cache is created after the chdir, on the data folder's path. Its base folder is
        // captured at once so tests can check whether mounting changed it.
        m_cache = std::make_unique<RCacheStatic>(m_data.path().c_str(), nullptr);
        m_base = m_cache->baseFolder();
    }
    // Tears down in roughly the reverse of setup. The loaded tree is released before the package
    // is unmounted and the disk domain is dropped. Then the cache goes, and the old directory is
    // restored before the base fixture's own teardown.
    void TearDown() override
    {
        clearScriptContext();
        packageDomain().unmountAll();
        setCurrentIODomain(nullptr);
        m_cache.reset();
        EXPECT_EQ(::chdir(m_previous.c_str()), 0);
        ProfileFixture::TearDown();
    }

    // The temporary ofstream is flushed and closed at the end of the statement, so the file is
    // complete before the next call reads it.
    void write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(m_data.file(name), std::ios::binary) << bytes;
    }
    // Builds a real package file holding only the resource list, under its usual name, added with
    // the codec tag 'z'. The zip codecs are registered before the writer runs.
    void writePackage(const std::string& resourceList)
    {
        registerZipCodecs();
        VFS::PackageWriter package;
        ASSERT_TRUE(package.addBytes(kResourceList, resourceList, 'z')) << package.error();
        ASSERT_TRUE(package.writeFile(m_data.file(kPackageFile))) << package.error();
    }
    // take() drains what the sink recorded, so each call sees only the lines logged since the last
    // take. A line counts as fatal when its level mask has the Fatal bit set.
    static std::vector<LoggedLine> fatalLines()
    {
        std::vector<LoggedLine> fatal;
        for (const LoggedLine& line : RecordingLogSink<3>::take())
            if (line.level & LogLevel::Fatal)
                fatal.push_back(line);
        return fatal;
    }

    TempFolder m_data;
    std::unique_ptr<RCacheStatic> m_cache;
    // The base folder as it was before any mount. Disk-only mounts must leave it unchanged.
    std::string m_base;
    std::string m_previous;
};

// "GtBroken" items fail their loading with a resource that cannot be found.
class BrokenProto : public TollbeckScript::Prototype {
public:
    // Registered under the type name "GtBroken", with the default item prototype as its parent.
    BrokenProto() : Prototype("GtBroken", &TollbeckScript::Item::defaultPrototype(), 0) {}
    // Every item of this type fails after loading. The resulting log text must name 'Surface' and
    // 'falta.png'.
    void afterLoad(TollbeckScript::Item&) override { throw RCache::NotFound("Surface", "falta.png", 8); }
};

} // namespace

// --- the catalogue -----------------------------------------------------------------------------

TEST_F(ProfileFixture, TheLevelListHoldsTheNumberedMapsInTreeOrder)
{
    // The tree is the resource root only while this object lives.
    LevelTree tree(kLevels);
    // Tree order, not number order: Uno (1), Tres (3), UnoBis (1). Boceto is left out because it
    // is numbered 0.
    const std::vector<G2::MapStack*> expected = {tree.map("Uno"), tree.map("Tres"), tree.map("UnoBis")};
    EXPECT_EQ(findLevelByNumber(1), tree.map("Uno")) << "the first of two levels with one number";
    EXPECT_EQ(levelList(), expected) << "a level numbered 0 is no level";
    EXPECT_EQ(findLevelByNumber(0), nullptr);
    EXPECT_EQ(findLevelByNumber(3), tree.map("Tres"));
    // A uid lookup needs both halves to match, so 0x33 with 0x4 finds nothing.
    EXPECT_EQ(findLevelAt(0x33, 0x3), tree.map("Tres"));
    EXPECT_EQ(findLevelAt(0x33, 0x4), nullptr);
    // Boceto sits in the tree with this uid, but being unnumbered it is not a catalogue entry.
    EXPECT_EQ(findLevelAt(0x22, 0x2), nullptr);
    EXPECT_EQ(findLevelById(104), tree.map("UnoBis"));
    // The same holds for ids: Boceto's 102 finds nothing.
    EXPECT_EQ(findLevelById(102), nullptr);
}

// An empty result is not kept. A tree that appears later is searched again, as the last test
// shows.
TEST_F(ProfileFixture, WithoutLevelsEveryLookupSearchesAgainAndFindsNothing)
{
    EXPECT_EQ(findLevelByNumber(1), nullptr) << "no tree";
    {
        // The maps sit under a folder named "Otros", and the lookup finds none of them.
        LevelTree elsewhere(kLevels, "Otros");
        EXPECT_EQ(findLevelByNumber(1), nullptr) << "no \"Escenarios\"";
    }
    // The only map is numbered 0, so both the uid lookup and the list come up empty.
    LevelTree tree({{"Boceto", 0, 1, 0}});
    EXPECT_EQ(findLevelAt(1, 0), nullptr);
    EXPECT_TRUE(levelList().empty());
}

TEST_F(ProfileFixture, ReleasingTheTreeForgetsTheCatalogue)
{
    {
        LevelTree tree(kLevels);
        loadLevelList();
        setSelectedLevel(tree.map("Tres"));
        setPlayingLevel(tree.map("Uno"));
        ASSERT_EQ(levelList().size(), 3u);
    } // clearScriptContext
    // Releasing the tree also drops the resource root.
    EXPECT_EQ(resourceRoot(), nullptr);
    EXPECT_TRUE(levelList().empty());
    EXPECT_EQ(selectedLevel(), nullptr);
    EXPECT_EQ(playingLevel(), nullptr);
    // A new tree is catalogued afresh, with nothing left over from the old one.
    LevelTree other({{"Solo", 1, 9, 9}});
    EXPECT_EQ(findLevelByNumber(1), other.map("Solo"));
}

TEST_F(ProfileFixture, ThePlayersLevelIsSelectedElseLevelOne)
{
    LevelTree tree(kLevels);
    // selectProfileLevel picks the level recorded in the profile when it is a catalogue level.
    // Otherwise it falls back to level 1.
    profile->progress().selectProfileLevel();
    EXPECT_EQ(selectedLevel(), tree.map("Uno")) << "a fresh profile starts at level 1";
    // The record is unlocked here before Tres is recorded and selected.
    profile->setLevelLocked(0x33, 0x3, false); // open to play
    profile->selectLevelRecord(0x33, 0x3);
    profile->progress().selectProfileLevel();
    EXPECT_EQ(selectedLevel(), tree.map("Tres"));
    profile->selectLevelRecord(0x22, 0x2); // not a level of the catalogue
    profile->progress().selectProfileLevel();
    EXPECT_EQ(selectedLevel(), tree.map("Uno"));

    // The catalogue now has no level numbered 1. The profile still records 0x22/0x2, which is not
    // in the catalogue, so nothing is selected.
    LevelTree withoutFirst({{"Dos", 2, 5, 5}});
    profile->progress().selectProfileLevel();
    EXPECT_EQ(selectedLevel(), nullptr);
}

TEST_F(ProfileFixture, UnlockingEveryLevelMarksACheatAndIsKept)
{
    // Makes the UnlockProfile state known to the shared context before the state is built.
    registerUnlockProfile(GameTest::sharedContext());
    LevelTree tree(kLevels);
    for (G2::MapStack* level : {tree.map("Uno"), tree.map("Tres")})
        EXPECT_TRUE(profile->isLevelLocked(level->uidLow(), level->uidHigh()));

    UnlockProfile state("UnlockProfile", nullptr);
    state.bindScope(&GameTest::sharedBinding());
    // Entering is refused, but as a side effect every catalogue level is unlocked and the current
    // slot's cheat mark is set to 1.
    EXPECT_FALSE(state.canEnter(nullptr, nullptr)) << "the machine stays where it is";
    for (G2::MapStack* level : levelList())
        EXPECT_FALSE(profile->isLevelLocked(level->uidLow(), level->uidHigh()));
    // Boceto has no number, so it is not in levelList and stays locked.
    EXPECT_TRUE(profile->isLevelLocked(0x22, 0x2)) << "an unlisted map stays locked";
    EXPECT_EQ(profile->currentSlot().cheat(), 1);

    // The unlock survives the discard and is then written by save.
    profile->discardLevelChanges(); // as leaving the level screen does
    ASSERT_TRUE(profile->save());
    Properties file = home.tree("P00000000.prop");
    EXPECT_EQ(file.getString("cheat", ""), std::string("1"));
    // The level key is the uid's high half, then its low half, each as eight hex digits. For Tres,
    // 0x3 and 0x33 give 0000000300000033.
    const Property* unlocked = file.findPath("levels:0000000300000033:bprops:0:4");
    ASSERT_NE(unlocked, nullptr);
    EXPECT_EQ(unlocked->value(), "1");
    // After a restart the profile is read back from disk, and UnoBis, unlocked by the cheat, is
    // still open.
    restart();
    EXPECT_FALSE(profile->isLevelLocked(0x44, 0x4));
}

// --- mounting ------------------------------------------------------------------------------------

TEST_F(DataDirectory, WithoutAPackageTheDataDirectoryIsRead)
{
    // There is no package file, so the resource list is read straight from the data directory on
    // disk.
    write(kResourceList, "Escenarios = GtFolder: { Uno = MapStack: { level_num = 1 } }\n");
    EXPECT_TRUE(mountResources());
    ASSERT_NE(resourceRoot(), nullptr);
    EXPECT_STREQ(resourceRoot()->name(), "ROOT");
    TollbeckScript::Item* level = resourceRoot()->findPath("Escenarios:Uno");
    ASSERT_NE(level, nullptr);
    // The item found by path wraps the same map the catalogue returns for number 1.
    EXPECT_EQ(findLevelByNumber(1), level->object());
    EXPECT_EQ(currentIODomain(), static_cast<IODomain*>(diskIODomain()));
    EXPECT_EQ(m_cache->baseFolder(), m_base);
}

TEST_F(DataDirectory, APackageBecomesTheFileNameSpace)
{
    // Both sources hold a list. Only the package's Empaquetado must appear, because the package
    // replaces the disk as the namespace.
    writePackage("Escenarios = GtFolder: { Empaquetado = MapStack: {} }\n");
    write(kResourceList, "Escenarios = GtFolder: { Suelto = MapStack: {} }\n");
    EXPECT_TRUE(mountResources());
    EXPECT_EQ(currentIODomain(), static_cast<IODomain*>(&packageDomain()));
    EXPECT_NE(resourceRoot()->findPath("Escenarios:Empaquetado"), nullptr);
    EXPECT_EQ(resourceRoot()->findPath("Escenarios:Suelto"), nullptr);
    // With a package mounted, the cache's base is empty. Names become absolute within the package:
    // "data/logo.png" resolves to "/data/logo.png".
    EXPECT_STREQ(m_cache->baseFolder(), "") << "names resolve from the package's root";
    EXPECT_EQ(m_cache->resolve("data/logo.png", nullptr), "/data/logo.png");
}

// As a second game started in the same process after the first finished.
TEST_F(DataDirectory, ReleasingTheTreeLetsThePackageGoSoTheNextLoadReadsItsOwnData)
{
    writePackage("Escenarios = GtFolder: { Empaquetado = MapStack: {} }\n");
    ASSERT_TRUE(mountResources());
    // Releasing the tree unmounts the package and makes the disk domain current again.
    clearScriptContext();
    EXPECT_EQ(currentIODomain(), static_cast<IODomain*>(diskIODomain()));
    EXPECT_EQ(packageDomain().root(), nullptr) << "the package is unmounted";

    // The package file is deleted, so the next mount can only read the loose list.
    ASSERT_EQ(std::remove(m_data.file(kPackageFile).c_str()), 0);
    write(kResourceList, "Escenarios = GtFolder: { Suelto = MapStack: {} }\n");
    ASSERT_TRUE(mountResources());
    EXPECT_NE(resourceRoot()->findPath("Escenarios:Suelto"), nullptr) << "the data directory's own list";
    EXPECT_EQ(resourceRoot()->findPath("Escenarios:Empaquetado"), nullptr);
}

TEST_F(DataDirectory, APackageThatDoesNotMountLeavesTheDataDirectoryInPlace)
{
    // The file has the package's name but not its format. Mounting falls back to the disk list and
    // still succeeds.
    write(kPackageFile, "not a package");
    write(kResourceList, "Escenarios = GtFolder: {}\n");
    EXPECT_TRUE(mountResources());
    EXPECT_EQ(currentIODomain(), static_cast<IODomain*>(diskIODomain()));
    // The cache used to be based on "/" of the disk, the file system's root.
    EXPECT_EQ(m_cache->baseFolder(), m_base);
}

TEST_F(DataDirectory, LoadingFaultsAreLoggedAndTheStartGoesOn)
{
    // The mask 0xFFFFFFFF records every level. The take() right after drops anything logged
    // earlier.
    int32_t sink = globalLog().addSink(RecordingLogSink<3>::record, 0xFFFFFFFF);
    RecordingLogSink<3>::take();
    // A missing list is a plain failure, with no tree and no fatal line.
    EXPECT_FALSE(mountResources()) << "no resource list";
    EXPECT_EQ(resourceRoot(), nullptr);
    EXPECT_TRUE(fatalLines().empty());

    // A static local, so this prototype lives for the rest of the process, beyond this test.
    static BrokenProto broken;
    TollbeckScript::Prototype::registerPrototype(broken);
    write(kResourceList, "Escenarios = GtFolder: { Roto = GtBroken: {} }\n");
    // The load fails partway, yet the mount reports success and keeps the tree built so far.
    EXPECT_TRUE(mountResources()) << "the tree made so far stays";
    const std::vector<LoggedLine> fatal = fatalLines();
    ASSERT_EQ(fatal.size(), 1u);
    EXPECT_NE(fatal[0].text.find("No se pudo cargar 'Surface':'falta.png'"), std::string::npos) << fatal[0].text;
    // The failure text kept for the start screen is exactly the fatal line that was logged.
    EXPECT_EQ(resourceLoadFailure(), fatal[0].text) << "the start names what failed";
    globalLog().removeSink(sink);
}

TEST_F(DataDirectory, AListThatEndsEarlyLoadsAsFarAsItWasReadAndSaysWhere)
{
    int32_t sink = globalLog().addSink(RecordingLogSink<3>::record, 0xFFFFFFFF);
    RecordingLogSink<3>::take();
    // The first list has a stray closing brace and the second an unterminated string. In each, the
    // items before the fault load and Otros after it does not.
    for (const char* text : {"Escenarios = GtFolder: {}\n}\nOtros = GtFolder: {}\n",
                             "Escenarios = GtFolder: {}\nnombre = \"abierto\nOtros = GtFolder: {}\n"}) {
        SCOPED_TRACE(text);
        write(kResourceList, text);
        EXPECT_TRUE(mountResources());
        EXPECT_NE(resourceRoot()->findPath("Escenarios"), nullptr);
        EXPECT_EQ(resourceRoot()->findPath("Otros"), nullptr);
        EXPECT_NE(resourceLoadFailure().find("(vorla.rc, línea "), std::string::npos) << resourceLoadFailure();
        // Exactly one fatal line per list, because fatalLines drains the sink each time.
        EXPECT_EQ(fatalLines().size(), 1u);
    }
    // A good list clears the failure text left by the previous mount.
    write(kResourceList, "Escenarios = GtFolder: {}\nOtros = GtFolder: {}\n");
    EXPECT_TRUE(mountResources());
    EXPECT_EQ(resourceLoadFailure(), "");
    globalLog().removeSink(sink);
}
