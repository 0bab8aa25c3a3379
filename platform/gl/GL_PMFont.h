#pragma once

#include <string>

#include "foundation/TypeTag.h"
#include "platform/gl/GL_Font.h"

// The font item: its glyphs come from a ".fm4" metric and the ".png" bitmap
// of the same name, both fetched from the global resource cache, which must
// outlive the font. The font holds one reference to each of the two its
// glyphs were built from, until they are replaced or the font goes.
class GL_PMFont : public GL_Font {
public:
    // The data prototype "Font" (GL_PMFontProto.h).
    class Proto;

    GL_PMFont();
    // Drops the glyphs, then gives the bitmap and metric back to the cache.
    ~GL_PMFont() override;

    DECLARE_TYPE_TAG();

    // Stores the path, then rebuilds the glyphs when both the metric and the
    // bitmap (the path with ".png" in place of its last 4 characters) load,
    // giving the previous pair back to the cache; otherwise the previous
    // glyphs stay, and a bitmap fetched for a metric that failed is given
    // back at once.
    void setPath(const char* path);
    const char* getPath() const { return m_path.c_str(); }

    // The bitmap name the metric path implies; empty for paths shorter than 4.
    static std::string bitmapPath(const std::string& metricPath);

private:
    std::string m_path;
    // Cache names of the bitmap and metric the glyphs were built from;
    // empty while the font holds none.
    std::string m_held_bitmap;
    std::string m_held_metric;
};

// Registers the font item type tags, parents first.
void registerGLPMFontTypeTags();
