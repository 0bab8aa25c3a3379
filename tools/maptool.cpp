// Writes level map files (".mst") from a small text description, dumps one
// as that text again, and writes sample maps as fuzzing seeds.
//
//   maptool write <description> <map.mst>
//   maptool dump <map.mst>
//   maptool seeds <folder>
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
// back in another slot order. Without a uid the map gets a fixed one, so that the same
// description always gives the same bytes.

#include "engine/ImageStore.h"
#include "engine/maps/ActorMapLayer.h"
#include "engine/maps/ImageMapLayer.h"
#include "engine/maps/MapStack.h"
#include "engine/maps/MapTypes.h"
#include "engine/maps/PathMapLayer.h"
#include "engine/maps/ShapeMapLayer.h"
#include "foundation/MappedTreeStore.h"
#include "foundation/TypeTag.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: maptool write <description> <map.mst>\n"
                 "       maptool dump <map.mst>\n"
                 "       maptool seeds <folder>\n");
    return 2;
}

// A fault in the description, reported with its line.
struct DescriptionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Stands for an image item of the data while the map is written: it only
// carries the id that the file stores.
class PlaceholderItem : public TKAL::ImageItem {
public:
    explicit PlaceholderItem(uint32_t id) { setId(id); }
    TKAL::Image* image() override { return nullptr; }
    void* getPixmap() override { return nullptr; }
    void setOrg(const int[2]) override {}
    void getOrg(int org[2]) override { org[0] = org[1] = 0; }
};

// The uid of maps whose description names none.
class FixedUidSource : public G2::MapUidSource {
public:
    uint32_t seconds() override { return 0; }
    uint32_t randomBits() override { return 0; }
};

struct Statement {
    int line = 0;
    std::vector<std::string> words;
    std::map<std::string, std::string> options;

    [[noreturn]] void fail(const std::string& what) const
    {
        throw DescriptionError("line " + std::to_string(line) + ": " + what);
    }
    bool has(const char* name) const { return options.count(name) != 0; }
};

long long parseInteger(const Statement& s, const std::string& text, long long min, long long max)
{
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 0);
    if (text.empty() || *end != '\0' || errno != 0 || value < min || value > max)
        s.fail("'" + text + "' is not a number from " + std::to_string(min) + " to " + std::to_string(max));
    return value;
}

int16_t i16(const Statement& s, const std::string& text) { return int16_t(parseInteger(s, text, -32768, 32767)); }

int32_t i32(const Statement& s, const std::string& text)
{
    return int32_t(parseInteger(s, text, INT32_MIN, INT32_MAX));
}

uint32_t u32(const Statement& s, const std::string& text)
{
    // Negative numbers stand for their two's complement, as flag words do.
    return uint32_t(parseInteger(s, text, INT32_MIN, UINT32_MAX));
}

uint8_t u8(const Statement& s, const std::string& text) { return uint8_t(parseInteger(s, text, 0, 255)); }

float f32(const Statement& s, const std::string& text)
{
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (text.empty() || *end != '\0')
        s.fail("'" + text + "' is not a number");
    return value;
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    return parts;
}

// The option's values as a list of exactly n numbers.
std::vector<std::string> list(const Statement& s, const char* name, size_t n)
{
    const std::vector<std::string> parts = split(s.options.at(name), ',');
    if (parts.size() != n)
        s.fail(std::string(name) + " takes " + std::to_string(n) + " numbers");
    return parts;
}

// Splits a line into words, keeping a double-quoted word whole; name=value
// words become options.
Statement parseLine(const std::string& text, int number)
{
    Statement s;
    s.line = number;
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ' || text[at] == '\t' || text[at] == '\r') {
            ++at;
            continue;
        }
        if (text[at] == '#')
            break;
        std::string word;
        if (text[at] == '"') {
            const size_t close = text.find('"', at + 1);
            if (close == std::string::npos)
                s.fail("a quote is not closed");
            word = text.substr(at + 1, close - at - 1);
            s.words.push_back(word);
            at = close + 1;
            continue;
        }
        while (at < text.size() && text[at] != ' ' && text[at] != '\t' && text[at] != '\r')
            word += text[at++];
        const size_t equals = word.find('=');
        if (equals != std::string::npos && equals > 0)
            s.options[word.substr(0, equals)] = word.substr(equals + 1);
        else
            s.words.push_back(word);
    }
    return s;
}

void requireWords(const Statement& s, size_t n)
{
    if (s.words.size() != n)
        s.fail("'" + s.words[0] + "' takes " + std::to_string(n - 1) + " values");
}

class MapBuilder {
public:
    MapBuilder() : m_map(&m_store) {}
    ~MapBuilder() { m_store.clear(); }

    void apply(const Statement& s)
    {
        const std::string& verb = s.words[0];
        if (verb == "map")
            mapLine(s);
        else if (verb == "property")
            propertyLine(s);
        else if (verb == "layer")
            layerLine(s);
        else if (verb == "element")
            elementLine(s);
        else if (verb == "entry")
            entryLine(s);
        else if (verb == "circle" || verb == "box" || verb == "polygon")
            shapeLine(s);
        else if (verb == "node")
            nodeLine(s);
        else if (verb == "link")
            linkLine(s);
        else
            s.fail("unknown statement '" + verb + "'");
    }

    G2::MapStack& map() { return m_map; }

private:
    template <class L> L& current(const Statement& s, const char* kind)
    {
        L* layer = m_layer ? TollbeckScript::tagCast<L>(m_layer) : nullptr;
        if (!layer)
            s.fail("'" + s.words[0] + "' belongs in a " + kind + " layer");
        return *layer;
    }

    void mapLine(const Statement& s)
    {
        requireWords(s, 1);
        if (s.has("uid")) {
            const std::string& hex = s.options.at("uid");
            if (hex.size() != 16)
                s.fail("uid takes 16 hexadecimal digits");
            m_map.setUid(u32(s, "0x" + hex.substr(8)), u32(s, "0x" + hex.substr(0, 8)));
        }
        if (s.has("seed"))
            m_map.setRandSeed(i32(s, s.options.at("seed")));
        if (s.has("origin")) {
            const std::vector<std::string> v = list(s, "origin", 3);
            const int32_t org[2] = {i32(s, v[0]), i32(s, v[1])};
            m_map.setOrg2(org);
            m_map.setZ(i32(s, v[2]));
        }
        if (s.has("limits")) {
            const std::vector<std::string> v = list(s, "limits", 4);
            const int32_t limits[4] = {i32(s, v[0]), i32(s, v[1]), i32(s, v[2]), i32(s, v[3])};
            m_map.setLimits(limits);
        }
    }

    void propertyLine(const Statement& s)
    {
        requireWords(s, 4);
        const uint32_t key = u32(s, s.words[1]);
        const std::string& type = s.words[2];
        const std::string& text = s.words[3];
        AttributeValue value;
        TypeWord word;
        if (type == "int") {
            word = VALUE_INT;
            value.put<int32_t>(i32(s, text));
        } else if (type == "uint") {
            word = VALUE_UINT;
            value.put<uint32_t>(u32(s, text));
        } else if (type == "float") {
            word = VALUE_FLOAT;
            value.put<float>(f32(s, text));
        } else if (type == "string") {
            word = VALUE_STRING;
            value.putText(text.c_str());
        } else {
            s.fail("property types are int, uint, float and string");
        }
        if (!m_map.properties().setEntry(key, word, value))
            s.fail("key " + s.words[1] + " holds another type");
    }

    void layerLine(const Statement& s)
    {
        requireWords(s, 2);
        const std::string& kind = s.words[1];
        std::unique_ptr<G2::MapLayer> layer;
        if (kind == "image")
            layer = std::make_unique<G2::ImageMapLayer>();
        else if (kind == "actor")
            layer = std::make_unique<G2::ActorMapLayer>();
        else if (kind == "shape")
            layer = std::make_unique<G2::ShapeMapLayer>();
        else if (kind == "zone")
            layer = std::make_unique<G2::ZoneMapLayer>();
        else if (kind == "path")
            layer = std::make_unique<G2::PathMapLayer>();
        else
            s.fail("layer kinds are image, actor, shape, zone and path");
        if (s.has("origin")) {
            const std::vector<std::string> v = list(s, "origin", 2);
            const int32_t org[2] = {i32(s, v[0]), i32(s, v[1])};
            layer->setOrg2(org);
        }
        if (s.has("scroll")) {
            // Only the two kinds whose items are placed images have the factors.
            G2::ImageSlotLayer* placed = TollbeckScript::tagCast<G2::ImageMapLayer>(layer.get());
            if (!placed)
                placed = TollbeckScript::tagCast<G2::ActorMapLayer>(layer.get());
            if (!placed)
                s.fail("scroll belongs to image and actor layers");
            const std::vector<std::string> v = list(s, "scroll", 2);
            const float factors[2] = {f32(s, v[0]), f32(s, v[1])};
            placed->setScrollVel(factors);
        }
        m_layer = layer.get();
        m_map.addLayer(std::move(layer));
    }

    int32_t slotOf(uint32_t id)
    {
        const int32_t slot = m_store.indexOfId(id);
        return slot >= 0 ? slot : m_store.add(new PlaceholderItem(id));
    }

    void elementLine(const Statement& s)
    {
        G2::ImageMapLayer& layer = current<G2::ImageMapLayer>(s, "image");
        requireWords(s, 3);
        if (!s.has("image"))
            s.fail("an element needs image=<item id>");
        G2::ImageMapLayer::ElementData e;
        e.x = i16(s, s.words[1]);
        e.y = i16(s, s.words[2]);
        e.image = slotOf(u32(s, s.options.at("image")));
        if (s.has("flags"))
            e.flags = int32_t(u32(s, s.options.at("flags")));
        if (s.has("tint"))
            e.tint = u32(s, s.options.at("tint"));
        if (s.has("veil"))
            e.veil = u32(s, s.options.at("veil"));
        if (s.has("angle"))
            e.angle = f32(s, s.options.at("angle"));
        if (s.has("scale")) {
            const std::vector<std::string> v = list(s, "scale", 2);
            e.scaleX = f32(s, v[0]);
            e.scaleY = f32(s, v[1]);
        }
        if (s.has("tile")) {
            const std::vector<std::string> v = list(s, "tile", 2);
            e.tileX = f32(s, v[0]);
            e.tileY = f32(s, v[1]);
        }
        layer.appendElement(e);
    }

    void entryLine(const Statement& s)
    {
        G2::ActorMapLayer& layer = current<G2::ActorMapLayer>(s, "actor");
        requireWords(s, 3);
        if (!s.has("character"))
            s.fail("an entry needs character=<item id>");
        G2::ActorMapLayer::Entry e;
        e.x = i16(s, s.words[1]);
        e.y = i16(s, s.words[2]);
        e.character = slotOf(u32(s, s.options.at("character")));
        if (s.has("label"))
            e.label = u32(s, s.options.at("label"));
        if (s.has("flags"))
            e.flags = u32(s, s.options.at("flags"));
        if (s.has("scenes"))
            e.scenes = u32(s, s.options.at("scenes"));
        layer.appendEntries(&e, 1);
    }

    void shapeLine(const Statement& s)
    {
        G2::ShapeMapLayer& layer = current<G2::ShapeMapLayer>(s, "shape or zone");
        const std::string& kind = s.words[0];
        ShapePtr shape;
        if (kind == "circle") {
            requireWords(s, 4);
            shape = makeCircleShape(i16(s, s.words[1]), i16(s, s.words[2]), i16(s, s.words[3]));
        } else if (kind == "box") {
            requireWords(s, 5);
            shape = makeBoxShape(i16(s, s.words[1]), i16(s, s.words[2]), i16(s, s.words[3]), i16(s, s.words[4]));
        } else {
            std::vector<ShapePoint> points;
            for (size_t i = 1; i < s.words.size(); ++i) {
                const std::vector<std::string> xy = split(s.words[i], ',');
                if (xy.size() != 2)
                    s.fail("a vertex is written x,y");
                points.push_back({i16(s, xy[0]), i16(s, xy[1])});
            }
            shape = makePolygonShape(points.data(), int32_t(points.size()));
            if (!shape)
                s.fail("a polygon has 3 to 8 vertices");
        }
        if (s.has("bits"))
            shape->kindBits = uint8_t(shape->kind() | (u8(s, s.options.at("bits")) & ~SHAPE_KIND_MASK));
        if (s.has("friction"))
            shape->friction = u8(s, s.options.at("friction"));
        if (s.has("restitution"))
            shape->restitution = u8(s, s.options.at("restitution"));
        if (s.has("density"))
            shape->density = u8(s, s.options.at("density"));
        if (s.has("mapflags"))
            shape->mapFlags = int16_t(parseInteger(s, s.options.at("mapflags"), -32768, 65535));
        if (s.has("reserved"))
            shape->reserved = i16(s, s.options.at("reserved"));
        if (s.has("label"))
            shape->label = u32(s, s.options.at("label"));
        layer.addShape(std::move(shape));
    }

    void nodeLine(const Statement& s)
    {
        G2::PathMapLayer& layer = current<G2::PathMapLayer>(s, "path");
        requireWords(s, 3);
        layer.addNode(i16(s, s.words[1]), i16(s, s.words[2]));
        if (s.has("flags"))
            layer.setNodeFlags(int32_t(u32(s, s.options.at("flags"))));
    }

    void linkLine(const Statement& s)
    {
        G2::PathMapLayer& layer = current<G2::PathMapLayer>(s, "path");
        requireWords(s, 3);
        if (!layer.linkNodes(i32(s, s.words[1]), i32(s, s.words[2])))
            s.fail("nodes " + s.words[1] + " and " + s.words[2] + " cannot be linked");
    }

    G2::ImageStore m_store;
    G2::MapStack m_map;
    G2::MapLayer* m_layer = nullptr;
};

// Builds the map of a description; throws DescriptionError.
void buildMap(std::istream& in, MapBuilder& builder)
{
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        Statement s = parseLine(text, number);
        if (!s.words.empty())
            builder.apply(s);
    }
}

bool writeDescription(std::istream& in, const char* output, std::string& error)
{
    FixedUidSource uids;
    G2::MapUidSource* previous = G2::setMapUidSource(&uids);
    MapBuilder builder;
    G2::setMapUidSource(previous);
    try {
        buildMap(in, builder);
    } catch (const DescriptionError& e) {
        error = e.what();
        return false;
    }
    // Written as a map that was just loaded: unmodified.
    builder.map().setModified(false);
    if (!builder.map().saveFile(output)) {
        error = std::string("cannot write '") + output + "'";
        return false;
    }
    return true;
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
const char* const kSeeds[][2] = {
    {"empty.mst", "map uid=0000000000000001\n"},
    {"full.mst",
     "map uid=5F5E100001ABCDEF seed=99 origin=10,-20,3 limits=0,0,2000,1000\n"
     "property 7 int 42\n"
     "property 8 string \"nivel\"\n"
     "property 9 float 0.5\n"
     "layer image origin=5,6\n"
     "  element 100 200 image=4660 flags=2 tint=0x80FF0000 scale=1,2 angle=0.5\n"
     "  element -50 10 image=4661 tile=0.5,0.5 scale=3,1\n"
     "layer actor origin=1,2\n"
     "  entry 300 400 character=77 label=3 flags=0x10000000 scenes=0x5\n"
     "  entry 300 400 character=78\n"
     "layer shape\n"
     "  circle 50 60 8 bits=0x08 density=25 mapflags=4 label=3\n"
     "  box 0 300 2000 320 friction=128 restitution=64\n"
     "  polygon 0,0 10,0 10,10 5,15 0,10 bits=0x20\n"
     "layer zone\n"
     "  box 1900 0 2000 300 label=2\n"
     "layer path\n"
     "  node 10 20 flags=1\n"
     "  node 30 20\n"
     "  node 30 40\n"
     "  link 0 1\n"
     "  link 1 2\n"
     "layer image\n"
     "  element 0 0 image=1\n"},
    {"shapes.mst",
     "map\n"
     "layer shape origin=-5,5\n"
     "  polygon 0,0 1,0 1,1 0,1 -1,2 -2,1 -2,0 -1,-1 bits=0x98 label=0xFFFFFFFF\n"
     "  polygon 0,0 100,0 0,100\n"
     "  circle -32768 32767 0 friction=255\n"
     "  box 10 10 -10 -10 bits=0x40\n"},
    {"paths.mst",
     "map seed=-1\n"
     "layer path\n"
     "  node 0 0\n  node 10 0\n  node 0 10\n  node 10 10\n  node 5 5\n"
     "  link 4 0\n  link 4 1\n  link 4 2\n  link 4 3\n  link 0 1\n"},
};

int seeds(const char* folder)
{
    ::mkdir(folder, 0777);
    for (const auto& seed : kSeeds) {
        std::istringstream in(seed[1]);
        const std::string output = std::string(folder) + "/" + seed[0];
        std::string error;
        if (!writeDescription(in, output.c_str(), error)) {
            std::fprintf(stderr, "maptool: %s: %s\n", seed[0], error.c_str());
            return 1;
        }
    }
    return 0;
}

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
        if (!writeDescription(in, argv[3], error)) {
            std::fprintf(stderr, "maptool: %s: %s\n", argv[2], error.c_str());
            return 1;
        }
        return 0;
    }
    if (command == "dump" && argc == 3)
        return dump(argv[2]);
    if (command == "seeds" && argc == 3)
        return seeds(argv[2]);
    return usage();
}
