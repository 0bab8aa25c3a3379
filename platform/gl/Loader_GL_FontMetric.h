#pragma once

#include "foundation/ResourceCache.h"

// Loads "GL_PMFont::Metric4" resources from ".fm4" files: the first
// kFontMetricBytes bytes as a uint8_t array that belongs to the resource
// cache; a shorter file, or one whose stream fails while read (a damaged
// packed entry), fails; bytes after the metric are ignored. Registers
// itself when made; the game makes one at start.
class Loader_GL_FontMetric : public StreamLoader {
public:
    Loader_GL_FontMetric();

    // Frees a buffer this loader made.
    void free(void* resource) override;
};
