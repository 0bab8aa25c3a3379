/*
 * Builds temporary folders, scoped environment variables and scoped working directories for tests,
 * each restoring things in its destructor, and finds a folder on another file system. Failures go
 * to gtest.
 */
#include "TempFolder.h" // the support library itself sees only its own folder

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    ::remove(path);
    return 0;
}

std::string temporaryBase() {
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp.
    return base && *base ? base : "/tmp";
}

} // namespace

TempFolder::TempFolder() : TempFolder(temporaryBase()) {}

TempFolder::TempFolder(const std::string& base) {
    std::string pattern = base + "/vorla-test-XXXXXX";
    // mkdtemp rewrites the X's in place, so it needs a writable, terminated copy of the pattern.
    std::vector<char> text(pattern.begin(), pattern.end());
    text.push_back('\0');
    if (::mkdtemp(text.data()))
        m_path = text.data();
    else
        ADD_FAILURE() << "cannot make a temporary folder from " << pattern;
}

TempFolder::~TempFolder() {
    if (!m_path.empty())
        ::nftw(m_path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string otherDiskThan(const std::string& path) {
    const char* const other = "/dev/shm";
    struct stat near, far;
    // Empty when either path cannot be examined, the other is not a folder, both share a device or
    // it is not writable.
    if (::stat(path.c_str(), &near) != 0 || ::stat(other, &far) != 0 || !S_ISDIR(far.st_mode) ||
        near.st_dev == far.st_dev || ::access(other, W_OK) != 0)
        return std::string();
    return other;
}

std::string TempFolder::file(const std::string& name) const { return m_path + "/" + name; }

ScopedEnv::ScopedEnv(const char* name, const char* value) : m_name(name) {
    const char* old = std::getenv(name);
    m_had_old = old != nullptr;
    if (old)
        m_old = old;
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (m_had_old)
        ::setenv(m_name.c_str(), m_old.c_str(), 1);
    else
        ::unsetenv(m_name.c_str());
}

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::string& path) {
    char here[PATH_MAX];
    if (::getcwd(here, sizeof here))
        m_previous = here;
    EXPECT_FALSE(m_previous.empty());
    EXPECT_EQ(::chdir(path.c_str()), 0) << path;
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
    if (!m_previous.empty()) {
        EXPECT_EQ(::chdir(m_previous.c_str()), 0) << m_previous;
    }
}
