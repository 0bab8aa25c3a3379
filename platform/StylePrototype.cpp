/*
 * Holds the hidden "Style" root prototype and the "Frame" prototype under it. Each is a
 * function-local static, built on first use.
 */
#include "platform/StylePrototype.h"

namespace TKAL {

StylePrototype::StylePrototype() : Prototype("Style", nullptr, TollbeckScript::PROTO_HIDDEN) {}

const char* StylePrototype::editorIcon(const TollbeckScript::Item*) const
{
    return ":colors";
}

StylePrototype& stylePrototype()
{
    static StylePrototype prototype;
    return prototype;
}

TollbeckScript::Prototype& framePrototype()
{
    // Building "Frame" calls stylePrototype first, so its parent exists before it does.
    static TollbeckScript::Prototype prototype("Frame", &stylePrototype(), TollbeckScript::PROTO_HIDDEN);
    return prototype;
}

} // namespace TKAL
