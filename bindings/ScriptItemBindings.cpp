/*
 * Builds the static controllers of the script library's own items and hands them over: one
 * diagram-point vector controller, plus the text chunk's text and language-data accessors.
 */
#include "bindings/ScriptItemBindings.h"

#include "bindings/AC_Method_Scalar.h"
#include "bindings/AC_Storage.h"
#include "script/AutomatonItem.h"
#include "script/TextChunk.h"

namespace TollbeckScript {

void bindScriptItems()
{
    static AC_Vector<float, 2> point("Vector");
    setEditorPointController(point);
}

const TextChunkControllers& textChunkControllers()
{
    static AC_Method_Scalar<&TextChunk::setText, &TextChunk::text> text("Text");
    static AC_Method_Scalar<&TextChunk::setTextData, &TextChunk::textData> languages("Number");
    static const TextChunkControllers controllers{text, languages};
    return controllers;
}

} // namespace TollbeckScript
