/*
 * Tests XLogger, which turns each record (text, level word, time) into a line "YYYY-MM-DD HH:MM:SS
 * [NAME] text" and writes it to a day file named prefix + date + ".log", and also to stdout and an
 * SBufIO mirror when those are switched on. The tests cover level names, day files and their mode,
 * removal of old day files at a day's first line, a folder held by descriptor rather than by name,
 * refusal of anything but a regular file at the day file's name, and attaching to the global log
 * directly or through a worker thread. Results are read back from the temporary folder by name,
 * and the fixture pins TZ to UTC.
 */
#include "foundation/XLogger.h"

#include "foundation/SBufIO.h"
#include "foundation/XLog2_Impl.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// timegm reads the fields as UTC whatever TZ says; the default hour of noon keeps test times away
// from day boundaries.
std::time_t utc(int year, int month, int day, int hour = 12, int minute = 0, int second = 0)
{
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    date.tm_hour = hour;
    date.tm_min = minute;
    date.tm_sec = second;
    return timegm(&date);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A name whose open for reading fails counts as absent.
bool exists(const std::string& path) { return std::ifstream(path).good(); }

// Skips names starting with a dot and sorts the rest, so tests can compare whole listings. A
// folder that cannot be opened gives an empty list.
std::vector<std::string> fileNames(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Lines of every file in the folder, in file-name order, without the thread
// start and exit lines.
std::vector<std::string> loggedLines(const std::string& folder)
{
    std::vector<std::string> lines;
    for (const std::string& name : fileNames(folder)) {
        std::istringstream in(readFile(folder + "/" + name));
        for (std::string line; std::getline(in, line);)
            if (line.find("[WTRACE]") == std::string::npos)
                lines.push_back(line);
    }
    return lines;
}

// The reading end of a FIFO: there all along, or opened only after three
// seconds unless finished first, so that a writer that waits for a reader
// fails the test rather than hanging it.
class FifoReader {
public:
    // The open is non-blocking, so it succeeds with no writer present. With atOnce the reader
    // exists before any write; otherwise a thread waits up to 300 × 10 ms and opens only if
    // finish() has not been called by then.
    FifoReader(std::string path, bool atOnce) : m_path(std::move(path))
    {
        if (atOnce) {
            m_fd = openReader();
            return;
        }
        m_thread = std::thread([this] {
            for (int i = 0; i < 300 && !m_finished; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!m_finished)
                m_fd = openReader();
        });
    }
    ~FifoReader() { finish(); }

    // What writers put in.
    std::string finish()
    {
        // Set before the join so a waiting thread skips its open and ends within about 10 ms.
        m_finished = true;
        if (m_thread.joinable())
            m_thread.join();
        std::string got;
        char buffer[4096];
        // The descriptor is non-blocking: the loop ends on 0 when no writer is left, or on -1 when
        // a writer is open but sent nothing, instead of waiting.
        for (ssize_t n; m_fd >= 0 && (n = ::read(m_fd, buffer, sizeof buffer)) > 0;)
            got.append(buffer, static_cast<size_t>(n));
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        return got;
    }

private:
    int openReader() const { return ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }

    std::string m_path;
    // Atomic because the waiting thread reads it while finish() sets it from the test thread.
    std::atomic<bool> m_finished{false};
    int m_fd = -1;
    std::thread m_thread;
};

std::string mirrored(SBufIO& io)
{
    // The bytes the logger has sent to the mirror so far, as text.
    return std::string(reinterpret_cast<const char*>(io.data()), static_cast<size_t>(io.size()));
}

// Log times are read in UTC so dates and file names do not depend on where
// the tests run.
class XLoggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // tzset makes the C library read TZ again after the change.
        m_tz = std::make_unique<ScopedEnv>("TZ", "UTC0");
        tzset();
    }
    void TearDown() override
    {
        // Dropping ScopedEnv restores the earlier TZ, and tzset must follow for that to take
        // effect.
        m_tz.reset();
        tzset();
    }

    std::string prefix() const { return folder.path() + "/log-"; }
    // Path of the day file for a date in YYYYMMDD form, as the logger names it.
    std::string dayFile(const char* date) const { return prefix() + date + ".log"; }
    // Creates or overwrites a day file with one line, standing for a file left by an earlier day.
    void touch(const char* date) const { std::ofstream(dayFile(date)) << "old\n"; }

    TempFolder folder;

private:
    std::unique_ptr<ScopedEnv> m_tz;
};

TEST(XLoggerLevelNameTest, FirstKnownBitNamesTheLineElseTheHexWord)
{
    struct Case {
        std::uint32_t level;
        const char* name;
    };
    // Known names win by bit: 0x2002 has Debug and WTrace and reads DEBUG, and Info|Error reads
    // INFO. A word with no known level bit, even one with only position flags, is written as eight
    // zero-padded hex digits into the 9-byte buffer given.
    const Case cases[] = {
        {0x30002000u, "DEBUG"},   {0x1000u, "TRACE"},       {0x800u | 0x200u, "INFO"},
        {0x30000400u, "WARNING"}, {0x30000200u, "ERROR"},   {0x100u, "FATAL"},
        {0x30000002u, "WTRACE"},  {0x2002u, "DEBUG"},       {0x30000001u, "30000001"},
        {0x30000000u, "30000000"}, {0x80u, "00000080"},
    };
    for (const Case& c : cases) {
        char hex[9];
        EXPECT_STREQ(XLogger::levelName(c.level, hex), c.name) << std::hex << c.level;
    }
}

TEST_F(XLoggerTest, WritesOneLinePerRecordIntoTheDayFile)
{
    XLogger logger(prefix().c_str());
    // 0x30000801 has Info's bit, so the line says INFO. 23:59:59 still goes to the 21st's file,
    // and midnight starts the 22nd's.
    logger.writeRecord({"boom", 0x30000200u, utc(2026, 3, 21, 13, 5, 9)});
    logger.writeRecord({"late", 0x30000801u, utc(2026, 3, 21, 23, 59, 59)});
    logger.writeRecord({"next day", 0x30000001u, utc(2026, 3, 22, 0, 0, 0)});

    EXPECT_EQ(readFile(dayFile("20260321")),
              "2026-03-21 13:05:09 [ERROR] boom\n"
              "2026-03-21 23:59:59 [INFO] late\n");
    EXPECT_EQ(readFile(dayFile("20260322")), "2026-03-22 00:00:00 [30000001] next day\n");
    // dayFilePath only computes the name; the December file is never written.
    EXPECT_EQ(logger.dayFilePath(utc(2026, 12, 1)), dayFile("20261201"));

    // Logs are the user's alone, whatever the umask.
    struct stat info;
    ASSERT_EQ(::stat(dayFile("20260322").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(XLoggerTest, OldDayFilesGoAtTheFirstLineOfEachDay)
{
    const char* days[] = {"20260313", "20260314", "20260315", "20260316", "20260317",
                          "20260318", "20260319", "20260320"};
    for (const char* day : days)
        touch(day);
    XLogger logger(prefix().c_str());
    // m_keep_days is a public field, set after construction and before the first record.
    logger.m_keep_days = 3;

    // First line of the 21st with three days kept: the 19th, 20th and 21st stay, and the 18th back
    // to the 14th go. The 13th stays, so this pass reaches back only to the 14th.
    logger.writeRecord({"first", 0x30000800u, utc(2026, 3, 21, 8)});
    std::vector<std::string> expected = {"log-20260313.log", "log-20260319.log",
                                         "log-20260320.log", "log-20260321.log"};
    EXPECT_EQ(fileNames(folder.path()), expected);

    // Later lines of the same day delete nothing.
    touch("20260318");
    logger.writeRecord({"second", 0x30000800u, utc(2026, 3, 21, 9)});
    EXPECT_TRUE(exists(dayFile("20260318")));

    // The first line of the next day deletes again, from the 19th back.
    logger.writeRecord({"third", 0x30000800u, utc(2026, 3, 22, 0, 0, 1)});
    // Three days kept from the 22nd leaves the 20th to the 22nd. The 19th and the re-made 18th are
    // gone, and the 13th again lies outside the pass.
    expected = {"log-20260313.log", "log-20260320.log", "log-20260321.log", "log-20260322.log"};
    EXPECT_EQ(fileNames(folder.path()), expected);
}

TEST_F(XLoggerTest, AHeldFolderKeepsItsDayFilesWhereverItIsMovedAndNoneGoesIntoANewOneOfItsName)
{
    const std::string logs = folder.path() + "/logs";
    const std::string moved = logs + ".moved";
    ASSERT_EQ(::mkdir(logs.c_str(), 0700), 0);
    XLogger logger((logs + "/log-").c_str());
    logger.m_keep_days = 3;
    {
        // The test closes this descriptor as soon as holdFolder returns, and the writes below must
        // still land in the held folder.
        const int held = ::open(logs.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        logger.holdFolder(held);
        ::close(held);
    }
    logger.writeRecord({"before", 0x30000800u, utc(2026, 3, 21, 8)});
    // An old day file in the held folder, due for removal by the next day's first line.
    std::ofstream(logs + "/log-20260319.log") << "old\n";

    // Moved away, and another folder made at its name with a day file that
    // is as old.
    ASSERT_EQ(::rename(logs.c_str(), moved.c_str()), 0);
    ASSERT_EQ(::mkdir(logs.c_str(), 0700), 0);
    std::ofstream(logs + "/log-20260319.log") << "other\n";
    // The 22nd's first line goes into the moved folder, and its removal pass deletes the 19th
    // there, not the new folder's file of that name.
    logger.writeRecord({"after", 0x30000800u, utc(2026, 3, 22, 8)});
    EXPECT_EQ(fileNames(moved), (std::vector<std::string>{"log-20260321.log", "log-20260322.log"}))
        << "the old day file went where the logger writes";
    EXPECT_EQ(readFile(moved + "/log-20260322.log"), "2026-03-22 08:00:00 [INFO] after\n");
    EXPECT_EQ(fileNames(logs), std::vector<std::string>{"log-20260319.log"});

    // The prefix set again is found by its name.
    logger.setFolder((logs + "/log-").c_str());
    logger.writeRecord({"named", 0x30000800u, utc(2026, 3, 22, 9)});
    EXPECT_EQ(readFile(logs + "/log-20260322.log"), "2026-03-22 09:00:00 [INFO] named\n");
}

TEST_F(XLoggerTest, AFolderHeldAnewWhileAnotherThreadLogsGetsEveryLineWholeInOneFolderOrTheOther)
{
    // As the game does when its folder was removed and another taken at its
    // name, while its worker may log.
    const std::string first = folder.path() + "/first";
    const std::string second = folder.path() + "/second";
    ASSERT_EQ(::mkdir(first.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(second.c_str(), 0700), 0);
    XLogger logger((first + "/log-").c_str());
    constexpr int kLines = 2000;
    // All lines carry the same time, so each goes to one day file in whichever folder is held at
    // that moment.
    std::thread writer([&] {
        for (int i = 0; i < kLines; ++i)
            logger.writeRecord({"line " + std::to_string(i), 0x30000800u, utc(2026, 3, 21, 8)});
    });
    for (int i = 0; i < kLines; ++i) {
        // Alternates the held folder, starting with the second, while the writer logs.
        const int held = ::open((i % 2 ? first : second).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        logger.holdFolder(held);
        ::close(held);
    }
    writer.join();
    std::vector<std::string> lines = loggedLines(first);
    const std::vector<std::string> secondLines = loggedLines(second);
    lines.insert(lines.end(), secondLines.begin(), secondLines.end());
    std::vector<std::string> expected;
    for (int i = 0; i < kLines; ++i)
        expected.push_back("2026-03-21 08:00:00 [INFO] line " + std::to_string(i));
    // Which folder gets a line depends on timing, so both folders' lines are merged and sorted;
    // each line must appear once and whole.
    std::sort(lines.begin(), lines.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected);
    // No stray file or folder was made beside the two.
    EXPECT_EQ(fileNames(folder.path()), (std::vector<std::string>{"first", "second"}));
}

TEST_F(XLoggerTest, KeepDaysOfOneOrLessDeletesNothing)
{
    // Each pass makes a new logger and re-creates both old files, with keep values of one, zero
    // and below zero.
    for (std::int32_t keep : {1, 0, -4}) {
        SCOPED_TRACE(keep);
        touch("20260320");
        touch("20260318");
        XLogger logger(prefix().c_str());
        logger.m_keep_days = keep;
        logger.writeRecord({"x", 0x30000800u, utc(2026, 3, 21)});
        EXPECT_TRUE(exists(dayFile("20260320")));
        EXPECT_TRUE(exists(dayFile("20260318")));
    }
}

TEST_F(XLoggerTest, MirrorAndConsoleGetTheSameLine)
{
    XLogger logger(prefix().c_str());
    SBufIO mirror;
    // With file output off the folder stays empty, while the console and the mirror get the same
    // formatted line.
    logger.m_to_file = false;
    logger.m_to_console = true;
    logger.m_mirror = &mirror;
    testing::internal::CaptureStdout();
    logger.writeRecord({"hola", 0x30000800u, utc(2026, 3, 21, 7, 8, 9)});
    const std::string console = testing::internal::GetCapturedStdout();

    EXPECT_EQ(console, "2026-03-21 07:08:09 [INFO] hola\n");
    EXPECT_EQ(mirrored(mirror), console);
    EXPECT_TRUE(fileNames(folder.path()).empty());
}

TEST_F(XLoggerTest, AFileThatCannotBeOpenedLosesOnlyItsLine)
{
    // The folder under the prefix does not exist and is not created, so the day file cannot be
    // opened.
    XLogger logger((folder.path() + "/missing/log-").c_str());
    SBufIO mirror;
    logger.m_mirror = &mirror;
    logger.writeRecord({"kept", 0x30000200u, utc(2026, 3, 21, 7, 8, 9)});
    // The failed open costs only the file's copy: the mirror still gets the line, and nothing is
    // created in the file's place.
    EXPECT_EQ(mirrored(mirror), "2026-03-21 07:08:09 [ERROR] kept\n");
    EXPECT_TRUE(fileNames(folder.path()).empty());
}

TEST_F(XLoggerTest, ALinkOrAnythingButARegularFileAtTheDayFilesNameIsNeverWrittenAndIsSaidOnce)
{
    const std::string outside = folder.path() + "/outside";
    ASSERT_EQ(::mkdir(outside.c_str(), 0700), 0);
    const std::string logs = folder.path() + "/logs";
    const std::string day = logs + "/log-20260321.log";
    // Each kind puts something other than a regular file at the day file's name: a symbolic link
    // whose target exists or not, a FIFO with or without a reader, or a folder.
    enum class Kind { LinkToAFile, LinkToNothing, Fifo, ReadFifo, Folder };
    const struct {
        const char* name;
        Kind kind;
        // The link's target in the folder outside, and as it is said.
        std::string target = "target.log";
        std::string printed = "target.log";
    } cases[] = {
        {"a link to a file outside", Kind::LinkToAFile},
        {"a link to nothing", Kind::LinkToNothing},
        // Said raw, it would set the terminal's title and colour.
        {"a link to nothing whose target holds a terminal's escapes", Kind::LinkToNothing,
         "\033]2;TITLE\007\033[31mred\\", "\\x1B]2;TITLE\\x07\\x1B[31mred\\\\"},
        // Opening it for writing would wait for a reader.
        {"a FIFO no program reads", Kind::Fifo},
        {"a FIFO a program reads", Kind::ReadFifo},
        {"a folder", Kind::Folder},
    };
    // Every case runs twice, with the logger finding its folder by name and through a held
    // descriptor; each pass makes the logs folder anew and removes it at the end.
    for (const bool held : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (held ? ", folder held" : ", folder by name"));
            ASSERT_EQ(::mkdir(logs.c_str(), 0700), 0);
            const std::string target = outside + "/" + c.target;
            switch (c.kind) {
            case Kind::LinkToAFile:
                // A link to a file also creates its target, whose content must come through
                // unchanged.
                std::ofstream(target) << "kept\n";
                // fall through
            case Kind::LinkToNothing: ASSERT_EQ(::symlink(target.c_str(), day.c_str()), 0); break;
            case Kind::Fifo:
            case Kind::ReadFifo: ASSERT_EQ(::mkfifo(day.c_str(), 0600), 0); break;
            case Kind::Folder: ASSERT_EQ(::mkdir(day.c_str(), 0700), 0); break;
            }
            XLogger logger((logs + "/log-").c_str());
            if (held) {
                const int descriptor = ::open(logs.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                ASSERT_GE(descriptor, 0);
                logger.holdFolder(descriptor);
                ::close(descriptor);
            }
            SBufIO mirror;
            logger.m_mirror = &mirror;
            std::optional<FifoReader> reader;
            if (c.kind == Kind::Fifo || c.kind == Kind::ReadFifo)
                reader.emplace(day, c.kind == Kind::ReadFifo);
            testing::internal::CaptureStderr();
            // Two writes, so the message can be checked to appear once and not once per line.
            logger.writeRecord({"one", 0x30000800u, utc(2026, 3, 21, 8)});
            logger.writeRecord({"two", 0x30000800u, utc(2026, 3, 21, 9)});
            const std::string said = testing::internal::GetCapturedStderr();
            if (reader) {
                // Nothing reached the FIFO, whether or not a reader was there.
                EXPECT_EQ(reader->finish(), "");
            }

            // A link is named by its target, printed with control bytes as \xHH and a backslash
            // doubled, as the third case shows; the other kinds are called "not a regular file".
            const std::string what = c.kind == Kind::LinkToAFile || c.kind == Kind::LinkToNothing
                                         ? "a link to '" + outside + "/" + c.printed + "'"
                                         : "not a regular file";
            EXPECT_NE(said.find(": the log file '" + day + "' is " + what +
                                "; it is left as it is, and no line goes to it\n"),
                      std::string::npos)
                << said;
            EXPECT_EQ(said.find("the log file"), said.rfind("the log file")) << "said once: " << said;
            // No raw ESC or BEL byte reaches stderr.
            EXPECT_EQ(said.find_first_of("\033\007"), std::string::npos) << testing::PrintToString(said);
            if (c.kind == Kind::LinkToAFile) {
                EXPECT_EQ(readFile(target), "kept\n");
            }
            // Nothing was created outside; for a link to a file only its target is there.
            EXPECT_EQ(fileNames(outside).size(), c.kind == Kind::LinkToAFile ? 1u : 0u);
            EXPECT_NE(mirrored(mirror).find("[INFO] two"), std::string::npos) << "other outputs keep the line";

            // Once the name is free, lines go to a file of the folder again.
            ASSERT_EQ(c.kind == Kind::Folder ? ::rmdir(day.c_str()) : ::unlink(day.c_str()), 0);
            testing::internal::CaptureStderr();
            logger.writeRecord({"three", 0x30000800u, utc(2026, 3, 21, 10)});
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
            EXPECT_EQ(readFile(day), "2026-03-21 10:00:00 [INFO] three\n");
            // Removes the logs folder and the target between passes, so the mkdir above succeeds
            // on the next one.
            ASSERT_EQ(std::system(("rm -rf '" + logs + "' '" + target + "'").c_str()), 0);
        }
    }
}

TEST_F(XLoggerTest, AttachedLoggerWritesEveryLevelUntilDestroyed)
{
    // The cast gives access to sinkCount, used to see the logger's sink come and go.
    auto& log = static_cast<XLog2_Impl&>(globalLog());
    const std::int32_t sinks_before = log.sinkCount();
    {
        XLogger logger(prefix().c_str());
        // Without a thread the line is already in the file when the log call returns, so it can be
        // read right after.
        logger.attach(false);
        logger.attach(false);  // the sink is registered once
        EXPECT_EQ(log.sinkCount(), sinks_before + 1);
        globalLog().log(LogLevel::Info, "hello %d", 7);
        // logText does not format, so "100%" is kept, and the Debug line is written because the
        // attached sink takes every level.
        globalLog().logText(LogLevel::Debug, "100%");
        const auto lines = loggedLines(folder.path());
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NE(lines[0].find(" [INFO] hello 7"), std::string::npos) << lines[0];
        EXPECT_NE(lines[1].find(" [DEBUG] 100%"), std::string::npos) << lines[1];
    }
    // The destructor removed the sink, so the later line writes nothing.
    EXPECT_EQ(log.sinkCount(), sinks_before);
    globalLog().logText(LogLevel::Info, "after");
    EXPECT_EQ(loggedLines(folder.path()).size(), 2u);
}

TEST_F(XLoggerTest, ThreadedLoggerWritesEveryLinePostedBeforeItsStop)
{
    XLogger logger(prefix().c_str());
    // attach(true) starts the logger's own thread, which writes posted lines, so the files are
    // read only after requestStop and join.
    logger.attach(true);
    ASSERT_TRUE(logger.isRunning());
    for (int i = 0; i < 3; ++i)
        globalLog().log(LogLevel::Warning, "queued %d", i);
    logger.requestStop();
    logger.join();
    EXPECT_FALSE(logger.isRunning());

    // loggedLines skips the thread's start and exit lines at WTRACE, leaving the three warnings in
    // order.
    const auto lines = loggedLines(folder.path());
    ASSERT_EQ(lines.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(lines[i].find(" [WARNING] queued " + std::to_string(i)), std::string::npos);

    // After the stop lines wait unwritten; the destructor frees them.
    globalLog().logText(LogLevel::Error, "after the stop");
    EXPECT_EQ(loggedLines(folder.path()).size(), 3u);
}

}  // namespace
