#pragma once
// The one application object that the main loop drives.

#include <cstdint>

namespace TKAL {

// The process's application: started once, stepped once per period, finished
// once. Its constructor registers it with setCurrentApp; the loop does not own it.
class App {
public:
    virtual ~App();

    // argv holds argc texts followed by a null; now is the real time in ms.
    // 0 runs the loop; any other value is an exit code and no step follows.
    virtual int start(int argc, char** argv, uint32_t now) = 0;
    // Called once at the end with the exit code; its result is the process's.
    virtual int finish(int exitCode) = 0;
    // One frame at real time `realTime` and frame-locked clock `gameClock`;
    // false ends the loop.
    virtual bool step(uint32_t realTime, uint32_t gameClock) = 0;
};

// The registered application, or null. Not owned.
App* currentApp();
// Registers `app` (null forgets it).
void setCurrentApp(App* app);

} // namespace TKAL
