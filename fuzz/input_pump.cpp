// An input map and a stream of input event records (as a replayed demo
// supplies them) through the frame step: bindings, game keys, pointer
// mapping, edge zones, focus moves, layers and the frame's messages.
#include "engine/DisplayLayer.h"
#include "engine/Game.h"
#include "engine/Node.h"
#include "foundation/Properties.h"
#include "foundation/PropertiesParser.h"
#include "foundation/SBufIO.h"
#include "platform/Input.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

class ReplayInput : public TKAL::Input {
public:
    void beginFrame() override { m_left = m_per_frame; }
    bool poll(TKAL::InputEvent& event) override
    {
        if (m_left == 0 || m_next >= m_events.size())
            return false;
        --m_left;
        event = m_events[m_next++];
        return true;
    }
    bool isKeyEvent(const TKAL::InputEvent& event) override { return event.type == 2 || event.type == 4; }

    std::vector<TKAL::InputEvent> m_events;
    size_t m_next = 0;
    size_t m_per_frame = 1;
    size_t m_left = 0;
};

class FuzzGame : public G2::Game {
public:
    int start(int, char**, uint32_t) override { return 0; }
    int finish(int code) override { return code; }
    void render() override { clearFlags(G2::GAME_ACTIVITY); }
    bool resize(int width, int height) override
    {
        m_screen_rect = {0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height)};
        return width > 0 && height > 0;
    }
    uint32_t now() override { return 1; }
};

class Widget : public G2::Node {
public:
    explicit Widget(G2::Node* parent) : Node(parent) {}
    bool canFocus() const override { return true; }
    bool hitTest(int x, int y) const override { return x < 100 && y < 100; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The map text runs up to the first NUL; event records follow it.
    const char* text = reinterpret_cast<const char*>(data);
    const size_t textLength = strnlen(text, size);
    // Read as text from outside: the trusted reading would follow includes
    // into the file system and copy references without bound, which is the
    // parser's business (fuzz_properties), not the bindings'. A bad map
    // keeps what was read before the fault.
    Properties map;
    SBufIO mapText(const_cast<char*>(text), static_cast<int32_t>(textLength));
    PropertiesParser parser(mapText);
    parser.setThrowOnError(false);
    parser.setUntrusted();
    parser.parse(map);

    FuzzGame game;
    ReplayInput input;
    G2::Game::m_flags = G2::GAME_QUIT_AS_MESSAGE;
    G2::Game::m_screen_rect = {0, 0, 640, 480};
    G2::Game::m_view_rect = {0, 0, 1280, 720};
    G2::Game::setInput(&input);
    G2::Game::clearKeyBindings();
    G2::Game::loadKeyBindings(&map, true);

    size_t at = textLength + 1;
    if (at < size)
        input.m_per_frame = 1 + data[at++] % 8;
    for (; at + sizeof(TKAL::InputEvent) <= size; at += sizeof(TKAL::InputEvent)) {
        TKAL::InputEvent event;
        std::memcpy(&event, data + at, sizeof event);
        input.m_events.push_back(event);
    }

    {
        G2::Node screen;
        Widget* first = new Widget(&screen);
        new Widget(first);
        new Widget(&screen);
        G2::Node popup;
        new Widget(&popup);
        G2::DisplayLayer layer(0, 0, 640, 480);
        layer.setFlags(G2::DisplayLayer::FOLLOW_WINDOW);
        G2::Game::insertLayer(&layer, -1);
        layer.setRoot(&screen, nullptr);
        layer.setModal(&popup, true);

        for (uint32_t frame = 0; input.m_next < input.m_events.size() && frame < 4096; ++frame)
            game.step(1 + 40 * frame, 1 + 40 * frame);
        G2::Game::loadKeyBindings(&map, false);
        layer.setModal(nullptr, false);
        layer.setRoot(nullptr, nullptr);
    }
    G2::Game::clearLayers();
    G2::Game::setInput(nullptr);
    return 0;
}
