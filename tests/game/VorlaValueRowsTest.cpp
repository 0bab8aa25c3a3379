// The rows of the game's values table held against the value tables of the
// data's editors: every id once, with its name, in its place, readable, and
// writable exactly where a write means something.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/AbstractTree.h"
#include "game/VorlaValues.h"
#include "platform/ImageItem.h"

namespace {

// One expected row: the id, the name the editors show for it, and whether the row must carry a
// setter.
struct Expected {
    int32_t id;
    const char* name;
    bool settable;
};

// Int rows in the exact order the table must list them; the ids are not sorted (58 and 59 follow
// 1, 12 and 13 follow 6), so the order itself is under test. The list has 42 rows, so the int name
// table must end at entry 43.
const std::vector<Expected> kInts = {
    {1, "JUMP_FORCE", true},
    {58, "JUMP_ANGLE", true},
    {59, "CONTROL_MODE", true},
    {2, "LEVEL_TIME", false},
    {3, "SILVER_KEYS", true},
    {4, "GOLD_KEYS", true},
    {5, "AVATAR", false},
    {6, "PLAYER_VALID", false},
    {12, "PLAYER_INVALID", false},
    {13, "PLAYER_IS_CURRENT", false},
    {7, "PLAYER_ID", false},
    {8, "PLAYER_GOLD_KEYS", false},
    {9, "PLAYER_UNLOCKED_LEVELS", false},
    {10, "PLAYER_AVERAGE_RECORD", false},
    {11, "PLAYER_TOTAL_TIME", false},
    {14, "LEVEL_GOLD_KEYS", true},
    {15, "LEVEL_RECORD", false},
    {16, "LEVEL_TOTAL_TIME", false},
    {17, "AVATAR_TIME", false},
    {18, "DEMO_PLAYED", false},
    {19, "CUR_ITEM_COUNT", false},
    {22, "SEL_ITEM_TYPE", false},
    {25, "ITEMS", false},
    {26, "LEVEL_GOLD_GATE", true},
    {30, "FULL_SCREEN", true},
    {31, "WINDOW_RESOLUTION", true},
    {32, "ONLINE", true},
    {35, "CURRENT_PROFILE", true},
    {37, "WORLD_PLAYER_UNLOCK_RECORD", false},
    {38, "WORLD_PLAYER_UNLOCK_RANK", false},
    {39, "WORLD_PLAYER_TIME_RECORD", false},
    {40, "WORLD_PLAYER_TIME_RANK", false},
    {44, "LANGUAGE_CODE", false},
    {46, "CURRENT_LANGUAGE", true},
    {47, "EFFECT_VOLUME", true},
    {48, "MUSIC_VOLUME", true},
    {51, "WORLD_PLAYER_RANK", false},
    {52, "LAST_EXIT_TIME", false},
    {53, "MOUSE_CONTROL", true},
    {54, "THIS_LEVEL_GOLD", false},
    {56, "SYNC_OK", false},
    {57, "SYNC_WAIT", false},
};
// The one float row shares id 17 and its name with the int row AVATAR_TIME.
const std::vector<Expected> kFloats = {{17, "AVATAR_TIME", false}};
// Only the two profile names are writable among the texts.
const std::vector<Expected> kTexts = {
    {1, "CURRENT_PORTAL", false},       {2, "CURRENT_MAP", false},  {24, "CURRENT_HELP_TEXT", false},
    {34, "PROFILE_NAME", true},         {36, "CURRENT_PROFILE_NAME", true},
    {50, "GAME_VERSION", false},        {55, "THIS_LEVEL_TITLE", false},
};
// Image and tree rows are all read-only.
const std::vector<Expected> kImages = {
    {20, "CUR_ITEM_IMAGE", false},
    {21, "SEL_ITEM_IMAGE", false},
    {23, "CURRENT_HELP_IMAGE", false},
    {27, "CUR_AVATAR_IMAGE", false},
};
const std::vector<Expected> kTrees = {
    {33, "WINDOW_RESOLUTIONS", false},
    {41, "INFO_LEVELS", false},
    {45, "LANGUAGES", false},
    {49, "ITEMS_LIST", false},
};

// The rows against the expected table, and the name table given out against
// the rows: "no value", one entry per row in row order, the end.
template <class T>
void expectRows(const VorlaValues::Rows<T>& rows, const std::vector<Expected>& expected, const GameValueTable* names)
{
    // An assertion rather than an expectation, because the loop indexes expected with the rows'
    // index and would run past its end on a mismatch.
    ASSERT_EQ(rows.size(), expected.size());
    ASSERT_NE(names, nullptr);
    // Entry 0 is the "no value" entry with an empty name and value 0, which shifts every row one
    // place: row i is checked against names[i + 1].
    EXPECT_STREQ(names[0].name, "");
    EXPECT_EQ(names[0].value, 0);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(rows[i].id, expected[i].id);
        EXPECT_STREQ(rows[i].name, expected[i].name);
        // Every row must be readable.
        EXPECT_NE(rows[i].get, nullptr);
        // A setter must be present exactly where the expected row says settable, so a missing or
        // extra setter fails either way.
        EXPECT_EQ(rows[i].set != nullptr, expected[i].settable);
        EXPECT_EQ(names[i + 1].value, rows[i].id);
        EXPECT_STREQ(names[i + 1].name, rows[i].name);
    }
    // The entry after the last row ends the table with a null name; for the int rows that is
    // names[43].
    EXPECT_EQ(names[rows.size() + 1].name, nullptr);
}

TEST(VorlaValueRowsTest, EachValueIsOneRowWithItsNameInItsPlace)
{
    // The rows are static, but the name tables are asked of an instance.
    VorlaValues values;
    {
        SCOPED_TRACE("int");
        expectRows(VorlaValues::intRows(), kInts, values.intNames());
    }
    {
        SCOPED_TRACE("float");
        expectRows(VorlaValues::floatRows(), kFloats, values.floatNames());
    }
    {
        SCOPED_TRACE("text");
        expectRows(VorlaValues::textRows(), kTexts, values.textNames());
    }
    {
        SCOPED_TRACE("image");
        // Image and tree rows have no table of their own kind; their names come from objectNames,
        // looked up by the class's type tag.
        expectRows(VorlaValues::imageRows(), kImages, values.objectNames(TKAL::ImageItem::staticTypeTag()));
    }
    {
        SCOPED_TRACE("tree");
        expectRows(VorlaValues::treeRows(), kTrees, values.objectNames(AbstractTree::staticTypeTag()));
    }
}

} // namespace
