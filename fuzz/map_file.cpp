// Level map files (".mst") from outside: the stack and every layer record are
// read, queried, and written back; what was written must read again and
// write the same bytes, and so must the map tool's description of the map,
// compiled again.
//
// Seeds: the tool map_file_seeds writes sample maps of every layer kind.
#include "engine/maps/ActorMapLayer.h"
#include "engine/maps/ImageMapLayer.h"
#include "engine/maps/MapStack.h"
#include "engine/maps/MapTypes.h"
#include "engine/maps/PathMapLayer.h"
#include "engine/maps/ShapeMapLayer.h"
#include "foundation/ChunksIO.h"
#include "foundation/SBufIO.h"
#include "tools/map_describe.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The queries the game makes of a loaded map.
void query(G2::MapStack& map)
{
    for (int32_t i = 0; i < map.layerCount(); ++i) {
        G2::MapLayer* layer = map.layerAt(i);
        if (auto* shapes = TollbeckScript::tagCast<G2::ShapeMapLayer>(layer)) {
            ShapePoint min{}, max{};
            shapes->bounds(min, max);
            shapes->hitShape(min.x, max.y);
            for (int32_t s = 0; s < shapes->count(); ++s)
                shapeCentre(*shapes->shapeAt(s));
        } else if (auto* path = TollbeckScript::tagCast<G2::PathMapLayer>(layer)) {
            const int32_t nearest = path->nearestNode(0, 0);
            // Following links from any node must stay within the layer.
            if (const G2::PathMapLayer::Node* node = path->nodeAt(nearest)) {
                for (uint16_t link : node->links) {
                    if (link != G2::PathMapLayer::NO_LINK && !path->nodeAt(link))
                        std::abort();
                }
            }
        } else if (auto* images = TollbeckScript::tagCast<G2::ImageMapLayer>(layer)) {
            images->hitTest(0, 0, images->imageStore());
        } else if (auto* actors = TollbeckScript::tagCast<G2::ActorMapLayer>(layer)) {
            actors->hitTest(0, 0);
        }
    }
    map.relinkImages();
    map.renderSurface();
}

// The map's chunk as its write puts it; false when a write failed (nesting
// at the cap).
bool writeMap(G2::MapStack& map, std::vector<uint8_t>& out)
{
    SBufIO written;
    bool ok;
    {
        ChunksWriter writer(&written);
        writer.beginChunk(uint32_t(G2::MAP_STACK_TYPE_ID), 0);
        ok = map.write(writer);
        writer.endChunk();
    }
    out.assign(written.data(), written.data() + written.size());
    return ok;
}

// The map that the description compiles to, written; a description the
// compiler refuses is a fault of the dump.
std::vector<uint8_t> describedAgain(G2::MapStack& map)
{
    std::ostringstream text;
    maptext::MapDescriber(text).describe(map);
    std::istringstream in(text.str());
    maptext::MapBuilder builder;
    try {
        maptext::buildMap(in, builder);
    } catch (const maptext::DescriptionError& e) {
        std::fprintf(stderr, "%s\n%s\n", e.what(), text.str().c_str());
        std::abort();
    }
    std::vector<uint8_t> out;
    writeMap(builder.map(), out);
    return out;
}

// The map read from the bytes, written again; false when the bytes hold no
// readable map or the write failed (nesting at the cap). With `description`,
// also the bytes of the map's description compiled again.
bool readAndWrite(const uint8_t* data, size_t size, bool queries, std::vector<uint8_t>& out,
                  std::vector<uint8_t>* description = nullptr)
{
    std::vector<uint8_t> bytes(data, data + size);
    SBufIO in(bytes.empty() ? nullptr : bytes.data(), int32_t(bytes.size()));
    ChunksReader reader(&in);
    uint32_t tag = 0;
    uint32_t id = 0;
    if (reader.beginChunk(tag, id) < 1 || tag != uint32_t(G2::MAP_STACK_TYPE_ID))
        return false;
    G2::MapStack map;
    if (!map.read(reader))
        return false;
    const bool ok = writeMap(map, out);
    if (ok && description)
        *description = describedAgain(map);
    if (queries)
        query(map);
    return ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = (G2::registerMapTypes(), true);
    (void)registered;
    if (size > (1u << 20))
        return 0;
    std::vector<uint8_t> first;
    if (!readAndWrite(data, size, true, first))
        return 0;
    std::vector<uint8_t> second;
    std::vector<uint8_t> described;
    if (!readAndWrite(first.data(), first.size(), false, second, &described) || second != first || described != first)
        std::abort();
    return 0;
}
