/*
 * Implements the OpenGL display on top of a window-system driver. A mode change goes to the driver
 * first; the driver's resulting size then sets the fixed GL state and the projection from the
 * screen mapping. Each present swaps through the driver and rebuilds the viewport and projection.
 * Factory methods hand out canvases, images and transitions, the transitions reading this
 * display's mapping. A file-level pointer records the newest display for currentGLDisplay().
 */
#include "platform/gl/GL_Display.h"

#include <GL/gl.h>

#include "platform/gl/DE_Capture.h"
#include "platform/gl/GLX_Driver.h"
#include "platform/gl/GL_Canvas.h"
#include "platform/gl/GL_GradientImage.h"
#include "platform/gl/GL_Image.h"
#include "platform/gl/GL_PFrame.h"
#include "platform/gl/GL_TransImage.h"

namespace {

GL_Display* g_display = nullptr;

} // namespace

GL_Display* currentGLDisplay()
{
    return g_display;
}

GL_Display::GL_Display(GLX_Driver* driver) : m_driver(driver)
{
    // The last display constructed wins; an older one still alive is no longer returned.
    g_display = this;
}

GL_Display::~GL_Display()
{
    // The pointer is cleared only if this display is still the registered one, so destroying an
    // older display leaves a newer one in place.
    if (g_display == this)
        g_display = nullptr;
}

void GL_Display::setTitle(const char* title)
{
    if (m_driver)
        m_driver->setTitle(title);
}

uintptr_t GL_Display::windowHandle()
{
    return m_driver ? m_driver->windowHandle() : 0;
}

bool GL_Display::setVideoMode(int width, int height, int depth, int flags)
{
    if (!m_driver || !m_driver->setVideoMode(width, height, depth, flags))
        return false;
    // The context is set up with the size and depth as the driver adjusted them, not as requested.
    setUpContext(width, height, depth);
    return true;
}

void GL_Display::setUpContext(int width, int height, int depth)
{
    m_depth = depth;
    m_mapping.setPhysical(width, height);
    glShadeModel(GL_SMOOTH);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
    // The screen clears to blue until clear() sets another colour.
    glClearColor(0.0f, 0.0f, 1.0f, 0.0f);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    // Standard blending: each source pixel is mixed over the destination by its own alpha.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    resetProjection();
}

bool GL_Display::getMode(int& width, int& height, int& depth)
{
    if (!m_mapping.hasWindow()) {
        if (m_driver)
            m_driver->desktopMode(width, height, depth);
        else
            width = height = depth = 0;
        return true;
    }
    width = int(m_mapping.physicalWidth());
    height = int(m_mapping.physicalHeight());
    depth = m_depth;
    return true;
}

bool GL_Display::resize(int width, int height)
{
    int vw = 0;
    int vh = 0;
    if (!m_mapping.resizedVirtualSize(width, height, vw, vh))
        return false;
    m_mapping.setPhysical(width, height);
    // Through the interface, as a derived display may refine it. A size too
    // small to keep leaves the virtual size equal to the window.
    setVirtualSize(vw, vh);
    resetProjection();
    return true;
}

int GL_Display::listModes(TKAL::VideoMode* modes, int capacity)
{
    return m_driver ? m_driver->listModes(modes, capacity) : 0;
}

bool GL_Display::setVirtualSize(int width, int height)
{
    if (!m_mapping.setVirtualSize(width, height))
        return false;
    resetProjection();
    return true;
}

void GL_Display::getVirtualSize(TKAL::Rect& area)
{
    area = m_mapping.visibleArea();
}

void GL_Display::resetProjection()
{
    const int w = int(m_mapping.physicalWidth());
    const int h = int(m_mapping.physicalHeight());
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glScalef(m_mapping.scaleX(), m_mapping.scaleY(), 1.0f);
    // The scale applies after the ortho, in normalized device coordinates, so it works about the
    // window's centre. A factor of 2 with width 800 shows drawing x 200..600 across the window.
    glOrtho(0.0, m_mapping.physicalWidth(), m_mapping.physicalHeight(), 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
}

void GL_Display::presentRect(const TKAL::Rect& area)
{
    if (m_driver)
        m_driver->swapRect(area);
    resetProjection();
}

void GL_Display::present()
{
    if (m_driver)
        m_driver->swap();
    // Every present re-establishes the viewport and projection and leaves the model-view matrix
    // current for the next frame.
    resetProjection();
}

void GL_Display::clear(uint32_t rgb)
{
    // Only rgb's low 24 bits are used, and alpha is cleared to 1. This replaces the blue set in
    // setUpContext.
    glClearColor(float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f, float(rgb & 0xFF) / 255.0f,
                 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

TKAL::Canvas* GL_Display::newCanvas(const TKAL::Rect* area)
{
    if (area)
        return new GL_Canvas(*area);
    // Without an area the canvas covers the whole window in physical pixels, narrowed to int16 for
    // the rectangle.
    const TKAL::Rect window{0, 0, int16_t(m_mapping.physicalWidth()), int16_t(m_mapping.physicalHeight())};
    return new GL_Canvas(window);
}

TKAL::Image* GL_Display::newImage(GL_Texture* texture, const TKAL::Rect* source)
{
    return new GL_Image(texture, source);
}

TKAL::TransImage* GL_Display::newTransImage(TKAL::Image* source)
{
    return new GL_TransImage(source);
}

TKAL::GradientImage* GL_Display::newGradientImage()
{
    return new GL_GradientImage();
}

TKAL::PFrame* GL_Display::newPFrame()
{
    return new GL_PFrame();
}

TKAL::DisplayEffect* GL_Display::newEffect(int kind, unsigned frames)
{
    if (kind == 0)
        return new DE_Fuga(frames, m_mapping);
    return new DE_Alpha(frames, m_mapping);
}

const char* GL_Display::effectName(int kind)
{
    return kind == 0 ? "Fuga" : "Alpha";
}
