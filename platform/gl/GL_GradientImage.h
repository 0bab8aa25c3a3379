#pragma once

#include "foundation/TypeTag.h"
#include "platform/Image.h"

// A flat coloured rectangle at its origin; dispersion, corners and model
// are accepted and ignored (only the flat colour is drawn).
class GL_GradientImage : public TKAL::GradientImage {
public:
    DECLARE_TYPE_TAG();

    // The hot spot is the origin.
    void setHotSpot(int x, int y) override;
    void getHotSpot(int& x, int& y) override;
    void getSize(int& w, int& h) override;
    // {origin, size}
    void getBounds(TKAL::Rect& bounds) override;

    void setOrg(const int org[2]) override;
    void getOrg(int org[2]) override;
    void setSize(const int size[2]) override;
    void getSize(int size[2]) override;
    uint32_t color() override { return m_color; }
    void setColor(uint32_t argb) override { m_color = argb; }
    float dispersion() override { return 0.0f; }
    void setDispersion(float) override {}
    void setCornersUp(const float[4]) override {}
    void getCornersUp(float corners[4]) override;
    void setCornersDown(const float[4]) override {}
    void getCornersDown(float corners[4]) override;
    int model() override { return 0; }
    void setModel(int) override {}

    // Fills the rectangle in the colour's rgb with alpha 0..1 (the colour's
    // own alpha is not used); texturing is off meanwhile and on afterwards.
    void draw(double alpha);

private:
    uint32_t m_color = 0xFFFFFFFF;
    int m_org_x = 0;
    int m_org_y = 0;
    int m_width = 100;
    int m_height = 100;
};

// The alpha byte a flat draw with alpha 0..1 uses.
uint8_t alphaByte(double alpha);
