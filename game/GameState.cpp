/*
 * Implements the states of the game machine. Entering a state sets the effects' mute switch and
 * the music, resets the silver-key count, starts the chosen transition on the screen layer and
 * roots the state's screen there. Leaving saves a changed profile and, with "record_test", credits
 * the frame's level time. The prototype binds the attributes to the state's members and rebuilds
 * the one shared "effect" option table from the screen layer's display before each state it
 * creates in the parent item's machine.
 */
#include "game/GameState.h"

#include <algorithm>
#include <array>

#include "bindings/AC_Enum.h"
#include "bindings/AC_Member_Scalar.h"
#include "bindings/AC_Reference.h"
#include "bindings/GameValues.h"
#include "engine/DisplayLayer.h"
#include "engine/Game.h"
#include "engine/maps/MapStack.h"
#include "foundation/TypeTag.h"
#include "game/GameValueIds.h"
#include "game/LevelCatalogue.h"
#include "game/LevelConditions.h"
#include "game/UserProfile.h"
#include "platform/Display.h"
#include "platform/media/Song.h"
#include "platform/media/SoundChannel.h"
#include "script/Item.h"
#include "script/Machine.h"
#include "script/MachineTypes.h"
#include "ui/Widget.h"

namespace {

// The layer the game's screens are shown on: the start makes exactly one.
G2::DisplayLayer* screenLayer()
{
    // Asked with no node, the result may be null, and every caller checks it before use.
    return G2::Game::layerOfNode(nullptr);
}

// The "effect" options live in one fixed table, so the controller's pointer
// to it stays valid across rebuilds.
using EffectOptions = std::array<EnumEntry, GameState::Proto::kMaxEffects + 2>;

EffectOptions& effectOptionStorage()
{
    static EffectOptions options = {{{"--", 0}, {nullptr, 0}}};
    return options;
}

// "--" = 0, then the effects of the screen layer's display from 1.
void rebuildEffectOptions()
{
    // Rebuilt in place. With 3 effects this gives [0]="--"/0, [1..3]=their names/1..3 and
    // [4]=null. Without a layer or display the count stays 0 and only "--" is left. Entries past
    // the terminator from an earlier, longer rebuild stay but lie beyond the end marker.
    EffectOptions& options = effectOptionStorage();
    int count = 0;
    G2::DisplayLayer* layer = screenLayer();
    if (TKAL::Display* display = layer ? layer->display() : nullptr)
        count = std::clamp(display->effectCount(), 0, GameState::Proto::kMaxEffects);
    options[0] = EnumEntry{"--", 0};
    for (int kind = 0; kind < count; ++kind)
        options[kind + 1] = EnumEntry{layer->display()->effectName(kind), kind + 1};
    options[count + 1] = EnumEntry{nullptr, 0};
}

} // namespace

GameState::GameState(const char* name, TollbeckScript::Machine* owner) : State(name, owner) {}

DEFINE_TYPE_TAG(GameState, TollbeckScript::State, "GameState")

bool GameState::canEnter(TollbeckScript::State*, TollbeckScript::Condition*)
{
    // Without "open_level" any transition may enter.
    if (m_open_level == 0)
        return true;
    // A recorded play keeps its progress apart, so its portal may choose a
    // level the player has not opened.
    const G2::MapStack* level = levelToPlayNext();
    // No level queued to play next does not block entry.
    return !level || isLevelOpen(player(), *level);
}

void GameState::enter(TollbeckScript::State*, TollbeckScript::Condition* condition)
{
    // Without a song, a nonzero stop_music fades out whatever plays. With a song, it is started
    // when stop_music is nonzero (a restart) or when nothing is playing. A song already playing
    // with stop_music 0 goes on untouched.
    G2::g_effects_muted = m_mute_audio;
    if (!m_music) {
        if (m_stop_music != 0)
            G2::stopMusic(m_stop_music);
    } else if (m_stop_music != 0 || !G2::isMusicPlaying()) {
        m_music->play(m_loop_music);
    }
    // Reset on every entry, so the keys count from zero on each screen.
    currentValues().setInt(GAME_VALUE_SILVER_KEYS, 0, 0);

    G2::DisplayLayer* layer = screenLayer();
    // The option value is 1-based with 0 for none: option 3 starts display effect 2.
    if (m_effect_index != 0 && layer)
        layer->startEffect(m_effect_index - 1, m_effect_duration);
    // The effect has already started. A state without a screen only requests the stop and skips
    // setRoot.
    if (!m_screen) {
        G2::Game::setFlags(G2::GAME_STOP_REQUEST);
        return;
    }
    // The layer makes the screen the game's global node: the old screen is
    // deactivated, the new one focused and activated.
    if (layer)
        layer->setRoot(m_screen, condition);
}

void GameState::leave(TollbeckScript::State*, TollbeckScript::Condition*)
{
    // The profile is saved before the record_test check, so every state saves a changed profile
    // when left.
    UserProfile* profile = player();
    // Settings changed on this screen (the options) are saved as it is left,
    // so that a game killed later keeps them.
    if (profile && profile->dirty())
        profile->save();
    if (m_record_test == 0)
        return;
    // Play time needs both a level being played and a profile. Otherwise nothing is credited.
    G2::MapStack* level = playingLevel();
    if (!level || !profile)
        return;
    // The time is read when the state is left and credited under the level's two uid halves.
    const int32_t time = currentValues().getInt(GAME_VALUE_LEVEL_TIME, 0);
    profile->addPlayTime(level->uidLow(), level->uidHigh(), time);
}

// --- GameState::Proto ------------------------------------------------------------------

GameState::Proto::Proto() : StateProto("GameState") {}

// The pointer stays the same across rebuilds; only the entries behind it change.
const EnumEntry* GameState::Proto::effectOptions()
{
    return effectOptionStorage().data();
}

void GameState::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    // Static controllers: one instance each, shared by every declaration, each bound to a member
    // of GameState.
    static AC_Member_Reference<&GameState::m_screen> screen("Widget", "SCREENS");
    static AC_Member_Reference<&GameState::m_music> music("Music");
    static AC_Member_Scalar<&GameState::m_stop_music> stopMusic("Number");
    static AC_Member_Scalar<&GameState::m_loop_music> loopMusic("Number");
    static AC_Member_Scalar<&GameState::m_mute_audio> muteAudio("Bool");
    static AC_Member_Scalar<&GameState::m_record_test> recordTest("Bool");
    static AC_Member_Enum<&GameState::m_effect_index> effect;
    static AC_Member_Scalar<&GameState::m_effect_duration> effectDuration("Number");
    static AC_Member_Scalar<&GameState::m_open_level> openLevel("Bool");
    // The enum reads the table in place, so later rebuilds show in the options without declaring
    // again.
    effect.setOptions(effectOptionStorage().data());
    addAttribute("screen", &screen, 0, nullptr);
    addAttribute("music", &music, 0, nullptr);
    addAttribute("stop_music", &stopMusic, 0, nullptr);
    addAttribute("loop_music", &loopMusic, 0, nullptr);
    addAttribute("mute_audio", &muteAudio, 0, nullptr);
    addAttribute("record_test", &recordTest, 0, nullptr);
    addAttribute("effect", &effect, 0, nullptr);
    addAttribute("effect_duration", &effectDuration, 0, nullptr);
    addAttribute("open_level", &openLevel, 0, nullptr);
}

bool GameState::Proto::create(TollbeckScript::Item& item)
{
    // Rebuilt on every creation, so the options follow the display the layer has at that moment.
    rebuildEffectOptions();
    TollbeckScript::Item* parent = item.parent();
    // A parent whose object is not a Machine, or no parent at all, gives no state. The item is
    // still kept.
    auto* machine = parent ? TollbeckScript::tagCast<TollbeckScript::Machine>(parent->object()) : nullptr;
    if (TollbeckScript::State* state = machine ? machine->createState(name()) : nullptr)
        item.attachObject(state);
    return true;
}

namespace {

// Only the game machine admits this row. Its prototype is GameState::Proto.
constexpr TollbeckScript::MachineTypeRow kGameStateRows[] = {
    TollbeckScript::stateRow<GameState>("GameState", TollbeckScript::ADMITTED_BY_GAME_MACHINE)
        .withPrototype(&TollbeckScript::ownPrototype<GameState::Proto>),
};

} // namespace

TollbeckScript::MachineTypeRows gameStateRows()
{
    return TollbeckScript::machineTypeRows(kGameStateRows);
}
