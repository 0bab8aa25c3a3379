#pragma once
// The fixed-period main loop: start, one step per period, finish.

#include <cstdint>

namespace TKAL {

class App;

// Where the loop reads the time and how it waits. The default reads the
// monotonic millisecond clock and sleeps the thread; tests pass their own.
class LoopClock {
public:
    virtual ~LoopClock();
    // Milliseconds, wrapping after 2^32.
    virtual uint32_t now() = 0;
    // Called only with ms > 0.
    virtual void sleep(int32_t ms) = 0;
    // Returns once now() has reached `deadline`; called only with a deadline
    // after now(). This one sleeps the difference.
    virtual void sleepUntil(uint32_t deadline);
};

// The clock of the real loop; one per process, never destroyed.
LoopClock& systemLoopClock();

// Step period in ms, read after every step; 40 until set.
int32_t stepPeriod();
// Clamped to 1..1000: a period of 0 would spin with a frozen game clock,
// and data can set it.
void setStepPeriod(int32_t ms);

// The code the process ends with: written with start's result and by the
// application's step when it ends the program.
int exitCode();
void setExitCode(int code);

// start, then steps at game clock 1, 1 + P, 1 + 2P, ... until step answers
// false; then finish with the exit code. Returns finish's result. Steps are
// due one period apart from the first one's start, and after each the loop
// sleeps until the next is due: a late wake-up delays one step, not every
// later one. A step that runs past the next one's due time is followed at
// once and the schedule starts again from there, so no time is made up.
// Each step gets the clock's time when it starts.
int runMainLoop(App& app, LoopClock& clock, int argc, char** argv);
// The same on the registered application and the system clock; -1 when no
// application is registered.
int runMainLoop(int argc, char** argv);

} // namespace TKAL
