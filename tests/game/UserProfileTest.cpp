// The user profile: settings kept in the root file, the current player's
// items and levels, records that commit a level's work, the list models and
// the game signals it hears.

#include "game/UserProfile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "engine/Emitter.h"
#include "engine/GlobalSignal.h"
#include "engine/Node.h"
#include "foundation/LangText.h"
#include "foundation/Properties.h"
#include "foundation/TextScan.h"
#include "platform/media/SoundChannel.h"

using GameTest::MessageCounter;
using GameTest::LevelTree;
using GameTest::SenderWidget;
using GameTest::ProfileFixture;

namespace {

constexpr uint32_t kEs = 0x65730000; // "es" packed
constexpr uint32_t kEn = 0x656E0000; // "en" packed

// The value of a slot file's bprops entry, "" when the file lacks it.
std::string slotFileValue(const ProfileHome& home, const char* path)
{
    // Looks the path up in the tree of the slot file P00000000.prop as the home holds it, which is
    // how the record test sees what was saved.
    Properties tree = home.tree("P00000000.prop");
    const Property* found = tree.findPath(path);
    return found ? found->value() : std::string();
}

// Counts the synchronisations a profile queued; each is answered with nothing.
struct SyncCounter {
    std::shared_ptr<std::atomic<int>> made = std::make_shared<std::atomic<int>>(0);
    std::vector<uint32_t> serials;
    UserProfile::SyncTaskFactory factory()
    {
        // Each synchronisation the profile asks for bumps the count, notes the slot's serial and
        // gets a canned task with no answer. The lambda captures this, so the counter must stay
        // alive while the profile can still call it.
        return [this](G2::Profiles::Slot& slot) {
            ++*made;
            serials.push_back(slot.sn());
            return std::make_unique<CannedSyncTask>(slot, nullptr);
        };
    }
};

} // namespace

// --- settings ------------------------------------------------------------------------

TEST_F(ProfileFixture, VolumesAreClampedStoredAndGivenOutOf99)
{
    struct Case {
        int32_t set;
        int32_t stored;
    };
    // Values are clamped to 0..99, and each global gets the stored value over 99, so 99 plays at
    // 1.0 and 42 at about 0.42.
    for (const Case& c : {Case{150, 99}, Case{-5, 0}, Case{42, 42}, Case{99, 99}, Case{0, 0}}) {
        SCOPED_TRACE(c.set);
        profile->setMusicVolume(c.set);
        profile->setEffectVolume(c.set);
        EXPECT_EQ(profile->musicVolume(), c.stored);
        EXPECT_EQ(profile->effectVolume(), c.stored);
        EXPECT_FLOAT_EQ(G2::g_music_volume, c.stored / 99.0f);
        EXPECT_FLOAT_EQ(G2::g_effects_volume, c.stored / 99.0f);
    }
}

TEST_F(ProfileFixture, AStoredVolumeOfZeroReadsAsUnsetAtTheNextStart)
{
    // A player who silenced the game hears it at full volume after a restart:
    // 0 is also what a profile that never set a volume holds.
    profile->setMusicVolume(0);
    profile->setEffectVolume(37);
    restart();
    // applySettings is what pushes the values read at the start into the volume globals; the
    // effect volume of 37 comes back unchanged.
    profile->applySettings();
    EXPECT_EQ(profile->musicVolume(), 99);
    EXPECT_FLOAT_EQ(G2::g_music_volume, 1.0f);
    EXPECT_EQ(profile->effectVolume(), 37);
    EXPECT_FLOAT_EQ(G2::g_effects_volume, 37 / 99.0f);
}

TEST_F(ProfileFixture, TheLanguageChangesOnlyOnceItsCodeWasRead)
{
    EXPECT_EQ(currentLanguageCode(), kEs) << "the first row of the table is current";
    // The first call changes neither the current language nor the stored code, which stays 0; the
    // second call with the same code applies both.
    profile->setLanguage(kEn);
    EXPECT_EQ(currentLanguageCode(), kEs);
    EXPECT_EQ(profile->languageCode(), 0u);
    profile->setLanguage(kEn);
    EXPECT_EQ(currentLanguageCode(), kEn);
    EXPECT_EQ(profile->languageCode(), kEn);

    // A restart comes back in the table's first language; the kept code takes effect only through
    // applySettings.
    restart();
    EXPECT_EQ(currentLanguageCode(), kEs);
    profile->applySettings();
    EXPECT_EQ(currentLanguageCode(), kEn);
}

TEST_F(ProfileFixture, OnlyTheFirstLanguageSignalAfterTheStartIsHeard)
{
    profile->languageCode();
    {
        // Scoped so the sender is destroyed right after its signal. Its two-letter name selects
        // nothing, yet it uses up the one signal heard after the languageCode() read.
        SenderWidget twoLetters("en", 0);
        G2::globalEmitter().emit(G2::LANG_SELECT, &twoLetters);
    }
    SenderWidget english("idioma_en", 0);
    G2::globalEmitter().emit(G2::LANG_SELECT, &english);
    EXPECT_EQ(currentLanguageCode(), kEs) << "the first signal, with too short a name, was the one heard";

    restart();
    profile->languageCode();
    G2::globalEmitter().emit(G2::LANG_SELECT, nullptr);
    G2::globalEmitter().emit(G2::LANG_SELECT, &english);
    EXPECT_EQ(currentLanguageCode(), kEs) << "a signal without a sender counts as the first";

    restart();
    profile->languageCode();
    // Here the first signal carries a full name and switches to English; the Spanish one after it
    // is ignored, and the stored code stays English.
    G2::globalEmitter().emit(G2::LANG_SELECT, &english);
    EXPECT_EQ(currentLanguageCode(), kEn);
    SenderWidget spanish("idioma_es", 0);
    G2::globalEmitter().emit(G2::LANG_SELECT, &spanish);
    EXPECT_EQ(currentLanguageCode(), kEn);
    EXPECT_EQ(profile->languageCode(), kEn);
}

TEST_F(ProfileFixture, GoingOnlineQueuesASynchronisationAndWidensTheLevelList)
{
    EXPECT_TRUE(profile->isOnline()) << "a new profile is online";
    EXPECT_EQ(profile->infoLevelsTree().columnCount(), 5);
    // Already online and with no sync factory set, this queues nothing.
    profile->setOnline(true); // without a service nothing is queued
    SyncCounter syncs;
    profile->setSyncTaskFactory(syncs.factory());

    // Offline, the level list drops to three columns, the third being the record column, and play
    // time added offline queues no synchronisation.
    profile->setOnline(false);
    EXPECT_FALSE(profile->isOnline());
    EXPECT_EQ(profile->infoLevelsTree().columnCount(), 3);
    EXPECT_STREQ(profile->infoLevelsTree().columns()[2].name, "{title=\"Record\";width=240;align=0}");
    profile->addPlayTime(1, 0, 10);
    EXPECT_EQ(*syncs.made, 0);

    // Going online queues one synchronisation of the current slot and brings back five columns,
    // the fourth holding int values; each play time added while online queues one more.
    profile->setOnline(true);
    EXPECT_EQ(*syncs.made, 1);
    ASSERT_EQ(syncs.serials.size(), 1u);
    EXPECT_EQ(syncs.serials[0], profile->currentSlot().sn());
    EXPECT_EQ(profile->infoLevelsTree().columnCount(), 5);
    EXPECT_EQ(profile->infoLevelsTree().columns()[3].value, VALUE_INT);
    profile->addPlayTime(1, 0, 10);
    EXPECT_EQ(*syncs.made, 2);

    restart();
    EXPECT_TRUE(profile->isOnline());
}

TEST_F(ProfileFixture, AConfiguredServiceIsAskedAndItsSilenceChangesNothing)
{
    profile->setPlayerName("Ana");
    profile->setSyncService("127.0.0.1", 1); // nothing listens there
    profile->setOnline(true);
    // Nothing answers on port 1 of the local host. The poll reads slotId(0) and then
    // syncFinished() until the synchronisation ends. Afterwards nothing was merged, the slot keeps
    // its name, and the next read clears the finished flag.
    EXPECT_TRUE(eventually([&] {
        profile->slotId(0);
        return profile->syncFinished();
    }));
    EXPECT_FALSE(profile->syncMerged());
    EXPECT_EQ(profile->slotName(0), "Ana");
    EXPECT_FALSE(profile->syncFinished()) << "the list refresh took it";
}

TEST_F(ProfileFixture, WindowAndInputSettingsKeepTheirMeaning)
{
    EXPECT_TRUE(profile->isFullScreen()) << "a new profile starts in full screen";
    profile->setFullScreen(false);
    profile->setMouseControl(1);
    // Row 7 does not exist without display modes, so the resolution stays 0; full screen off and
    // mouse control 1 survive the restart.
    profile->setWindowResolution(7); // no such row without display modes
    EXPECT_EQ(profile->windowResolution(), 0);
    restart();
    EXPECT_FALSE(profile->isFullScreen());
    EXPECT_EQ(profile->mouseControl(), 1);
}

// --- items -----------------------------------------------------------------------------

TEST_F(ProfileFixture, SelectingAnItemTakesItIntoTheHandAndGivesTheHeldOneBack)
{
    profile->addItem(7, 2);
    profile->addItem(9, 1);
    EXPECT_EQ(profile->itemKinds(), 2);
    EXPECT_EQ(profile->currentItem(), 1) << "the added item becomes current";
    profile->setCurrentItem(0);

    // Taking from row 0 moves one 7 into the hand and leaves one in the list.
    profile->selectCurrentItem();
    EXPECT_EQ(profile->selectedItem(), 7);
    EXPECT_EQ(profile->itemAt(0), 7);
    EXPECT_EQ(profile->itemCount(0), 1);

    profile->setCurrentItem(1);
    // Taking 9 while 7 is held removes 9's only piece along with its row, and the held 7 goes
    // back. Row 0 and the item list model then count two 7s again.
    profile->selectCurrentItem();
    EXPECT_EQ(profile->selectedItem(), 9);
    ASSERT_EQ(profile->itemKinds(), 1) << "9 left the list";
    EXPECT_EQ(profile->itemAt(0), 7);
    EXPECT_EQ(profile->itemCount(0), 2) << "7 came back";
    EXPECT_EQ(profile->currentItem(), 0);
    ASSERT_EQ(profile->itemsListTree().count(), 1);
    EXPECT_EQ(profile->itemsListTree().row(0)->amount, 2);

    // Takes a 7 into the hand in place of the 9, bringing row 0 down to one piece.
    profile->selectCurrentItem();
    profile->selectCurrentItem(); // 7 is in the hand: nothing
    EXPECT_EQ(profile->selectedItem(), 7);
    EXPECT_EQ(profile->itemCount(0), 1);
    profile->consumeSelectedItem();
    EXPECT_EQ(profile->selectedItem(), 0);
}

TEST_F(ProfileFixture, TheCurrentItemWrapsAroundTheList)
{
    profile->setCurrentItem(2);
    EXPECT_EQ(profile->currentItem(), 0) << "nothing changes without items";
    for (uint32_t type : {3u, 4u, 5u})
        profile->addItem(type, 1);
    struct Case {
        int32_t index;
        int32_t current;
    };
    // Indexes wrap over the three items: -1 gives 2, 3 gives 0, 4 gives 1, and -4 gives 2 rather
    // than -1.
    for (const Case& c : {Case{-1, 2}, Case{3, 0}, Case{4, 1}, Case{-4, 2}, Case{1, 1}}) {
        profile->setCurrentItem(c.index);
        EXPECT_EQ(profile->currentItem(), c.current) << c.index;
    }
    // Reads outside the list give 0 instead of wrapping.
    EXPECT_EQ(profile->itemAt(3), 0);
    EXPECT_EQ(profile->itemCount(-1), 0);
}

TEST_F(ProfileFixture, ItemRowsShowTheItemCharactersImages)
{
    std::vector<uint32_t> asked;
    // The address of `asked` serves only as a distinct pointer to compare; it is never used as an
    // image here.
    auto* image = reinterpret_cast<TKAL::ImageItem*>(&asked);
    profile->setItemImageLookup([&](uint32_t type) {
        asked.push_back(type);
        return type == 7 ? image : nullptr;
    });
    profile->addItem(7, 1);
    profile->addItem(8, 3);
    const ItemsList& list = profile->itemsListTree();
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.row(0)->image, image);
    EXPECT_EQ(list.row(1)->image, nullptr) << "an item without a character has no image";
    EXPECT_EQ(list.row(1)->item(1).as<int32_t>(), 3);
    EXPECT_EQ(list.row(1)->itemType(0), kImageItemType);
    const ItemInfo* kept = list.row(0);
    // Discarding the level's working changes empties the item list. Its row objects are kept and
    // handed out again, as the pointer check below shows.
    profile->discardLevelChanges();
    EXPECT_EQ(list.count(), 0) << "the items were working changes";
    profile->addItem(9, 1);
    EXPECT_EQ(list.row(0), kept) << "rows are reused";
}

// --- level records --------------------------------------------------------------------------

TEST_F(ProfileFixture, RecordTimesKeepTheLowestAndCommitTheLevel)
{
    struct Case {
        uint32_t before; // 0: no record yet
        uint32_t time;
        uint32_t stored;
        bool beaten;
    };
    // Each case uses its own level, 1 to 5, and records `before` first when it is nonzero. A time
    // is beaten only when a record existed and the new time is lower. The comparison is unsigned:
    // 0x90000000 would be negative as int32, yet 5 beats it.
    const Case cases[] = {
        {0, 500, 500, false}, // first
        {500, 400, 400, true}, // lower
        {500, 500, 500, false}, // equal
        {500, 600, 500, false}, // higher
        {0x90000000u, 5, 5, true}, // compared unsigned
    };
    uint32_t low = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " then " << c.time);
        if (c.before != 0)
            profile->recordLevelTime(low, 0, c.before);
        profile->addItem(40, 1); // a working change of the slot during the level
        profile->setLevelLocked(low, 0, false);
        EXPECT_EQ(profile->recordLevelTime(low, 0, c.time), c.beaten);
        EXPECT_EQ(profile->levelRecordTime(low, 0), c.stored);
        EXPECT_EQ(profile->lastExitTime(), c.time);
        profile->discardLevelChanges();
        EXPECT_EQ(profile->levelRecordTime(low, 0), c.stored) << "committed";
        EXPECT_FALSE(profile->isLevelLocked(low, 0)) << "the level's other work is committed too";
        // The record commits every pass's added 40, so row 0 gains one piece per case and equals
        // low.
        EXPECT_EQ(profile->itemCount(0), static_cast<int32_t>(low)) << "so is the slot's";
        // The record time is written to the slot file under levels:, the level id in hex, then
        // bprops:0:5, as signed decimal text.
        const std::string name = "levels:" + std::string(hex64ToText(uint64_t(low))) + ":bprops:0:5";
        EXPECT_EQ(slotFileValue(home, name.c_str()), std::to_string(static_cast<int32_t>(c.stored)))
            << "saved at once";
        ++low;
    }
    EXPECT_EQ(profile->slotCompletedLevels(0), 5);
    // All five levels count as completed, and the sum adds the stored times: 500 + 400 + 500 + 500
    // + 5 = 1905.
    EXPECT_EQ(static_cast<uint32_t>(profile->slotRecordSum(0)), 500u + 400 + 500 + 500 + 5);
}

TEST_F(ProfileFixture, AMissingLevelRecordReadsAsALockedUntouchedLevel)
{
    EXPECT_TRUE(profile->isLevelLocked(5, 6));
    EXPECT_EQ(profile->levelGoldKeys(5, 6), 1);
    EXPECT_EQ(profile->levelRecordTime(5, 6), 0u);
    EXPECT_EQ(profile->levelPlayTime(5, 6), 0u);
    EXPECT_FALSE(profile->isLevelZoomed(5, 6));
    EXPECT_EQ(profile->currentSlot().findLevel(5, 6), nullptr) << "reading makes no record";
    EXPECT_EQ(profile->currentLevelId(), LevelUid{});

    profile->setLevelGoldKeys(5, 6, 3);
    profile->setLevelGoldKeys(5, 7, 1);
    EXPECT_EQ(profile->levelGoldKeys(5, 6), 3);
    // Each set adds one to the player's gold keys whatever value the level gets, so two sets give
    // 2.
    EXPECT_EQ(profile->slotGoldKeys(0), 2) << "one more for the player each time";
    profile->setLevelZoomed(5, 6, true);
    profile->addPlayTime(5, 6, 30);
    profile->addPlayTime(5, 7, 12);
    // Zoom and play time survive the restart, summed per slot to 30 + 12 = 42. The gold keys do
    // not: level 5/6 reads 0, not the 1 a missing record gives.
    restart();
    EXPECT_TRUE(profile->isLevelZoomed(5, 6));
    EXPECT_EQ(profile->levelPlayTime(5, 6), 30u);
    EXPECT_EQ(profile->slotPlayTime(0), 42);
    EXPECT_EQ(profile->levelGoldKeys(5, 6), 0) << "gold keys are working values, not kept without a commit";
    profile->selectLevelRecord(5, 7);
    EXPECT_EQ(profile->currentLevelId(), (LevelUid{5, 7}));
}

// --- slots ---------------------------------------------------------------------------------

TEST_F(ProfileFixture, SelectingASlotOutsideThePlayersChangesNothing)
{
    MessageCounter changed(G2::PLAYER_CHANGED);
    // -1, the count of player slots and 1000 are all out of range. Selecting fails, reads give
    // empty or 0, and the reset and gold key writes are dropped.
    for (int32_t i : {-1, UserProfile::kPlayerSlots, 1000}) {
        EXPECT_FALSE(profile->selectSlot(i)) << i;
        EXPECT_FALSE(profile->isSlotUsed(i));
        EXPECT_EQ(profile->slotName(i), "");
        EXPECT_EQ(profile->slotGoldKeys(i), 0);
        profile->resetSlotName(i);
        profile->setSlotGoldKeys(i, 3);
    }
    EXPECT_EQ(profile->currentIndex(), 0);
    EXPECT_EQ(changed.count, 0);
    // Index kPlayerSlots still names a slot, the demo one, and the gold key write to that index
    // did not reach it.
    EXPECT_EQ(profile->slot(UserProfile::kPlayerSlots)->get(0, 2), 0) << "the demo slot is no player";
}

TEST_F(ProfileFixture, APlayerSignalSelectsTheSlotOfItsSendersGroup)
{
    MessageCounter changed(G2::PLAYER_CHANGED);
    EXPECT_FALSE(profile->isSlotUsed(2));
    // A null sender and a plain node are both ignored; only a widget sender selects.
    G2::globalEmitter().emit(G2::PLAYER_SELECT, nullptr);
    G2::Node notAWidget;
    G2::globalEmitter().emit(G2::PLAYER_SELECT, &notAWidget);
    EXPECT_EQ(changed.count, 0) << "no widget, no selection";

    // The sender built with 2 selects slot 2, which becomes used under the new-player name and is
    // still current after the restart.
    SenderWidget third("player", 2);
    G2::globalEmitter().emit(G2::PLAYER_SELECT, &third);
    EXPECT_EQ(changed.count, 1);
    EXPECT_EQ(profile->currentIndex(), 2);
    EXPECT_TRUE(profile->isSlotUsed(2));
    EXPECT_EQ(profile->slotName(2), UserProfile::kNewPlayerName);
    profile->setPlayerName("Ana");
    profile->addItem(3, 1);

    // A reset signal from the same sender gives the player back the new-player name and clears its
    // items and the item list.
    G2::globalEmitter().emit(G2::PLAYER_RESET, &third);
    EXPECT_EQ(profile->playerName(), UserProfile::kNewPlayerName);
    EXPECT_EQ(profile->itemKinds(), 0);
    EXPECT_EQ(profile->itemsListTree().count(), 0);
    restart();
    EXPECT_EQ(profile->currentIndex(), 2);
}

// --- the level list -----------------------------------------------------------------------

TEST_F(ProfileFixture, TheLevelListShowsTheCurrentPlayersCataloguedLevelsInOrder)
{
    // Only catalogued levels with a record get rows, ordered by order number. Level 1 holds order
    // 2, as checked at the end, so its row, Dos, comes after Uno. Level 3 and the uncatalogued 9/9
    // get no row.
    LevelTree tree({{"Segundo", 2, 1, 0, 0, "Dos"}, {"Primero", 1, 2, 0, 0, "Uno"}, {"Extra", 0, 3, 0}});
    profile->recordLevelTime(1, 0, 300);
    profile->addPlayTime(1, 0, 77);
    profile->recordLevelTime(2, 0, 200);
    profile->recordLevelTime(3, 0, 100);
    profile->recordLevelTime(9, 9, 900); // no such level in the catalogue

    EXPECT_EQ(profile->slotName(0), UserProfile::kNewPlayerName) << "the first read rebuilds the list";
    const InfoLevels& list = profile->infoLevelsTree();
    ASSERT_EQ(list.count(), 2);
    EXPECT_STREQ(list.row(0)->title.utf8(), "Uno");
    EXPECT_STREQ(list.row(1)->title.utf8(), "Dos");
    const InfoLevel& second = *list.row(1);
    // The second row is level 1's: column 1 holds its play time 77, and column 2 its record 300 as
    // VALUE_UINT.
    EXPECT_EQ(second.count(), 5);
    EXPECT_EQ(second.typeId(), 1056);
    EXPECT_EQ(second.itemType(1), VALUE_TIME);
    EXPECT_STREQ(second.item(0).asText(), "Dos");
    EXPECT_EQ(second.item(1).as<uint32_t>(), 77u);
    EXPECT_EQ(second.item(2).as<uint32_t>(), 300u);
    EXPECT_EQ(second.item(2).type, VALUE_UINT);
    // Column 1 of the list points at the row itself.
    EXPECT_EQ(list.item(1).asPointer(), static_cast<const AbstractTree*>(&second));
    G2::Profiles::Slot& slot = profile->currentSlot();
    EXPECT_EQ(slot.findLevel(1, 0)->get(32771, 12), 2);
    EXPECT_EQ(slot.findLevel(9, 9)->get(32771, 12), 0) << "no level: order number 0, no row";
}

TEST_F(ProfileFixture, TheLevelListsTitlesReadInTheLanguageCurrentWhenRead)
{
    LevelTree tree({{"Primero", 1, 1, 0, 0, ""}});
    // Each row's title text is looked up again at every read, so switching the language changes
    // what item(0) gives without rebuilding the list.
    tree.map("Primero")->setTitleData("es = \"Primer salto\"\nen = \"First jump\"\n");
    profile->recordLevelTime(1, 0, 300);
    // The rows are made in the first language, then read after each switch.
    selectLanguage(kEs);
    profile->slotName(0);
    const InfoLevels& list = profile->infoLevelsTree();
    ASSERT_EQ(list.count(), 1);
    const struct {
        uint32_t language;
        const char* title;
    } cases[] = {{kEn, "First jump"}, {kEs, "Primer salto"}};
    for (const auto& c : cases) {
        selectLanguage(c.language);
        EXPECT_STREQ(list.row(0)->item(0).asText(), c.title);
    }
}

TEST_F(ProfileFixture, WritingAnotherPlayerLeavesTheLevelListOnTheCurrentOne)
{
    LevelTree tree({{"Primero", 1, 1, 0, 0, "Uno"}});
    profile->recordLevelTime(1, 0, 300);
    profile->slotName(0);
    ASSERT_EQ(profile->infoLevelsTree().count(), 1);

    // Slot 1 is written (and so updated) after slot 0; the list used to
    // follow the slot written last.
    profile->resetSlotName(1);
    profile->save();
    // Saving updates slot 1 last, yet the list stays on slot 0's one row. Selecting slot 1 empties
    // it, and going back restores it.
    EXPECT_EQ(profile->infoLevelsTree().count(), 1);
    profile->selectSlot(1);
    EXPECT_EQ(profile->infoLevelsTree().count(), 0);
    profile->selectSlot(0);
    EXPECT_EQ(profile->infoLevelsTree().count(), 1);
}

TEST_F(ProfileFixture, OrderNumbersStayWhileNoTreeIsLoaded)
{
    {
        LevelTree tree({{"Primero", 4, 1, 0}});
        profile->recordLevelTime(1, 0, 300);
        // The tree lives only in this block, while the order number 4 is already stored in the
        // level record.
        EXPECT_EQ(profile->currentSlot().findLevel(1, 0)->get(32771, 12), 4);
    }
    restart(); // the shutdown save and the start read run without a tree
    // After the restart the record still holds 4, not the 0 a record outside the catalogue gets.
    EXPECT_EQ(profile->currentSlot().findLevel(1, 0)->get(32771, 12), 4);
}
