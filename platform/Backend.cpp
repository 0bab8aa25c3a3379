/*
 * Binds the back-end factories to the GL and SDL classes. The display and the two prototypes are
 * function-local statics, built at the first call and handed out as the same object afterwards,
 * while each loader call makes a new object the caller owns. unseenDisplay asks SDL for the chosen
 * video driver's name and passes it, with the environment's driver choice and display variables,
 * to unseenDisplayReason.
 */
#include "platform/Backend.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/Resource.h"
#include "platform/gl/GL_Display.h"
#include "platform/gl/GL_Font.h"
#include "platform/gl/GL_Image.h"
#include "platform/gl/GL_PFrame.h"
#include "platform/gl/GL_PFrameProto.h"
#include "platform/gl/GL_PMFont.h"
#include "platform/gl/GL_PMFontProto.h"
#include "platform/gl/Loader_GL_FontMetric.h"
#include "platform/gl/Loader_GL_PNG.h"
#include "platform/sdl/GLX_SDL_Driver.h"
#include "platform/sdl/Loader_SDL_WAV.h"
#include "platform/sdl/UnseenDisplay.h"

namespace TKAL {

Display* processDisplay()
{
    // The driver outlives the display made over it.
    static GLX_SDL_Driver driver;
    static GL_Display display(&driver);
    return &display;
}

std::string unseenDisplay()
{
    char driver[64] = "";
    // When SDL gives no driver name, the answer is "", the same as a window that can be seen.
    if (!SDL_VideoDriverName(driver, sizeof driver))
        return "";
    // getenv gives null for an unset variable, and that null is passed on unchanged.
    return unseenDisplayReason(driver, std::getenv("SDL_VIDEODRIVER"), std::getenv("DISPLAY"),
                               std::getenv("WAYLAND_DISPLAY"));
}

std::unique_ptr<Loader> makeImageLoader()
{
    return std::make_unique<Loader_GL_PNG>();
}

std::unique_ptr<Loader> makeSoundLoader()
{
    return std::make_unique<Loader_SDL_WAV>();
}

std::unique_ptr<Loader> makeFontMetricLoader()
{
    return std::make_unique<Loader_GL_FontMetric>();
}

void registerBackendTypeTags()
{
    registerDrawingTypeTags();
    registerGLImageTypeTags();
    registerGLFontTypeTags();
    registerGLPMFontTypeTags();
    registerGLFrameTypeTags();
}

TollbeckScript::Prototype& fontPrototype()
{
    static GL_PMFont::Proto prototype;
    return prototype;
}

TollbeckScript::Prototype& ninePatchFramePrototype()
{
    static GL_PFrame::Proto prototype;
    return prototype;
}

} // namespace TKAL
