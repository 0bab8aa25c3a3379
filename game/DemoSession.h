#pragma once
// Demo recording and playback in the life of a level: which demo is loaded,
// whether the next recordable level records or plays it, and the files in
// the per-user demo folder.

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Random.h"
#include "game/DemoCourse.h"
#include "game/DemoFile.h"
#include "game/InputRecorder.h"
#include "game/LevelDemoSession.h"
#include "ui/FileRowTexts.h"

namespace G2 {
class FileListWidget;
class FolderLock;
class MapStack;
} // namespace G2

class UserProfile;

// What the next recordable level does with the input.
enum DemoInputMode : int32_t {
    DEMO_INPUT_NORMAL = 0,
    DEMO_INPUT_RECORD = 1,   // record the play
    DEMO_INPUT_PLAYBACK = 2, // play the loaded demo
};

// The folder the demos are kept in, as the data's file lists name it: "dd"
// in the per-user folder, which the player may write (the data directory
// may not be writable). A file list with the pattern "user:dd/*" shows the
// recordings.
constexpr const char* kDemoFolder = "user:dd";
// kDemoFolder on disk; "" while the per-user folder is not the player's own
// (userFolderIsOwn): no recording is kept or found then.
std::string demoFolder();
// The demo file `name` of the folder; "" when there is no folder.
std::string demoPath(const char* name);

// The game owns one for the run; tests make their own. A request
// (record, play) waits for the next recordable level, whose start takes it;
// requests made while that level runs wait for the level after. The level's
// start installs the recorder as the game's input and its finish puts the
// real input back. It is the physics world's demo hook, and gives the rows
// of the file lists of its folder their texts. Main thread only.
class DemoSession : public LevelDemoSession, public G2::FileRowTexts {
public:
    // The local time a finished recording is named by; the system's clock
    // unless a test sets another.
    using LocalClock = std::function<std::tm()>;
    // Tells the person who runs the game what became of their recordings.
    using Notice = std::function<void(const std::string& text)>;

    DemoSession();
    ~DemoSession() override;

    DemoSession(const DemoSession&) = delete;
    DemoSession& operator=(const DemoSession&) = delete;

    // DEMO_INPUT_PLAYBACK: loads a demo picked at random from the folder and
    // answers whether one was loaded (which requests its playback). Any other
    // mode is requested as it is (true).
    bool setInputMode(int32_t mode);
    int32_t inputMode() const { return m_mode; }
    // Loads the demo file `name` of the folder: only a demo name (isDemoName)
    // whose file is whole (its size fits its record count) and names a level
    // of the catalogue. Then the profile plays in its demo slot, whose level
    // record 0 takes the demo's value, the demo's level becomes the selected
    // level and its playback is requested (true). Otherwise nothing changes
    // (false), and the log and the notice hear the file and why.
    bool loadDemo(const char* name);
    // The demo loaded or recorded last; null before the first.
    const DemoRecord* demoRecord() const { return m_demo.get(); }

    // A screen opened by a file list's pick (pickingFileList) loads the
    // demo named by the list's selected row: true for such a pick, whether
    // or not the row names a demo that loads; a loaded demo is the selected
    // level, to play back. One that does not load selects no level and
    // replays nothing at once, over the game's input until worldFinished:
    // it leaves (GOTO_MENU) on a key or a click, or by itself as a replay
    // whose input ran out. False for any other cause.
    bool loadPickedDemo(TollbeckScript::Condition* cause) override;
    // Ends a replay of nothing that a pick began, if one runs, and selects
    // the player's own level again.
    void worldFinished() override;
    // A level starts (the map must be the level being started). When it is
    // recordable, a waiting request begins recording or playing over the
    // game's input; so does a recording cut short by the level's previous
    // finish when this start is its level again before any other (a
    // restart), whose file then goes: the level is recorded again from its
    // start. After a recorded play, the first start of a map that is no
    // level of the list (the level select) selects the player's own level
    // again. True when recording or playback began.
    bool levelStarted(G2::MapStack& map) override;
    // The level started last finishes: the real input returns and the profile
    // leaves its demo slot. A recording (its input and the marks of its
    // course, DemoCourse) becomes a new file named by the clock, whole or not
    // at all (one that exists already is never replaced: the recording then
    // stays in memory only), and one not written (a name taken, the folder
    // removed during the write or right after it) is said in the log and the
    // notice as not kept, with why; one that no portal ended (no level is
    // selected) is cut short, which the next start may take up again; one
    // whose portal chose a level the player has not opened selects the
    // player's own level at once, and what any other left to play next (its
    // level, its portal's) stays until the level select (levelStarted). The
    // end of a playback is recorded as DEMO_PLAYED and selects the player's
    // own level again. Without a demo folder (demoFolder), or while the
    // per-user folder at its name is not the one the game locked
    // (setUserFolderLock), the recording is not kept, which the notice hears
    // once per session and cause. True when a playback ended.
    bool levelFinished(G2::MapStack& map) override;
    // A recording notes the step and the clock (DemoCourse); a replay answers
    // its recording's clock. Otherwise the clock as it is.
    uint32_t levelStepped(uint32_t clockMs) override;
    // A replay on a frame its recording stood still.
    bool holdsLevel() const override;
    // A replay plays its level now.
    bool replaying() const { return m_recorder.mode() == InputRecorder::Mode::Playback; }

    // A recording of the demo folder (the pattern kDemoFolder "/*") as its
    // row shows it: its time, then the number and title of its level when
    // the catalogue has it ("2011-03-02 10:04:05   2. Agua y viento"). ""
    // (the name itself) for any other name or folder.
    std::string fileRowText(const std::string& pattern, const std::string& name) override;
    // The demo folder's list (the pattern kDemoFolder "/*") has a row for
    // each recording only: a demo name of a regular file, as the random
    // pick takes them; a link, a folder or a name with more after the
    // digits (a write left unfinished) is none. Other lists list all.
    bool listsFileRow(const std::string& pattern, const std::string& name) override;

    InputRecorder& recorder() { return m_recorder; }
    // The folder's recordings (as listsFileRow takes them) as last listed,
    // sorted.
    const std::vector<std::string>& listing() const { return m_listing; }
    // The path of the file the last finished recording went to; "" when it
    // could not be written or none was.
    const std::string& lastWrittenPath() const { return m_last_written; }
    void setClock(LocalClock clock) { m_clock = std::move(clock); }
    // None by default: nothing is told.
    void setNotice(Notice notice) { m_notice = std::move(notice); }
    // The game's lock on the per-user folder (not owned; reset to null
    // before it goes); null for none, the default. While its folder is no
    // longer at its name, recordings are neither written nor removed by
    // that name, which may be another game's folder now; a folder removed is
    // first taken again at its name (FolderLock::retake), as the profile's
    // saves take it. A lock given removes what a game ended in the middle of
    // a write left in the demo folder, which no other game can be writing.
    void setUserFolderLock(G2::FolderLock* lock);
    // The player whose demo slot and level the session switches (not owned;
    // it must outlive its use here, or be replaced first); null for none,
    // the default. The game context sets its profile.
    void setProfile(UserProfile* profile) { m_profile = profile; }

    // How long a replay goes on after its last recorded event before it
    // leaves as a key would: a recording cut short by the player or the
    // program has nothing more to show, while the play's last jump has had
    // time to land in a portal.
    static constexpr uint32_t kReplayTailMs = 2000;

private:
    // A recording no portal ended: its level and the file it was written to
    // ("" when none), until the next level start.
    struct CutShort {
        G2::MapStack* level = nullptr;
        std::string path;
    };

    // Lists the folder when it changed or a demo was written since.
    void refreshListing();
    // Whether recordings may go by name: no lock is held (setUserFolderLock),
    // or the locked folder is at its name, taken again there first when it
    // was removed.
    bool keepsToUserFolder();
    // The recording is written whole under a new name, or not at all, which
    // the log and the notice hear, with why.
    void writeRecording();
    // The log and the notice hear that `recording` cannot be replayed, and why.
    void sayRefused(const std::string& recording, const std::string& why);
    // The log (a warning) and the notice hear `text`.
    void say(const std::string& text);
    // The replay of a pick that did not load (loadPickedDemo).
    void replayNothing();
    // The player's own level becomes the selected one (selectProfileLevel);
    // without a player, the first.
    void selectPlayersLevel();
    // The restart of a recording cut short: its file goes and the level is
    // recorded again. Any other start forgets it.
    void takeUpCutShort(G2::MapStack& map);
    // The playback filter: stopDemoOnKey (a click too in a replay of
    // nothing), then the end of a replay whose input ran out kReplayTailMs
    // ago (GOTO_MENU, once).
    static bool filterPlayback(TKAL::Input& real, TKAL::InputEvent& passed, void* session);
    void leaveWhenInputRanOut();

    InputRecorder m_recorder;
    DemoCourse m_course;
    std::unique_ptr<DemoRecord> m_demo;
    int32_t m_mode = DEMO_INPUT_NORMAL;
    // What the level running now does: the request its start took.
    int32_t m_level_mode = DEMO_INPUT_NORMAL;
    std::vector<std::string> m_listing;
    std::string m_listed_folder;
    bool m_listing_stale = true;
    // The random pick's own generator: the game's is seeded by every level.
    Random m_random;
    LocalClock m_clock;
    Notice m_notice;
    bool m_told_unkept = false;
    G2::FolderLock* m_folder_lock = nullptr;
    bool m_told_moved = false;
    std::string m_last_written;
    UserProfile* m_profile = nullptr;
    CutShort m_cut_short;
    // GOTO_MENU went out for the replay running now.
    bool m_replay_left = false;
    // The replay running now is a refused pick's, of no records and no level.
    bool m_replaying_nothing = false;
    // A recorded play finished since the player's own level was last
    // selected: what is left to play next is the recording's.
    bool m_recorded_selection = false;
};

// The file list whose row pick opened a screen through `cause`: a
// "ReceiveSignal" whose last emission was LIST_SELECT from a file
// list. Null for any other cause, or none.
G2::FileListWidget* pickingFileList(TollbeckScript::Condition* cause);

// The playback filter: reads every real event waiting; a key press emits
// GOTO_MENU on the global emitter (the player leaves the demo), and a quit
// is passed on (true) so that it still ends the program. Everything else is
// dropped.
bool stopDemoOnKey(TKAL::Input& real, TKAL::InputEvent& passed, void* user);
