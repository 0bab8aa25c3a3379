/*
 * Resolves resource names to objects by a depth-first search of the loaded item tree. The
 * installed root accessor is called on every lookup. A predicate matches items whose object's type
 * is, or derives from, the requested tag and whose name is equal. Typed wrappers then turn the
 * match into an image, font, 16-bit text or frame.
 */
#include "ui/NamedResources.h"

#include <cstring>

#include "foundation/TypeTag.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/ImageItem.h"
#include "script/Item.h"
#include "script/TextChunk.h"

namespace G2 {

namespace {

ResourceRootSource& rootSource()
{
    // A function-local static, so the accessor exists before any setter call; it is null until one
    // is installed.
    static ResourceRootSource source = nullptr;
    return source;
}

struct NameAndTag {
    const char* name;
    const TypeTag* tag;
};

bool isNamedOfTag(TollbeckScript::Item* item, void* userData)
{
    const auto* wanted = static_cast<const NameAndTag*>(userData);
    const TollbeckScript::Scriptable* object = item->object();
    // Items without an object never match, and the type is tested before the name.
    return object && object->typeTag()->derivesFrom(wanted->tag) && std::strcmp(item->name(), wanted->name) == 0;
}

// The first object of class T named `name`, or null.
template <class T> T* findNamed(const char* name)
{
    TollbeckScript::Item* root = resourceRootForLookups();
    if (!root)
        return nullptr;
    // A null name becomes an empty string, so strcmp never receives null.
    NameAndTag wanted{name ? name : "", T::staticTypeTag()};
    TollbeckScript::Item* found = root->findDescendant(&isNamedOfTag, &wanted);
    return found ? TollbeckScript::tagCast<T>(found->object()) : nullptr;
}

} // namespace

void setResourceRootSource(ResourceRootSource source)
{
    rootSource() = source;
}

TollbeckScript::Item* resourceRootForLookups()
{
    return rootSource() ? rootSource()() : nullptr;
}

TKAL::Image* findImageByName(const char* name)
{
    TKAL::ImageItem* item = findNamed<TKAL::ImageItem>(name);
    // The image is taken from the item at lookup time, so a movie item yields its current frame.
    return item ? item->image() : nullptr;
}

TKAL::Font* findFontByName(const char* name)
{
    return findNamed<TKAL::Font>(name);
}

const uint16_t* findTextByName(const char* name)
{
    TollbeckScript::TextChunk* chunk = findNamed<TollbeckScript::TextChunk>(name);
    // The chunk's wide text is returned as the chunk holds it.
    return chunk ? chunk->wideText() : nullptr;
}

TKAL::Frame* findFrameByName(const char* name)
{
    return findNamed<TKAL::Frame>(name);
}

} // namespace G2
