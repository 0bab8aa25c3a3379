#pragma once

#include <string>

#include "platform/gl/GL_Font.h"

// The font item: its glyphs come from a ".fm4" metric and the ".png" bitmap
// of the same name, both fetched from the global resource cache. The font
// keeps its cache references for its whole life.
class GL_PMFont : public GL_Font {
public:
    // The data prototype "Font" (GL_PMFontProto.h).
    class Proto;

    GL_PMFont();

    const TypeTag* typeTag() const override;
    void* cast(const TypeTag* tag) override;

    // Stores the path, then rebuilds the glyphs when both the metric and the
    // bitmap (the path with ".png" in place of its last 4 characters) load;
    // otherwise the previous glyphs stay.
    void setPath(const char* path);
    const char* getPath() const { return m_path.c_str(); }

    // The bitmap name the metric path implies; empty for paths shorter than 4.
    static std::string bitmapPath(const std::string& metricPath);

    static const TypeTag* staticTypeTag();

private:
    std::string m_path;
};

// Registers the font item type tags, parents first.
void registerGLPMFontTypeTags();
