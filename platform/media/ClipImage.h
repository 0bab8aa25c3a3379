#pragma once
// The plain picture of the data: one rectangle of a surface loaded from an
// image file, with an origin and a smoothing flag.

#include "foundation/TypeTag.h"
#include "platform/media/OwnedImageItem.h"

class GL_Texture;

namespace TKAL {
class Display;
class Image;
} // namespace TKAL

namespace G2 {

// Holds one reference on its surface in the global resource cache and gives
// it back when the surface changes or the item is destroyed. Main thread
// only; the image it owns needs the display's context.
class ClipImage : public OwnedImageItem<TKAL::Image> {
public:
    // The image comes from `display` (not kept; none for null), with no
    // surface and an empty clip.
    explicit ClipImage(TKAL::Display* display);
    // Deletes the image, then gives the surface back.
    ~ClipImage() override;

    DECLARE_TYPE_TAG();

    // Swaps the surface for the "Surface" resource `name` (none when it does
    // not load; no error). The clip is kept; an empty clip becomes the whole
    // surface. The smoothing flag is applied.
    void setResource(const char* name);
    // The cache's name of the surface, "" without one. The text lives in one
    // process-wide buffer that the next call overwrites.
    const char* resource() const;
    // x, y, w, h in surface pixels, cut to the surface; the surface is kept
    // and the smoothing flag applied.
    void setClip(const int clip[4]);
    void getClip(int clip[4]);
    // Stored only: applied by the next setResource or setClip.
    void setMFilter(bool smooth) { m_mfilter = smooth; }
    bool mFilter() const { return m_mfilter; }

    // Prototype "ClipImage" (engine/ClipImageProto.h), beside the store it fills.
    class Proto;

private:
    GL_Texture* surface() const;

    bool m_mfilter = true;
};

// Registers the "ClipImage" tag after its parents.
void registerClipImageTypeTags();

} // namespace G2
