// The global game machine: the "GameMachine" item that binds it with the
// game's parameters, and the game states that show the screens with their
// music, effects and play time.

#include "game/GameMachine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "engine/DisplayLayer.h"
#include "engine/Game.h"
#include "engine/GlobalSignal.h"
#include "engine/states/SignalStates.h"
#include "game/GameState.h"
#include "game/GameValueIds.h"
#include "game/TypeRegistration.h"
#include "platform/MainLoop.h"
#include "platform/media/Song.h"
#include "platform/media/SoundChannel.h"
#include "script/AttributeController.h"
#include "script/AutomatonProto.h"
#include "script/Condition.h"
#include "script/FSContext.h"
#include "script/Item.h"
#include "script/Machine.h"
#include "engine/DefaultText.h"
#include "support/FakeAudio.h"
#include "support/FixedFont.h"
#include "support/MapValues.h"
#include "support/NullDisplay.h"
#include "support/ScriptedInput.h"

using GameTest::LevelTree;
using GameTest::ProfileFixture;
using TollbeckScript::Item;

namespace {

// Game data with one GameMachine item: its parameters and two states, "Titulo" with effect 2 and a
// transition to "Menu", and "Menu" with record_test set. Loading it sets the process-wide values
// the tests then read back, for example dbg_color 4278255360, which the test expects as
// 0xFF00FF00.
const char* const kGameText = R"(
Juego = GameMachine: {
  tick = 25
  velocidad = 2.5
  gravedad = 12
  "densidad agua " = 3
  "viscosidad agua " = 0.5
  "audio min distance" = 100
  "audio max distance" = 900
  dbg_color = 4278255360
  input_map = "data/juego.km"
  package_date = "2024-05-01"
  package_version = "1.2.3"
  Titulo = GameState: {
    effect = 2
    toMenu = MachineTransition: { GE_TARGET = "Juego:Menu" }
  }
  Menu = GameState: { record_test = 1 }
}
)";

// The values GameMachineTest::TearDown loads back after each test, with no states. After its load
// the frame period reads 40 ms and the time scale 1.5, and the package version reads "0.0.0"
// again.
const char* const kDefaultsText = R"(
Juego = GameMachine: {
  tick = 40
  velocidad = 1.5
  gravedad = 9.8
  "densidad agua " = 2
  "viscosidad agua " = 0.95
  "audio min distance" = 500
  "audio max distance" = 1500
  dbg_color = 4294967295
  input_map = ""
  package_date = ""
  package_version = "0.0.0"
}
)";

// Registered before each load, so every item type the test texts name (GameMachine, GameState,
// MachineTransition, the tree's own) has a prototype when the text is read.
void registerGameTypes()
{
    GameTest::registerTreePrototypes();
    registerGameMachineTypes(GameTest::sharedContext());
}

// The tree of `text` under a root of its own; released with the object.
class GameTree {
public:
    // Reads the text into a Properties tree and loads it under a fresh "ROOT" item through this
    // object's own FSContext. Loading a GameMachine item binds the one global machine and sets its
    // parameters as a side effect, so building the tree is enough to change process-wide state.
    explicit GameTree(const char* text)
    {
        registerGameTypes();
        m_root = Item::defaultPrototype().newItem(nullptr, "ROOT", nullptr);
        Properties tree;
        tree.readText(text);
        m_context.loadItem(m_root, tree);
    }
    // Releasing the root takes every loaded item with it; the tests show a GameMachine item's
    // states leave the machine then, while the machine itself stays.
    ~GameTree() { m_root->release(); }
    // Paths are colon-separated from the root, as "Juego:Titulo"; an unknown path gives nullptr,
    // which the tests check before use.
    Item* item(const char* path) const { return m_root->findPath(path); }

private:
    TollbeckScript::FSContext m_context;
    Item* m_root;
};

// Puts the process-wide parameters back to their defaults after a test.
class GameMachineTest : public testing::Test {
protected:
    // The load itself resets the parameters; the tree is dropped at once, but the values it set
    // remain.
    void TearDown() override { GameTree defaults(kDefaultsText); }
};

// Sets an attribute from text through its own controller, as the data would. A missing attribute
// (index -1) fails the ASSERT, which returns only from this helper, so the calling test goes on
// and fails at its own check.
void setParameter(Item* item, const char* name, const char* text)
{
    const int32_t i = item->findAttribute(name);
    ASSERT_NE(i, -1) << name;
    item->attributeController(i)->setFromText(item, item->attributeContext(i), text);
}

// Two transition effects, whose starts it records.
class EffectDisplay : public NullDisplay {
public:
    // Records each start as "kind/frames" and returns no effect, so nothing runs. With the options
    // built from this display, option 2 is "Alpha", kind 1, so a state with effect 2 starts
    // "1/15".
    TKAL::DisplayEffect* newEffect(int kind, unsigned frames) override
    {
        started.push_back(std::to_string(kind) + "/" + std::to_string(frames));
        return nullptr;
    }
    // Two kinds, 0 and 1; the options list shifts them up by one behind "--".
    int effectCount() override { return 2; }
    const char* effectName(int kind) override { return kind == 0 ? "Fuga" : "Alpha"; }

    std::vector<std::string> started;
};

// A display layer of that display, the game's only one while it lives.
class ScreenLayer {
public:
    // The layer covers 320x200 over `display` and is inserted on construction and removed on
    // destruction, so a GameState's screen and effects reach this display only within its scope.
    ScreenLayer() : layer(0, 0, 320, 200, &display) { G2::Game::insertLayer(&layer, -1); }
    ~ScreenLayer() { G2::Game::removeLayer(&layer); }

    // Declared before `layer` so it exists when the layer is built with its address.
    EffectDisplay display;
    G2::DisplayLayer layer;
};

// "Font" items holding a font of fixed metrics, which goes with the item.
class TestFontProto : public TollbeckScript::Prototype {
public:
    // A "Font" prototype under the default one, registered by the font test so that "Letra =
    // Font:" in its text makes an item holding a font.
    TestFontProto() : Prototype("Font", &Item::defaultPrototype(), 0) {}
    bool create(Item& item) override
    {
        // The item owns the font as its attached object; destroy deletes what detachObjects hands
        // back, so the font goes when the item does.
        item.attachObject(new UiFakes::FixedFont);
        return true;
    }
    void destroy(Item& item) override { delete static_cast<UiFakes::FixedFont*>(item.detachObjects()); }
};

// Counts its activations as a screen.
class CountingScreen : public G2::Widget {
public:
    CountingScreen() : Widget(nullptr) {}
    // Counts, then calls the base so the widget activates as any screen would.
    void activate(TollbeckScript::Condition* argument) override
    {
        ++activations;
        Widget::activate(argument);
    }
    void deactivate() override
    {
        ++deactivations;
        Widget::deactivate();
    }
    int activations = 0;
    int deactivations = 0;
};

} // namespace

TEST_F(GameMachineTest, TheItemBindsTheGameMachineAndItsParameters)
{
    // The one machine of the process; every GameTree with a GameMachine item binds it.
    TollbeckScript::Machine& machine = gameMachine();
    {
        GameTree tree(kGameText);
        Item* item = tree.item("Juego");
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->object(), &machine);
        EXPECT_EQ(item->flags() & 0x8a, 0x8au);
        ASSERT_EQ(machine.stateCount(), 2);
        EXPECT_EQ(machine.state(0), tree.item("Juego:Titulo")->object());
        EXPECT_EQ(machine.state(0)->transition(0)->target(), machine.state(1));
        EXPECT_EQ(machine.initialState(), nullptr) << "the first state starts";
        EXPECT_TRUE(static_cast<GameState*>(machine.state(1))->recordTest());

        // Each value of kGameText as the game reads it; the two audio distances land in globals
        // rather than in the parameters.
        const GameParameters& p = gameParameters();
        EXPECT_EQ(p.tick, 25u);
        EXPECT_DOUBLE_EQ(p.velocidad, 2.5);
        EXPECT_DOUBLE_EQ(p.gravedad, 12.0);
        EXPECT_FLOAT_EQ(p.water_density, 3.0f);
        EXPECT_FLOAT_EQ(p.water_viscosity, 0.5f);
        EXPECT_FLOAT_EQ(G2::g_audio_min_distance, 100.0f);
        EXPECT_FLOAT_EQ(G2::g_audio_max_distance, 900.0f);
        EXPECT_EQ(initGameAux().color(), 0xFF00FF00u);
        EXPECT_STREQ(initGameAux().inputMap(), "data/juego.km");
        EXPECT_STREQ(initGameAux().packageDate(), "2024-05-01");
        EXPECT_STREQ(packageVersion(), "1.2.3");

        // input_map is the item's only file, so it is what the data collects for packaging.
        std::vector<std::string> files;
        item->collectFiles(files);
        EXPECT_EQ(files, std::vector<std::string>{"data/juego.km"});
        // A GameMachine item offers GameState as the one kind of state it may hold.
        std::vector<TollbeckScript::Prototype*> offered;
        static_cast<GameMachineProto&>(item->prototype()).statePrototypes(*item, offered);
        ASSERT_EQ(offered.size(), 1u);
        EXPECT_STREQ(offered[0]->name(), "GameState");
    }
    EXPECT_EQ(machine.stateCount(), 0) << "the states go with the item, the machine stays";
}

// The data's font named as the default one is freed with the data; nothing
// may keep pointing at it, or the next load of the data (a second start in
// the process) reads it.
TEST_F(GameMachineTest, TheDefaultFontGoesWithTheDataThatNamedIt)
{
    // Static so the prototype outlives its registration.
    static TestFontProto fontProto;
    TollbeckScript::Prototype::registerPrototype(fontProto);
    {
        // dbg_font names the "Letra" item, whose font becomes both the aux font and the default
        // one.
        GameTree tree("Letra = Font:\nJuego = GameMachine: {\n  dbg_font = \"Letra\"\n}\n");
        TKAL::Font* font = TollbeckScript::tagCast<TKAL::Font>(tree.item("Letra")->object());
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(initGameAux().font(), font);
        EXPECT_EQ(G2::defaultFont(), font);
    }
    // Both are cleared with the data, so a second load cannot read the freed font.
    EXPECT_EQ(initGameAux().font(), nullptr);
    EXPECT_EQ(G2::defaultFont(), nullptr);
}

TEST_F(ProfileFixture, TheDatasPackageVersionIsTheVersionTheProfileWrites)
{
    // The system text is the package version followed by " - Linux"; before any data it is the
    // default "0.0.0".
    EXPECT_EQ(profile->systemText(), "0.0.0 - Linux");
    {
        GameTree tree(kGameText);
        EXPECT_EQ(profile->systemText(), "1.2.3 - Linux");
        profile->setPlayerName("Ana");
        ASSERT_TRUE(profile->save());
        // The saved profile file carries the version of the data loaded at save time.
        EXPECT_EQ(home.tree("P00000000.prop").getString("sys", ""), std::string("1.2.3 - Linux"));
    }
    // Loading the defaults puts the version back, so the restarted profile reads "0.0.0" again.
    GameTree defaults(kDefaultsText);
    restart();
    EXPECT_EQ(profile->systemText(), "0.0.0 - Linux");
}

TEST_F(GameMachineTest, TwoGameMachineItemsEachTakeTheirOwnStatesAlong)
{
    TollbeckScript::Machine& machine = gameMachine();
    // Kept on the heap so it can be released in the middle of the test, after the second tree.
    auto first = std::make_unique<GameTree>(kGameText);
    ASSERT_EQ(machine.stateCount(), 2);
    TollbeckScript::State* kept = machine.state(1);
    {
        GameTree second("Otro = GameMachine: { Extra = GameState: {} }\n");
        ASSERT_EQ(machine.stateCount(), 3);
        // The first step enters the first state; the request then moves the machine into the
        // second item's own state, so that item goes while its state is current.
        machine.step(); // the first state
        machine.requestTransition(machine.state(2), nullptr);
        machine.step();
        ASSERT_EQ(machine.currentState(), machine.state(2));
    }
    ASSERT_EQ(machine.stateCount(), 2) << "the other item's states stay";
    EXPECT_EQ(machine.state(1), kept);
    // The current state went with its item, so the machine is left with none rather than a freed
    // one.
    EXPECT_EQ(machine.currentState(), nullptr);
    first.reset();
    EXPECT_EQ(machine.stateCount(), 0);
    // Entering a state without a screen sets the stop request (see the code-304 test), so it is
    // cleared for the tests that follow.
    G2::Game::clearFlags(G2::GAME_STOP_REQUEST);
}

TEST_F(GameMachineTest, TheFramePeriodAndTimeScaleStayWithinTheirLimits)
{
    GameTree tree(kDefaultsText);
    Item* item = tree.item("Juego");
    EXPECT_EQ(stepPeriodMs(), 40u);
    EXPECT_DOUBLE_EQ(physicsTimeScale(), 1.5);
    struct TickCase {
        const char* text;
        uint32_t period;
    };
    // tick is clamped to 1..1000 ms: 0 gives 1, 5000 gives 1000, and 4294967295, the largest
    // uint32_t, gives 1000 as well.
    for (const TickCase& c : {TickCase{"0", 1}, TickCase{"1", 1}, TickCase{"1000", 1000}, TickCase{"5000", 1000},
                              TickCase{"4294967295", 1000}}) {
        setParameter(item, "tick", c.text);
        EXPECT_EQ(stepPeriodMs(), c.period) << c.text;
    }
    struct ScaleCase {
        double given;
        double used;
    };
    // velocidad is clamped to 0.01..10: -1 and 0 give 0.01, 1e9 and infinity give 10, and NaN
    // leaves the 1.5 loaded before.
    for (const ScaleCase& c : {ScaleCase{std::nan(""), 1.5}, ScaleCase{-1.0, 0.01}, ScaleCase{0.0, 0.01},
                               ScaleCase{0.5, 0.5}, ScaleCase{1e9, 10.0}, ScaleCase{INFINITY, 10.0}}) {
        // Set as a double value rather than as text, so NaN and infinity reach the setter as they
        // are.
        AttributeValue value(VALUE_DOUBLE);
        value.put<double>(c.given);
        ASSERT_TRUE(item->setAttribute("velocidad", value));
        EXPECT_DOUBLE_EQ(physicsTimeScale(), c.used) << c.given;
    }
}

// --- game states -------------------------------------------------------------------------

TEST(GameState, MusicFollowsTheStatesSongAndFadeSettings)
{
    struct Case {
        const char* what;
        bool withSong;
        int32_t stop;
        bool otherPlaying;
        std::vector<std::string> calls; // music calls of the entry
        bool ownPlaying;
    };
    // A song and no fade leave another song playing; a fade makes the state's song restart even
    // over another; without a song, a fade stops the music with that fade and no fade touches
    // nothing.
    const Case cases[] = {
        {"song, another playing", true, 0, true, {}, false},
        {"song, nothing playing", true, 0, false, {"playMusic 3 0"}, true},
        {"song and a fade: restarted", true, 250, true, {"playMusic 3 0"}, true},
        {"no song, fade 500", false, 500, true, {"stopMusic 500"}, false},
        {"no song, no fade", false, 0, true, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh device per case, so one case's playing song cannot carry into the next.
        FakeAudioDevice device;
        device.loadable = {"otra.ogg", "tema.ogg"};
        G2::Song other;
        other.setPath("otra.ogg");
        G2::Song song;
        song.setPath("tema.ogg");
        if (c.otherPlaying)
            other.play(1);
        // Cleared after the other song started, so only the calls of the entry are compared.
        device.calls.clear();
        FakeAudio& audio = device;
        // The entry played a song of its own only if the current handle changed from this one.
        TKAL::MusicHandle* before = audio.current;

        GameState state("GameState", nullptr);
        state.bindScope(&GameTest::sharedBinding());
        if (c.withSong)
            state.setMusic(&song);
        state.setLoopMusic(3);
        state.setStopMusic(c.stop);
        state.enter(nullptr, nullptr);
        std::vector<std::string> music;
        // Only music calls are compared; the device also records others.
        for (const std::string& call : device.calls)
            if (call.rfind("playMusic", 0) == 0 || call.rfind("stopMusic", 0) == 0)
                music.push_back(call);
        EXPECT_EQ(music, c.calls);
        EXPECT_EQ(audio.current != before, c.ownPlaying);
    }
    G2::Game::clearFlags(G2::GAME_STOP_REQUEST);
}

TEST(GameState, EntryMutesEffectsAsAskedResetsSilverKeysAndStartsTheTransition)
{
    // The values table the entry writes; its reset of the silver keys is read back through it.
    UiFakes::MapValues values;
    ScreenLayer screen;
    GameState state("GameState", nullptr);
    state.bindScope(&GameTest::sharedBinding());
    state.setMuteAudio(true);
    // Effect option 2 is "Alpha", kind 1 of the screen's display, started for 15 frames.
    state.setEffectIndex(2);
    values.setInt(GAME_VALUE_SILVER_KEYS, 0, 7);
    state.enter(nullptr, nullptr);
    EXPECT_TRUE(G2::g_effects_muted);
    EXPECT_EQ(values.getInt(GAME_VALUE_SILVER_KEYS, 0), 0);
    EXPECT_EQ(screen.display.started, std::vector<std::string>{"1/15"}) << "\"Alpha\" for 15 frames";

    state.setMuteAudio(false);
    // Option 0 is "--": no effect starts, so the count stays at one.
    state.setEffectIndex(0);
    values.setInt(GAME_VALUE_SILVER_KEYS, 0, 2);
    state.enter(nullptr, nullptr);
    EXPECT_FALSE(G2::g_effects_muted);
    EXPECT_EQ(values.getInt(GAME_VALUE_SILVER_KEYS, 0), 0);
    EXPECT_EQ(screen.display.started.size(), 1u);
    G2::Game::clearFlags(G2::GAME_STOP_REQUEST);
}

TEST(GameState, EntryShowsTheScreenInPlaceOfTheLastOne)
{
    ScreenLayer screen;
    CountingScreen first;
    CountingScreen second;
    GameState a("GameState", nullptr);
    a.bindScope(&GameTest::sharedBinding());
    a.setScreen(&first);
    GameState b("GameState", nullptr);
    b.bindScope(&GameTest::sharedBinding());
    b.setScreen(&second);

    a.enter(nullptr, nullptr);
    EXPECT_EQ(screen.layer.root(), &first);
    EXPECT_EQ(G2::Game::globalNode(), &first);
    EXPECT_EQ(first.activations, 1);
    // Leaving deactivates the first screen before the next entry activates its own.
    a.leave(&b, nullptr);
    b.enter(&a, nullptr);
    EXPECT_EQ(screen.layer.root(), &second);
    EXPECT_EQ(G2::Game::globalNode(), &second);
    EXPECT_EQ(first.deactivations, 1);
    EXPECT_EQ(second.activations, 1);
    EXPECT_EQ(G2::Game::m_flags & G2::GAME_STOP_REQUEST, 0u) << "a state with a screen goes on";
    // The global node would otherwise keep pointing at a widget of this stack frame.
    G2::Game::setGlobalNode(nullptr, nullptr);
}

TEST_F(GameMachineTest, TheFirstFrameShowsTheInitialStatesScreenFromTheData)
{
    ScreenLayer screen;
    // The screen is named by its path in another folder and resolved when the data loads.
    GameTree tree(R"(
SCREENS = GtFolder: { Titulo = Widget: {} }
Juego = GameMachine: { Inicio = GameState: { screen = "SCREENS:Titulo" } }
)");
    auto* title = TollbeckScript::tagCast<G2::Widget>(tree.item("SCREENS:Titulo")->object());
    ASSERT_NE(title, nullptr);
    auto* state = static_cast<GameState*>(gameMachine().state(0));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->screen(), title);

    ScriptedInput input;
    GameTest::TestGame game;
    G2::Game::setInput(&input);
    G2::Game::setMachine(&gameMachine());
    gameMachine().restart();
    // step(1, 1) returning true means the game goes on, as a state with a screen does.
    EXPECT_TRUE(game.step(1, 1));
    EXPECT_EQ(screen.layer.root(), title);
    EXPECT_EQ(G2::Game::globalNode(), title);
    // Stopped and unhooked in this order so later tests start with no machine, node or input.
    gameMachine().stop();
    G2::Game::setGlobalNode(nullptr, nullptr);
    G2::Game::setMachine(nullptr);
    G2::Game::setInput(nullptr);
}

TEST_F(GameMachineTest, EffectOptionsComeFromTheScreensDisplay)
{
    {
        GameTree tree(kGameText);
        // The options are built from the display of the screen's layer while the data loads; with
        // no layer there is only "--" before the terminating null name.
        const EnumEntry* options = GameState::Proto::effectOptions();
        EXPECT_STREQ(options[0].name, "--");
        EXPECT_EQ(options[1].name, nullptr) << "no display layer, no effects";
    }
    ScreenLayer screen;
    GameTree tree(kGameText);
    const EnumEntry* options = GameState::Proto::effectOptions();
    // With the layer, each effect kind follows as its own option whose value is its index here:
    // "Fuga" 1, "Alpha" 2.
    ASSERT_STREQ(options[1].name, "Fuga");
    EXPECT_EQ(options[1].value, 1);
    ASSERT_STREQ(options[2].name, "Alpha");
    EXPECT_EQ(options[2].value, 2);
    EXPECT_EQ(options[3].name, nullptr);
    // The loaded "effect = 2" keeps its value once options exist.
    AttributeValue effect;
    ASSERT_TRUE(tree.item("Juego:Titulo")->getAttribute("effect", effect));
    EXPECT_EQ(effect.as<int32_t>(), 2);
}

TEST_F(GameMachineTest, AStateWithoutScreenStopsTheGameWithCode304)
{
    GameTree tree(kGameText);
    ScriptedInput input;
    GameTest::TestGame game;
    G2::Game::setInput(&input);
    G2::Game::setMachine(&gameMachine());
    gameMachine().restart();
    // The first state "Titulo" has no screen, so the first step stops the game and returns false.
    EXPECT_FALSE(game.step(1, 1));
    EXPECT_EQ(TKAL::exitCode(), G2::EXIT_STOP_REQUEST);
    EXPECT_EQ(gameMachine().currentState(), nullptr) << "the machine left its state";
    G2::Game::setMachine(nullptr);
    G2::Game::setInput(nullptr);
    // The exit code is process-wide and reset so later tests start at 0.
    TKAL::setExitCode(0);
}

TEST_F(ProfileFixture, LeavingARecordingStateCreditsThePlayedLevel)
{
    UiFakes::MapValues values;
    LevelTree tree({{"Uno", 1, 0x10, 0x20}});
    GameState recording("GameState", nullptr);
    recording.bindScope(&GameTest::sharedBinding());
    recording.setRecordTest(true);
    GameState plain("GameState", nullptr);
    plain.bindScope(&GameTest::sharedBinding());
    // The level time the recording state credits on leaving.
    values.setInt(GAME_VALUE_LEVEL_TIME, 0, 37);

    // No playing level yet: the leave credits nothing.
    recording.leave(nullptr, nullptr); // no level played yet: nothing to credit
    EXPECT_EQ(profile->slotPlayTime(0), 0);

    setPlayingLevel(tree.map("Uno"));
    // A state without record_test credits nothing even with a level playing.
    plain.leave(nullptr, nullptr);
    EXPECT_EQ(profile->slotPlayTime(0), 0);
    // Each leave of the recording state adds the 37 again: two leaves give 74, both to the level
    // and to the slot.
    recording.leave(nullptr, nullptr);
    recording.leave(nullptr, nullptr);
    EXPECT_EQ(profile->levelPlayTime(0x10, 0x20), 74u);
    EXPECT_EQ(profile->slotPlayTime(0), 74);
}

TEST_F(ProfileFixture, LeavingAScreenAfterASettingChangedSavesTheProfile)
{
    GameState options("GameState", nullptr);
    options.bindScope(&GameTest::sharedBinding());
    // Saved first so the profile starts clean and the first leave has nothing to save.
    ASSERT_TRUE(profile->save());
    options.leave(nullptr, nullptr);
    profile->setMusicVolume(42);
    options.leave(nullptr, nullptr);
    // What a game killed now would find at its next start.
    const Properties root = home.tree("root.prop");
    // The saved tree holds the changed volume, so the leave wrote the profile, not only marked it.
    const Property* volume = root.findPath("bprops:2:18");
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->value(), "42");
    EXPECT_FALSE(profile->dirty());
}

namespace {

// The sample levels' numbers and uids.
const std::initializer_list<GameTest::LevelSpec> kTwoLevels = {
    {"Uno", 1, 0x11, 0x1},
    {"Dos", 2, 0x22, 0x2},
};

} // namespace

// "open_level" refuses the level the next level screen would play (the
// selected one, else the one played last) while the player has not opened
// it: a level is open when it is the first, or it or the one before it was
// finished by the player, whatever a recorded play finished in the demo
// slot.
TEST_F(ProfileFixture, AStateOfOpenLevelsOnlyRefusesALevelThePlayerHasNotOpened)
{
    LevelTree tree(kTwoLevels);
    G2::MapStack* uno = tree.map("Uno");
    G2::MapStack* dos = tree.map("Dos");
    GameState between("GameState", nullptr);
    between.bindScope(&GameTest::sharedBinding());
    between.setOpensOnlyOpenLevels(true);
    GameState plain("GameState", nullptr);
    plain.bindScope(&GameTest::sharedBinding());

    enum Finished { NONE, BY_PLAYER, IN_DEMO_SLOT };
    struct Case {
        const char* what;
        G2::MapStack* selected;
        G2::MapStack* playing;
        Finished levelOne;
        bool enters;
    };
    const Case cases[] = {
        {"no level at all", nullptr, nullptr, NONE, true},
        {"the first level", uno, nullptr, NONE, true},
        {"the second before the first was finished", dos, nullptr, NONE, false},
        {"the second once the player finished the first", dos, nullptr, BY_PLAYER, true},
        {"the second after a recorded play finished the first", dos, nullptr, IN_DEMO_SLOT, false},
        {"the selected level before the one played", dos, uno, NONE, false},
        {"the level played again, none selected", nullptr, dos, NONE, false},
        {"the level played again, opened", nullptr, dos, BY_PLAYER, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty slot with nothing finished or unlocked.
        profile->resetCurrentSlot();
        if (c.levelOne != NONE) {
            // The demo mode decides which slot receives the finish: in demo mode it goes to the
            // demo slot, which does not open level two for the player.
            profile->setDemoMode(c.levelOne == IN_DEMO_SLOT);
            profile->setLevelLocked(uno->uidLow(), uno->uidHigh(), false);
            // A recorded time marks level one finished.
            profile->recordLevelTime(uno->uidLow(), uno->uidHigh(), 50);
        }
        setSelectedLevel(c.selected);
        setPlayingLevel(c.playing);
        EXPECT_EQ(between.canEnter(nullptr, nullptr), c.enters);
        EXPECT_TRUE(plain.canEnter(nullptr, nullptr)) << "without open_level every level";
        // Left off so the next case starts in the player's slot.
        profile->setDemoMode(false);
    }

    // Without a player profile only the first level is open.
    profile.reset();
    setSelectedLevel(uno);
    EXPECT_TRUE(between.canEnter(nullptr, nullptr)) << "without a player the first level";
    setSelectedLevel(dos);
    EXPECT_FALSE(between.canEnter(nullptr, nullptr)) << "and no other";
    setSelectedLevel(nullptr);
    setPlayingLevel(nullptr);
}

// The level screen's ways on as the sample data lays them: Continue and
// Restart lead through a state of open levels only, and Continue toward a
// level the player has not opened leads to the level select instead.
TEST_F(ProfileFixture, ContinueTowardALevelThePlayerHasNotOpenedLeadsToTheLevelSelect)
{
    // Static so it outlives its registration; registered only when "Signal" has no prototype yet.
    static G2::GlobalSignal::Proto signalProto(G2::predefinedSignals());
    if (!TollbeckScript::Prototype::find("Signal"))
        TollbeckScript::Prototype::registerPrototype(signalProto);
    G2::registerSignalStates();
    LevelTree levels(kTwoLevels);
    G2::MapStack* uno = levels.map("Uno");
    G2::MapStack* dos = levels.map("Dos");
    GameTree tree(R"rc(
SCREENS = GtFolder: {
  level = Widget: {}
  between = Widget: {}
  levels = Widget: {}
}
SIGNALS = GtFolder: {
  next = Signal: {}
  restart = Signal: {}
}
Juego = GameMachine: {
  level = GameState: {
    screen = "SCREENS:level"
    again = MachineTransition: {
      GE_TARGET = "Juego:between"
      restart = ReceiveSignal: { "signal(RECV)" = "SIGNALS:restart" }
      next = ReceiveSignal: { "signal(RECV)" = "SIGNALS:next" }
    }
    closed = MachineTransition: {
      GE_TARGET = "Juego:levels"
      next = ReceiveSignal: { "signal(RECV)" = "SIGNALS:next" }
    }
  }
  between = GameState: {
    screen = "SCREENS:between"
    open_level = 1
  }
  levels = GameState: { screen = "SCREENS:levels" }
}
)rc");
    // Gives nullptr for a missing path instead of dereferencing it.
    auto object = [&tree](const char* path) { return tree.item(path) ? tree.item(path)->object() : nullptr; };
    auto* next = TollbeckScript::tagCast<G2::GlobalSignal>(object("SIGNALS:next"));
    auto* restart = TollbeckScript::tagCast<G2::GlobalSignal>(object("SIGNALS:restart"));
    ASSERT_NE(next, nullptr);
    ASSERT_NE(restart, nullptr);

    struct Case {
        const char* what;
        G2::GlobalSignal* signal;
        G2::MapStack* selected;
        bool levelOneFinished;
        const char* to;
    };
    // Both transitions of "level" hear "next": "again" is taken when "between" can be entered, and
    // "closed", toward the level select, when "between" refuses.
    const Case cases[] = {
        {"Continue toward an opened level", next, dos, true, "Juego:between"},
        {"Continue toward a level not opened", next, dos, false, "Juego:levels"},
        {"Continue back to the first level", next, uno, false, "Juego:between"},
        {"Restart of the level played", restart, nullptr, false, "Juego:between"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        profile->resetCurrentSlot();
        if (c.levelOneFinished)
            profile->setLevelLocked(uno->uidLow(), uno->uidHigh(), false);
        setPlayingLevel(uno);
        // A restart and one step put the machine in "level", its first state.
        gameMachine().restart();
        gameMachine().step();
        ASSERT_EQ(gameMachine().currentState(), object("Juego:level"));
        setSelectedLevel(c.selected);
        c.signal->emit(nullptr);
        // The step after the emit takes the transition the signal triggered.
        gameMachine().step();
        EXPECT_EQ(gameMachine().currentState(), object(c.to));
        // Stopped so the next case's restart begins from no state.
        gameMachine().stop();
    }
    setSelectedLevel(nullptr);
    setPlayingLevel(nullptr);
}
