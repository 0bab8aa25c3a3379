#pragma once

#include <memory>

#include "platform/Display.h"

class GL_Image;
class GL_Texture;
class ScreenMapping;

// Whether the current context takes textures of any size (OpenGL 2.0, or the
// non-power-of-two extension before it).
bool hasAnySizeTextures();

// A screen transition over a picture of a canvas's area: the texture and
// image it captures are its own. Needs the display's context throughout;
// the display (whose mapping it reads) must outlive it.
class DE_Capture : public TKAL::DisplayEffect {
public:
    // `mapping` places drawing units in the window: the display's own.
    DE_Capture(unsigned frames, const ScreenMapping& mapping);
    ~DE_Capture() override;

    bool isReady() override;
    // Copies the canvas's area from the buffer drawing goes to, so call it
    // while that holds the picture: after the old screen is drawn and
    // before it is presented, or after the presentation where the SDL layer
    // draws into a framebuffer of its own that the swap keeps (SDL 1.2 over
    // SDL2 does). The texture is the area's size where the context takes
    // any size, power-of-two sides otherwise. False, holding nothing,
    // without a GL canvas, an area on screen, or when the copy fails.
    bool capture(TKAL::Canvas* canvas) override;
    bool release() override;

    GL_Image* image() const { return m_image.get(); }
    GL_Texture* texture() const { return m_texture.get(); }
    unsigned frame() const { return m_counter; }

    // Draws frame i of n: the picture at the canvas's centre, turned,
    // scaled (times the capture scale) and faded as frameLook says for
    // t = i / n. False without a picture or once all n frames are drawn,
    // the picture being released then.
    bool draw(TKAL::Canvas* canvas, bool advance) override;

protected:
    // Angle (radians), scale factor and alpha of the frame at t in [0, 1).
    virtual void frameLook(double t, double& angle, double& factor, double& alpha) const = 0;

    std::unique_ptr<GL_Texture> m_texture;
    std::unique_ptr<GL_Image> m_image;
    const ScreenMapping& m_mapping;
    unsigned m_frames;
    unsigned m_counter = 0;
    float m_scale = 1.0f;
};

// The old screen fades out.
class DE_Alpha : public DE_Capture {
public:
    using DE_Capture::DE_Capture;

protected:
    void frameLook(double t, double& angle, double& factor, double& alpha) const override;
};

// The old screen turns once about its centre while it shrinks and fades.
class DE_Fuga : public DE_Capture {
public:
    using DE_Capture::DE_Capture;

protected:
    void frameLook(double t, double& angle, double& factor, double& alpha) const override;
};
