#include "game/UnlockProfile.h"

#include <memory>

#include "foundation/TypeTag.h"
#include "game/UserProfile.h"
#include "script/MachineFactory.h"

DEFINE_TYPE_TAG(UnlockProfile, G2::MovieActor::State, "UnlockProfile")

bool UnlockProfile::canEnter(TollbeckScript::State*, TollbeckScript::Condition*)
{
    unlockAllLevels();
    return false;
}

void registerUnlockProfile()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    UnlockProfile::staticTypeTag();
    TollbeckScript::registerStateFactory(
        std::make_unique<TollbeckScript::StateFactoryX<UnlockProfile>>("UnlockProfile"));
    static G2::MovieActor::State::Proto prototype("UnlockProfile");
    TollbeckScript::Prototype::registerPrototype(prototype);
}
