/*
 * Gives 16-bit vector controllers a comma-separated text form. It stages the elements in a local
 * array whose address travels as the attribute value's payload, then calls the controller's set or
 * get.
 */
#include "bindings/VectorBinding.h"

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
    int16_t elements[TYPE_WORD_MAX_COUNT] = {};
    // A type word that is not short and text that cannot be read both fail and set nothing.
    if (!isNarrowVector(word) || !readVectorText(word, text, elements))
        return false;
    AttributeValue value(word);
    value.putPointer(elements);
    controller.set(item, object, value);
    return true;
}

bool narrowVectorToText(AttributeController& controller, Item* item, void* object, std::string& out)
{
    out.clear();
    TypeWord word = controller.typeWord();
    // A type word that is not short leaves out empty and still reports success.
    if (!isNarrowVector(word))
        return true;
    int16_t elements[TYPE_WORD_MAX_COUNT] = {};
    AttributeValue value(word);
    value.putPointer(elements);
    controller.get(item, object, value);
    writeVectorText(word, elements, out);
    return true;
}

} // namespace binding
} // namespace TollbeckScript
