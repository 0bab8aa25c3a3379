#include "script/TextChunk.h"

#include "script/Folder.h"
#include "script/TypeTagDefinition.h"

namespace TollbeckScript {

TextChunk::TextChunk()
{
    ++textChangeCounter;
}

SCRIPT_DEFINE_TYPE_TAG(TextChunk, Scriptable)

void TextChunk::setText(const char* text)
{
    ++textChangeCounter;
    m_text.setCurrentText(text ? text : "");
}

void registerScriptableTypeTags()
{
    Scriptable::staticTypeTag();
    Folder::staticTypeTag();
    TextChunk::staticTypeTag();
}

} // namespace TollbeckScript
