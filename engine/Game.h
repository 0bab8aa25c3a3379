#pragma once
// The engine's application object: the frame step, the game flags, the two
// clocks, the frame counter, the display layers, the global node and the
// game keys.

#include <cstdint>
#include <vector>

#include "engine/KeyBindings.h"
#include "engine/Messages.h"
#include "foundation/Random.h"
#include "platform/App.h"
#include "platform/Rect.h"

class Properties;

namespace TKAL {
class Input;
struct InputEvent;
} // namespace TKAL

namespace TollbeckScript {
class Condition;
class Machine;
} // namespace TollbeckScript

namespace G2 {

class Character;
class DisplayLayer;
class MapLayer;
class Movie;
class Node;
class Receiver;
class Widget;

// Bits of the game flags word.
enum GameFlags : uint32_t {
    GAME_CLEAR = 0x1,            // clear the screen before the layers are drawn
    GAME_CLEAR_ONCE = 0x2,       // the same once; both bits drop after the clear
    GAME_NO_HOVER = 0x4,         // buttons do no pointer-over highlighting
    GAME_NO_DISPLAY_OPTION = 0x8,
    GAME_ACTIVITY = 0x10,        // something happened this frame; cleared by render
    GAME_IDLE_PAUSE = 0x20,      // a frame without activity stops after the machine step
    GAME_IDLE_NO_RENDER = 0x40,  // render draws nothing in a frame without activity
    GAME_DEBUG_DIRTY = 0x80,
    GAME_ESCAPE_IS_KEY = 0x100,  // Escape never ends the program
    GAME_VIDEO_NO_FRAME = 0x200,
    GAME_VIDEO_CENTRED = 0x400,
    GAME_VIDEO_RESIZABLE = 0x800,
    GAME_QUIT_AS_MESSAGE = 0x40000000, // quit events and Escape emit MSG_QUIT_REQUEST; stop requests are ignored
    GAME_STOP_REQUEST = 0x80000000,    // ends the program after the step that raised it
};

// Exit codes the step writes.
enum GameExitCode : int {
    EXIT_QUIT_EVENT = 401,
    EXIT_ESCAPE = 402,
    EXIT_STOP_REQUEST = 304,
};

// Exactly one game object exists at a time; its state is process-wide and
// read directly (G2::Game::m_game_time, ...) by nodes, widgets and
// conditions. The application derives from it and supplies start, finish
// and render. Main thread only.
class Game : public TKAL::App {
public:
    // Registers the object as the platform's application and as the current
    // game; resets the frame counter, the game clock, the game keys and the
    // pointer. The flags are left alone.
    Game();
    ~Game() override;

    // The frame: clocks, input pump, delayed messages, MSG_FRAME_START, the
    // machine step, then (unless the idle pause applies) MSG_UPDATE, the
    // update, the disposal of dead nodes, render and the frame count. False
    // ends the program with the exit code written (401, 402 or 304).
    bool step(uint32_t realTime, uint32_t gameClock) override;

    // Editor hooks; empty.
    virtual void editWidget(Widget* widget);
    virtual void widgetDeleted(Widget* widget);
    virtual void editMapLayer(MapLayer* layer);
    virtual void mapLayerDeleted(MapLayer* layer);
    virtual void editorHookA();
    virtual void editorHookB();
    virtual void movieFrameSelected(Movie* movie);
    virtual void smartMovieDeleted(Movie* movie);
    virtual void editCharacter(Character* character);
    virtual void editorHookC();
    virtual void editMachine(TollbeckScript::Machine* machine);
    virtual void editorHookD();

    // The window now has this size; true when the display followed. False here.
    virtual bool resize(int width, int height);
    // The platform millisecond clock.
    virtual uint32_t now();
    // Draws the display layers and clears GAME_ACTIVITY.
    virtual void render() = 0;

    // The current game, or null.
    static Game* current();

    // Both answer the previous word.
    static uint32_t setFlags(uint32_t bits);
    static uint32_t clearFlags(uint32_t bits);

    // Not owned; null for none.
    static void setMachine(TollbeckScript::Machine* machine) { m_machine = machine; }

    // A walk over the layer list that layers may join or leave meanwhile (a
    // dialog opened or closed from a click, a layer deleted with its node):
    // it visits the layers listed when it began, in order, skipping each one
    // removed since (the entry reads null); layers added meanwhile wait for
    // the next pass. Passes nest; each lives on the stack of one walk.
    class LayerPass {
    public:
        LayerPass();
        ~LayerPass();
        LayerPass(const LayerPass&) = delete;
        LayerPass& operator=(const LayerPass&) = delete;

        size_t size() const;
        // Layer i of the list as the pass began; null once removed.
        DisplayLayer* at(size_t i) const;

    private:
        size_t m_level;
    };

    // Display layers, bottom first (not owned). A negative position appends
    // and answers the new index; 0..count-1 inserts before that layer and
    // answers the position; a larger one inserts nothing and answers -1.
    static int insertLayer(DisplayLayer* layer, int position);
    static void clearLayers();
    // Takes every entry of `layer` out of the list and out of the passes
    // running over it; a dying layer calls this.
    static void removeLayer(DisplayLayer* layer);
    static const std::vector<DisplayLayer*>& layers();
    // The bottom layer for null; else the first layer, from the bottom, whose
    // root holds the node; null when none.
    static DisplayLayer* layerOfNode(Node* node);

    static Node* globalNode() { return m_global_node; }
    // Deactivates the old global node; the new one (not owned) gets the
    // initial focus (or its first focusable widget) and is activated with
    // `argument`. Nothing when the node already is the global node.
    static void setGlobalNode(Node* node, TollbeckScript::Condition* argument);
    // The global node's preUpdate and update, then every layer's update.
    // These passes, and the pump's offer of the pointer, are LayerPasses.
    static void updateLayers();
    // Deletes the global node's dead descendants, then every layer's cleanup.
    static void disposeDeadNodes();
    // Every layer's updatePointer, top first.
    static void updateLayerPointers();

    // The input source, installing the SDL one first when none is set.
    static TKAL::Input* input();
    // Installs `source` (null for the SDL one, taken at the next use) and
    // clears the game-key words. Not owned.
    static void setInput(TKAL::Input* source);

    // Polls the frame's input events into the game keys (see the key
    // bindings); 0 to go on, 1 for a quit event, 2 for an Escape key that no
    // binding took while GAME_ESCAPE_IS_KEY is clear. Every press shows, and
    // acts after the ones before it: a press (a key, mouse button or
    // joystick button going down) waits for the next frame, with the events
    // behind it, in order, when a game key it presses went up in this frame
    // or at its start (a tap within the last frame is let go then), or when
    // a press of NEXT, PREV, SELECT or Tab was taken in this frame. The
    // events behind it wait in the source, whose queue must keep them (the
    // SDL source's does: see InputQueue); a quit the source holds is taken
    // ahead of a waiting press (see Input::pollQuit).
    int pumpInput();

    // For every child of `node`: a key name (exact) bound to the OR of the
    // action names in its value (bind), or unbound. Unknown key names and
    // values without actions change nothing. Null changes nothing.
    static void loadKeyBindings(const Properties* node, bool bind);
    static void bindKey(int32_t code, uint32_t mask);
    static void unbindKey(int32_t code);
    static void clearKeyBindings();
    static void bindMouseButton(int32_t buttonMask, uint32_t mask);
    // ORs the code's mask into the frame's pressed or released bits; false
    // when the code has no entry. A press bound to a focus step (NEXT, PREV)
    // and to game keys that the focus's surroundings act on (a running
    // world's jump keys, Node::gameKeysAroundFocus) presses the latter
    // alone, so that one key has one meaning on a screen.
    static bool lookupBinding(const KeyBindings::Map& map, int32_t code, bool pressed);
    static bool lookupKeyBinding(int32_t code, bool pressed);
    static bool lookupMouseBinding(int32_t buttonMask, bool pressed);
    // Presses wait for the next pump; releases take effect at its start.
    static void injectKeys(uint32_t mask, bool pressed);
    // The start and the end of the pump's mask update.
    static void applyReleasedKeys();
    static void applyPressedKeys();
    // Key-down `code` to the focused widget when `bit` went down this frame,
    // then key-up when it went up; skipped when the widget had the real key
    // `code` that pressed the bit (Return bound to SELECT), so that one
    // press reaches it once.
    static void sendSyntheticKey(uint32_t bit, int32_t code);
    // One focus step: offered to each layer's top pop-up (its root without
    // one), top layer first, then to the focused widget (Node::focusStep); when none uses it, the
    // focus moves (Node::moveFocus). The pump takes one step per press of
    // Tab (backward with Shift), NEXT or PREV, wherever the pointer is.
    static void stepFocus(bool backward);
    // Maps a window position into the virtual screen through the view and
    // screen rectangles. Without a window size the position is kept as given.
    static void setMousePosition(int32_t x, int32_t y);

    // Posts a delayed message due `delay` ms after this step's real time, the
    // clock the dispatch compares with.
    static void postDelayed(Receiver* receiver, int32_t id, uint32_t delay);

    // Process-wide state.
    static uint32_t m_real_time;
    static uint32_t m_game_time;
    static int32_t m_frame;
    static uint32_t m_flags;
    static TollbeckScript::Machine* m_machine;
    static Node* m_global_node;
    static TKAL::Input* m_input;
    static Random m_default_random;
    static uint32_t m_keys_current;
    static uint32_t m_keys_previous;
    static uint32_t m_keys_changed;
    static uint32_t m_keys_pressed;
    static uint32_t m_keys_released;
    static uint32_t m_keys_down_acc;
    static uint32_t m_keys_up_acc;
    static uint32_t m_keys_queued;
    static int32_t m_mouse_x;
    static int32_t m_mouse_y;
    static int32_t m_mouse_previous_x;
    static int32_t m_mouse_previous_y;
    static int32_t m_mouse_dx;
    static int32_t m_mouse_dy;
    // The physical window (0, 0, width, height) and the virtual area shown in
    // it; the application keeps both up to date.
    static TKAL::Rect m_screen_rect;
    static TKAL::Rect m_view_rect;
    // Dash pattern of debug outlines; rotated right by one bit every step.
    static uint16_t m_outline_stipple;

    static KeyBindings& keyBindings();

private:
    // The press left waiting by the last pump (a quit the source holds goes
    // ahead of it), else the source's next event; false when none.
    static bool nextEvent(TKAL::Input& source, TKAL::InputEvent& event);
    // Whether the event, read now, waits for the next frame (see
    // pumpInput); `letGo`: the game keys that went up at the frame's start.
    static bool pressWaits(const TKAL::InputEvent& event, uint32_t letGo);
    void pumpEvent(const TKAL::InputEvent& event, int* result);
    // A real key-down went to the focused widget: notes the synthetic keys
    // its binding stands in for.
    static void noteRealKey(int32_t code);

    // Game keys whose synthetic events the focused widget had as real keys
    // (see sendSyntheticKey); cleared with the key words.
    static uint32_t m_keys_delivered;
    // This frame's Tab: 1 forward, -1 backward (Shift), 0 none.
    static int m_tab_step;
    // A press read but left for the next pump; dropped with the key words.
    static bool m_press_waiting;
    static TKAL::InputEvent m_waiting_press;
    // The held, previous, changed, pressed and released key words.
    static void clearKeyWords();
};

// Logs the message (cut at 2047 bytes) at FATAL level, shuts the platform
// down and ends the process with -1. Does not return.
[[noreturn]] void fatalError(const char* format, ...);

} // namespace G2
