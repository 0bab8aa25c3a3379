// Writes level map files (".mst") from a small text description and dumps
// one as that text again.
//
//   maptool write <description> <map.mst>
//   maptool dump <map.mst>
//
// A description has one statement per line; '#' starts a comment, numbers
// are decimal or 0x hexadecimal, options are name=value (lists joined by ',').
//
//   map uid=<16 hex digits> seed=<n> origin=<x,y,z> limits=<x0,y0,x1,y1>
//   property <key> int|uint|float|string <value>
//   layer image|actor|shape|zone|path [origin=<x,y>] [scroll=<fx,fy>]
//     element <x> <y> image=<item id> [flags=] [tint=] [veil=] [scale=<sx,sy>] [angle=<turns>] [tile=<tx,ty>]
//     entry <x> <y> character=<item id> [label=] [flags=] [scenes=]
//     circle <cx> <cy> <r> [bits=] [friction=] [restitution=] [density=] [mapflags=] [reserved=] [label=]
//     box <x0> <y0> <x1> <y1> [the same options]
//     polygon <x,y> <x,y> <x,y> ... [the same options]
//     node <x> <y> [flags=]
//     link <a> <b>
//
// Image and character ids are those of the image items in the game's data;
// the tool keeps them as they are. A dump gives a description of the same
// map; path links whose slots no sequence of link statements can fill come
// back in another slot order. Without a uid the map gets a fixed one, so
// that the same description always gives the same bytes. The description
// compiler is map_description.h.

#include "engine/maps/MapTypes.h"
#include "map_description.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: maptool write <description> <map.mst>\n"
                 "       maptool dump <map.mst>\n");
    return 2;
}

std::string number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(value));
    return text;
}

std::string hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

void dumpShapeOptions(std::ostream& out, const Shape& shape)
{
    out << " bits=" << hex(shape.kindBits & ~SHAPE_KIND_MASK) << " friction=" << int(shape.friction)
        << " restitution=" << int(shape.restitution) << " density=" << int(shape.density)
        << " mapflags=" << shape.mapFlags << " reserved=" << shape.reserved << " label=" << shape.label << "\n";
}

// The links of the layer in an order whose link statements fill every
// node's slots as they stand: each node's links in slot order, lower ends
// first where the nodes leave a choice. Links that no order can place so
// (slots left empty between links, crossed orders) come last.
std::vector<std::pair<int32_t, int32_t>> linkOrder(const G2::PathMapLayer& path)
{
    std::vector<std::pair<int32_t, int32_t>> order;
    std::vector<int32_t> next(size_t(path.count()), 0);
    auto nextLink = [&](int32_t node) {
        const uint16_t* links = path.nodeAt(node)->links;
        return next[size_t(node)] < G2::PathMapLayer::MAX_LINKS ? links[next[size_t(node)]] : G2::PathMapLayer::NO_LINK;
    };
    for (bool progress = true; progress;) {
        progress = false;
        for (int32_t a = 0; a < path.count() && !progress; ++a) {
            const uint16_t b = nextLink(a);
            if (b != G2::PathMapLayer::NO_LINK && b < path.count() && nextLink(b) == uint16_t(a)) {
                order.emplace_back(std::min<int32_t>(a, b), std::max<int32_t>(a, b));
                ++next[size_t(a)];
                ++next[size_t(b)];
                progress = true;
            }
        }
    }
    for (int32_t a = 0; a < path.count(); ++a) {
        for (uint16_t b : path.nodeAt(a)->links) {
            const std::pair<int32_t, int32_t> link(a, b);
            if (b != G2::PathMapLayer::NO_LINK && b > a && std::find(order.begin(), order.end(), link) == order.end())
                order.push_back(link);
        }
    }
    return order;
}

void dumpLayer(std::ostream& out, G2::MapLayer& layer)
{
    int32_t org[2];
    layer.getOrg2(org);
    const std::string origin = " origin=" + std::to_string(org[0]) + "," + std::to_string(org[1]);
    if (auto* images = TollbeckScript::tagCast<G2::ImageMapLayer>(&layer)) {
        out << "layer image" << origin << "\n";
        for (int32_t i = 0; i < images->count(); ++i) {
            const G2::ImageMapLayer::Element& e = *images->elementAt(i);
            out << "  element " << e.x << " " << e.y << " image=" << uint32_t(e.image)
                << " flags=" << hex(uint32_t(e.flags)) << " tint=" << hex(e.tint) << " veil=" << hex(e.veil)
                << " scale=" << number(e.scaleX) << "," << number(e.scaleY) << " angle=" << number(e.angle)
                << " tile=" << number(e.tileX) << "," << number(e.tileY) << "\n";
        }
    } else if (auto* actors = TollbeckScript::tagCast<G2::ActorMapLayer>(&layer)) {
        out << "layer actor" << origin << "\n";
        for (int32_t i = 0; i < actors->count(); ++i) {
            const G2::ActorMapLayer::Entry& e = *actors->entryAt(i);
            out << "  entry " << e.x << " " << e.y << " character=" << uint32_t(e.character) << " label=" << e.label
                << " flags=" << hex(e.flags) << " scenes=" << hex(e.scenes) << "\n";
        }
    } else if (auto* shapes = TollbeckScript::tagCast<G2::ShapeMapLayer>(&layer)) {
        out << "layer " << (layer.typeId() == G2::ZONE_LAYER_TYPE_ID ? "zone" : "shape") << origin << "\n";
        for (int32_t i = 0; i < shapes->count(); ++i) {
            const Shape& shape = *shapes->shapeAt(i);
            if (shape.kind() == SHAPE_CIRCLE) {
                out << "  circle " << shape.circle.cx << " " << shape.circle.cy << " " << shape.circle.r;
            } else if (shape.kind() == SHAPE_BOX) {
                out << "  box " << shape.box.x0 << " " << shape.box.y0 << " " << shape.box.x1 << " " << shape.box.y1;
            } else {
                out << "  polygon";
                for (int32_t v = 0; v < shape.polygon.count; ++v)
                    out << " " << shape.polygon.vertices[v].x << "," << shape.polygon.vertices[v].y;
            }
            dumpShapeOptions(out, shape);
        }
    } else if (auto* path = TollbeckScript::tagCast<G2::PathMapLayer>(&layer)) {
        out << "layer path" << origin << "\n";
        for (int32_t i = 0; i < path->count(); ++i) {
            const G2::PathMapLayer::Node& node = *path->nodeAt(i);
            out << "  node " << node.x << " " << node.y << " flags=" << hex(uint32_t(node.flags)) << "\n";
        }
        for (const auto& link : linkOrder(*path))
            out << "  link " << link.first << " " << link.second << "\n";
    } else {
        out << "# a layer of type " << hex(uint32_t(layer.typeId())) << " that the tool does not show\n";
    }
}

void dumpProperties(std::ostream& out, MappedTreeStore& store)
{
    struct Lister : TreeVisitor {
        std::ostream* out;
        bool visit(int32_t key, int32_t type, const AttributeValue& value) override
        {
            *out << "property " << uint32_t(key) << " ";
            switch (type) {
            case VALUE_INT: *out << "int " << value.as<int32_t>(); break;
            case VALUE_UINT: *out << "uint " << value.as<uint32_t>(); break;
            case VALUE_FLOAT: *out << "float " << number(value.as<float>()); break;
            case VALUE_STRING: *out << "string \"" << (value.asText() ? value.asText() : "") << "\""; break;
            default: *out << "# of type " << type << ", not shown"; break;
            }
            *out << "\n";
            return true;
        }
    } lister;
    lister.out = &out;
    store.forEach(lister);
}

int dump(const char* path)
{
    std::unique_ptr<G2::MapStack> map = G2::MapStack::loadFile(path);
    if (!map) {
        std::fprintf(stderr, "maptool: '%s' is not a readable map\n", path);
        return 1;
    }
    int32_t org[2], limits[4];
    map->getOrg2(org);
    map->getLimits(limits);
    std::ostringstream out;
    out << "map uid=" << map->uidStr() << " seed=" << map->randSeed() << " origin=" << org[0] << "," << org[1] << ","
        << map->getZ() << " limits=" << limits[0] << "," << limits[1] << "," << limits[2] << "," << limits[3] << "\n";
    dumpProperties(out, map->properties());
    for (int32_t i = 0; i < map->layerCount(); ++i)
        dumpLayer(out, *map->layerAt(i));
    std::fputs(out.str().c_str(), stdout);
    return 0;
}

// Sample maps for the map file's fuzz target: every layer kind, every shape
// kind and the edges of the records.
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    G2::registerMapTypes();
    const std::string command = argv[1];
    if (command == "write" && argc == 4) {
        std::ifstream in(argv[2]);
        if (!in) {
            std::fprintf(stderr, "maptool: cannot read '%s'\n", argv[2]);
            return 1;
        }
        std::string error;
        if (!maptext::writeDescription(in, argv[3], error)) {
            std::fprintf(stderr, "maptool: %s: %s\n", argv[2], error.c_str());
            return 1;
        }
        return 0;
    }
    if (command == "dump" && argc == 3)
        return dump(argv[2]);
    return usage();
}
