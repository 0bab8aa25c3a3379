#pragma once
// What the suites of demos share: two recordable levels and a profile in a
// private home, a session recording and replaying them over scripted input,
// and the log's warnings.

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "../foundation/RecordingLogSink.h"
#include "GameTestSupport.h"
#include "engine/Game.h"
#include "foundation/FileSystem.h"
#include "foundation/Paths.h"
#include "foundation/SBufIO.h"
#include "game/DemoSession.h"
#include "profiles/FolderLock.h"
#include "support/FileBytes.h"
#include "support/ScriptedInput.h"

// A profile in a private home (so a private demo folder), the two levels,
// both recordable, and the scripted input as the game's.
class DemoLevels : public GameTest::ProfileFixture {
protected:
    void SetUp() override
    {
        ProfileFixture::SetUp();
        for (G2::MapStack* map : {tree.map("Uno"), tree.map("Dos")})
            map->setRecordable(true);
        G2::Game::setInput(&real);
        G2::Game::m_frame = 500;
        session.setClock([this] { return now; });
        session.setProfile(profile.get());
    }
    void TearDown() override
    {
        G2::Game::setInput(nullptr);
        setSelectedLevel(nullptr);
        ProfileFixture::TearDown();
    }

    // One frame of the game's pump over whatever input is installed.
    std::vector<TKAL::InputEvent> frame()
    {
        ++G2::Game::m_frame;
        TKAL::Input* input = G2::Game::input();
        input->beginFrame();
        std::vector<TKAL::InputEvent> events;
        TKAL::InputEvent event = {0, 0, 0, 0, 0, 0};
        while (input->poll(event) && events.size() < 100)
            events.push_back(event);
        return events;
    }

    // Records the play of `map`: the frames of `script` (one entry per
    // frame), ending at `now`. The new file's name.
    std::string record(G2::MapStack& map, const std::vector<std::vector<TKAL::InputEvent>>& script)
    {
        EXPECT_TRUE(session.setInputMode(DEMO_INPUT_RECORD));
        EXPECT_TRUE(session.levelStarted(map));
        for (const auto& events : script) {
            real.addFrame(events);
            frame();
        }
        EXPECT_FALSE(session.levelFinished(map));
        const std::string& path = session.lastWrittenPath();
        return path.empty() ? std::string() : path.substr(path.rfind('/') + 1);
    }

    // The per-user folder locked as the game locks it (null when it cannot
    // be), and given to the session; the test takes it back
    // (setUserFolderLock(nullptr)) before the lock goes.
    std::unique_ptr<G2::FolderLock> lockUserFolder()
    {
        G2::FolderLock::Outcome outcome;
        std::unique_ptr<G2::FolderLock> lock = G2::FolderLock::take(programUserFolder(), &outcome, nullptr);
        session.setUserFolderLock(lock.get());
        return lock;
    }
    // From now on what the notice hears goes to `notices`.
    void keepNotices()
    {
        session.setNotice([this](const std::string& text) { notices.push_back(text); });
    }

    void writeDemoFile(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        ASSERT_TRUE(makeDirectories(demoFolder().c_str()));
        ASSERT_TRUE(writeFileBytes(demoFolder() + "/" + name, bytes));
    }

    GameTest::LevelTree tree{{"Uno", 1, 0x11, 0x1, 101, "Primer salto"},
                             {"Dos", 2, 0x22, 0x2, 102, "Agua y viento"}};
    ScriptedInput real;
    DemoSession session;
    std::tm now = GameTest::localTimeAt(2011, 3, 2, 10, 4, 5);
    std::vector<std::string> notices;
};

inline std::vector<uint8_t> demoBytes(uint32_t low, uint32_t high, int32_t value, const InputRecords& records)
{
    DemoRecord demo{low, high, value, records};
    SBufIO out;
    EXPECT_TRUE(writeDemo(demo, out));
    return std::vector<uint8_t>(out.data(), out.data() + out.size());
}


// The warnings logged while one lives (one at a time).
class DemoWarnings {
public:
    DemoWarnings() : m_sink(globalLog().addSink(Lines::record, LogLevel::Warning)) { Lines::take(); }
    ~DemoWarnings() { globalLog().removeSink(m_sink); }
    DemoWarnings(const DemoWarnings&) = delete;
    DemoWarnings& operator=(const DemoWarnings&) = delete;

    // The lines logged since the last take, or since it was made.
    std::vector<std::string> take()
    {
        std::vector<std::string> texts;
        for (const LoggedLine& line : Lines::take())
            texts.push_back(line.text);
        return texts;
    }

private:
    using Lines = RecordingLogSink<10>;
    int32_t m_sink;
};
