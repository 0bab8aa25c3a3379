#include "game/DemoSession.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/Emitter.h"
#include "engine/Game.h"
#include "engine/GlobalSignal.h"
#include "engine/maps/MapStack.h"
#include "engine/states/SignalStates.h"
#include "foundation/FileDiskIO.h"
#include "foundation/FileSystem.h"
#include "foundation/Paths.h"
#include "foundation/PrintableText.h"
#include "foundation/ValueType.h"
#include "foundation/XLog2.h"
#include "game/GameMachine.h"
#include "game/LevelCatalogue.h"
#include "game/UserProfile.h"
#include "game/WorldValues.h"
#include "profiles/FolderLock.h"
#include "profiles/UserFolder.h"
#include "ui/TextListWidget.h"

namespace {

std::tm systemLocalTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// The input the recorder stands in for: the game's, or the one the
// recorder already wraps when it is still installed.
TKAL::Input* inputToWrap(InputRecorder& recorder)
{
    TKAL::Input* current = G2::Game::input();
    return current == &recorder ? recorder.realInput() : current;
}

// A recording of `folder` by its entry `name`: a demo name (isDemoName) of a
// regular file there. Nothing else the folder holds is one: what a write
// left unfinished, a name with more after the digits, a folder, a link.
bool isRecordingEntry(const std::string& folder, const std::string& name)
{
    struct ::stat info;
    return isDemoName(name.c_str()) &&
           ::fstatat(AT_FDCWD, (folder + "/" + name).c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(info.st_mode);
}

// What a recording is written under until it is whole: no demo name, so
// neither the random pick nor a load takes it.
constexpr const char* kUnfinishedSuffix = ".part";

// A name kUnfinishedSuffix makes of a demo name.
bool isUnfinishedName(const std::string& name)
{
    const size_t suffix = std::strlen(kUnfinishedSuffix);
    return name.size() == kDemoNameLength + suffix && name.compare(kDemoNameLength, suffix, kUnfinishedSuffix) == 0 &&
           isDemoName(name.substr(0, kDemoNameLength).c_str());
}

// The files a game ended while writing them left in `folder`.
void removeUnfinished(const std::string& folder)
{
    std::vector<std::string> names;
    scanDirectory((folder + "/*").c_str(), names);
    for (const std::string& name : names)
        if (isUnfinishedName(name) && ::unlink((folder + "/" + name).c_str()) != 0 && errno != ENOENT)
            globalLog().log(LogLevel::Warning, "[Demo] '%s', left unfinished, cannot be removed",
                            printableText(folder + "/" + name).c_str());
}

// Writes `demo` whole to `path`, which it never replaces: first to a new file
// of the unfinished name beside it, made durable, then renamed to `path`;
// the unfinished name goes either way. Empty, or why not: a folder gone
// right after the rename took the recording with it.
std::string writeWhole(const DemoRecord& demo, const std::string& folder, const std::string& path)
{
    const std::string unfinished = path + kUnfinishedSuffix;
    std::string why;
    {
        std::unique_ptr<FileDiskIO> out = FileDiskIO::createNew(unfinished.c_str(), FileAccess::Private);
        if (!out->isOpen())
            return "'" + unfinished + "' cannot be made: " + std::strerror(errno);
        errno = EIO;
        if (!writeDemo(demo, *out))
            why = std::string("it could not be written: ") + std::strerror(errno);
        else if (!syncDescriptor(out->descriptor()))
            why = std::string("it could not be made durable: ") + std::strerror(errno);
    }
    // Refused on a name that exists (a recording of the same second).
    if (why.empty() && !renameNoReplace(AT_FDCWD, unfinished.c_str(), AT_FDCWD, path.c_str()))
        why = errno == EEXIST ? "a file of its name exists" : std::string("it cannot be named: ") + std::strerror(errno);
    if (!why.empty())
        ::unlink(unfinished.c_str());
    else if (syncFolderEntries(AT_FDCWD, folder.c_str(), folder) == FolderSync::Gone)
        why = std::string("its folder was removed or moved away right after it was named: ") + std::strerror(errno);
    return why;
}

// Why the file `path` cannot be opened, from openRegular's errno.
std::string openFailure(int error)
{
    if (error == ENOENT)
        return "it is missing";
    if (error == EINVAL)
        return "it is not a regular file";
    return std::string("it cannot be opened: ") + std::strerror(error);
}

// Reads the demo file `path` whole into `demo`: empty, or why not.
std::string readWholeDemo(const std::string& path, DemoRecord& demo)
{
    // A FIFO in the folder must not hold the game.
    std::unique_ptr<FileDiskIO> in = FileDiskIO::openRegular(path.c_str());
    if (!in->isOpen())
        return openFailure(errno);
    DemoDamage damage;
    if (!readDemo(demo, *in, &damage))
        return describeDemoDamage(damage);
    const uint32_t count = static_cast<uint32_t>(demo.events.size());
    const int64_t size = in->size();
    if (size != demoFileSize(count)) {
        damage.kind = DemoDamage::COUNT_NOT_SIZE;
        damage.count = count;
        damage.size = size;
        return describeDemoDamage(damage);
    }
    return "";
}

// Reads every real event waiting; a press of one of the event types
// `leaving` emits GOTO_MENU on the global emitter, and a quit is passed on
// (true). Everything else is dropped.
bool leaveOnPress(TKAL::Input& real, TKAL::InputEvent& passed, uint32_t leaving)
{
    bool quit = false;
    TKAL::InputEvent event = {0, 0, 0, 0, 0, 0};
    while (real.poll(event)) {
        if ((static_cast<uint32_t>(event.type) & leaving) != 0)
            G2::globalEmitter().emit(G2::GOTO_MENU, nullptr);
        else if (event.type == TKAL::EVENT_QUIT && !quit) {
            passed = event;
            quit = true;
        }
        event.type = 0;
    }
    return quit;
}

} // namespace

std::string demoFolder()
{
    return resolveUserPath(kDemoFolder);
}

std::string demoPath(const char* name)
{
    const std::string folder = demoFolder();
    return folder.empty() ? folder : folder + "/" + name;
}

DemoSession::DemoSession() : m_clock(systemLocalTime) {}

DemoSession::~DemoSession()
{
    if (G2::Game::m_input == &m_recorder)
        G2::Game::setInput(nullptr);
}

bool DemoSession::setInputMode(int32_t mode)
{
    if (mode != DEMO_INPUT_PLAYBACK) {
        m_mode = mode;
        return true;
    }
    refreshListing();
    if (m_listing.empty())
        return false;
    const int32_t pick = m_random.nextBelow(static_cast<int32_t>(m_listing.size()));
    // The name is copied: loading may not list again, but it must not care.
    const std::string name = m_listing[static_cast<size_t>(pick)];
    return loadDemo(name.c_str());
}

bool DemoSession::loadDemo(const char* name)
{
    if (!name || !isDemoName(name)) {
        const std::string shown = name && *name && !demoFolder().empty() ? demoPath(name) : std::string(name ? name : "");
        sayRefused(shown, "its name is not a recording's (" + std::to_string(kDemoNameLength) +
                              " digits: the date and time it ended)");
        return false;
    }
    const std::string path = demoPath(name);
    if (path.empty()) {
        sayRefused(name, "no usable home folder (" + G2::userFolderProblem() + ")");
        return false;
    }
    auto demo = std::make_unique<DemoRecord>();
    if (const std::string why = readWholeDemo(path, *demo); !why.empty()) {
        sayRefused(path, why);
        return false;
    }
    G2::MapStack* level = findLevelAt(demo->uid_low, demo->uid_high);
    if (!level) {
        char uid[32];
        std::snprintf(uid, sizeof uid, "%08X%08X", demo->uid_high, demo->uid_low);
        sayRefused(path, std::string("it names no level of the game (uid ") + uid + ")");
        return false;
    }
    m_demo = std::move(demo);
    if (m_profile) {
        m_profile->setDemoMode(true);
        m_profile->setLevelGoldKeys(0, 0, m_demo->value);
    }
    setSelectedLevel(level);
    m_mode = DEMO_INPUT_PLAYBACK;
    return true;
}

bool DemoSession::loadPickedDemo(TollbeckScript::Condition* cause)
{
    G2::FileListWidget* list = pickingFileList(cause);
    if (!list)
        return false;
    const AttributeValue cell = list->cellValue(list->selectedRow(), 0);
    const char* name = cell.type == VALUE_STRING ? cell.asText() : nullptr;
    if (!loadDemo(name ? name : ""))
        replayNothing();
    return true;
}

void DemoSession::replayNothing()
{
    setSelectedLevel(nullptr);
    m_recorder.startPlayback({}, inputToWrap(m_recorder), filterPlayback, this);
    m_course.startPlayback({}, stepPeriodMs());
    m_replay_left = false;
    m_replaying_nothing = true;
    G2::Game::setInput(&m_recorder);
}

void DemoSession::worldFinished()
{
    if (!m_replaying_nothing)
        return;
    m_replaying_nothing = false;
    if (G2::Game::m_input == &m_recorder)
        G2::Game::setInput(m_recorder.realInput());
    m_recorder.stop();
    // Its screen showed no level; Play goes on with the player's.
    selectPlayersLevel();
}

void DemoSession::selectPlayersLevel()
{
    m_recorded_selection = false;
    if (m_profile)
        m_profile->progress().selectProfileLevel();
    else
        setSelectedLevel(findLevelByNumber(1));
}

void DemoSession::sayRefused(const std::string& recording, const std::string& why)
{
    // Escaped: the name may come from a listing of the folder.
    say("the recording '" + printableText(recording) + "' cannot be replayed: " + why);
}

void DemoSession::say(const std::string& text)
{
    globalLog().log(LogLevel::Warning, "[Demo] %s", text.c_str());
    if (m_notice)
        m_notice(text);
}

bool DemoSession::levelStarted(G2::MapStack& map)
{
    takeUpCutShort(map);
    // Back where levels are chosen (the level select is no level of the
    // list): Play there plays the player's level, as after the next start.
    if (m_recorded_selection && !isListedLevel(&map))
        selectPlayersLevel();
    if (!map.isRecordable())
        return false;
    UserProfile* profile = m_profile;
    TKAL::Input* real = inputToWrap(m_recorder);
    if (m_mode == DEMO_INPUT_RECORD) {
        m_demo = std::make_unique<DemoRecord>();
        m_demo->uid_low = map.uidLow();
        m_demo->uid_high = map.uidHigh();
        m_demo->value = profile ? profile->levelGoldKeys(0, 0) : 0;
        m_recorder.startRecording(real);
        m_course.startRecording(stepPeriodMs());
    } else if (m_mode == DEMO_INPUT_PLAYBACK && m_demo) {
        // The demo keeps its events, so it can be played again.
        m_recorder.startPlayback(m_demo->events, real, filterPlayback, this);
        m_course.startPlayback(m_demo->events, stepPeriodMs());
        m_replay_left = false;
    } else {
        return false;
    }
    m_level_mode = m_mode;
    m_mode = DEMO_INPUT_NORMAL;
    G2::Game::setInput(&m_recorder);
    if (profile) {
        profile->setDemoMode(true);
        // A recording plays under the value its playback will set.
        if (m_level_mode == DEMO_INPUT_RECORD)
            profile->setLevelGoldKeys(0, 0, m_demo->value);
    }
    return true;
}

bool DemoSession::levelFinished(G2::MapStack& map)
{
    if (m_profile)
        m_profile->setDemoMode(false);
    if (G2::Game::m_input == &m_recorder)
        G2::Game::setInput(m_recorder.realInput());
    const int32_t mode = m_level_mode;
    m_level_mode = DEMO_INPUT_NORMAL;
    const bool recorded = m_recorder.mode() == InputRecorder::Mode::Recording;
    const uint32_t end = m_recorder.elapsedFrames();
    m_recorder.stop();
    if (!map.isRecordable())
        return false;
    if (mode == DEMO_INPUT_RECORD && recorded && m_demo) {
        m_demo->events = bridgeLongStretches(mergeRecords(m_recorder.takeRecords(), m_course.takeMarks(end)));
        writeRecording();
        // What is left to play next is the recording's until the level
        // select: a restart plays its level again, Continue the level its
        // portal chose.
        m_recorded_selection = true;
        // A portal ends a level by selecting the next one, which a recorded
        // play may not have opened for the player.
        if (!selectedLevel())
            m_cut_short = {&map, m_last_written};
        else if (m_profile && !m_profile->isLevelOpen(*selectedLevel()))
            selectPlayersLevel();
    }
    if (mode != DEMO_INPUT_PLAYBACK)
        return false;
    setDemoPlayed(true);
    // The demo's level was selected to be played; the player goes on with
    // their own.
    selectPlayersLevel();
    return true;
}

uint32_t DemoSession::levelStepped(uint32_t clockMs)
{
    const uint32_t frame = m_recorder.elapsedFrames();
    switch (m_recorder.mode()) {
    case InputRecorder::Mode::Recording:
        m_course.noteStep(frame, clockMs);
        break;
    case InputRecorder::Mode::Playback:
        return m_course.clock(frame);
    case InputRecorder::Mode::Idle:
        break;
    }
    return clockMs;
}

bool DemoSession::keepsToUserFolder()
{
    return !m_folder_lock ||
           (m_folder_lock->retake(nullptr) == G2::FolderLock::Outcome::Taken && m_folder_lock->isAtItsPath());
}

void DemoSession::setUserFolderLock(G2::FolderLock* lock)
{
    m_folder_lock = lock;
    const std::string folder = demoFolder();
    if (lock && lock->isAtItsPath() && !folder.empty() && isDirectory(folder.c_str()))
        removeUnfinished(folder);
}

bool DemoSession::holdsLevel() const
{
    return replaying() && m_course.holds(m_recorder.elapsedFrames());
}

std::string DemoSession::fileRowText(const std::string& pattern, const std::string& name)
{
    if (pattern != std::string(kDemoFolder) + "/*" || !isDemoName(name.c_str()))
        return "";
    std::string text = demoTimeText(name.c_str());
    DemoRecord head;
    std::unique_ptr<FileDiskIO> in = FileDiskIO::openRegular(demoPath(name.c_str()).c_str());
    if (const G2::MapStack* level = readDemoHead(head, *in) ? findLevelAt(head.uid_low, head.uid_high) : nullptr)
        text += "   " + std::to_string(level->levelNumber()) + ". " + level->title();
    return text;
}

bool DemoSession::listsFileRow(const std::string& pattern, const std::string& name)
{
    if (pattern != std::string(kDemoFolder) + "/*")
        return true;
    const std::string folder = demoFolder();
    return !folder.empty() && isRecordingEntry(folder, name);
}

void DemoSession::takeUpCutShort(G2::MapStack& map)
{
    const CutShort cut = std::move(m_cut_short);
    m_cut_short = {};
    if (cut.level != &map || m_mode != DEMO_INPUT_NORMAL)
        return;
    // By its name, which may be another game's folder now.
    if (!cut.path.empty() && keepsToUserFolder() && ::unlink(cut.path.c_str()) != 0 && errno != ENOENT)
        globalLog().log(LogLevel::Warning, "[Demo] '%s' cut short cannot be removed", cut.path.c_str());
    m_listing_stale = true;
    m_mode = DEMO_INPUT_RECORD;
}

bool DemoSession::filterPlayback(TKAL::Input& real, TKAL::InputEvent& passed, void* session)
{
    auto* self = static_cast<DemoSession*>(session);
    // With nothing shown, a click means nothing else either.
    const uint32_t leaving = self->m_replaying_nothing ? TKAL::EVENT_KEY_DOWN | TKAL::EVENT_BUTTON_DOWN
                                                       : TKAL::EVENT_KEY_DOWN;
    const bool quit = leaveOnPress(real, passed, leaving);
    self->leaveWhenInputRanOut();
    return quit;
}

void DemoSession::leaveWhenInputRanOut()
{
    const InputRecords& records = m_recorder.records();
    if (m_replay_left || m_recorder.nextRecord() < records.size())
        return;
    const uint32_t last = records.empty() ? 0 : records.back().frame;
    // Frames of the game's period (at least 1 ms, at most a second).
    const uint32_t tail = std::max<uint32_t>(1, kReplayTailMs / stepPeriodMs());
    if (m_recorder.elapsedFrames() - last < tail)
        return;
    m_replay_left = true;
    G2::globalEmitter().emit(G2::GOTO_MENU, nullptr);
}

void DemoSession::refreshListing()
{
    const std::string folder = demoFolder();
    if (!m_listing_stale && folder == m_listed_folder)
        return;
    std::vector<std::string> names;
    if (!folder.empty())
        scanDirectory((folder + "/*").c_str(), names);
    m_listing.clear();
    for (std::string& name : names)
        if (isRecordingEntry(folder, name))
            m_listing.push_back(std::move(name));
    m_listed_folder = folder;
    m_listing_stale = false;
}

void DemoSession::writeRecording()
{
    m_last_written.clear();
    const std::string folder = demoFolder();
    if (folder.empty()) {
        if (!m_told_unkept && m_notice)
            m_notice("no usable home folder (" + G2::userFolderProblem() + "): recordings are played but not kept");
        m_told_unkept = true;
        return;
    }
    if (!keepsToUserFolder()) {
        const std::string text = "the per-user folder '" + m_folder_lock->folder() +
                                 "' was moved away or replaced during play: recordings are played but not kept, "
                                 "so that none goes into another game's folder";
        globalLog().log(LogLevel::Warning, "[Demo] %s", text.c_str());
        if (!m_told_moved && m_notice)
            m_notice(text);
        m_told_moved = true;
        return;
    }
    const std::string path = folder + "/" + demoFileName(m_clock());
    std::string why = "its folder cannot be made";
    if (makeDirectories(folder.c_str())) {
        removeUnfinished(folder);
        why = writeWhole(*m_demo, folder, path);
    }
    if (!why.empty()) {
        // Not only logged: the log may be in a folder removed meanwhile.
        say("the recording '" + path + "' is not kept: " + why);
        return;
    }
    m_last_written = path;
    m_listing_stale = true;
}

G2::FileListWidget* pickingFileList(TollbeckScript::Condition* cause)
{
    auto* signal = TollbeckScript::tagCast<G2::ConditionSignal>(cause);
    if (!signal || signal->lastId() != G2::LIST_SELECT || !signal->lastData())
        return nullptr;
    // A list's pick, and the state "StateSignal", pass a scriptable object.
    return TollbeckScript::tagCast<G2::FileListWidget>(static_cast<TollbeckScript::Scriptable*>(signal->lastData()));
}

bool stopDemoOnKey(TKAL::Input& real, TKAL::InputEvent& passed, void*)
{
    return leaveOnPress(real, passed, TKAL::EVENT_KEY_DOWN);
}
