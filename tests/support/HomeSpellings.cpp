#include "HomeSpellings.h" // the support library itself sees only its own folder

#include <gtest/gtest.h>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace {

void makeFolder(const std::string& path)
{
    EXPECT_EQ(::mkdir(path.c_str(), 0700), 0) << path;
}

// nftw's callback has no user argument.
std::vector<std::string>* walked = nullptr;

int note(const char* path, const struct stat*, int, struct FTW*)
{
    walked->push_back(path);
    return 0;
}

} // namespace

std::vector<HomeSpelling> homeSpellings(const std::string& root)
{
    // A tidied "a\b" would be the folder "b" in a folder "a".
    makeFolder(root + "/a\\b");
    // x/link leads to y/z, so x/link/.. is y, while its lexical tidying is x.
    for (const char* folder : {"/x", "/y", "/y/z", "/h"})
        makeFolder(root + folder);
    EXPECT_EQ(::symlink((root + "/y/z").c_str(), (root + "/x/link").c_str()), 0);
    return {
        {"a backslash", root + "/a\\b", root + "/a\\b", true},
        {"a link's parent", root + "/x/link/..", root + "/y", true},
        {"a trailing slash", root + "/h/", root + "/h", false},
        {"a doubled slash", root + "//h", root + "/h", false},
        {"a dot", root + "/./h/.", root + "/h", false},
    };
}

std::vector<std::string> pathsBelow(const std::string& root)
{
    std::vector<std::string> paths;
    walked = &paths;
    ::nftw(root.c_str(), note, 16, FTW_PHYS);
    walked = nullptr;
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::vector<std::string> madeOutside(const std::string& root, const std::vector<std::string>& before,
                                     const std::string& folder)
{
    std::vector<std::string> outside;
    for (const std::string& path : pathsBelow(root))
        if (!std::binary_search(before.begin(), before.end(), path) && path != folder &&
            path.rfind(folder + "/", 0) != 0)
            outside.push_back(path);
    return outside;
}
