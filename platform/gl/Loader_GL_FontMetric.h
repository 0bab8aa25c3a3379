#pragma once

#include "foundation/ResourceCache.h"

// Loads "GL_PMFont::Metric4" resources from ".fm4" files: the first
// kFontMetricBytes bytes as a uint8_t array that belongs to the resource
// cache. Registers itself when made; the game makes one at start.
class Loader_GL_FontMetric : public StreamLoader {
public:
    Loader_GL_FontMetric();

    // Frees a buffer this loader made.
    void free(void* resource) override;

protected:
    // Reads the metric in one read; null when the file is shorter. Bytes
    // after the metric are ignored.
    void* loadFrom(std::unique_ptr<BasicIO> stream) override;
};
