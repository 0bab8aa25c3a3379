/*
 * Builds the hidden, parentless "Resource" prototype on the first call and returns that same
 * instance after.
 */
#include "platform/ResourcePrototype.h"

#include "script/Prototype.h"

namespace TKAL {

TollbeckScript::Prototype& resourcePrototype()
{
    static TollbeckScript::Prototype prototype("Resource", nullptr, TollbeckScript::PROTO_HIDDEN);
    return prototype;
}

} // namespace TKAL
