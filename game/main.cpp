// The game's program: the application object, then the process entry that
// starts SDL and runs the main loop on it.

#include "game/Vorla.h"
#include "platform/ProcessEntry.h"

int main(int argc, char** argv)
{
    // Made first: its resource cache is the process's global one.
    Vorla game;
    // The program's codes stay as they are inside it and in the log; the
    // system sees 0 for every end a player asks for.
    return processExitStatus(TKAL::runProcess(argc, argv));
}
