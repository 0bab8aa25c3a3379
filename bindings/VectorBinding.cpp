#include "bindings/VectorBinding.h"

#include <charconv>

#include "foundation/TextScan.h"

namespace TollbeckScript {
namespace binding {

namespace {

bool isNarrowVector(TypeWord word)
{
    return typeWordIsVector(word) && typeWordCode(word) == VALUE_SHORT && typeWordCount(word) >= 1 &&
           typeWordCount(word) <= TYPE_WORD_MAX_COUNT;
}

} // namespace

bool narrowVectorFromText(AttributeController& controller, Item* item, void* object, const char* text)
{
    TypeWord word = controller.typeWord();
    if (!isNarrowVector(word))
        return false;
    int16_t elements[TYPE_WORD_MAX_COUNT] = {};
    const char* cursor = text ? text : "";
    for (uint32_t i = 0, n = typeWordCount(word); i < n; ++i) {
        int32_t v = 0;
        parseNumber(&cursor, &v);
        elements[i] = static_cast<int16_t>(v);
    }
    AttributeValue value(word);
    value.putPointer(elements);
    controller.set(item, object, value);
    return true;
}

bool narrowVectorToText(AttributeController& controller, Item* item, void* object, std::string& out)
{
    out.clear();
    TypeWord word = controller.typeWord();
    if (!isNarrowVector(word))
        return true;
    int16_t elements[TYPE_WORD_MAX_COUNT] = {};
    AttributeValue value(word);
    value.putPointer(elements);
    controller.get(item, object, value);
    for (uint32_t i = 0, n = typeWordCount(word); i < n; ++i) {
        if (i)
            out += ',';
        char buffer[8];
        auto r = std::to_chars(buffer, buffer + sizeof buffer, elements[i]);
        out.append(buffer, r.ptr);
    }
    return true;
}

} // namespace binding
} // namespace TollbeckScript
