// The input map: its sections bound by the mouse setting and, for "debug",
// by the profile's access code.

#include "game/InputMap.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "GameTestSupport.h"
#include "engine/Game.h"
#include "engine/KeyBindings.h"
#include "game/GameMachine.h"
#include "support/TempFolder.h"

namespace {

// One probe key per section of kMap: RETURN is in keyboard, the left mouse button is in mouse, F1
// is in debug.
constexpr int32_t kReturn = 13;
constexpr int32_t kF1 = 282;
constexpr int32_t kMouseLeft = 1025;

// RETURN is bound to two actions joined by '|', which the last check of the first test reads back
// as SELECT | START.
const char* const kMap = R"(
keyboard = { RETURN = "SELECT|START" }
mouse = { MB_LEFT = FIRE_LEFT }
debug = { F1 = DEBUG1 }
)";

// A profile whose root file holds `spfn`, and an input-map file.
class InputMapTest : public testing::Test {
protected:
    // The old profile is reset before root.prop is rewritten, and a new UserProfile is then built
    // so that it reads the new SPFN. The assert checks that the value was read.
    void start(uint32_t spfn)
    {
        profile.reset();
        home.write("root.prop", "last_sn = 0\nSPFN = " + std::to_string(spfn) + "\n");
        profile = std::make_unique<UserProfile>();
        ASSERT_EQ(profile->spfn(), spfn);
    }
    void useMap(const std::string& text)
    {
        // The ofstream is a temporary and closes at the end of the statement, so the file is
        // complete before setInputMap names it.
        std::ofstream(folder.file("juego.km")) << text;
        initGameAux().setInputMap(folder.file("juego.km").c_str());
    }
    // The map name, the debug access code and the key bindings are global game state, so each is
    // put back here for the tests that follow.
    void TearDown() override
    {
        initGameAux().setInputMap("");
        setDebugAccessCode(kDefaultDebugAccessCode);
        G2::Game::clearKeyBindings();
    }

    // The bound codes: RETURN, MB_LEFT, F1 as 1 or 0.
    static std::string bound()
    {
        std::string out;
        for (int32_t code : {kReturn, kMouseLeft, kF1})
            out += KeyBindings::find(G2::Game::keyBindings().keyMap(), code) != 0 ? '1' : '0';
        return out;
    }

    ProfileHome home;
    TempFolder folder;
    std::unique_ptr<UserProfile> profile;
};

} // namespace

TEST_F(InputMapTest, SectionsFollowTheMouseSettingAndTheDebugCode)
{
    useMap(kMap);
    struct Case {
        uint32_t spfn;
        std::optional<uint32_t> code;
        bool mouse;
        const char* bound;
    };
    // The keyboard section is always bound, and the mouse section only when `mouse` is true. Debug
    // is bound for spfn 52049 with the default code, and for 1234 with code 1234. It is locked for
    // 0, for 52049 against code 1234, and when no code is set at all.
    const Case cases[] = {
        {0, kDefaultDebugAccessCode, false, "100"},
        {0, kDefaultDebugAccessCode, true, "110"},
        {52049, kDefaultDebugAccessCode, false, "101"},
        {52049, kDefaultDebugAccessCode, true, "111"},
        {52049, std::nullopt, true, "110"},
        {1234, 1234u, false, "101"},
        {52049, 1234u, false, "100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spfn << " mouse " << c.mouse);
        start(c.spfn);
        setDebugAccessCode(c.code);
        loadInputMap(c.mouse, profile.get());
        EXPECT_EQ(bound(), c.bound);
    }
    // After the last case, RETURN still carries both actions from the keyboard section.
    EXPECT_EQ(KeyBindings::find(G2::Game::keyBindings().keyMap(), kReturn), SELECT | START);
}

TEST_F(InputMapTest, AMissingOrDamagedMapBindsNoMoreThanItHolds)
{
    start(52049);
    useMap(kMap);
    EXPECT_TRUE(loadInputMap(true, profile.get()).whole);
    ASSERT_EQ(bound(), "111");
    // Naming a file that does not exist still clears the earlier bindings: found and whole are
    // both false and nothing stays bound.
    initGameAux().setInputMap(folder.file("falta.km").c_str());
    const InputMapRead missing = loadInputMap(true, profile.get());
    EXPECT_FALSE(missing.found) << "a map named but missing";
    EXPECT_FALSE(missing.whole);
    EXPECT_EQ(bound(), "000") << "the old bindings are gone";

    // The doubled '=' in the mouse section damages the file. The keyboard section read before it
    // is bound, while the mouse and debug sections are not.
    useMap("keyboard = { RETURN = SELECT }\nmouse = { MB_LEFT = = FIRE_LEFT }\ndebug = { F1 = DEBUG1 }\n");
    const InputMapRead damaged = loadInputMap(true, profile.get());
    EXPECT_TRUE(damaged.found) << "a damaged map is there, writable as it is";
    EXPECT_FALSE(damaged.whole);
    EXPECT_EQ(bound(), "100") << "what was read before the fault";

    // The explicit length of 65 keeps the embedded NUL and the mouse line after it in the string.
    // The read is not whole, yet keyboard and mouse both end up bound.
    useMap(std::string("keyboard = { RETURN = SELECT }\n\0\nmouse = { MB_LEFT = FIRE_LEFT }\n", 65));
    EXPECT_FALSE(loadInputMap(true, profile.get()).whole) << "a NUL byte: a damaged file";
    EXPECT_EQ(bound(), "110");

    // An empty name means no map is named, and that counts as a whole read.
    initGameAux().setInputMap("");
    EXPECT_TRUE(loadInputMap(true, profile.get()).whole) << "no map named";

    // With a null profile the debug section stays locked whatever the access code.
    profile.reset();
    loadInputMap(true, profile.get());
    EXPECT_FALSE(isDebugUnlocked(profile.get())) << "no profile, no debug section";
}

TEST_F(InputMapTest, AMapWhoseKeyboardSectionBindsNoKeyIsToldApart)
{
    start(52049);
    struct Case {
        const char* what;
        const char* map;
        bool keyboard;
    };
    // Every read here is whole; `keyboard` is true only when the keyboard section binds at least
    // one known key to a known action.
    const Case cases[] = {
        {"the whole map", kMap, true},
        {"an empty file", "", false},
        {"only a comment", "# keys\n", false},
        {"no keyboard section", "mouse = { MB_LEFT = FIRE_LEFT }\ndebug = { F1 = DEBUG1 }\n", false},
        {"an empty keyboard section", "keyboard = { }\nmouse = { MB_LEFT = FIRE_LEFT }\n", false},
        {"only unknown keys and actions", "keyboard = { NO_SUCH_KEY = SELECT\n RETURN = NO_ACTION }\n", false},
        {"one key", "keyboard = { RETURN = SELECT }\n", true},
    };
    for (const Case& c : cases) {
        useMap(c.map);
        const InputMapRead read = loadInputMap(true, profile.get());
        EXPECT_TRUE(read.whole) << c.what;
        EXPECT_EQ(read.keyboard, c.keyboard) << c.what;
    }
    initGameAux().setInputMap(folder.file("falta.km").c_str());
    EXPECT_FALSE(loadInputMap(true, profile.get()).keyboard) << "a map named but missing";
    initGameAux().setInputMap("");
    // When no map is named, keyboard reads true, unlike the case of a named map that is missing.
    EXPECT_TRUE(loadInputMap(true, profile.get()).keyboard) << "no map named: none to be damaged";
}
