#pragma once

#include <cstdint>

// What a textured draw sets up around its vertices: the bound texture and
// its filters, the texture environment and the current colour. Every
// command of ours that may change one of these counts itself here, so a
// draw that set them can leave them as they are for the next draw while the
// count stands (GL_Canvas::drawImage does). GL commands issued elsewhere
// between a canvas's begin() and end() must count themselves too.
uint64_t textureStateChanges();
void noteTextureStateChange();
