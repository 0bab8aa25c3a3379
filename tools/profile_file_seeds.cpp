// Writes seed inputs for the profile-file fuzz target: the files a profile
// store saves, once plain and once enciphered under the target's key, and a
// file from before the integrity line that a player edited.
//
//   profile_file_seeds OUTDIR
//
// The store works in a scratch home inside OUTDIR; its files are then moved
// up into OUTDIR (plain: root.prop, P*.prop; enciphered: xoot.prop, X*.prop)
// and the scratch home is removed.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/FileSystem.h"
#include "foundation/Paths.h"
#include "tools/profile_file_key.h"
#include "profiles/Profiles.h"

namespace {

constexpr uint32_t P = G2::BProps::kPersistentBit;

// A store with one of each kind of slot: a player with keys, levels and a
// current level, a cleared slot, a never used one, and the store's own keys.
void writeStore(const G2::ProfileSettings& settings)
{
    G2::Profiles store("vorla", 3, settings);
    store.open();
    store.set(2 | P, 1, 7);
    G2::Profiles::Slot& player = store.currentSlot();
    player.setName("Ana \"la\" Ñandú");
    player.setCheat(1);
    player.set(1 | P, 0, 12345);
    player.set(1 | P, -3, -2147483647 - 1);
    player.set(5 | P, 4, 1);
    player.selectLevel(1, 3).set(1 | P, 2, 9);
    player.level(0xFFFFFFFFu, 0x12345678u).set(3 | P, 1, -1);
    player.level(2, 0);
    G2::Profiles::Slot& cleared = *store.slot(1);
    cleared.create("Bea");
    cleared.clear();
    store.shutdown();
}

bool moveFiles(const std::string& from, const std::string& to)
{
    DIR* dir = ::opendir(from.c_str());
    if (!dir)
        return false;
    bool moved = true;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        moved = ::rename((from + "/" + name).c_str(), (to + "/" + name).c_str()) == 0 && moved;
    }
    ::closedir(dir);
    return moved;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    // Absolute: the store saves nothing under a relative home.
    const std::string home = std::string(fullPath(out.c_str())) + "/.home";
    if (!makeDirectories(home.c_str())) {
        std::fprintf(stderr, "cannot make %s\n", home.c_str());
        return 1;
    }
    ::setenv("USERPROFILE", home.c_str(), 1);
    writeStore(G2::ProfileSettings());
    G2::ProfileSettings enciphered;
    enciphered.key = kProfileFuzzKey;
    writeStore(enciphered);

    const bool moved = moveFiles(home + "/.tollbeck/vorla", out);
    ::rmdir((home + "/.tollbeck/vorla").c_str());
    ::rmdir((home + "/.tollbeck").c_str());
    ::rmdir(home.c_str());
    // Read up to its stray brace, which ends the text.
    std::ofstream(out + "/edited.prop", std::ios::binary)
        << "ok = 1\nsn = 3\nname = Ana\nbprops = { 1 = { 0 = 5 } }\n}\nname = Bea\n";
    if (!moved) {
        std::fprintf(stderr, "cannot move the seeds into %s\n", out.c_str());
        return 1;
    }
    return 0;
}
