#pragma once

#include <cstdint>

#include "platform/Rect.h"

class GL_Texture;

namespace TKAL {

class Canvas;
class Image;
class TransImage;
class GradientImage;
class PFrame;
class DisplayEffect;

// The window and the factory of every drawing object; one per process.
// Every object it makes belongs to the caller and must be deleted before
// the display.
class Display {
public:
    // Mode flags of setVideoMode.
    enum ModeFlags { NoFrame = 1, Centre = 2, Resizable = 4 };

    virtual ~Display();

    // A static text naming the back end.
    virtual const char* name() = 0;
    virtual void setTitle(const char* title) = 0;
    // The native window handle, or 0.
    virtual uintptr_t windowHandle() = 0;
    // depth 0 asks for a window; flags are ModeFlags.
    virtual bool setVideoMode(int width, int height, int depth, int flags) = 0;
    // The window's size and depth; the desktop's before any mode is set.
    virtual bool getMode(int& width, int& height, int& depth) = 0;
    // Reserved slots; they do nothing (0) here.
    virtual void idleHook() = 0;
    virtual int reservedQuery() = 0;
    // The window now has this size.
    virtual bool resize(int width, int height) = 0;
    // Fills at most capacity records; the count filled. None here.
    virtual int listModes(VideoMode* modes, int capacity);
    // Either size may be 0 (taken from the window's ratio); false when both are.
    virtual bool setVirtualSize(int width, int height) = 0;
    // The visible area in drawing coordinates.
    virtual void getVirtualSize(Rect& area) = 0;
    // Accepted and ignored here.
    virtual void setOption(bool on) = 0;
    virtual void beginUpdate(const Rect& area) = 0;
    // Shows the frame drawn since the last one; the area may be ignored.
    virtual void presentRect(const Rect& area) = 0;
    virtual void present() = 0;
    // Fills the whole window in rgb.
    virtual void clear(uint32_t rgb) = 0;
    // A canvas over area, or over the whole window when area is null.
    virtual Canvas* newCanvas(const Rect* area) = 0;
    virtual void* reservedFactoryA() = 0;
    virtual void* reservedFactoryB() = 0;
    // An image of `source` of texture (not owned; both may be null).
    virtual Image* newImage(GL_Texture* texture, const Rect* source) = 0;
    // A transformed view of source (not owned; may be null).
    virtual TransImage* newTransImage(Image* source) = 0;
    virtual GradientImage* newGradientImage() = 0;
    virtual PFrame* newPFrame() = 0;
    // A screen transition of the given kind lasting frames frames.
    virtual DisplayEffect* newEffect(int kind, unsigned frames) = 0;
    virtual int effectCount() = 0;
    // kind must be below effectCount().
    virtual const char* effectName(int kind) = 0;
};

// A screen transition: a picture of the screen animated away over a number
// of frames.
class DisplayEffect {
public:
    virtual ~DisplayEffect();

    // Whether a picture is held.
    virtual bool isReady() = 0;
    // Takes the picture of the canvas's area.
    virtual bool capture(Canvas* canvas) = 0;
    // Drops the picture.
    virtual bool release() = 0;
    // Draws the current frame, moving on with advance; false once finished,
    // the picture then being released.
    virtual bool draw(Canvas* canvas, bool advance) = 0;
};

} // namespace TKAL
