#pragma once

#include "foundation/ResourceCache.h"

class BasicIO;
class GL_Texture;

// Loads "Surface" resources from ".png" files: the picture decoded and
// uploaded as a GL_Texture with rows top-down. Registers itself when made;
// the game makes one at start, after the GL window exists. The textures it
// makes belong to the resource cache, which frees them through free().
class Loader_GL_PNG : public Loader {
public:
    Loader_GL_PNG();

    // Deletes the texture (and its GL name).
    void free(void* resource) override;
    // Opens path through the current file domain; a GL_Texture with status
    // 0, or null with status 4 when the file is missing or not a PNG that
    // decodes. A 1-bit picture gives a texture whose GL name is 0.
    void* load(RCache& cache, const char* path, const char* query, int32_t& status) override;
};

// Decodes a PNG from the stream and uploads it; null when it does not decode.
GL_Texture* loadPngTexture(BasicIO& stream);
