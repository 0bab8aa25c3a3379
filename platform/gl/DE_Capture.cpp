/*
 * Copies the drawn screen area into a GL texture and replays it over a set number of frames, with
 * each subclass giving the angle, scale and alpha for that point in the run. capture must come
 * before draw: it releases any earlier copy, reads the draw buffer into a new texture, and wraps
 * it in an image whose hot spot is its centre. draw counts frames when asked to advance and
 * releases the copy once the count reaches m_frames.
 */
#include "platform/gl/DE_Capture.h"

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>

#include "platform/gl/GL_Canvas.h"
#include "platform/gl/GL_Image.h"
#include "platform/gl/ScreenMapping.h"
#include "platform/gl/GL_Texture.h"
#include "platform/gl/TextureState.h"

namespace {

constexpr double kTwoPi = 6.28318530717958647692;

void clearGLErrors()
{
    // At most 8 pending errors are drained, so the glGetError after the copy reports the copy's
    // own error.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// Reads what drawing goes to: the back buffer of a double-buffered window,
// or the colour attachment where the SDL layer renders into its own
// framebuffer (asking for GL_BACK there is an error).
void readFromDrawBuffer()
{
    GLint drawn = GL_BACK;
    glGetIntegerv(GL_DRAW_BUFFER, &drawn);
    glReadBuffer(GLenum(drawn));
}

} // namespace

bool hasAnySizeTextures()
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // atoi reads the leading major number, so "2.1 ..." gives 2.
    if (version && std::atoi(version) >= 2)
        return true;
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions && std::strstr(extensions, "GL_ARB_texture_non_power_of_two");
}

DE_Capture::DE_Capture(unsigned frames, const ScreenMapping& mapping) : m_mapping(mapping), m_frames(frames) {}

DE_Capture::~DE_Capture()
{
    release();
}

bool DE_Capture::isReady()
{
    return m_image != nullptr;
}

bool DE_Capture::release()
{
    m_image.reset();
    m_texture.reset();
    return true;
}

bool DE_Capture::capture(TKAL::Canvas* canvas)
{
    release();
    auto* glCanvas = dynamic_cast<GL_Canvas*>(canvas);
    if (!glCanvas)
        return false;
    const TKAL::Rect r = m_mapping.virtualToPhysical(glCanvas->area());
    if (r.w <= 0 || r.h <= 0)
        return false;
    // Fitted to the area where the context allows: a software driver then
    // copies and keeps no pixels beyond it, and the copy costs about half.
    const bool fitted = hasAnySizeTextures();
    const int W = fitted ? r.w : captureTextureSide(r.w);
    const int H = fitted ? r.h : captureTextureSide(r.h);
    // Window rows count up from the bottom in OpenGL.
    const int y = int(m_mapping.physicalHeight()) - r.y - r.h;
    clearGLErrors();
    GLuint name = 0;
    noteTextureStateChange();
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    readFromDrawBuffer();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, r.x, y, W, H, 0);
    // On a failed name or a GL error the texture is deleted; since release already ran, no capture
    // is left.
    if (name == 0 || glGetError() != GL_NO_ERROR) {
        deleteTexture(name);
        return false;
    }
    m_texture = std::make_unique<GL_Texture>(name, uint32_t(W), uint32_t(H), true);
    // With H 256 and r.h 200, the image's source starts 56 rows down the texture.
    const TKAL::Rect source{0, int16_t(H - r.h), r.w, r.h};
    m_image = std::make_unique<GL_Image>(m_texture.get(), &source);
    m_image->setHotSpot(r.w / 2, r.h / 2);
    // This maps physical pixels back to the canvas: a canvas 480 high over a physical 960 gives
    // 0.5.
    m_scale = float(glCanvas->area().h) / float(r.h);
    m_counter = 0;
    return true;
}

bool DE_Capture::draw(TKAL::Canvas* canvas, bool advance)
{
    auto* glCanvas = dynamic_cast<GL_Canvas*>(canvas);
    if (!m_image || !glCanvas)
        return false;
    // With m_frames 0, the first draw releases the copy and returns false.
    if (m_counter >= m_frames) {
        release();
        return false;
    }
    double angle = 0.0;
    double factor = 1.0;
    double alpha = 1.0;
    // The progress t runs from 0 to (m_frames-1)/m_frames and never reaches 1: four frames give 0,
    // 0.25, 0.5 and 0.75.
    frameLook(double(m_counter) / double(m_frames), angle, factor, alpha);
    const TKAL::Rect& area = glCanvas->area();
    const double scale = factor * m_scale;
    canvas->drawImageEx(area.w / 2, area.h / 2, 0, m_image.get(), angle, scale, scale, alpha, 0xFFFFFF, 0);
    if (advance)
        ++m_counter;
    return true;
}

void DE_Alpha::frameLook(double t, double& angle, double& factor, double& alpha) const
{
    angle = 0.0;
    factor = 1.0;
    // The image fades by t squared: at t 0.5 alpha is 0.75.
    alpha = 1.0 - t * t;
}

void DE_Fuga::frameLook(double t, double& angle, double& factor, double& alpha) const
{
    angle = kTwoPi * t;
    // One full turn over the run, shrinking and fading together: at t 0.5 the angle is pi and the
    // factor is 0.75.
    factor = 1.0 - t * t;
    alpha = factor;
}
