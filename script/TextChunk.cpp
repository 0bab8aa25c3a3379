#include "script/TextChunk.h"

#include "foundation/TypeTag.h"
#include "script/Folder.h"

namespace TollbeckScript {

TextChunk::TextChunk()
{
    ++textChangeCounter;
}

const TypeTag* TextChunk::staticTypeTag()
{
    static const TypeTag tag("TextChunk", Scriptable::staticTypeTag());
    return &tag;
}

const TypeTag* TextChunk::typeTag() const
{
    return staticTypeTag();
}

void* TextChunk::cast(const TypeTag* tag)
{
    return tag == staticTypeTag() ? this : Scriptable::cast(tag);
}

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
