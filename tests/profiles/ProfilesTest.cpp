/*
 * Tests of the Profiles store, each run against a temporary home from ProfileTestSupport. A test
 * builds a ProfileHome, constructs Profiles with an application name and a count of player slots,
 * and calls open() to read the root file and the slot files or create them. It then changes slots,
 * levels or store properties and calls save() or shutdown(), and inspects what reached disk
 * through files(), tree() and dumpTree(). A second Profiles over the same home stands for the
 * game's next start and shows what persisted. Error lines are counted through a recording log
 * sink, and settings choose a key, an application version or an injected save failure.
 */
#include "profiles/Profiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "../foundation/PropertiesDump.h"
#include "../foundation/RecordingLogSink.h"
#include "ProfileTestSupport.h"
#include "foundation/XLog2.h"

using G2::Profiles;
using G2::ProfileKey;
using G2::ProfileSettings;

namespace {

// Ids that carry this bit are the ones the tests expect on disk: 3 | P writes property 3 into the
// file, and values set this way are read back after a restart.
constexpr uint32_t P = G2::BProps::kPersistentBit;
// Eight bytes used as the cipher key in the enciphered-file tests; any other key fails to read
// what this one wrote.
const ProfileKey kKey = {'p', 'r', 'o', 'f', 'i', 'l', 'e', 's'};

// Settings that differ from the defaults only in their key, so that a store made with them reads
// and writes enciphered files under the keyed names.
ProfileSettings withKey(const ProfileKey& key)
{
    ProfileSettings settings;
    settings.key = key;
    return settings;
}

// Lines logged at the levels of mask while the object lives.
class LogLines {
public:
    // The sink is added for the given levels only, then drained at once, so lines recorded before
    // this object existed are never counted by a later take().
    explicit LogLines(uint32_t mask) : m_sink(globalLog().addSink(RecordingLogSink<2>::record, mask))
    {
        RecordingLogSink<2>::take();
    }
    // Removing the sink keeps later tests' logging out of the shared recorder.
    ~LogLines() { globalLog().removeSink(m_sink); }
    // Each call hands back what was recorded since the previous drain, so a test can count the
    // errors of one step at a time.
    std::vector<LoggedLine> take() { return RecordingLogSink<2>::take(); }

private:
    // Handle returned by addSink; the destructor needs it to remove exactly this sink.
    int32_t m_sink;
};

// True when no character lies outside 0-9 and a-f; an empty string passes as well, so callers also
// check the length.
bool isLowerHex(const std::string& text)
{
    return text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

} // namespace

// A first start with no files: open() makes the folders, draws a 16-digit lowercase hex
// installation id, makes slot 0 a new player named Smith with serial 1, and shutdown writes only
// that slot's file and the root file.
TEST(Profiles, AFirstStartMakesSlotZeroAPlayerAndWritesItWithTheRootFile)
{
    ProfileHome home;
    ProfileSettings settings;
    settings.app_version = "2.1";
    // Kept outside the scope so that the second start below can be checked against the same id.
    std::string installation;
    {
        Profiles store("vorla", 4, settings);
        store.open();
        // The parent folder in the home and the application's folder below it must both be
        // owner-only (0700).
        for (const std::string& folder : {home.home() + "/.tollbeck", home.folder()}) {
            struct stat info;
            ASSERT_EQ(::stat(folder.c_str(), &info), 0) << folder;
            EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
        }
        EXPECT_EQ(store.rootPath(), home.path("root.prop"));
        EXPECT_EQ(store.slotPath(0), home.path("P00000000.prop"));
        // A slot's file name holds its index as eight uppercase hex digits: index 11 gives
        // P0000000B.prop.
        EXPECT_EQ(store.slotPath(11), home.path("P0000000B.prop"));
        EXPECT_STREQ(store.syncPath(), "/put");
        installation = store.installationId();
        EXPECT_EQ(installation.size(), 16u);
        EXPECT_TRUE(isLowerHex(installation)) << installation;

        Profiles::Slot& slot = store.currentSlot();
        EXPECT_EQ(&slot, store.slot(0));
        EXPECT_TRUE(slot.inUse());
        EXPECT_EQ(slot.name(), "Smith");
        EXPECT_EQ(slot.sn(), 1u);
        EXPECT_EQ(store.lastSn(), 1u);
        // Index 4, one past the four player slots, is the demo slot; 5 and -1 are outside the
        // slots and give null.
        EXPECT_EQ(store.slot(4)->name(), "DEMO");
        EXPECT_EQ(store.slot(5), nullptr);
        EXPECT_EQ(store.slot(-1), nullptr);
        store.shutdown();
    }
    // The unused player slots 1 to 3 and the demo slot produce no files.
    EXPECT_EQ(home.files(), (std::vector<std::string>{"P00000000.prop", "root.prop"}));
    // The installation id and the "2.1 - Linux" system text, made from app_version, are written to
    // both files.
    EXPECT_EQ(dumpTree(home.tree("root.prop")),
              "current=0;last_sn=1;SPFN=0;inst=" + installation + ";sys=2.1 - Linux;bprops=");
    EXPECT_EQ(dumpTree(home.tree("P00000000.prop")),
              "ok=1;sn=1;id=0;cheat=0;inst=" + installation +
                  ";sys=2.1 - Linux;name=Smith;bprops=;levels=");

    // Built without settings, the store reads the same plain files; the id and the serial counter
    // come back unchanged.
    Profiles again("vorla", 4);
    again.open();
    EXPECT_EQ(again.installationId(), installation);
    EXPECT_EQ(again.currentSlot().sn(), 1u);
    EXPECT_EQ(again.lastSn(), 1u);
    again.shutdown();
}

// 1000 ids drawn in a tight loop: the set keeps only distinct ones, so a size of 1000 means no two
// collided.
TEST(Profiles, InstallationIdsComeFromARealRandomSource)
{
    std::set<std::string> ids;
    for (int i = 0; i < 1000; ++i) {
        const std::string id = G2::makeInstallationId();
        EXPECT_EQ(id.size(), 16u);
        EXPECT_TRUE(isLowerHex(id)) << id;
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 1000u) << "ids made in the same second must differ";
}

// Only a changed player slot is written: after a first save the three files are removed, then slot
// 1 and the demo slot are changed, and the next save brings back no P00000000.prop because slot 0
// is unchanged.
TEST(Profiles, OnlyChangedPlayerSlotsAreWrittenAndTheDemoSlotNever)
{
    ProfileHome home;
    {
        // The first session creates slot 1, so the next start has two player slots in use.
        Profiles store("vorla", 4);
        store.open();
        store.slot(1)->create("Ana");
        store.shutdown();
    }
    Profiles store("vorla", 4);
    store.open();
    ASSERT_TRUE(store.save());
    for (const char* name : {"root.prop", "P00000000.prop", "P00000001.prop"})
        ASSERT_EQ(::unlink(home.path(name).c_str()), 0) << name;

    // Changes slot 1 directly; it is not the current slot, yet its change must reach disk.
    store.slot(1)->set(3 | P, 1, 1);
    // In demo mode currentSlot() is the demo slot, so the change on the next line is made to it
    // and must never be written.
    store.setDemoMode(true);
    store.currentSlot().set(3 | P, 1, 1);
    EXPECT_TRUE(store.save());
    // The root file's previous copy is from the save before.
    EXPECT_EQ(home.files(), (std::vector<std::string>{"P00000001.prop", "root.prop.prev"}));
    store.shutdown();
}

// A slot cleared after use is written as a lone ok=0 entry; reloaded, it is not in use and carries
// the default name again.
TEST(Profiles, ASlotNotInUseIsWrittenAsOkZeroAlone)
{
    ProfileHome home;
    {
        Profiles store("vorla", 4);
        store.open();
        Profiles::Slot& slot = *store.slot(2);
        slot.create("Ana");
        slot.set(1 | P, 1, 1);
        // clear() takes the slot out of use but leaves its in-memory name, as the next check
        // shows; only the file drops it.
        slot.clear();
        EXPECT_EQ(slot.name(), "Ana");
        store.shutdown();
    }
    EXPECT_EQ(dumpTree(home.tree("P00000002.prop")), "ok=0");
    Profiles store("vorla", 4);
    store.open();
    EXPECT_FALSE(store.slot(2)->inUse());
    EXPECT_EQ(store.slot(2)->name(), "Smith");
    store.shutdown();
}

// Level ids are pairs (low, high), and a record's name is the high half then the low half, eight
// hex digits each: (1, 3) gives 0000000300000001 and (0xFFFFFFFF, 0) gives 00000000FFFFFFFF.
TEST(Profiles, LevelRecordsAreNamedByTheirIdHighHalfFirstAndReadBack)
{
    ProfileHome home;
    {
        Profiles store("vorla", 4);
        store.open();
        Profiles::Slot& slot = store.currentSlot();
        // selectLevel() makes the level as well as selecting it, so its name is also saved as the
        // slot's "current" entry.
        slot.selectLevel(1, 3).set(1 | P, 2, 9);
        slot.level(0xFFFFFFFF, 0).set(1 | P, 1, 1);
        store.shutdown();
    }
    Properties file = home.tree("P00000000.prop");
    EXPECT_STREQ(file.getString("current", ""), "0000000300000001");
    const Property* levels = file.find("levels");
    ASSERT_NE(levels, nullptr);
    ASSERT_EQ(levels->count(), 2);
    // Here the records appear in the order the levels were made, not sorted by name.
    EXPECT_EQ(levels->child(0)->name(), "0000000300000001");
    EXPECT_EQ(levels->child(1)->name(), "00000000FFFFFFFF");

    Profiles store("vorla", 4);
    store.open();
    Profiles::Slot& slot = store.currentSlot();
    ASSERT_NE(slot.findLevel(1, 3), nullptr);
    EXPECT_EQ(slot.findLevel(1, 3)->get(1 | P, 2), 9);
    ASSERT_NE(slot.currentLevel(), nullptr);
    EXPECT_EQ(slot.currentLevel()->idLow(), 1u);
    EXPECT_EQ(slot.currentLevel()->idHigh(), 3u);
    // The halves are not interchangeable: (3, 1) names a different level from (1, 3) and finds
    // nothing.
    EXPECT_EQ(slot.findLevel(3, 1), nullptr);
    EXPECT_NE(slot.findLevel(0xFFFFFFFF, 0), nullptr);
    store.shutdown();
}

// Changing only a level record leaves the slot's own dirty() false, but changed() reports it, and
// save() writes the level and clears both marks.
TEST(Profiles, ALevelChangedOnItsOwnIsWritten)
{
    ProfileHome home;
    {
        Profiles store("vorla", 4);
        store.open();
        // level() makes the record if it is missing; the save below writes it so that the later
        // change is the only difference.
        store.currentSlot().level(7, 0);
        ASSERT_TRUE(store.save());
        store.currentSlot().findLevel(7, 0)->set(1 | P, 1, 42);
        EXPECT_FALSE(store.currentSlot().dirty());
        EXPECT_TRUE(store.currentSlot().changed());
        EXPECT_TRUE(store.save());
        EXPECT_FALSE(store.currentSlot().changed());
        EXPECT_FALSE(store.currentSlot().findLevel(7, 0)->dirty());
        store.shutdown();
    }
    Profiles store("vorla", 4);
    store.open();
    ASSERT_NE(store.currentSlot().findLevel(7, 0), nullptr);
    EXPECT_EQ(store.currentSlot().findLevel(7, 0)->get(1 | P, 1), 42);
    store.shutdown();
}

// With a key, the root and slot files and the sync path get other names, the bytes form one whole
// DES container holding no plain installation id, and only the same key reads them back.
TEST(Profiles, FilesUnderAKeyAreEncipheredAndReadOnlyUnderThatKey)
{
    ProfileHome home;
    std::string installation;
    {
        Profiles store("vorla", 4, withKey(kKey));
        store.open();
        EXPECT_EQ(store.rootPath(), home.path("xoot.prop"));
        EXPECT_EQ(store.slotPath(1), home.path("X00000001.prop"));
        EXPECT_STREQ(store.syncPath(), "/tup");
        store.currentSlot().setName("Anacleta");
        installation = store.installationId();
        store.shutdown();
    }
    EXPECT_EQ(home.files(), (std::vector<std::string>{"X00000000.prop", "xoot.prop"}));
    for (const char* name : {"X00000000.prop", "xoot.prop"}) {
        const std::string bytes = home.read(name);
        // The installation id written in each file must not appear in clear anywhere in its bytes.
        EXPECT_EQ(bytes.find(installation), std::string::npos) << name;
        EXPECT_TRUE(G2::isWholeDesContainer(reinterpret_cast<const uint8_t*>(bytes.data()),
                                            static_cast<int64_t>(bytes.size())))
            << name;
    }
    EXPECT_STREQ(home.tree("X00000000.prop", &kKey).getString("name", ""), "Anacleta");
    {
        Profiles store("vorla", 4, withKey(kKey));
        store.open();
        EXPECT_EQ(store.currentSlot().name(), "Anacleta");
        EXPECT_EQ(store.installationId(), installation);
        store.shutdown();
    }
    {
        // Plain files have other names: a store without the key starts afresh.
        Profiles store("vorla", 4);
        store.open();
        EXPECT_EQ(store.currentSlot().name(), "Smith");
        EXPECT_NE(store.installationId(), installation);
        store.shutdown();
    }
    LogLines errors(LogLevel::Error);
    // Any key other than kKey fails to decipher both files, so they are handled as damaged.
    Profiles store("vorla", 4, withKey(ProfileKey{9, 9, 9, 9, 9, 9, 9, 9}));
    store.open();
    EXPECT_EQ(errors.take().size(), 3u) << "both files and the root file's previous copy are moved aside";
    EXPECT_EQ(store.currentSlot().name(), "Smith");
    EXPECT_TRUE(home.exists("xoot.prop.corrupt"));
    EXPECT_TRUE(home.exists("X00000000.prop.corrupt"));
    store.shutdown();
}

// Damaged files (an unclosed block in the root, an unclosed string in the slot) give one error
// each, are renamed byte for byte to .corrupt, and fresh defaults take their place.
TEST(Profiles, DamagedFilesAreMovedAsideBeforeFreshOnesReplaceThem)
{
    ProfileHome home;
    // An unclosed block at the end makes the root file unreadable as a whole; its values, current
    // 1 and inst abc, must not be used.
    const std::string damagedRoot = "current = 1\nlast_sn = 9\ninst = abc\nbprops = {\n  3 = {";
    const std::string damagedSlot = std::string("ok = 1\nname = \"Ana");
    home.write("root.prop", damagedRoot);
    home.write("P00000000.prop", damagedSlot);
    LogLines errors(LogLevel::Error);
    {
        Profiles store("vorla", 4);
        store.open();
        EXPECT_EQ(errors.take().size(), 2u);
        EXPECT_EQ(store.currentIndex(), 0);
        EXPECT_EQ(store.currentSlot().name(), "Smith");
        EXPECT_NE(store.installationId(), "abc");
        store.shutdown();
    }
    EXPECT_EQ(home.read("root.prop.corrupt"), damagedRoot);
    EXPECT_EQ(home.read("P00000000.prop.corrupt"), damagedSlot);
    EXPECT_STREQ(home.tree("P00000000.prop").getString("name", ""), "Smith");
    EXPECT_TRUE(home.exists("root.prop"));
}

// A root "current" outside the player slots (7, the demo index 4, -1, an oversized number, or
// text) falls back to slot 0; an in-range 3 is kept, and the chosen slot is always made a player.
TEST(Profiles, TheCurrentSlotOfADamagedRootFileIsKeptInRange)
{
    struct Case {
        const char* current;
        int32_t expected;
    };
    // 4294967298 needs more than 32 bits; cut to 32 it would read as 2, yet the expected index is
    // 0, so oversized values are rejected, not wrapped.
    const Case cases[] = {{"7", 0}, {"4", 0}, {"-1", 0}, {"4294967298", 0}, {"x", 0}, {"3", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        ProfileHome home;
        home.write("root.prop", std::string("current = ") + c.current + "\nlast_sn = 0\n");
        Profiles store("vorla", 4);
        store.open();
        EXPECT_EQ(store.currentIndex(), c.expected);
        EXPECT_EQ(&store.currentSlot(), store.slot(c.expected));
        EXPECT_TRUE(store.currentSlot().inUse());
        store.shutdown();
    }
}

// Both fields read the first number in their text, after any leading non-digit characters, decimal
// or with a 0x prefix; a value that does not fit leaves the field's default.
TEST(Profiles, FieldsReadTheirFirstNumberDecimalOrHexadecimal)
{
    struct Case {
        const char* text; // of "SPFN" and "cheat"
        uint32_t spfn;
        int32_t cheat;
    };
    // Traced: "  level -0X1f!" gives -31; that is out of range for the unsigned SPFN, which keeps
    // 0. "0x" gives 0. "0xFFFFFFFF" fits SPFN but not the signed cheat, which keeps 5. "none" and
    // "-" hold no number.
    const Case cases[] = {
        {"x2", 2, 2},
        {"0x10", 16, 16},
        {"  level -0X1f!", 0, -31}, // a negative SPFN is out of range: the default
        {"n+7", 7, 7},
        {"0x", 0, 0},
        {"0xFFFFFFFF", 0xFFFFFFFFu, 5}, // beyond a signed field: the default
        {"0x10000000000000000", 0, 5},
        {"none", 0, 5},
        {"-", 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ProfileHome home;
        home.write("root.prop", std::string("current = 0\nlast_sn = 9\nSPFN = ") + c.text + "\n");
        home.write("P00000000.prop", std::string("ok = 1\nsn = 4\ncheat = ") + c.text + "\n");
        Profiles store("vorla", 4);
        // Set before open(), this is the value a slot keeps when its cheat field cannot be read;
        // SPFN's default is 0.
        store.slot(0)->setCheat(5); // the default a slot's load keeps
        store.open();
        EXPECT_EQ(store.spfn(), c.spfn);
        EXPECT_EQ(store.slot(0)->cheat(), c.cheat);
        store.shutdown();
    }
}

// The root names slot 2, which has no file: open() makes it a new player, marks it changed so it
// will be written, and leaves slot 0 unused.
TEST(Profiles, ACurrentSlotNotInUseBecomesANewPlayer)
{
    ProfileHome home;
    home.write("root.prop", "current = 2\nlast_sn = 0\n");
    Profiles store("vorla", 4);
    store.open();
    EXPECT_EQ(store.currentIndex(), 2);
    EXPECT_EQ(store.currentSlot().name(), "Smith");
    EXPECT_TRUE(store.currentSlot().changed());
    EXPECT_FALSE(store.slot(0)->inUse());
    store.shutdown();
}

// Serials are unique among slots and always above the root's counter: open() raises the counter to
// the largest serial found, gives slots without a serial, or with a duplicate one, the next free
// number, and never issues 0.
TEST(Profiles, SerialNumbersAreNeverIssuedTwice)
{
    struct Case {
        const char* name;
        const char* root;
        const char* slot0;
        const char* slot1;
        std::vector<uint32_t> serials; // slots 0 and 1 after open (0: not in use)
        uint32_t lastSn;
    };
    // Traced: case 1 raises the counter from 1 to slot 1's 5, then the new player in slot 2 takes
    // 6. Case 4 wraps past 4294967295 and skips 0, so it gives 1. In case 5, serial 1 is in use,
    // so 2. In case 6, 4294967296 does not fit 32 bits and counts as no serial, so slot 0 takes 1.
    const Case cases[] = {
        {"an older root file counts from the largest serial of a slot",
         "current = 2\nlast_sn = 1\n", nullptr, "ok = 1\nsn = 5\n", {0, 5}, 6},
        {"a slot without a serial gets the next one", "current = 0\nlast_sn = 3\n",
         "ok = 1\nname = A\n", nullptr, {4, 0}, 4},
        {"two slots sharing one: the later is renumbered", "current = 0\nlast_sn = 2\n",
         "ok = 1\nsn = 2\n", "ok = 1\nsn = 2\n", {2, 3}, 3},
        {"the counter skips 0 after wrapping", "current = 1\nlast_sn = 4294967295\n", nullptr,
         nullptr, {0, 1}, 1},
        {"and skips serials in use", "current = 1\nlast_sn = 4294967295\n", "ok = 1\nsn = 1\n",
         nullptr, {1, 2}, 2},
        {"a serial out of range is none", "current = 0\nlast_sn = 0\n",
         "ok = 1\nsn = 4294967296\n", nullptr, {1, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileHome home;
        home.write("root.prop", c.root);
        if (c.slot0)
            home.write("P00000000.prop", c.slot0);
        if (c.slot1)
            home.write("P00000001.prop", c.slot1);
        Profiles store("vorla", 4);
        store.open();
        EXPECT_EQ(store.slot(0)->sn(), c.serials[0]);
        EXPECT_EQ(store.slot(1)->sn(), c.serials[1]);
        EXPECT_EQ(store.lastSn(), c.lastSn);
        store.shutdown();
    }
}

// A slot given a serial at load (4, from counter 3) is marked changed and written, so the next
// start reads 4 from the file rather than drawing a fifth number.
TEST(Profiles, ASlotRenumberedAtLoadIsSavedSoItsNumberIsDrawnOnce)
{
    ProfileHome home;
    home.write("root.prop", "current = 0\nlast_sn = 3\n");
    home.write("P00000000.prop", "ok = 1\nname = Ana\n");
    {
        Profiles store("vorla", 4);
        store.open();
        EXPECT_EQ(store.currentSlot().sn(), 4u);
        EXPECT_TRUE(store.currentSlot().changed());
        store.shutdown();
    }
    EXPECT_EQ(home.tree("P00000000.prop").getInt("sn", 0), 4);
    Profiles store("vorla", 4);
    store.open();
    EXPECT_EQ(store.currentSlot().sn(), 4u);
    EXPECT_EQ(store.lastSn(), 4u);
    EXPECT_FALSE(store.currentSlot().changed());
    store.shutdown();
}

// When writes fail, save() returns false and the changed marks of the slot and the store stay set,
// so a later save writes everything once the fault clears.
TEST(Profiles, AFailedSaveKeepsTheChangedMarks)
{
    ProfileHome home;
    // A full disk makes every write fail, even for root.
    int writeError = 0;
    ProfileSettings settings;
    // The hook is asked at each save step; here only the Write step gets writeError, and 0 lets a
    // step proceed.
    settings.save_fault = [&](G2::SaveStep step, const std::string&) {
        return step == G2::SaveStep::Write ? writeError : 0;
    };
    Profiles store("vorla", 4, settings);
    store.open();
    ASSERT_TRUE(store.save());
    writeError = ENOSPC;
    {
        LogLines errors(LogLevel::Error);
        store.currentSlot().setName("Ana");
        store.set(5 | P, 1, 1);
        EXPECT_FALSE(store.save());
        EXPECT_TRUE(store.currentSlot().changed());
        EXPECT_TRUE(store.dirty());
        // One error for the slot's file and one for the root file.
        EXPECT_EQ(errors.take().size(), 2u);
    }
    writeError = 0;
    EXPECT_TRUE(store.save());
    EXPECT_FALSE(store.currentSlot().changed());
    EXPECT_FALSE(store.dirty());
    EXPECT_STREQ(home.tree("P00000000.prop").getString("name", ""), "Ana");
    store.shutdown();
}

// A folder without write permission makes save() fail with its marks kept; once write permission
// is restored, the same changes save.
TEST(Profiles, ASaveIntoAReadOnlyFolderFailsAndKeepsTheMarks)
{
    // Root ignores the folder's mode, so the failure could not happen.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    ProfileHome home;
    Profiles store("vorla", 4);
    store.open();
    ASSERT_EQ(::chmod(home.folder().c_str(), 0500), 0);
    EXPECT_FALSE(store.save());
    EXPECT_TRUE(store.currentSlot().changed());
    EXPECT_TRUE(store.dirty());
    ASSERT_EQ(::chmod(home.folder().c_str(), 0700), 0);
    EXPECT_TRUE(store.save());
    store.shutdown();
}

// selectSlot() accepts only player indices and leaves the current one unchanged otherwise; in demo
// mode the index moves but currentSlot() stays the demo slot, and a slot becomes a player only
// when selected outside demo mode.
TEST(Profiles, SelectingStaysWithinThePlayerSlotsAndRespectsDemoMode)
{
    ProfileHome home;
    Profiles store("vorla", 4);
    store.open();
    for (int32_t outside : {-1, 4, 1000}) {
        EXPECT_FALSE(store.selectSlot(outside));
        EXPECT_EQ(store.currentIndex(), 0);
        EXPECT_EQ(&store.currentSlot(), store.slot(0));
    }

    store.setDemoMode(true);
    EXPECT_EQ(&store.currentSlot(), store.slot(4));
    EXPECT_TRUE(store.selectSlot(1));
    EXPECT_EQ(store.currentIndex(), 1);
    EXPECT_EQ(&store.currentSlot(), store.slot(4));
    EXPECT_FALSE(store.slot(1)->inUse());
    store.setDemoMode(false);
    EXPECT_EQ(&store.currentSlot(), store.slot(1));
    // Selecting slot 1 in demo mode and then leaving demo mode still leaves slot 1 out of use.
    EXPECT_FALSE(store.slot(1)->inUse()) << "leaving demo mode makes no player";

    EXPECT_TRUE(store.selectSlot(1));
    EXPECT_TRUE(store.slot(1)->inUse());
    EXPECT_EQ(store.findSlotBySn(store.slot(1)->sn()), store.slot(1));
    // Serial 0 is never issued, so no slot answers to it.
    EXPECT_EQ(store.findSlotBySn(0), nullptr);
    store.slot(0)->clear();
    EXPECT_EQ(store.findSlotBySn(store.slot(4)->sn()), nullptr) << "the demo slot is never found";
    store.shutdown();
}

namespace {

// Records which slots its hook saw, to show it runs between open and
// shutdown and not from the base destructor.
class HookedProfiles : public Profiles {
public:
    // Two player slots, so a pass of the hook sees indices 0 and 1.
    HookedProfiles() : Profiles("vorla", 2) {}
    // Runs once per player slot in each pass; it records the index and writes the pass count into
    // the slot's store as property 9.
    void updateSlot(Slot& slot) override
    {
        seen.push_back(slot.index());
        slot.store().set(9 | P, 0, static_cast<int32_t>(seen.size()));
    }
    std::vector<int32_t> seen;
};

} // namespace

// The hook runs once for each player slot at open() and again at shutdown(), never from the
// constructor; a store destroyed without shutdown still saves, through the base hook.
TEST(Profiles, TheDerivedHookRunsBetweenOpenAndShutdown)
{
    ProfileHome home;
    {
        HookedProfiles store;
        EXPECT_TRUE(store.seen.empty()) << "the constructor reads nothing";
        store.open();
        EXPECT_EQ(store.seen, (std::vector<int32_t>{0, 1}));
        store.slot(1)->create("Ana");
        store.shutdown();
        EXPECT_EQ(store.seen, (std::vector<int32_t>{0, 1, 0, 1}));
    }
    {
        HookedProfiles store;
        store.open();
        store.currentSlot().setName("Bea");
        // Destroyed without shutdown: saved all the same, with the base hook.
    }
    EXPECT_STREQ(home.tree("P00000000.prop").getString("name", ""), "Bea");
}

// For plain and enciphered files alike: two generations are saved, so each .prev holds generation
// 1, and one flipped bit in each current file makes open() fall back to those copies.
TEST(Profiles, ADamagedFileFallsBackToItsPreviousCopy)
{
    for (const ProfileKey* key : {static_cast<const ProfileKey*>(nullptr), &kKey}) {
        SCOPED_TRACE(key ? "enciphered" : "plain");
        ProfileHome home;
        const ProfileSettings settings = key ? withKey(*key) : ProfileSettings();
        {
            Profiles store("vorla", 4, settings);
            store.open();
            // After two saves each current file holds generation 2 and each previous copy holds
            // generation 1.
            for (int32_t generation = 1; generation <= 2; ++generation) {
                store.set(5 | P, 1, generation);
                store.currentSlot().set(2 | P, 1, generation);
                store.currentSlot().level(generation, 0).set(1 | P, 1, generation);
                ASSERT_TRUE(store.save());
            }
            store.shutdown();
        }
        // One flipped bit in each current file; the copies hold generation 1.
        Profiles names("vorla", 4, settings);
        for (const std::string& path : {names.rootPath(), names.slotPath(0)}) {
            const std::string name = path.substr(path.rfind('/') + 1);
            std::string bytes = home.read(name);
            // XOR with 0x10 flips one bit in the middle byte, enough to break the integrity check
            // or the cipher.
            bytes[bytes.size() / 2] ^= 0x10;
            home.write(name, bytes);
        }
        LogLines errors(LogLevel::Error);
        {
            Profiles store("vorla", 4, settings);
            store.open();
            EXPECT_EQ(store.get(5 | P, 1), 1);
            EXPECT_EQ(store.currentSlot().get(2 | P, 1), 1);
            EXPECT_NE(store.currentSlot().findLevel(1, 0), nullptr);
            // Level 2 was made only in generation 2, so its absence shows the copy, not the
            // damaged file, was read.
            EXPECT_EQ(store.currentSlot().findLevel(2, 0), nullptr);
            store.shutdown();
        }
        // Two damaged files plus two fall-backs give four error lines.
        EXPECT_EQ(errors.take().size(), 4u) << "each damaged file and each fall-back is logged";
        const std::string root = names.rootPath().substr(names.rootPath().rfind('/') + 1);
        const std::string slot = names.slotPath(0).substr(names.slotPath(0).rfind('/') + 1);
        EXPECT_TRUE(home.exists(root + ".corrupt"));
        EXPECT_TRUE(home.exists(slot + ".corrupt"));
        // Shutdown wrote the restored values back under the usual names.
        Profiles again("vorla", 4, settings);
        again.open();
        EXPECT_EQ(again.get(5 | P, 1), 1);
        EXPECT_EQ(again.currentSlot().get(2 | P, 1), 1);
        again.shutdown();
        // The restored values were saved under the usual names, so this start reads them without
        // any error.
        EXPECT_TRUE(errors.take().empty());
    }
}

// A FIFO or a folder at a slot's path is listed as unreadable with one error; the save that would
// replace it fails, nothing is set aside, and the other files still save.
TEST(Profiles, AFileThatCannotBeReadIsLeftAsItIsAndNeverOverwritten)
{
    // A FIFO and a folder stand for any file the store may not read; a FIFO
    // would also hold an ordinary open for ever.
    for (const char* kind : {"fifo", "folder"}) {
        SCOPED_TRACE(kind);
        ProfileHome home;
        home.write("probe", "");
        const std::string slot = home.path("P00000000.prop");
        // Either call plants something at the slot's path that is not a regular file.
        ASSERT_EQ(std::string(kind) == "fifo" ? ::mkfifo(slot.c_str(), 0600) : ::mkdir(slot.c_str(), 0700), 0);
        LogLines errors(LogLevel::Error);
        Profiles store("vorla", 4);
        store.open();
        EXPECT_EQ(store.unreadableFiles(), std::vector<std::string>{slot});
        ASSERT_EQ(errors.take().size(), 1u);
        store.currentSlot().setName("Ana");
        EXPECT_FALSE(store.save()) << "the slot's file is not written";
        store.shutdown();
        struct stat info;
        ASSERT_EQ(::lstat(slot.c_str(), &info), 0);
        // The FIFO is still a FIFO afterwards, and the folder is still not one.
        EXPECT_EQ(std::string(kind) == "fifo", S_ISFIFO(info.st_mode));
        EXPECT_FALSE(home.exists("P00000000.prop.corrupt"));
        EXPECT_TRUE(home.exists("root.prop")) << "the other files are saved";
    }
}

// A file the store has no permission to read is listed as unreadable but neither renamed nor
// rewritten; its bytes are intact once read permission comes back.
TEST(Profiles, AFileWithoutReadPermissionIsNotSetAside)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads files without permission";
    ProfileHome home;
    home.write("P00000000.prop", "ok = 1\nsn = 1\nname = Ana\n");
    ASSERT_EQ(::chmod(home.path("P00000000.prop").c_str(), 0), 0);
    {
        Profiles store("vorla", 4);
        store.open();
        EXPECT_EQ(store.unreadableFiles(), std::vector<std::string>{home.path("P00000000.prop")});
        store.shutdown();
    }
    ASSERT_EQ(::chmod(home.path("P00000000.prop").c_str(), 0600), 0);
    EXPECT_EQ(home.read("P00000000.prop"), "ok = 1\nsn = 1\nname = Ana\n");
    EXPECT_FALSE(home.exists("P00000000.prop.corrupt"));
}

// A symbolic link planted at the root file's staging name must not be written through: the save
// still succeeds, the target keeps its bytes, and no .tmp is left.
TEST(Profiles, ALinkPlantedAsTheTemporaryFileIsNeverFollowed)
{
    ProfileHome home;
    const std::string outside = home.home() + "/outside";
    { std::ofstream(outside) << "keep"; }
    // Writing a probe file makes the profile folder exist, so the link can be placed inside it.
    home.write("probe", "");
    ASSERT_EQ(::symlink(outside.c_str(), home.path("root.prop.tmp").c_str()), 0);
    Profiles store("vorla", 4);
    store.open();
    EXPECT_TRUE(store.save());
    store.shutdown();
    std::ifstream in(outside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "keep");
    EXPECT_FALSE(home.exists("root.prop.tmp"));
    EXPECT_GT(home.tree("root.prop").count(), 0);
}
