#include "engine/states/VoidState.h"

#include <memory>

#include "foundation/TypeTag.h"
#include "script/AutomatonProto.h"
#include "script/MachineFactory.h"

namespace G2 {

DEFINE_TYPE_TAG(VoidState, TollbeckScript::State, "VoidState")

void registerVoidState()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    VoidState::staticTypeTag();
    TollbeckScript::registerStateFactory(std::make_unique<TollbeckScript::StateFactoryX<VoidState>>("VoidState"));
    static TollbeckScript::StateProto prototype("VoidState");
    TollbeckScript::Prototype::registerPrototype(prototype);
}

} // namespace G2
