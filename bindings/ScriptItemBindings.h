#pragma once
// The controllers of the script library's own item classes. They bind
// through this library's templates, so the script library is handed them
// instead of reaching up for them.

#include "script/TextChunkProto.h"

namespace TollbeckScript {

// Gives the state and transition items their shared diagram point
// controller (an AC_Vector<float, 2>, editor type "Vector"). Call once at
// start-up, before any state item is made; later calls change nothing.
void bindScriptItems();

// The "text" and "ltext" controllers of text chunk prototypes: the chunk's
// text and language data accessors. Static objects that live until exit.
const TextChunkControllers& textChunkControllers();

} // namespace TollbeckScript
