#pragma once
// The part the demo recorder and player take in a level's start, steps and
// finish.

#include <cstdint>

namespace G2 {
class MapStack;
}

namespace TollbeckScript {
class Condition;
}

// Implemented by the demo session; the world holds it without owning it, so
// it must outlive its installation. Main thread only.
class LevelDemoSession {
public:
    virtual ~LevelDemoSession();
    // The screen was opened by `cause`: when it picked a demo in a file
    // list, loads it and answers true (loaded or not); else false.
    virtual bool loadPickedDemo(TollbeckScript::Condition* cause) = 0;
    // A level with a map starts, recordable or not: true when recording or
    // playback began (only in a recordable level), which shows the level
    // unzoomed.
    virtual bool levelStarted(G2::MapStack& map) = 0;
    // A recordable level finishes (after the real input is back); ends the
    // input mode. True when a playback ended.
    virtual bool levelFinished(G2::MapStack& map) = 0;
    // The world finished, whatever it showed, levelFinished done when it was
    // called (the real input is back). Nothing here.
    virtual void worldFinished();
    // The level stepped with its clock at `clockMs` (real ms since its
    // start): the clock it shows, which a replay takes from its recording.
    // Here the clock as it is.
    virtual uint32_t levelStepped(uint32_t clockMs);
    // True while a replay holds the level still where its recording stood
    // still (paused); false here.
    virtual bool holdsLevel() const;
};
