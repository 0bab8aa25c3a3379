#include "game/LevelCatalogue.h"

#include <algorithm>

#include "engine/maps/MapStack.h"
#include "foundation/CodecIO.h"
#include "foundation/FileSystem.h"
#include "foundation/IODomain.h"
#include "foundation/Properties.h"
#include "foundation/PropertiesParser.h"
#include "foundation/ResourceCache.h"
#include "foundation/VFS.h"
#include "foundation/XLog2.h"
#include "foundation/ZipCodecs.h"
#include "script/FSContext.h"
#include "script/Item.h"

namespace {

// The package's codec id: the letter z.
constexpr char kZipCodecId = 'z';

struct Catalogue {
    std::vector<G2::MapStack*> levels;
    G2::MapStack* selected = nullptr;
    G2::MapStack* playing = nullptr;
};

Catalogue& catalogue()
{
    static Catalogue instance;
    return instance;
}

// Its maps went with the tree they belong to.
void forgetCatalogue()
{
    catalogue() = Catalogue();
}

// Why the last load did not read the whole resource list; empty when it did.
std::string& loadFailure()
{
    static std::string text;
    return text;
}

void registerZipCodec()
{
    if (CodecFactory::find(kZipCodecId))
        return;
    static ZZCodecFactory codec;
}

// The package becomes "/" of the package domain, which becomes the current
// domain with the resource cache based on its root. A package that does not
// mount changes nothing: the data directory stays the place of the data.
void mountPackage()
{
    VFS::registerStandardDrivers();
    VFS::Domain& domain = packageDomain();
    const std::string source = std::string("pzz:") + kPackageFile;
    if (!domain.root() && !domain.mount(source.c_str(), "/", 0)) {
        globalLog().log(LogLevel::Error, "The package '%s' cannot be mounted; the data directory is read",
                        kPackageFile);
        return;
    }
    setCurrentIODomain(&domain);
    if (RCache* cache = globalResourceCache())
        cache->setBaseFolder("/", nullptr);
}

template <class Match>
G2::MapStack* findLevel(Match matches)
{
    loadLevelList();
    for (G2::MapStack* level : catalogue().levels)
        if (matches(*level))
            return level;
    return nullptr;
}

} // namespace

TollbeckScript::FSContext& scriptContext()
{
    static TollbeckScript::FSContext context;
    return context;
}

VFS::Domain& packageDomain()
{
    static VFS::Domain domain;
    return domain;
}

TollbeckScript::Item* resourceRoot()
{
    return scriptContext().root();
}

bool mountResources()
{
    registerZipCodec();
    if (isRegularFile(kPackageFile))
        mountPackage();
    std::string& failure = loadFailure();
    failure.clear();
    bool replaced = true;
    try {
        PropertiesParser parser(kResourceList);
        std::unique_ptr<Properties> tree = parser.parse();
        // A stray '}' or an open quote ends the text early: what was read
        // loads as before, but it is not the whole list.
        if (tree && !parser.warnings().empty()) {
            failure = parser.warnings().front();
            globalLog().log(LogLevel::Fatal, "%s", failure.c_str());
        }
        if (!tree)
            globalLog().log(LogLevel::Error, "FSContext: no se pudo abrir '%s'", kResourceList);
        replaced = tree && scriptContext().load(kResourceList, kResourceRootName, tree.get()) != nullptr;
        if (resourceRoot())
            prepareMapStacks();
    } catch (const RCache::NotFound& error) {
        failure = error.what();
        globalLog().log(LogLevel::Fatal, "%s", error.what());
    } catch (const PropertiesParser::Error& error) {
        replaced = false;
        failure = error.what();
        globalLog().log(LogLevel::Fatal, "%s", error.what());
    }
    // A load that read nothing keeps the old tree and the catalogue of it.
    if (replaced || !resourceRoot())
        forgetCatalogue();
    return resourceRoot() != nullptr;
}

const std::string& resourceLoadFailure()
{
    return loadFailure();
}

void clearScriptContext()
{
    scriptContext().reset();
    forgetCatalogue();
    // The package goes with the tree read from it: the next load, in the
    // same process, reads its own data directory's.
    if (currentIODomain() == static_cast<IODomain*>(&packageDomain()))
        setCurrentIODomain(nullptr);
    packageDomain().unmountAll();
}

void prepareMapStacks()
{
    TollbeckScript::Item* root = resourceRoot();
    if (!root)
        return;
    std::vector<TollbeckScript::Item*> pending{root};
    while (!pending.empty()) {
        TollbeckScript::Item* item = pending.back();
        pending.pop_back();
        if (auto* map = TollbeckScript::tagCast<G2::MapStack>(item->object()))
            map->relinkImages();
        for (int32_t i = item->childCount(); i-- > 0;)
            pending.push_back(item->child(i));
    }
}

void loadLevelList()
{
    Catalogue& c = catalogue();
    TollbeckScript::Item* root = resourceRoot();
    if (!c.levels.empty() || !root)
        return;
    TollbeckScript::Item* folder = root->childNamed(kLevelsFolder);
    if (!folder)
        return;
    std::vector<TollbeckScript::Item*> items;
    folder->findByPrototype("MapStack", items, true);
    for (TollbeckScript::Item* item : items) {
        auto* map = TollbeckScript::tagCast<G2::MapStack>(item->object());
        if (map && map->levelNumber() != 0)
            c.levels.push_back(map);
    }
}

const std::vector<G2::MapStack*>& levelList()
{
    return catalogue().levels;
}

bool isListedLevel(const G2::MapStack* map)
{
    loadLevelList();
    const std::vector<G2::MapStack*>& levels = catalogue().levels;
    return map && std::find(levels.begin(), levels.end(), map) != levels.end();
}

G2::MapStack* findLevelByNumber(uint32_t number)
{
    return findLevel([number](const G2::MapStack& level) { return level.levelNumber() == number; });
}

G2::MapStack* findLevelAt(uint32_t low, uint32_t high)
{
    return findLevel([=](const G2::MapStack& level) { return level.uidLow() == low && level.uidHigh() == high; });
}

G2::MapStack* findLevelById(uint32_t label)
{
    return findLevel([label](const G2::MapStack& level) { return level.levelLabel() == label; });
}

G2::MapStack* selectedLevel()
{
    return catalogue().selected;
}

void setSelectedLevel(G2::MapStack* level)
{
    catalogue().selected = level;
}

G2::MapStack* playingLevel()
{
    return catalogue().playing;
}

void setPlayingLevel(G2::MapStack* level)
{
    catalogue().playing = level;
}

G2::MapStack* levelToPlayNext()
{
    G2::MapStack* level = selectedLevel();
    return level ? level : playingLevel();
}
