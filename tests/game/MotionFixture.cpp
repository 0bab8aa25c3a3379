/*
 * Registers the motion prototypes once per process and installs a machine descriptor for each
 * MotionLevel, restoring the previous descriptor when the fixture ends. The descriptor's
 * null-terminated lists name the state and condition types that actor machines may create while a
 * test runs. FoundCondition answers only the found-actor query key, handing out the address of its
 * own `found` slot and recording the depth it was asked for.
 */
#include "MotionFixture.h"

#include "GameTestSupport.h"
#include "engine/states/MovieStates.h"
#include "game/JointCharacters.h"
#include "game/MotionConditions.h"
#include "game/MovementStates.h"
#include "game/PathStates.h"

namespace MotionTest {

namespace {

// SimpleMovie is the plain state that conditionFor builds its transitions from.
const char* const kStates[] = {"SimpleMovie", "Empujando",      "CambiaEmpuje", "RandomEmpuje", "Dispara",
                               "Move",        "Senoide",        "Position",     "Stop",         "EnReposo",
                               "Mata",        "SigueCamino",    "InvierteCamino", "TeclaCamino", "FindActor",
                               "RailsControl", nullptr};
const char* const kConditions[] = {"ConditionStopped",   "ConditionNotStopped", "ConditionLevelTest",
                                   "VelocityTest",       "LinearVelocityTest",  "AngularVelocityTest",
                                   "AngleTest",          nullptr};
const TollbeckScript::MachineDescriptor kDescriptor = {"ActorMachine", kStates, kConditions};

void registerMotionTypes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    G2::registerMovieStates(nullptr);
    registerJointCharacters();
    registerMotionConditions(GameTest::sharedContext());
    registerMovementStates();
    registerPathStates();
}

} // namespace

void* FoundCondition::query(int32_t key, int32_t depth)
{
    askedDepth = depth;
    return key == G2::kQueryFoundActor ? &found : nullptr;
}

// The previous descriptor is saved in the initialiser list, before the body replaces it.
MotionLevel::MotionLevel() : m_old_descriptor(G2::Actor::Machine::actorMachineDescriptor())
{
    registerMotionTypes();
    G2::Actor::Machine::setActorMachineDescriptor(&kDescriptor);
}

MotionLevel::~MotionLevel()
{
    // The machines made by stateFor and conditionFor drive actors of the world, so they are
    // cleared before world.finish ends those actors. The descriptor is restored last.
    m_machines.clear();
    world.finish();
    G2::Actor::Machine::setActorMachineDescriptor(m_old_descriptor);
}

Body2DActor& MotionLevel::floater(float x, float y)
{
    Body2DActor* actor = spawn(ball(G2::ACTOR_FLOATING), x, y);
    EXPECT_NE(actor, nullptr);
    return *actor;
}

void MotionLevel::startEmpty()
{
    start();
}

Point2F MotionLevel::velocityOf(const Body2DActor& actor) const
{
    return Physics::linearVelocity(*actor.body());
}

Point2F MotionLevel::bodyPositionOf(const Body2DActor& actor) const
{
    return Physics::bodyPosition(*actor.body());
}

} // namespace MotionTest
