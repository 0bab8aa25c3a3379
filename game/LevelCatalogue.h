#pragma once
// The game's data: the package mounted as the file name space, the resource
// list loaded as the item tree "ROOT", and the catalogue of its numbered
// levels with the level selected to play next and the one being played.

#include <cstdint>
#include <string>
#include <vector>

namespace G2 {
class MapStack;
}

namespace TollbeckScript {
class FSContext;
class Item;
} // namespace TollbeckScript

namespace VFS {
class Domain;
}

// The package file and the resource list, in the data directory.
constexpr const char* kPackageFile = "vorla.vfs";
constexpr const char* kResourceList = "vorla.rc";
constexpr const char* kResourceRootName = "ROOT";
// The folder of the root whose map stacks are the levels.
constexpr const char* kLevelsFolder = "Escenarios";

// With "vorla.vfs" in the working directory, mounts it as "/" of the package
// domain, which becomes the current file domain, and bases the resource
// cache on its root; then loads "vorla.rc" as the root item and relinks the
// images of its maps. A resource or parse error is logged (FATAL) and ends
// the loading; a text that ends early (a stray '}', an open quote, a packed
// file that fails its check) or holds a NUL byte loads as far as it was
// read, logged the same way. True when a root item exists
// afterwards. Without a package, or with one that does not mount, the data
// directory is read as it is.
bool mountResources();
// Why the last mountResources did not load the whole resource list (the
// error or warning it logged, naming the file and line, or the resource not
// found); empty when it did.
const std::string& resourceLoadFailure();
// Releases the root item and forgets the catalogue (level list, selected and
// playing level), whose maps went with it; then unmounts the package, and
// the disk domain is current again when the package domain was.
void clearScriptContext();
// The loading context that owns the root item; it lives until exit.
TollbeckScript::FSContext& scriptContext();
// The file domain the package is mounted in; it lives until exit.
VFS::Domain& packageDomain();
// The loaded root item, or null.
TollbeckScript::Item* resourceRoot();

// Lets every map stack of the tree relink the images of its layers.
void prepareMapStacks();

// Fills the level list (when empty) with the map stacks under "Escenarios"
// whose level number is not 0, in depth-first order. The maps belong to
// their items.
void loadLevelList();
// The list as filled so far.
const std::vector<G2::MapStack*>& levelList();
// The map is one of the list's (filled first when empty); it is compared,
// never read, so it may be gone.
bool isListedLevel(const G2::MapStack* map);

// Each lookup fills the list first when it is empty; the first match in
// list order, or null.
G2::MapStack* findLevelByNumber(uint32_t number);
G2::MapStack* findLevelAt(uint32_t low, uint32_t high);
G2::MapStack* findLevelById(uint32_t label);

// The level the next stage view plays (it takes and clears it).
G2::MapStack* selectedLevel();
void setSelectedLevel(G2::MapStack* level);
// The level the last stage view took.
G2::MapStack* playingLevel();
void setPlayingLevel(G2::MapStack* level);
// The level the next stage view without a level of its own plays: the
// selected one, else the one played last; null for none.
G2::MapStack* levelToPlayNext();
