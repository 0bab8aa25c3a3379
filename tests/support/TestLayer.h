#pragma once
// A display layer double for the user-interface tests: a real display layer
// over a display that makes recording canvases, in the game's layer list, with
// the frame steps the game would run (draw, pointer pass) at hand.

#include <cstdint>
#include <memory>

#include "engine/DisplayLayer.h"
#include "support/NullDisplay.h"
#include "support/RecordingCanvas.h"

namespace G2 {
class Node;
}

namespace UiFakes {

// Makes a RecordingCanvas over each area asked for; nothing else.
class RecordingCanvasDisplay : public NullDisplay {
public:
    const char* name() override { return "recording canvas"; }
    TKAL::Canvas* newCanvas(const TKAL::Rect* area) override;
};

// The game's input state of one frame: the pointer at (x, y), the game keys
// in `pressed` going down, those in `released` going up, and the pointer-moved
// bit when `moved`. Held keys stay held from frame to frame.
void setInputFrame(int x, int y, uint32_t pressed, uint32_t released, bool moved);

// Puts the state widgets share back to a known start: no focus, no layers, no
// global node, no keys held or injected, pointer at 0, 0, no game flags, no subscription
// on the global emitter, the default values table.
void resetUiState();

// The layer is appended on top of the game's layers; it does not make its
// root the game's global node. It leaves the list when destroyed.
class TestLayer {
public:
    explicit TestLayer(int width = 640, int height = 480, int x = 0, int y = 0);

    TestLayer(const TestLayer&) = delete;
    TestLayer& operator=(const TestLayer&) = delete;

    G2::DisplayLayer& layer() { return *m_layer; }
    RecordingCanvas& canvas();

    // Sets the root (not owned); with `activate`, as the game would: the
    // initial focus inside it and its activation.
    void show(G2::Node* root, bool activate = false);
    // One full draw of the layer on a fresh call record.
    void draw();
    // One frame of pointer input (see setInputFrame): the pointer pass, when
    // a key changed or the pointer moved, then the end of the pointer frame.
    void pointer(int x, int y, uint32_t pressed = 0, uint32_t released = 0, bool moved = true);

private:
    RecordingCanvasDisplay m_display;
    // Made over the display, so declared after it.
    std::unique_ptr<G2::DisplayLayer> m_layer;
};

} // namespace UiFakes
