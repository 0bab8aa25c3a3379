// Demo files from outside (the demo folder is the player's to write): read as
// a playback reads them, without a crash, leak or undefined behaviour, never
// holding more records than the bytes carry; a demo that reads writes back
// as the very bytes it came from; and its playback delivers its records in
// order without reading past the last.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/Game.h"
#include "foundation/SBufIO.h"
#include "game/DemoFile.h"
#include "game/InputRecorder.h"

namespace {

// Frames a playback is driven through; records due later never play.
constexpr uint32_t kFramesPlayed = 512;
// Polls in one frame beyond the records, to find a poll that never ends.
constexpr size_t kSparePolls = 4;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    SBufIO in(const_cast<uint8_t*>(data), static_cast<int32_t>(size));
    DemoRecord demo;
    if (!readDemo(demo, in)) {
        if (!demo.events.empty())
            std::abort();
        return 0;
    }
    const int64_t used = demoFileSize(static_cast<uint32_t>(demo.events.size()));
    if (used > int64_t(size))
        std::abort();

    SBufIO out;
    if (!writeDemo(demo, out) || out.size() != used || std::memcmp(out.data(), data, size_t(used)) != 0)
        std::abort();

    G2::Game::m_frame = 0;
    InputRecorder player;
    player.startPlayback(demo.events, nullptr, nullptr, nullptr);
    size_t delivered = 0;
    for (uint32_t frame = 1; frame <= kFramesPlayed; ++frame) {
        ++G2::Game::m_frame;
        player.beginFrame();
        TKAL::InputEvent event = {0, 0, 0, 0, 0, 0};
        size_t polls = 0;
        while (player.poll(event)) {
            if (!isReplayableEvent(event) || ++polls > demo.events.size() + kSparePolls)
                std::abort();
            ++delivered;
        }
    }
    if (delivered > demo.events.size() || player.nextRecord() > demo.events.size())
        std::abort();
    return 0;
}
