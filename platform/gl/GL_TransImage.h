#pragma once

#include "foundation/TypeTag.h"
#include "platform/Image.h"

// Draws its source image (not owned) rotated and scaled; the owner writes
// angle and scales directly. Touches no GL state itself.
class GL_TransImage : public TKAL::TransImage {
public:
    explicit GL_TransImage(TKAL::Image* source = nullptr);

    DECLARE_TYPE_TAG();

    void setHotSpot(int x, int y) override;
    void getHotSpot(int& x, int& y) override;
    // The source's size times the absolute scales; untouched without a source.
    void getBounds(TKAL::Rect& bounds) override;
    void getSize(int& w, int& h) override;

    float m_angle = 0.0f; // radians
    float m_scale_x = 1.0f;
    float m_scale_y = 1.0f;
    float m_hot_x = 0.0f;
    float m_hot_y = 0.0f;
};

// Bounds of a source with bounds `source` under scales sx, sy (the angle is
// not taken into account), before a hot spot is subtracted; values beyond
// 16 bits saturate.
TKAL::Rect scaledBounds(const TKAL::Rect& source, float sx, float sy);
