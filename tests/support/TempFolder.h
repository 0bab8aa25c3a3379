#pragma once

#include <string>

// A fresh folder under $TMPDIR (or /tmp), removed with its content when the
// object is destroyed. Fails the current test when it cannot be made.
class TempFolder {
public:
    TempFolder();
    // A fresh folder under `base` instead.
    explicit TempFolder(const std::string& base);
    ~TempFolder();

    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }
    // path() + "/" + name.
    std::string file(const std::string& name) const;

private:
    std::string m_path;
};

// A folder on another file system than `path`'s, as a player's other disk,
// for TempFolder(base): /dev/shm (a tmpfs) when it is one; empty when not.
std::string otherDiskThan(const std::string& path);

// Sets (or, with null, unsets) an environment variable for one scope and
// puts back the previous state afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();

    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::string m_old;
    bool m_had_old;
};

// Makes a folder the working directory for one scope and puts back the
// previous one afterwards. Fails the current test when it cannot enter it.
class ScopedWorkingDirectory {
public:
    explicit ScopedWorkingDirectory(const std::string& path);
    ~ScopedWorkingDirectory();

    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

private:
    std::string m_previous;
};
