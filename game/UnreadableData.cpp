/*
 * Gathers the loaded data to report as unreadable: maps with no layers or a damaged file, fonts
 * with no line height, resources the cache failed to load, and music that names a file but did not
 * load. Each entry is a phrase naming the item; maps and fonts carry true, the rest false.
 */
#include "game/UnreadableData.h"

#include <cstring>
#include <utility>

#include "engine/maps/MapStack.h"
#include "foundation/ResourceCache.h"
#include "game/GameAudio.h"
#include "platform/Audio.h"
#include "platform/Font.h"
#include "platform/ResourceClasses.h"
#include "platform/media/Song.h"
#include "script/Item.h"

namespace {

// Every item below root of that prototype whose object `broken` finds
// unusable, with its object.
template <class Object, class Broken>
std::vector<std::pair<TollbeckScript::Item*, Object*>> brokenItems(TollbeckScript::Item& root, const char* prototype,
                                                                   Broken broken)
{
    std::vector<TollbeckScript::Item*> items;
    // The matching items are collected first; tagCast gives null for an object of another type,
    // and such an item is skipped.
    root.findByPrototype(prototype, items, true);
    std::vector<std::pair<TollbeckScript::Item*, Object*>> found;
    for (TollbeckScript::Item* item : items)
        if (auto* object = TollbeckScript::tagCast<Object>(item->object()); object && broken(*object))
            found.emplace_back(item, object);
    return found;
}

std::string pathOf(TollbeckScript::Item& item)
{
    std::string path;
    item.path(path);
    return path;
}

bool namesAFile(const char* path)
{
    // Null, empty and "?" name no file, so maps and songs without one are never reported.
    return path && *path && std::strcmp(path, "?") != 0;
}

// What a resource of the class asked is to a player.
const char* kindOfResource(const std::string& resourceClass)
{
    static const std::pair<const char*, const char*> kinds[] = {
        {TKAL::kPictureResource, "picture"},
        {TKAL::kSoundResource, "sound"},
        {TKAL::kFontMetricResource, "font metric"},
    };
    for (const auto& [asked, kind] : kinds)
        if (resourceClass == asked)
            return kind;
    // Any class missing from the table is called a file.
    return "file";
}

} // namespace

std::vector<Unreadable> unreadableData(TollbeckScript::Item& root, const RCacheStatic& cache)
{
    std::vector<Unreadable> found;
    for (const auto& [item, map] : brokenItems<G2::MapStack>(root, "MapStack", [](G2::MapStack& map) {
             // A map counts only when it names a file and either has no layers or has a damaged
             // file.
             return namesAFile(map.getPath()) && (map.layerCount() == 0 || map.fileDamaged());
         }))
        found.push_back({std::string("the map '") + map->getPath() + "' of '" + item->name() + "'", true});
    for (const auto& [item, font] :
         brokenItems<TKAL::Font>(root, "Font", [](TKAL::Font& font) { return font.lineHeight() <= 0; }))
        found.push_back({"the font '" + pathOf(*item) + "'", true});
    // Without a device no sound is loaded, damaged or not.
    const bool sounds = getAudio()->isReady();
    for (const RCacheStatic::Failure& failure : cache.failures()) {
        // With no audio device, failed sounds are dropped and music is not checked at all, since
        // nothing could have loaded.
        if (sounds || failure.resourceClass != TKAL::kSoundResource)
            found.push_back({std::string("the ") + kindOfResource(failure.resourceClass) + " '" + failure.name + "'", false});
    }
    if (sounds)
        for (const auto& [item, song] : brokenItems<G2::Song>(root, "Music", [](G2::Song& song) {
                 return namesAFile(song.getPath()) && !song.isLoaded();
             }))
            found.push_back({std::string("the music '") + song->getPath() + "' of '" + pathOf(*item) + "'", false});
    return found;
}
