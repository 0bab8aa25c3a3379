/*
 * Holds the three world values in one static record; each getter and setter touches only its own
 * field, with no checks.
 */
#include "game/WorldValues.h"

namespace {

struct WorldValues {
    uint32_t levelTime = 0;
    bool demoPlayed = false;
    int32_t jumpForce = 0;
};

WorldValues& values()
{
    // Built at first use; the member defaults start it at 0 and false.
    static WorldValues instance;
    return instance;
}

} // namespace

uint32_t levelTime()
{
    return values().levelTime;
}

void setLevelTime(uint32_t tenths)
{
    values().levelTime = tenths;
}

bool demoPlayed()
{
    return values().demoPlayed;
}

void setDemoPlayed(bool played)
{
    values().demoPlayed = played;
}

int32_t jumpForce()
{
    return values().jumpForce;
}

void setJumpForce(int32_t force)
{
    values().jumpForce = force;
}
