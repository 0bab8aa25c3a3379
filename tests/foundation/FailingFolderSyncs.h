#pragma once
// A disk whose folders cannot be synced, for the test programs that stand in
// for the C library's fsync: the stand-in asks failedFolderSync first. The
// line said of such a folder is checked in a fresh process (a death test)
// where it must come once: a process says it once per folder and cause.

#include <dlfcn.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "RecordingLogSink.h"
#include "foundation/XLog2.h"

// While one lives, the fsync of a folder fails with `error` (EIO unless
// told) and leaves the folder as it is; files sync as always. One at a time.
class FailingFolderSyncs {
public:
    explicit FailingFolderSyncs(int error = EIO) { s_failing.store(error); }
    ~FailingFolderSyncs() { s_failing.store(0); }
    FailingFolderSyncs(const FailingFolderSyncs&) = delete;
    FailingFolderSyncs& operator=(const FailingFolderSyncs&) = delete;

    // True, with errno the error, when the stand-in must fail the fsync of fd.
    static bool failedFolderSync(int fd)
    {
        const int error = s_failing.load();
        struct stat info;
        if (error == 0 || ::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode))
            return false;
        errno = error;
        return true;
    }

private:
    // The error folder syncs fail with; 0 while none is made to fail.
    static inline std::atomic<int> s_failing{0};
};

// The C library's fsync, which the stand-in calls.
inline int libraryFsync(int fd)
{
    using Fsync = int (*)(int);
    static const Fsync real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}

// In the child: says on stderr which check failed, for the parent's report;
// the exit code that fails the death test.
inline int childFailed(const char* what)
{
    std::fprintf(stderr, "failed: %s\n", what);
    return 1;
}

// Written to stderr by the child after its saves, so that the parent knows
// which folder the line must name.
constexpr const char* kSavedInMarker = "saved in: ";

// Whether text is the line said of the folder that cannot be synced: with
// the folder, the system's reason for EIO and the power cut the save may not
// survive.
inline bool isFolderSyncLine(const std::string& text, const std::string& folder)
{
    return text.find("'" + folder + "'") != std::string::npos &&
           text.find(std::string("(") + std::strerror(EIO) + ")") != std::string::npos &&
           text.find("power cut") != std::string::npos;
}

// Records the log's lines while it lives, to tell whether the line of a
// folder came exactly once, and no other line of a power cut.
class FolderSyncLog {
public:
    FolderSyncLog() : m_sink(globalLog().addSink(RecordingLogSink<4>::record, LogLevel::Warning | LogLevel::Error))
    {
        RecordingLogSink<4>::take();
    }
    ~FolderSyncLog() { globalLog().removeSink(m_sink); }
    FolderSyncLog(const FolderSyncLog&) = delete;
    FolderSyncLog& operator=(const FolderSyncLog&) = delete;

    // The child's exit code once its saves in folder are checked: 0, with
    // folder named on stderr after kSavedInMarker, when the log had the line
    // once; else childFailed.
    int childVerdict(const std::string& folder) const
    {
        int said = 0, named = 0;
        for (const LoggedLine& line : RecordingLogSink<4>::take()) {
            said += line.text.find("power cut") != std::string::npos;
            named += isFolderSyncLine(line.text, folder);
        }
        if (said != 1 || named != 1)
            return childFailed("the log did not have the line once");
        std::fprintf(stderr, "%s%s\n", kSavedInMarker, folder.c_str());
        return 0;
    }

private:
    int32_t m_sink;
};

// Matches a child's stderr that has the line of the folder named after
// kSavedInMarker exactly once, and no other line of a power cut.
class SaysOnceTheFolderCannotBeSynced : public ::testing::MatcherInterface<const std::string&> {
public:
    bool MatchAndExplain(const std::string& err, ::testing::MatchResultListener*) const override
    {
        std::istringstream lines(err);
        std::string line, folder, saying;
        int said = 0;
        while (std::getline(lines, line)) {
            if (line.compare(0, std::strlen(kSavedInMarker), kSavedInMarker) == 0)
                folder = line.substr(std::strlen(kSavedInMarker));
            else if (line.find("power cut") != std::string::npos)
                saying = line, ++said;
        }
        return said == 1 && !folder.empty() && isFolderSyncLine(saying, folder);
    }
    void DescribeTo(std::ostream* out) const override
    {
        *out << "says once that the folder named after '" << kSavedInMarker << "' cannot be synced";
    }
};

inline ::testing::Matcher<const std::string&> saysOnceTheFolderCannotBeSynced()
{
    return ::testing::MakeMatcher(new SaysOnceTheFolderCannotBeSynced);
}

// Runs child in a fresh program, as a death test of the current test, and
// expects it to exit with 0 (its childVerdict) and its stderr to have the
// line once.
inline void expectTheFolderSaidOnceByAFreshProgram(int (*child)())
{
    // A fresh program has said nothing of a folder yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(child()), ::testing::ExitedWithCode(0), saysOnceTheFolderCannotBeSynced());
}
