/*
 * Defines the UnlockProfile movie state, whose accept check unlocks every level for the current
 * player, and the single row that registers it.
 */
#include "game/UnlockProfile.h"

#include "foundation/TypeTag.h"
#include "game/UserProfile.h"
#include "script/MachineTypes.h"

DEFINE_TYPE_TAG(UnlockProfile, G2::MovieActor::State, "UnlockProfile")

bool UnlockProfile::canEnter(TollbeckScript::State*, TollbeckScript::Condition*)
{
    // With a null player nothing is unlocked; returning false refuses the transition, so the
    // machine never enters this state.
    if (UserProfile* profile = player())
        profile->progress().unlockAllLevels();
    return false;
}

namespace {

using namespace TollbeckScript;

constexpr MachineTypeRow kUnlockProfileRows[] = {
    stateRow<UnlockProfile, G2::MovieActor::State::Proto>("UnlockProfile", ADMITTED_BY_ACTOR_MACHINES)
        .withClassFlags(PROTO_ACTION_STATE),
};

} // namespace

MachineTypeRows unlockProfileRows()
{
    return machineTypeRows(kUnlockProfileRows);
}

void registerUnlockProfile(GameScope& game)
{
    registerMachineTypes(unlockProfileRows(), &game);
}
