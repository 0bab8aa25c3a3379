// Enumerations with a fixed option table, enumerations of game-value ids, and
// the game values table with its process-wide current instance.

#include <gtest/gtest.h>

#include <string>

#include "BoundObject.h"
#include "OptionCases.h"
#include "bindings/AC_Enum.h"
#include "bindings/AC_GameEnum.h"
#include "bindings/GameValues.h"
#include "foundation/AbstractTree.h"
#include "foundation/Properties.h"
#include "foundation/TypeTag.h"
#include "script/Scriptable.h"

using namespace TollbeckScript;

namespace {

// A bound object with plain int members for member bindings and a setter/getter pair for method
// bindings, so a test can tell which path stored a value.
class Panel : public Scriptable {
public:
    int m_var_id = 0;
    int m_text_id = 0;
    int m_ii_id = 0;
    // Rises on each setVisibleId call, so it equals the number of stores made through a method
    // binding.
    int setterCalls = 0;
    void setVisibleId(int id)
    {
        ++setterCalls;
        m_visible_id = id;
    }
    int visibleId() const { return m_visible_id; }
    int m_visible_id = 0;
};

// A tag with no base, built once; CountingValues answers it with the image rows, and the
// object-enum test binds it.
const TypeTag* imageTag()
{
    static const TypeTag tag("ImageItem", nullptr);
    return &tag;
}

// A values table with named rows that counts the fetches of each kind.
class CountingValues : public TValues {
public:
    // Each counter rises on every call of its names function, which shows when a controller
    // fetches rows and when it reuses them.
    int intFetches = 0, floatFetches = 0, textFetches = 0, objectFetches = 0;
    // The tag passed to the latest objectNames call.
    const TypeTag* lastTag = nullptr;

    const GameValueTable* intNames() override
    {
        ++intFetches;
        // The first row has an empty name and value 0, and the null-named terminator carries -7.
        // The tests read -7 back when they look up one index past the named rows.
        static const GameValueTable rows[] = {{"", 0}, {"JUMP_FORCE", 1}, {"LEVEL_TIME", 2}, {nullptr, -7}};
        return rows;
    }
    const GameValueTable* floatNames() override
    {
        ++floatFetches;
        static const GameValueTable rows[] = {{"", 0}, {"AVATAR_TIME", 17}, {nullptr, 0}};
        return rows;
    }
    const GameValueTable* textNames() override
    {
        ++textFetches;
        static const GameValueTable rows[] = {{"", 0}, {"CURRENT_MAP", 2}, {nullptr, 0}};
        return rows;
    }
    // Rows are chosen by tag identity. Any other tag gets null, which the object-enum test treats
    // as having no table.
    const GameValueTable* objectNames(const TypeTag* tag) override
    {
        ++objectFetches;
        lastTag = tag;
        static const GameValueTable images[] = {{"", 0}, {"CUR_ITEM_IMAGE", 20}, {nullptr, 0}};
        static const GameValueTable trees[] = {{"", 0}, {"INFO_LEVELS", 41}, {nullptr, 0}};
        if (tag == imageTag())
            return images;
        if (tag == AbstractTree::staticTypeTag())
            return trees;
        return nullptr;
    }
};

// Installs a table for one test and restores the default after it.
class InstalledValues {
public:
    // Makes the given table current for the guard's lifetime. Passing null in the destructor
    // brings back the default table, as the GameValues test checks.
    explicit InstalledValues(TValues& values) { setCurrentValues(&values); }
    ~InstalledValues() { setCurrentValues(nullptr); }
};

// Maps a null name to "<null>" so results compare as std::string; value keeps whatever enumEntry
// left in it.
std::string optionName(const AttributeController& c, int32_t index, int32_t& value)
{
    const char* name = c.enumEntry(index, value);
    return name ? name : "<null>";
}

} // namespace

// Indices 0 and 1 name options. Index 2 is the terminator: it gives a null name but still reports
// 9. Index 3 and index -1 leave value untouched. An empty table reports its terminator's 3 at
// index 0.
TEST(EnumBinding, TableWalkStopsAtTheTerminator)
{
    static const EnumEntry table[] = {{"A", 5}, {"B", 7}, {nullptr, 9}};
    static const EnumEntry empty[] = {{nullptr, 3}};
    AC_Member_Enum<&Panel::m_var_id> member;
    AC_Method_Enum<&Panel::setVisibleId, &Panel::visibleId> method;
    member.setOptions(table);
    method.setOptions(empty);
    expectOptions({
        {&member, 0, "A", 5},
        {&member, 1, "B", 7},
        {&member, 2, nullptr, 9},
        {&member, 3, nullptr, OPTION_UNTOUCHED},
        {&member, -1, nullptr, OPTION_UNTOUCHED},
        {&method, 0, nullptr, 3},
        {&method, 1, nullptr, OPTION_UNTOUCHED},
    });
    // Without a table nothing is named and nothing stored.
    AC_Member_Enum<&Panel::m_text_id> bare;
    // A controller that was never given options names nothing at index 0 and leaves value at 4.
    int32_t value = 4;
    EXPECT_EQ(nullptr, bare.enumEntry(0, value));
    EXPECT_EQ(4, value);
}

// Text is always read and written as a number, even when an option has that number as its name.
// For example, "24" stores 24, not the option's 1, and "0x28" stores and prints 40. Non-numeric
// text such as "none" still succeeds and stores 0.
TEST(EnumBinding, TextIsThePlainNumberThroughMemberAndSetter)
{
    Panel panel;
    static const EnumEntry table[] = {{"24", 1}, {nullptr, 0}};
    AC_Member_Enum<&Panel::m_var_id> member;
    AC_Method_Enum<&Panel::setVisibleId, &Panel::visibleId> method;
    member.setOptions(table);
    // Giving the controller options changes neither typeWord nor isEnum.
    EXPECT_EQ(VALUE_INT, member.typeWord());
    EXPECT_FALSE(member.isEnum());
    EXPECT_FALSE(method.isEnum());

    struct Case {
        AttributeController* controller;
        const char* text;
        int expected;
        const char* printed;
    };
    const Case cases[] = {
        {&member, "24", 24, "24"}, // an option's name is not read as the option
        {&member, "0x28", 40, "40"},
        {&member, "-3", -3, "-3"},
        {&method, "24", 24, "24"},
        {&method, "none", 0, "0"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.controller->setFromText(nullptr, objectOf(panel), c.text));
        // Reads back the field that this case's controller is bound to.
        int stored = c.controller == &member ? panel.m_var_id : panel.m_visible_id;
        EXPECT_EQ(c.expected, stored) << c.text;
        std::string out;
        EXPECT_TRUE(c.controller->toText(nullptr, objectOf(panel), out));
        EXPECT_EQ(c.printed, out) << c.text;
    }
    // The two method cases call the setter once each; the member cases never call it.
    EXPECT_EQ(2, panel.setterCalls);
}

// describe writes type "Attribute" and value "int", plus a "render" child of type ValueRender with
// value "EnumV". That child has no sub-entries, so the option table is not written out.
TEST(EnumBinding, DescribeWritesIntAndAnEnumVRenderWithoutOptions)
{
    static const EnumEntry table[] = {{"A", 5}, {nullptr, 0}};
    AC_Member_Enum<&Panel::m_var_id> member;
    member.setOptions(table);
    Property node("var_id", "", "");
    member.describe(node);
    EXPECT_EQ("Attribute", node.type());
    EXPECT_EQ("int", node.value());
    const Property* render = node.find("render");
    ASSERT_NE(nullptr, render);
    EXPECT_EQ("ValueRender", render->type());
    EXPECT_EQ("EnumV", render->value());
    EXPECT_EQ(0, render->count());
}

// Before any table is installed, the default answers 0, an empty text or null, and each of its
// name tables starts with the terminator.
TEST(GameValues, TheDefaultTableAnswersNothingUntilOneIsInstalled)
{
    TValues& base = currentValues();
    EXPECT_EQ(0, base.getInt(1, 0));
    EXPECT_EQ(0.0f, base.getFloat(17, 2));
    ASSERT_NE(nullptr, base.getText(2, 0));
    EXPECT_EQ(0, base.getText(2, 0)[0]);
    EXPECT_EQ(nullptr, base.getObject(20, 0));
    const GameValueTable* tables[] = {base.intNames(), base.floatNames(), base.textNames(),
                                       base.objectNames(AbstractTree::staticTypeTag())};
    for (const GameValueTable* t : tables) {
        ASSERT_NE(nullptr, t);
        EXPECT_EQ(nullptr, t[0].name);
    }
    base.setInt(1, 0, 5);
    // The default accepts setText with a UTF-16 text and with null, and setInt has no effect on
    // what getInt returns.
    const uint16_t text[] = {'x', 0};
    base.setText(2, 0, text);
    base.setText(2, 0, nullptr);
    EXPECT_EQ(0, base.getInt(1, 0));

    CountingValues game;
    {
        InstalledValues installed(game);
        EXPECT_EQ(&game, &currentValues());
    }
    EXPECT_EQ(&base, &currentValues());
}

// Rows are fetched lazily, on a controller's first option look-up. Index 0 is the empty-named row,
// so the name is "" and value changes from -1 to 0.
TEST(GameEnumBinding, FirstOptionFetchesOnceAndNamesNoValue)
{
    CountingValues game;
    InstalledValues installed(game);
    G2::AC_Member_GameIntEnum<&Panel::m_var_id> setVar;
    G2::AC_Member_GameIntEnum<&Panel::m_var_id> testVar;
    EXPECT_EQ(0, game.intFetches); // nothing is fetched at construction
    int32_t value = -1;
    EXPECT_EQ("", optionName(setVar, 0, value));
    EXPECT_EQ(0, value);
    EXPECT_EQ("LEVEL_TIME", optionName(setVar, 2, value));
    EXPECT_EQ(2, value);
    // Index 3 is the terminator: a null name and its value -7.
    EXPECT_EQ("<null>", optionName(setVar, 3, value));
    EXPECT_EQ(-7, value);
    // Three look-ups on one controller cost one fetch.
    EXPECT_EQ(1, game.intFetches);
    // A second attribute of the same kind keeps its own rows.
    EXPECT_EQ("JUMP_FORCE", optionName(testVar, 1, value));
    // The second controller does not share setVar's rows and fetches its own.
    EXPECT_EQ(2, game.intFetches);
    EXPECT_EQ(0, game.textFetches + game.floatFetches + game.objectFetches);
}

// Each kind calls only its own names function, and each controller fetches once. The member and
// method text controllers therefore make textFetches 2.
TEST(GameEnumBinding, EachKindAsksForItsOwnNames)
{
    CountingValues game;
    InstalledValues installed(game);
    G2::AC_Member_GameFloatEnum<&Panel::m_var_id> frame;
    G2::AC_Member_GameTextEnum<&Panel::m_text_id> text;
    G2::AC_Method_GameTextEnum<&Panel::setVisibleId, &Panel::visibleId> label;
    G2::AC_Method_GameIntEnum<&Panel::setVisibleId, &Panel::visibleId> visible;
    struct Case {
        const AttributeController* controller;
        const char* name;
        int32_t value;
    };
    const Case cases[] = {
        {&frame, "AVATAR_TIME", 17},
        {&text, "CURRENT_MAP", 2},
        {&label, "CURRENT_MAP", 2},
        {&visible, "JUMP_FORCE", 1},
    };
    for (const Case& c : cases) {
        int32_t value = 0;
        EXPECT_EQ(c.name, optionName(*c.controller, 1, value));
        EXPECT_EQ(c.value, value);
    }
    EXPECT_EQ(1, game.floatFetches);
    EXPECT_EQ(2, game.textFetches);
    EXPECT_EQ(1, game.intFetches);
}

// An object enum passes its tag to objectNames. The "Sound" tag has no table, so look-ups give
// null and never write value.
TEST(GameEnumBinding, ObjectIdsListOnlyTheirClassAndRetryWithoutATable)
{
    static const TypeTag otherTag("Sound", nullptr);
    CountingValues game;
    InstalledValues installed(game);
    G2::AC_Member_GameObjEnum<&Panel::m_ii_id> image(imageTag());
    G2::AC_Method_GameObjEnum<&Panel::setVisibleId, &Panel::visibleId> data(AbstractTree::staticTypeTag());
    G2::AC_Member_GameObjEnum<&Panel::m_ii_id> sound(&otherTag);
    int32_t value = 0;
    EXPECT_EQ("CUR_ITEM_IMAGE", optionName(image, 1, value));
    EXPECT_EQ(20, value);
    EXPECT_EQ(imageTag(), game.lastTag);
    EXPECT_EQ("INFO_LEVELS", optionName(data, 1, value));
    EXPECT_EQ(41, value);
    EXPECT_EQ(AbstractTree::staticTypeTag(), game.lastTag);

    // A sentinel that shows the look-ups on "sound" leave value unwritten.
    value = 99;
    EXPECT_EQ("<null>", optionName(sound, 0, value));
    EXPECT_EQ("<null>", optionName(sound, 0, value));
    EXPECT_EQ(99, value);
    // One fetch each for image and data, plus one for each of the two look-ups on sound.
    EXPECT_EQ(4, game.objectFetches); // the class without a table asks every time
    EXPECT_EQ(&otherTag, sound.objectTag());
}

// Cached rows belong to the table that was current when they were fetched. Installing another
// table causes a new fetch on the next look-up.
TEST(GameEnumBinding, InstallingAnotherTableFetchesTheRowsAgain)
{
    CountingValues first, second;
    G2::AC_Member_GameIntEnum<&Panel::m_var_id> var;
    int32_t value = 0;
    // Before the game installs its table the options are the empty default.
    EXPECT_EQ("<null>", optionName(var, 0, value));
    EXPECT_EQ(0, value);
    {
        InstalledValues installed(first);
        EXPECT_EQ("JUMP_FORCE", optionName(var, 1, value));
        // The repeated look-up reuses the rows; first.intFetches stays at 1.
        EXPECT_EQ("JUMP_FORCE", optionName(var, 1, value));
        EXPECT_EQ(1, first.intFetches);
    }
    {
        InstalledValues installed(second);
        EXPECT_EQ("LEVEL_TIME", optionName(var, 2, value));
        EXPECT_EQ(1, second.intFetches);
    }
    // Once first was replaced, it was not asked again.
    EXPECT_EQ(1, first.intFetches);
}

// Parsing, printing and describing the stored id never ask the current table for names.
TEST(GameEnumBinding, LoadingAndSavingTheIdAsksForNoNames)
{
    CountingValues game;
    InstalledValues installed(game);
    Panel panel;
    G2::AC_Member_GameTextEnum<&Panel::m_text_id> text;
    G2::AC_Method_GameIntEnum<&Panel::setVisibleId, &Panel::visibleId> visible;
    ASSERT_TRUE(text.setFromText(nullptr, objectOf(panel), "12"));
    ASSERT_TRUE(visible.setFromText(nullptr, objectOf(panel), "58"));
    EXPECT_EQ(12, panel.m_text_id);
    EXPECT_EQ(58, panel.m_visible_id);
    std::string out;
    ASSERT_TRUE(text.toText(nullptr, objectOf(panel), out));
    EXPECT_EQ("12", out);
    Property node("text_id", "", "");
    text.describe(node);
    EXPECT_EQ("EnumV", node.find("render")->value());
    EXPECT_EQ(0, game.intFetches + game.textFetches + game.floatFetches + game.objectFetches);
}
