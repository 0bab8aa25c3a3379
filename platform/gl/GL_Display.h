#pragma once

#include "platform/Display.h"
#include "platform/gl/ScreenMapping.h"

class GLX_Driver;

// The OpenGL 1.1 display. It maps drawing coordinates onto the window
// (see ScreenMapping), sets the fixed GL state after every mode change,
// and makes canvases, images and screen transitions.
//
// A mode change gives SDL a new GL context, which loses every texture and
// display list: the mode is set before anything is loaded (the game sets
// it once at start). A later change needs every texture loaded again and
// Image::reload on each image.
class GL_Display : public TKAL::Display {
public:
    // driver is not owned and must outlive the display. The newest display
    // becomes the process-wide one.
    explicit GL_Display(GLX_Driver* driver);
    ~GL_Display() override;

    const char* name() override { return "OpenGL 1.1 Display"; }
    // Forwarded to the driver.
    void setTitle(const char* title) override;
    uintptr_t windowHandle() override;
    bool setVideoMode(int width, int height, int depth, int flags) override;
    // Before any mode: the desktop's; else the window's size and depth.
    bool getMode(int& width, int& height, int& depth) override;
    void idleHook() override {}
    int reservedQuery() override { return 0; }
    // Keeps the ratio of virtual to window size; false before any mode or
    // for a size that is not positive.
    bool resize(int width, int height) override;
    int listModes(TKAL::VideoMode* modes, int capacity) override;
    bool setVirtualSize(int width, int height) override;
    void getVirtualSize(TKAL::Rect& area) override;
    void setOption(bool) override {}
    void beginUpdate(const TKAL::Rect&) override {}
    void presentRect(const TKAL::Rect& area) override;
    void present() override;
    void clear(uint32_t rgb) override;
    TKAL::Canvas* newCanvas(const TKAL::Rect* area) override;
    void* reservedFactoryA() override { return nullptr; }
    void* reservedFactoryB() override { return nullptr; }
    TKAL::Image* newImage(GL_Texture* texture, const TKAL::Rect* source) override;
    TKAL::TransImage* newTransImage(TKAL::Image* source) override;
    TKAL::GradientImage* newGradientImage() override;
    // Null: this display has no nine-patch frame maker yet.
    TKAL::PFrame* newPFrame() override;
    // Kind 0 "Fuga", any other "Alpha".
    TKAL::DisplayEffect* newEffect(int kind, unsigned frames) override;
    int effectCount() override { return 2; }
    const char* effectName(int kind) override;

    // Window pixels of a rectangle of drawing coordinates.
    TKAL::Rect virtualToPhysical(const TKAL::Rect& r) const { return m_mapping.virtualToPhysical(r); }
    // Viewport over the window and the projection of drawing coordinates;
    // leaves the model-view matrix current.
    void resetProjection();

    const ScreenMapping& mapping() const { return m_mapping; }
    int depth() const { return m_depth; }

private:
    void setUpContext(int width, int height, int depth);

    int m_depth = 0;
    ScreenMapping m_mapping;
    GLX_Driver* m_driver;
};

// The most recently constructed display still alive, or null.
GL_Display* currentGLDisplay();
