// The game's values table against a user profile in a private home and a
// small level tree: its name tables, the values kept here, the player's and
// the level's values read and written through the profile, the texts, the
// protagonists' avatars and the input map that mouse control reloads.

#include <fstream>
#include <string>

#include "GameTestSupport.h"
#include "engine/Game.h"
#include "engine/ImageStore.h"
#include "engine/MovieActor.h"
#include "engine/MovieCharacter.h"
#include "engine/World.h"
#include "foundation/LangText.h"
#include "foundation/TextEncoding.h"
#include "foundation/TypeTag.h"
#include "game/GameMachine.h"
#include "game/VorlaValues.h"
#include "game/WorldValues.h"
#include "platform/Image.h"
#include "platform/ImageItem.h"

using namespace GameTest;

namespace {

// Converts a table's UTF-16 text to UTF-8, so it can be compared with string literals.
std::string utf8(const uint16_t* text)
{
    std::string out;
    appendUtf16AsUtf8(text, out);
    return out;
}

// The converter is given 63 of the 64 zeroed units, so the last unit stays zero and the text
// passed on through c_str() is terminated.
std::u16string wide(const char* text)
{
    std::u16string out(64, u'\0');
    utf8ToUtf16(text, reinterpret_cast<uint16_t*>(out.data()), 63);
    return out;
}

// Walks a name table up to its null-name terminator and returns the first entry with that name; a
// null table or an absent name gives null.
const GameValueTable* rowNamed(const GameValueTable* table, const char* name)
{
    for (; table && table->name; ++table)
        if (std::string(table->name) == name)
            return table;
    return nullptr;
}

// A protagonist without a body: only its avatar matters here.
class StandingActor : public G2::MovieActor {
public:
    using MovieActor::MovieActor;
    // Fixed at the origin, so no physics is needed for the actor.
    Point2F position() const override { return {0.0f, 0.0f}; }
};

class VorlaValuesTest : public ProfileFixture {
protected:
    // SetUp makes this instance the current values, which the name-table test checks by address,
    // and then hands it the fixture's profile.
    void SetUp() override
    {
        ProfileFixture::SetUp();
        useVorlaValues(values);
        values.setProfile(profile.get());
    }
    // TearDown clears every global that SetUp or a test set: the current values, the protagonist
    // sources and both levels. They would otherwise point into this fixture's members after the
    // fixture is destroyed.
    void TearDown() override
    {
        setCurrentValues(nullptr);
        values.setSources({});
        setSelectedLevel(nullptr);
        setPlayingLevel(nullptr);
        ProfileFixture::TearDown();
    }
    VorlaValues values;
};

TEST_F(VorlaValuesTest, NameTablesStartWithNoValueAndServeTheirKindsOnly)
{
    EXPECT_EQ(&values, &currentValues());
    for (const GameValueTable* table : {values.intNames(), values.floatNames(), values.textNames()}) {
        ASSERT_NE(nullptr, table);
        EXPECT_STREQ("", table[0].name);
        EXPECT_EQ(0, table[0].value);
    }
    // These are sample rows, looked up by name. AVATAR_TIME is found in both the int and the float
    // tables with the same id 17.
    const struct {
        const GameValueTable* table;
        const char* name;
        int32_t id;
    } rows[] = {
        {values.intNames(), "JUMP_FORCE", 1},       {values.intNames(), "JUMP_ANGLE", 58},
        {values.intNames(), "LEVEL_TIME", 2},       {values.intNames(), "AVATAR_TIME", 17},
        {values.intNames(), "SYNC_WAIT", 57},       {values.floatNames(), "AVATAR_TIME", 17},
        {values.textNames(), "CURRENT_PORTAL", 1},  {values.textNames(), "THIS_LEVEL_TITLE", 55},
    };
    for (const auto& row : rows) {
        const GameValueTable* found = rowNamed(row.table, row.name);
        ASSERT_NE(nullptr, found) << row.name;
        EXPECT_EQ(row.id, found->value) << row.name;
    }

    const GameValueTable* images = values.objectNames(TKAL::ImageItem::staticTypeTag());
    ASSERT_NE(nullptr, images);
    EXPECT_EQ(23, rowNamed(images, "CURRENT_HELP_IMAGE")->value);
    EXPECT_EQ(45, rowNamed(values.objectNames(AbstractTree::staticTypeTag()), "LANGUAGES")->value);
    // A type tag with no rows gets null, not an empty table.
    EXPECT_EQ(nullptr, values.objectNames(TKAL::Image::staticTypeTag())) << "no table for another class";
}

TEST_F(VorlaValuesTest, CountersAndTheWorldsValuesAndTheDemoFlagAReadConsumes)
{
    // These values are kept in the table itself. A write reads back whatever the index is (written
    // at 0, read at 3); for example JUMP_FORCE, id 1, stores 18.
    const int32_t stored[] = {VALUE_JUMP_FORCE, VALUE_JUMP_ANGLE, VALUE_CONTROL_MODE, VALUE_SILVER_KEYS};
    for (int32_t id : stored) {
        values.setInt(id, 0, 17 + id);
        EXPECT_EQ(17 + id, values.getInt(id, 3)) << id;
        // A float read of an int value gives the int converted.
        EXPECT_FLOAT_EQ(float(17 + id), values.getFloat(id, 0)) << "a float read is the int";
    }
    setLevelTime(123);
    // LEVEL_TIME has no setter, so the write of 5 is dropped and the world's 123 is still read.
    values.setInt(VALUE_LEVEL_TIME, 0, 5);
    EXPECT_EQ(123, values.getInt(VALUE_LEVEL_TIME, 0)) << "the world's clock is read-only here";

    setDemoPlayed(true);
    // DEMO_PLAYED is cleared by reading it: 1 on the first read, 0 on the next.
    EXPECT_EQ(1, values.getInt(VALUE_DEMO_PLAYED, 0));
    EXPECT_EQ(0, values.getInt(VALUE_DEMO_PLAYED, 0));

    // Unknown ids fall back to empty results: 0 for ints and floats, an empty text, and a null
    // object.
    EXPECT_EQ(0, values.getInt(0, 0)) << "no table names id 0";
    EXPECT_EQ(0, values.getInt(60, 0));
    EXPECT_EQ(0.0f, values.getFloat(99, 0));
    EXPECT_EQ(nullptr, values.getObject(99, 0));
    EXPECT_EQ("", utf8(values.getText(99, 0)));
}

TEST_F(VorlaValuesTest, PlayerValuesGoThroughTheProfile)
{
    values.setInt(VALUE_MUSIC_VOLUME, 0, 50);
    // 150 is above the profile's limit, so the stored and read volume is kUserProfile::kMaxVolume.
    values.setInt(VALUE_EFFECT_VOLUME, 0, 150);
    EXPECT_EQ(50, values.getInt(VALUE_MUSIC_VOLUME, 0));
    EXPECT_EQ(UserProfile::kMaxVolume, values.getInt(VALUE_EFFECT_VOLUME, 0)) << "clamped by the profile";

    values.setInt(VALUE_FULL_SCREEN, 0, 0);
    EXPECT_EQ(0, values.getInt(VALUE_FULL_SCREEN, 0));
    EXPECT_FALSE(profile->isFullScreen());

    // Selecting slot 2 makes PLAYER_IS_CURRENT read 1 at index 2 and 0 at index 0; index 9 lies
    // outside the player slots, so PLAYER_VALID reads 0 there.
    values.setInt(VALUE_CURRENT_PROFILE, 0, 2);
    EXPECT_EQ(2, values.getInt(VALUE_CURRENT_PROFILE, 0));
    EXPECT_EQ(1, values.getInt(VALUE_PLAYER_IS_CURRENT, 2));
    EXPECT_EQ(0, values.getInt(VALUE_PLAYER_IS_CURRENT, 0));
    EXPECT_EQ(1, values.getInt(VALUE_PLAYER_VALID, 2));
    EXPECT_EQ(0, values.getInt(VALUE_PLAYER_INVALID, 2));
    EXPECT_EQ(0, values.getInt(VALUE_PLAYER_VALID, 9)) << "outside the player slots";

    // GOLD_KEYS writes to the current slot 2, so the per-player read shows 4 at index 2 and 0 at
    // slot 1.
    values.setInt(VALUE_GOLD_KEYS, 0, 4);
    EXPECT_EQ(4, profile->slotGoldKeys(2));
    EXPECT_EQ(4, values.getInt(VALUE_PLAYER_GOLD_KEYS, 2));
    EXPECT_EQ(0, values.getInt(VALUE_PLAYER_GOLD_KEYS, 1));
    EXPECT_EQ(int32_t(profile->slotId(2)), values.getInt(VALUE_PLAYER_ID, 0));
    // Exactly one of SYNC_WAIT and SYNC_OK reads 1.
    EXPECT_EQ(1, values.getInt(VALUE_SYNC_WAIT, 0) + values.getInt(VALUE_SYNC_OK, 0));

    // The profile is detached before it is destroyed, so the values never hold a dangling pointer.
    // After that, reads give 0 and a write is simply absorbed.
    values.setProfile(nullptr);
    profile.reset();
    EXPECT_EQ(0, values.getInt(VALUE_MUSIC_VOLUME, 0)) << "no profile, no player values";
    values.setInt(VALUE_MUSIC_VOLUME, 0, 10);
}

TEST_F(VorlaValuesTest, TheFullScreenSwitchShowsAWindowOpenedInPlaceOfTheStoredFullScreen)
{
    ASSERT_TRUE(profile->isFullScreen()) << "a new player's";
    // With a window shown in place of full screen, the switch reads the window (0) while the
    // stored setting stays on.
    profile->settings().showWindowInPlaceOfFullScreen();
    EXPECT_EQ(0, values.getInt(VALUE_FULL_SCREEN, 0)) << "the window shown";
    EXPECT_TRUE(profile->isFullScreen()) << "the stored setting kept";

    // The player's own choice is stored and shown, whichever it is.
    values.setInt(VALUE_FULL_SCREEN, 0, 1);
    EXPECT_EQ(1, values.getInt(VALUE_FULL_SCREEN, 0));
    EXPECT_TRUE(profile->isFullScreen());
    values.setInt(VALUE_FULL_SCREEN, 0, 0);
    EXPECT_EQ(0, values.getInt(VALUE_FULL_SCREEN, 0));
    EXPECT_FALSE(profile->isFullScreen());
}

TEST_F(VorlaValuesTest, LevelValuesFollowTheLevelInView)
{
    // Level "one" is known to the profile by the uid pair (0x11, 0x1) and by label 7, with the
    // title "Uno".
    LevelTree tree({{"one", 1, 0x11, 0x1, 7, "Uno"}, {"two", 2, 0x22, 0x2, 8, "Dos"}});
    EXPECT_EQ(0, values.getInt(VALUE_LEVEL_RECORD, 0)) << "no level in view";
    EXPECT_EQ("", utf8(values.getText(TEXT_CURRENT_MAP, 0)));

    setPlayingLevel(tree.map("one"));
    profile->recordLevelTime(0x11, 0x1, 420);
    profile->addPlayTime(0x11, 0x1, 600);
    EXPECT_EQ(420, values.getInt(VALUE_LEVEL_RECORD, 0));
    EXPECT_EQ(600, values.getInt(VALUE_LEVEL_TOTAL_TIME, 0));
    EXPECT_EQ("Uno", utf8(values.getText(TEXT_CURRENT_MAP, 0)));
    // With no unlock recorded the gate reads 0; it reads 1 once the level is stored as unlocked.
    EXPECT_EQ(0, values.getInt(VALUE_LEVEL_GOLD_GATE, 0)) << "a missing unlock reads locked";
    profile->setLevelLocked(0x11, 0x1, false);
    EXPECT_EQ(1, values.getInt(VALUE_LEVEL_GOLD_GATE, 0));

    // A selected level takes precedence over the playing one. "two" has no record, so LEVEL_RECORD
    // drops back to 0.
    setSelectedLevel(tree.map("two"));
    EXPECT_EQ("Dos", utf8(values.getText(TEXT_CURRENT_MAP, 0))) << "the selection comes first";
    EXPECT_EQ(0, values.getInt(VALUE_LEVEL_RECORD, 0));
    // THIS_LEVEL_TITLE takes a level label as its index. Label 7 finds "Uno"; label 9 matches no
    // level and gives an empty text.
    EXPECT_EQ("Uno", utf8(values.getText(TEXT_THIS_LEVEL_TITLE, 7))) << "by level label";
    EXPECT_EQ("", utf8(values.getText(TEXT_THIS_LEVEL_TITLE, 9)));
}

TEST_F(VorlaValuesTest, NamesAndVersionTexts)
{
    // Slot 2 is named Ana, then slot 0 is made current and named Bea, so the indexed and the
    // current-name reads differ.
    profile->selectSlot(2);
    profile->setPlayerName("Ana");
    profile->selectSlot(0);
    profile->setPlayerName("Bea");
    EXPECT_EQ("Ana", utf8(values.getText(TEXT_PROFILE_NAME, 2)));
    EXPECT_EQ("Bea", utf8(values.getText(TEXT_CURRENT_PROFILE_NAME, 0)));

    const std::u16string name = wide("Íñigo");
    // The write names index 2, yet the current slot 0 is renamed, and slot 2 keeps Ana.
    values.setText(TEXT_PROFILE_NAME, 2, reinterpret_cast<const uint16_t*>(name.c_str()));
    EXPECT_EQ("Íñigo", profile->playerName()) << "the current slot is renamed, whatever the index";
    EXPECT_EQ("Ana", utf8(values.getText(TEXT_PROFILE_NAME, 2)));

    EXPECT_EQ(std::string(packageVersion()), utf8(values.getText(TEXT_GAME_VERSION, 0)));
    EXPECT_EQ("", utf8(values.getText(TEXT_CURRENT_HELP_TEXT, 0))) << "no help offered";
    EXPECT_EQ(nullptr, values.getObject(OBJECT_CURRENT_HELP_IMAGE, 0));
    // INFO_LEVELS hands out the profile's own tree object.
    EXPECT_EQ(static_cast<AbstractTree*>(&profile->infoLevelsTree()), values.getObject(OBJECT_INFO_LEVELS, 0));
}

TEST_F(VorlaValuesTest, ProtagonistsAvatarAndItsTimeLeft)
{
    G2::ImageStore store;
    G2::World world(nullptr, &store);
    G2::MovieCharacter character;
    // The actor is heap-allocated and freed with the world's children at the end of the test.
    G2::MovieActor* actor = new StandingActor(&world, &character, nullptr, 0);
    // The first source maps a slot to its protagonist; only slot 1 has one, so slot 0 reads 0.
    values.setSources({[&](int32_t slot) { return slot == 1 ? actor : nullptr; }, {}});

    // The avatar is set for 1000 at game time 10000, and 245 then pass. The 755 left read as 75.5,
    // a tenth of the count, after preUpdate.
    G2::Game::m_game_time = 10000;
    actor->setAvatar(3, 1000);
    G2::Game::m_game_time += 245;
    actor->preUpdate();
    EXPECT_EQ(3, values.getInt(VALUE_AVATAR, 1));
    EXPECT_EQ(0, values.getInt(VALUE_AVATAR, 0)) << "no protagonist in slot 0";
    EXPECT_NEAR(75.5f, values.getFloat(VALUE_AVATAR_TIME, 1), 1e-3);
    // The int read truncates 75.5 to 75.
    EXPECT_EQ(75, values.getInt(VALUE_AVATAR_TIME, 1)) << "the float value, truncated";
    EXPECT_EQ(0.0f, values.getFloat(VALUE_AVATAR_TIME, 4)) << "outside the four slots";
    EXPECT_EQ(nullptr, values.getObject(OBJECT_CUR_AVATAR_IMAGE, 1)) << "no avatar item type";
    G2::Node::disposeChildren(&world, 0);
}

TEST_F(VorlaValuesTest, MouseControlReloadsTheInputMapWithOrWithoutItsMouseSection)
{
    // The input map is written into the private home with a keyboard section and a mouse section.
    const std::string map = home.home() + "/test.km";
    std::ofstream(map) << "keyboard = { RETURN = SELECT }\nmouse = { MB_WHEELUP = ZOOM_IN }\n";
    initGameAux().setInputMap(map.c_str());
    // Reports whether a code has any binding in the current key map.
    auto bound = [](int32_t code) { return KeyBindings::find(G2::Game::keyBindings().keyMap(), code) != 0; };

    values.setInt(VALUE_MOUSE_CONTROL, 0, 1);
    EXPECT_EQ(1, profile->mouseControl());
    // Code 13 stays bound whichever way mouse control is set, while code 1032 is bound only while
    // mouse control is on.
    EXPECT_TRUE(bound(13));
    EXPECT_TRUE(bound(1032)) << "the mouse section while mouse control is on";

    values.setInt(VALUE_MOUSE_CONTROL, 0, 0);
    EXPECT_EQ(0, values.getInt(VALUE_MOUSE_CONTROL, 0));
    EXPECT_TRUE(bound(13));
    EXPECT_FALSE(bound(1032));
    // Empties the input map path and the bindings, so later tests start without this map.
    initGameAux().setInputMap("");
    G2::Game::clearKeyBindings();
}

TEST_F(VorlaValuesTest, CurrentLanguageByTableIndex)
{
    ASSERT_GE(languageCount(), 2);
    profile->languageCode(); // opens the profile's language gate
    values.setInt(VALUE_CURRENT_LANGUAGE, 0, 1);
    EXPECT_EQ(1, values.getInt(VALUE_CURRENT_LANGUAGE, 0));
    EXPECT_EQ(currentLanguageCode(), profile->languageCode()) << "stored in the profile";
    // languageCount() is one past the last table index, so the write is ignored and the language
    // stays at 1.
    values.setInt(VALUE_CURRENT_LANGUAGE, 0, languageCount());
    EXPECT_EQ(1, values.getInt(VALUE_CURRENT_LANGUAGE, 0)) << "outside the table: nothing changes";
    // Puts the language back to index 0 for later tests.
    values.setInt(VALUE_CURRENT_LANGUAGE, 0, 0);
}

} // namespace
