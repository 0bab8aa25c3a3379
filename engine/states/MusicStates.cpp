#include "engine/states/MusicStates.h"

#include <memory>

#include "bindings/AC_Member_Scalar.h"
#include "bindings/AC_Reference.h"
#include "foundation/TypeTag.h"
#include "platform/media/Song.h"
#include "platform/media/SoundChannel.h"
#include "script/MachineFactory.h"

namespace G2 {

// --- StatePlayMusic ---------------------------------------------------------------------

StatePlayMusic::StatePlayMusic(const char* name, TollbeckScript::Machine* owner) : State(name, owner) {}

DEFINE_TYPE_TAG(StatePlayMusic, TollbeckScript::State, "StatePlayMusic")

bool StatePlayMusic::copyFrom(const TollbeckScript::State& other)
{
    if (const auto* source = TollbeckScript::tagCast<StatePlayMusic>(&other)) {
        m_music = source->m_music;
        m_loop = source->m_loop;
    }
    return true;
}

bool StatePlayMusic::canEnter(TollbeckScript::State*, TollbeckScript::Condition*)
{
    if (m_music) {
        stopMusic(0);
        m_music->play(m_loop);
    }
    return false;
}

StatePlayMusic::Proto::Proto() : StateProto("PlayMusic")
{
    clearClassFlags(TollbeckScript::PROTO_HIDDEN);
    addClassFlags(TollbeckScript::PROTO_ACTION_STATE);
}

void StatePlayMusic::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    static AC_Member_Reference<&StatePlayMusic::m_music> music("Music");
    static AC_Member_Scalar<&StatePlayMusic::m_loop> loop("Number");
    addAttribute("music", &music, 0, nullptr);
    addAttribute("loop", &loop, 0, nullptr);
}

// --- ConditionPlayingMusic ----------------------------------------------------------------

ConditionPlayingMusic::ConditionPlayingMusic(const char* name, TollbeckScript::Conditions* parent)
    : Condition(name, parent)
{
}

DEFINE_TYPE_TAG(ConditionPlayingMusic, TollbeckScript::Condition, "ConditionPlayingMusic")

bool ConditionPlayingMusic::copyFrom(const TollbeckScript::Condition& other)
{
    if (const auto* source = TollbeckScript::tagCast<ConditionPlayingMusic>(&other))
        m_negate = source->m_negate;
    return true;
}

bool ConditionPlayingMusic::test()
{
    return isMusicPlaying() != m_negate;
}

ConditionPlayingMusic::Proto::Proto() : ConditionProto("PlayingMusic", &machineCondition()) {}

void ConditionPlayingMusic::Proto::declareAttributes()
{
    static TollbeckScript::AC_Member_Scalar<&ConditionPlayingMusic::m_negate> negate("Bool");
    addAttribute("negate", &negate, 0, nullptr);
}

// --- registration ----------------------------------------------------------------------------

void registerMusicStates()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    using namespace TollbeckScript;
    StatePlayMusic::staticTypeTag();
    ConditionPlayingMusic::staticTypeTag();
    registerStateFactory(std::make_unique<StateFactoryX<StatePlayMusic>>("PlayMusic"));
    registerConditionFactory(std::make_unique<ConditionFactoryX<ConditionPlayingMusic>>("PlayingMusic"));
    static StatePlayMusic::Proto playMusic;
    static ConditionPlayingMusic::Proto playingMusic;
    Prototype::registerPrototype(playMusic);
    Prototype::registerPrototype(playingMusic);
}

} // namespace G2
