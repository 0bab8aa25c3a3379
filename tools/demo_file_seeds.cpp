// Writes seed inputs for the demo file's fuzz target: demos the input
// recorder records over scripted plays (keys, a mouse drag, a joystick, a
// long play), written as the game writes them, and an empty one.
//
//   demo_file_seeds OUTDIR

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/Game.h"
#include "foundation/FileDiskIO.h"
#include "game/DemoFile.h"
#include "game/InputRecorder.h"

namespace {

using Frame = std::vector<TKAL::InputEvent>;

// Hands out one prepared frame per beginFrame.
class ScriptInput : public TKAL::Input {
public:
    explicit ScriptInput(std::vector<Frame> frames) : m_frames(std::move(frames)) {}
    // m_frame starts at size_t(-1), so the first beginFrame wraps it to frame 0 and each later
    // call moves to the next prepared frame.
    void beginFrame() override
    {
        ++m_frame;
        m_next = 0;
    }
    bool poll(TKAL::InputEvent& event) override
    {
        // Before the first beginFrame, past the script's end, or once a frame's events are used
        // up, poll reports no event.
        if (m_frame >= m_frames.size() || m_next >= m_frames[m_frame].size())
            return false;
        event = m_frames[m_frame][m_next++];
        return true;
    }
    bool isKeyEvent(const TKAL::InputEvent& event) override
    {
        return event.type == TKAL::EVENT_KEY_DOWN || event.type == TKAL::EVENT_KEY_UP;
    }
    // The number of prepared frames; recordPlay pumps exactly this many.
    size_t frames() const { return m_frames.size(); }

private:
    std::vector<Frame> m_frames;
    size_t m_frame = size_t(-1);
    size_t m_next = 0;
};

// Only the type and code fields are set; the other four fields stay zero.
TKAL::InputEvent key(int32_t type, int32_t code)
{
    return {type, code, 0, 0, 0, 0};
}

// The recorder over the script, pumped frame by frame as the game does.
InputRecords recordPlay(std::vector<Frame> frames)
{
    ScriptInput script(std::move(frames));
    InputRecorder recorder;
    // The shared game frame counter is reset to 1000 before each play and advanced once per frame,
    // so every play starts from the same count.
    G2::Game::m_frame = 1000;
    recorder.startRecording(&script);
    for (size_t i = 0; i < script.frames(); ++i) {
        ++G2::Game::m_frame;
        recorder.beginFrame();
        TKAL::InputEvent event = {0, 0, 0, 0, 0, 0};
        // Draining poll each frame passes every event of that frame through the recorder.
        while (recorder.poll(event)) {
        }
    }
    return recorder.takeRecords();
}

std::vector<Frame> keyJumps()
{
    // Charge right for 30 frames, release, wait, then both keys together.
    std::vector<Frame> frames(80);
    // Frame 1 presses code 275, and frame 31 releases it together with a quit event. Frames 50 and
    // 52 press 275 then 276 and release them in the reverse order.
    frames[1] = {key(TKAL::EVENT_KEY_DOWN, 275)};
    frames[31] = {key(TKAL::EVENT_KEY_UP, 275), {TKAL::EVENT_QUIT, 0, 0, 0, 0, 0}};
    frames[50] = {key(TKAL::EVENT_KEY_DOWN, 275), key(TKAL::EVENT_KEY_DOWN, 276)};
    frames[52] = {key(TKAL::EVENT_KEY_UP, 276), key(TKAL::EVENT_KEY_UP, 275)};
    return frames;
}

std::vector<Frame> mouseDrag()
{
    std::vector<Frame> frames(40);
    frames[2] = {{TKAL::EVENT_BUTTON_DOWN, TKAL::BUTTON_LEFT, 400, 300, 0, 0}};
    // Motion frame i reports position (400 - i, 300 + 4i) and a step of (-1, 4). For example,
    // frame 3 is at (397, 312) and frame 29 at (371, 416), just before the release at (370, 420).
    for (int i = 3; i < 30; ++i)
        frames[size_t(i)] = {{TKAL::EVENT_MOTION, TKAL::BUTTON_LEFT, 400 - i, 300 + 4 * i, -1, 4}};
    frames[30] = {{TKAL::EVENT_BUTTON_UP, TKAL::BUTTON_LEFT, 370, 420, 0, 0}, {TKAL::EVENT_RESIZE, 800, 600, 0, 0, 0}};
    return frames;
}

std::vector<Frame> joystick()
{
    std::vector<Frame> frames(20);
    // Axis values at both ends of the 16-bit range, -32768 here and 32767 in frame 9.
    frames[1] = {{TKAL::EVENT_JOY_AXIS, 0, 0, -32768, 0, 0}, {TKAL::EVENT_JOY_HAT, 0, 0, TKAL::HAT_UP, 0, 0}};
    frames[5] = {{TKAL::EVENT_JOY_BUTTON, 0, 3, 1, 0, 0}, {TKAL::EVENT_JOY_BALL, 0, 0, 5, -5, 0}};
    frames[9] = {{TKAL::EVENT_JOY_BUTTON, 0, 3, 0, 0, 0}, {TKAL::EVENT_JOY_AXIS, 0, 0, 32767, 0, 0}};
    return frames;
}

std::vector<Frame> longPlay()
{
    std::vector<Frame> frames(600);
    // An event every seventh frame: a press when i is a multiple of 14, else a release, with code
    // 32 + i % 90. For example, frame 7 releases 39 and frame 14 presses 46.
    for (size_t i = 0; i < frames.size(); i += 7)
        frames[i] = {key(i % 14 ? TKAL::EVENT_KEY_UP : TKAL::EVENT_KEY_DOWN, int32_t(32 + i % 90))};
    return frames;
}

bool writeSeed(const std::string& path, const DemoRecord& demo)
{
    FileDiskIO out(path.c_str(), true);
    if (writeDemo(demo, out))
        return true;
    std::fprintf(stderr, "demo_file_seeds: %s cannot be written\n", path.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // Wrong usage exits with 2; a seed that cannot be written exits with 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: demo_file_seeds OUTDIR\n");
        return 2;
    }
    // The folder is created if missing. mkdir's result is not checked, so an existing folder is
    // reused as is.
    const std::string folder = argv[1];
    ::mkdir(folder.c_str(), 0777);
    struct Seed {
        const char* name;
        DemoRecord demo;
    };
    const Seed seeds[] = {
        {"empty", DemoRecord{1, 0, 0, {}}},
        {"key_jumps", DemoRecord{0x5F5E1001, 0x01ABCDEF, 3, recordPlay(keyJumps())}},
        {"mouse_drag", DemoRecord{7, 7, -1, recordPlay(mouseDrag())}},
        {"joystick", DemoRecord{0xFFFFFFFF, 0xFFFFFFFF, 0, recordPlay(joystick())}},
        {"long_play", DemoRecord{2, 0, 12, recordPlay(longPlay())}},
    };
    bool ok = true;
    for (const Seed& seed : seeds)
        ok = writeSeed(folder + "/" + seed.name, seed.demo) && ok;
    return ok ? 0 : 1;
}
