#pragma once
// What the physics world asks of the player's record while a level starts,
// runs and ends: which placements a level gets, whether it is shown zoomed
// out, and the demo slot around a level.

#include <cstdint>

// Level records are found by the level's 64-bit uid, in two halves.
struct LevelUid {
    uint32_t low = 0;
    uint32_t high = 0;
    bool operator==(const LevelUid& other) const { return low == other.low && high == other.high; }
};

// Implemented by the user profile; the world holds it without owning it, so
// it must outlive its installation. A world without rules plays every level
// as locked and unzoomed and touches no record. Main thread only.
class PlayerRules {
public:
    virtual ~PlayerRules() = default;

    // The current item is brought back into the item list's range (a level
    // starts).
    virtual void normaliseCurrentItem() = 0;
    // Drops what the level changed and did not commit (the level screen is
    // left).
    virtual void discardLevelChanges() = 0;
    // A locked level is played with its "easy" placements.
    virtual bool isLevelLocked(uint32_t low, uint32_t high) = 0;
    // Whether the level was left zoomed out, and remembering it.
    virtual bool isLevelZoomed(uint32_t low, uint32_t high) = 0;
    virtual void setLevelZoomed(uint32_t low, uint32_t high, bool zoomed) = 0;
    // On: the demo slot becomes current; off: the player's slot again.
    virtual void setDemoMode(bool on) = 0;
};
