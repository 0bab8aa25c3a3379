// The game's program: the application object, then the process entry that
// starts SDL and runs the main loop on it.

#include <string>

#include "game/HeapSettings.h"
#include "game/Vorla.h"
#include "platform/ProcessEntry.h"

int main(int argc, char** argv)
{
    // The allocator's settings are the program's, set before the game
    // allocates anything in earnest; the game runs without them.
    const std::string refused = applyHeapSettings();
    // Made first: its resource cache is the process's global one.
    Vorla game;
    game.setSetupWarning(refused);
    // The program's codes stay as they are inside it and in the log; the
    // system sees 0 for every end a player asks for.
    return TKAL::runProcess(argc, argv, processExitStatus);
}
