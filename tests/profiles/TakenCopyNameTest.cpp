// A damaged copy's name taken after the folder was listed (by another
// program, or missed by the listing) is never moved or written over: the
// copy takes the next name. No test can slip between the listing and the
// rename, so this one makes the listing miss the name instead.

#include <gtest/gtest.h>

#include <dirent.h>
#include <dlfcn.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "ProfileTestSupport.h"
#include "profiles/ProfileFile.h"

namespace {

// While one lives, every listing of a folder in this program misses the
// entry of one name. One at a time.
class MissedByListings {
public:
    explicit MissedByListings(std::string name) : m_name(std::move(name)) { s_name.store(m_name.c_str()); }
    ~MissedByListings() { s_name.store(nullptr); }
    MissedByListings(const MissedByListings&) = delete;
    MissedByListings& operator=(const MissedByListings&) = delete;

    static bool missed(const char* name)
    {
        const char* hidden = s_name.load();
        return hidden && std::strcmp(name, hidden) == 0;
    }

private:
    static inline std::atomic<const char*> s_name{nullptr};
    std::string m_name;
};

} // namespace

// Stands in for the C library's in this program, and calls it.
extern "C" struct dirent* readdir(DIR* dir)
{
    using Readdir = struct dirent* (*)(DIR*);
    static const Readdir real = reinterpret_cast<Readdir>(::dlsym(RTLD_NEXT, "readdir"));
    struct dirent* entry;
    do
        entry = real(dir);
    while (entry && MissedByListings::missed(entry->d_name));
    return entry;
}

TEST(TakenCopyName, ACopyNameTakenBehindTheListingIsNeitherMovedNorWrittenOver)
{
    // Moved aside when damaged, copied aside when read only up to a brace.
    for (const bool moved : {true, false}) {
        SCOPED_TRACE(moved ? "moved aside" : "copied aside");
        ProfileHome home;
        home.write("P00000000.prop.corrupt", "first damage");
        home.write("P00000000.prop.2.corrupt", "second damage");
        const std::string damage = "ok = 1\n}\nname = third damage\n";
        home.write("P00000000.prop", damage);
        std::string copy;
        {
            MissedByListings missed("P00000000.prop.2.corrupt");
            copy = moved ? G2::quarantineFile(*home.open(), "P00000000.prop")
                         : G2::readProfileFile(*home.open(), "P00000000.prop", nullptr, "ok").quarantinedAs;
        }
        EXPECT_EQ(copy, home.path("P00000000.prop.3.corrupt"));
        EXPECT_EQ(home.read("P00000000.prop.corrupt"), "first damage");
        EXPECT_EQ(home.read("P00000000.prop.2.corrupt"), "second damage");
        EXPECT_EQ(home.read("P00000000.prop.3.corrupt"), damage);
        std::vector<std::string> files = {"P00000000.prop.2.corrupt", "P00000000.prop.3.corrupt",
                                          "P00000000.prop.corrupt"};
        if (!moved)
            files.insert(files.begin(), "P00000000.prop");
        EXPECT_EQ(home.files(), files);
    }
}
