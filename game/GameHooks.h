#pragma once
// What the running game plugs into the parts that know nothing of one
// another: the demo session into the physics world's level start and finish,
// and the protagonists and the last portal into the game values table.

#include "game/VorlaValues.h"
#include "game/World2D.h"

class DemoSession;

namespace G2 {
class FileListWidget;
}

// The file list whose row pick opened a screen through `cause`: a
// "ReceiveSignal" whose last emission was LIST_SELECT (1060) from a file
// list. Null for any other cause, or none.
G2::FileListWidget* pickingFileList(TollbeckScript::Condition* cause);

// The world's demo hook over a demo session (not owned; it must outlive the
// hook). A level's start and finish go to the session; a screen opened by a
// file list's pick loads the demo named by the list's selected row.
class GameDemoHook : public LevelDemoSession {
public:
    explicit GameDemoHook(DemoSession& session) : m_session(session) {}

    // True for a file list's pick, whether or not the row names a demo the
    // session can load; a loaded demo is the selected level, to play back.
    bool loadPickedDemo(TollbeckScript::Condition* cause) override;
    bool levelStarted(G2::MapStack& map) override;
    void levelFinished(G2::MapStack& map) override;

private:
    DemoSession& m_session;
};

// The values table's sources in the game: the body actors' protagonist
// slots and the portal "ConditionPortalDetect" reported last.
VorlaValueSources gameValueSources();

// Once, when the game's world exists: the world gets the hook over the
// game's demo session (both live until exit) and the game's values table
// its sources.
void installGameHooks(World2D& world);
