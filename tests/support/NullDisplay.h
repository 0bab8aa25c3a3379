/*
 * Every mode, size and resize call returns false, the virtual size reads as an empty rectangle,
 * and the window handle is 0. Every factory, including both reserved ones, returns null, so code
 * under test meets no canvas, image or effect. name() and effectName() are the only members that
 * return text: "test" and the empty string.
 */
#pragma once
// A display with no window: every query answers nothing and every factory
// null. Fakes derive from it and override only what their test needs.

#include <cstdint>

#include "platform/Display.h"

class NullDisplay : public TKAL::Display {
public:
    const char* name() override { return "test"; }
    void setTitle(const char*) override {}
    uintptr_t windowHandle() override { return 0; }
    bool setVideoMode(int, int, int, int) override { return false; }
    bool getMode(int&, int&, int&) override { return false; }
    void idleHook() override {}
    int reservedQuery() override { return 0; }
    bool resize(int, int) override { return false; }
    bool setVirtualSize(int, int) override { return false; }
    void getVirtualSize(TKAL::Rect& area) override { area = TKAL::Rect{0, 0, 0, 0}; }
    void setOption(bool) override {}
    void beginUpdate(const TKAL::Rect&) override {}
    void presentRect(const TKAL::Rect&) override {}
    void present() override {}
    void clear(uint32_t) override {}
    // A fake whose test draws overrides this, for example to return a NullCanvas.
    TKAL::Canvas* newCanvas(const TKAL::Rect*) override { return nullptr; }
    void* reservedFactoryA() override { return nullptr; }
    void* reservedFactoryB() override { return nullptr; }
    TKAL::Image* newImage(GL_Texture*, const TKAL::Rect*) override { return nullptr; }
    TKAL::TransImage* newTransImage(TKAL::Image*) override { return nullptr; }
    TKAL::GradientImage* newGradientImage() override { return nullptr; }
    TKAL::PFrame* newPFrame() override { return nullptr; }
    TKAL::DisplayEffect* newEffect(int, unsigned) override { return nullptr; }
    // With a count of 0, no index is in range, yet effectName still answers with an empty text
    // rather than null.
    int effectCount() override { return 0; }
    const char* effectName(int) override { return ""; }
};
