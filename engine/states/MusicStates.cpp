/*
 * Implements the "PlayMusic" action state and the "PlayingMusic" condition, and registers both as
 * machine types so the data can name them. Both act on the single music stream.
 */
#include "engine/states/MusicStates.h"

#include "bindings/AttributeRows.h"
#include "foundation/TypeTag.h"
#include "platform/media/Song.h"
#include "platform/media/SoundChannel.h"
#include "script/MachineTypes.h"

namespace G2 {

// --- StatePlayMusic ---------------------------------------------------------------------

DEFINE_TYPE_TAG(StatePlayMusic, TollbeckScript::State, "StatePlayMusic")

bool StatePlayMusic::canEnter(TollbeckScript::State*, TollbeckScript::Condition*)
{
    // A null song skips the stop as well, so whatever is playing keeps playing.
    if (m_music) {
        // The stop comes before play so that the new playback starts on a halted stream and is not
        // cut by the stop.
        stopMusic(0);
        m_music->play(m_loop);
    }
    // The effect happens inside the accept check, so refusing still leaves the song started.
    return false;
}

// --- ConditionPlayingMusic ----------------------------------------------------------------

DEFINE_TYPE_TAG(ConditionPlayingMusic, TollbeckScript::Condition, "ConditionPlayingMusic")

bool ConditionPlayingMusic::test()
{
    // This works as an exclusive or with the flag. Playing with negate false gives true, and
    // playing with negate true gives false.
    return isMusicPlaying() != m_negate;
}

// --- registration ----------------------------------------------------------------------------

namespace {

using namespace TollbeckScript;

// The state admits widget and actor machines. The condition also admits the game machine.
constexpr uint8_t kWidgetsAndActors = ADMITTED_BY_WIDGET_MACHINES | ADMITTED_BY_ACTOR_MACHINES;

// "music" goes through reference, so it names a "Music" item of the data and not a plain value.
// "loop" is stored unchanged.
constexpr AttributeRow kPlayMusic[] = {
    {"music", reference<&StatePlayMusic::m_music, StatePlayMusic>, "Music"},
    {"loop", member<&StatePlayMusic::m_loop, StatePlayMusic>, "Number"},
};

constexpr AttributeRow kPlayingMusic[] = {
    {"negate", member<&ConditionPlayingMusic::m_negate, ConditionPlayingMusic>, "Bool"},
};

constexpr MachineTypeRow kMusicStateRows[] = {
    stateRow<StatePlayMusic>("PlayMusic", kWidgetsAndActors, attributeRows(kPlayMusic))
        .withClassFlags(PROTO_ACTION_STATE),
    conditionRow<ConditionPlayingMusic>("PlayingMusic", kWidgetsAndActors | ADMITTED_BY_GAME_MACHINE,
                                        attributeRows(kPlayingMusic)),
};

} // namespace

MachineTypeRows musicStateRows()
{
    return machineTypeRows(kMusicStateRows);
}

void registerMusicStates()
{
    registerMachineTypes(musicStateRows());
}

} // namespace G2
