#pragma once

#include "foundation/ResourceCache.h"

// Loads "GL_PMFont::Metric4" resources from ".fm4" files: the first
// kFontMetricBytes bytes as a uint8_t array that belongs to the resource
// cache. Registers itself when made; the game makes one at start.
class Loader_GL_FontMetric : public Loader {
public:
    Loader_GL_FontMetric();

    // Frees a buffer this loader made.
    void free(void* resource) override;
    // Opens path through the current file domain and reads the metric in one
    // read; null with status 4 when the file is missing or shorter. Bytes
    // after the metric are ignored.
    void* load(RCache& cache, const char* path, const char* query, int32_t& status) override;
};
