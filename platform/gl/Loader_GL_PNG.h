#pragma once

#include "foundation/ResourceCache.h"

class BasicIO;
class GL_Texture;

// Loads "Surface" resources from ".png" files: the picture decoded and
// uploaded as a GL_Texture with rows top-down. Registers itself when made;
// the game makes one at start, after the GL window exists. The textures it
// makes belong to the resource cache, which frees them through free(). A
// file that is not a PNG that decodes, or whose stream fails while read (a
// damaged packed entry), fails; a 1-bit picture gives a texture whose GL
// name is 0.
class Loader_GL_PNG : public StreamLoader {
public:
    Loader_GL_PNG();

    // Deletes the texture (and its GL name).
    void free(void* resource) override;
};

// Decodes a PNG from the stream and uploads it; null when it does not decode
// or the stream fails while read.
GL_Texture* loadPngTexture(BasicIO& stream);
