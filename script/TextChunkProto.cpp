/*
 * Prototype for text-chunk items. Construction adds its item flags, and declareAttributes binds
 * "text" and "ltext" to the controllers it was given. Translation export and import move every
 * language's text through properties, for flag 0 only.
 */
#include "script/TextChunkProto.h"

#include "foundation/Properties.h"
#include "script/Item.h"
#include "script/TextChunk.h"

namespace TollbeckScript {

namespace {

constexpr uint32_t TEXT_CHUNK_ITEM_FLAGS = 0x15;

TextChunk* textChunkOf(Item& item)
{
    return tagCast<TextChunk>(item.object());
}

} // namespace

TextChunkProto::TextChunkProto(const char* name, const TextChunkControllers& controllers)
    : ObjectPrototypeOf(name, &Item::defaultPrototype(), 0), m_controllers(controllers)
{
    addItemFlags(TEXT_CHUNK_ITEM_FLAGS);
}

const char* TextChunkProto::editorIcon(const Item*) const
{
    return ":text";
}

void TextChunkProto::declareAttributes()
{
    addAttribute("text", &m_controllers.text, ATTR_NOT_SAVED, nullptr);
    addAttribute("ltext", &m_controllers.languages, 0x2, nullptr);
}

std::unique_ptr<Properties> TextChunkProto::exportTexts(Item& item, int32_t flag)
{
    TextChunk* chunk = textChunkOf(item);
    // Any other flag, or an item whose object is not a TextChunk, exports nothing.
    if (flag != 0 || !chunk)
        return nullptr;
    return chunk->langText().toProperties();
}

void TextChunkProto::importTexts(Item& item, int32_t flag, const Property& node)
{
    if (TextChunk* chunk = textChunkOf(item); chunk && flag == 0)
        chunk->langText().setFromProperty(node);
}

} // namespace TollbeckScript
