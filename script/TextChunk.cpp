/*
 * Bumps the shared textChangeCounter on construction and on every setText, and calls the
 * staticTypeTag of Scriptable, Folder and TextChunk, base first.
 */
#include "script/TextChunk.h"

#include "script/Folder.h"
#include "foundation/TypeTag.h"

namespace TollbeckScript {

TextChunk::TextChunk()
{
    ++textChangeCounter;
}

DEFINE_TYPE_TAG(TextChunk, Scriptable, "TextChunk")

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
