#pragma once
// The text description of a level map that the map tools compile into a
// ".mst" file (see maptool.cpp for the statements). Shared by the map tool
// and the map file's fuzz seed writer.

#include "engine/ImageStore.h"
#include "engine/maps/ActorMapLayer.h"
#include "engine/maps/ImageMapLayer.h"
#include "engine/maps/MapStack.h"
#include "engine/maps/PathMapLayer.h"
#include "engine/maps/ShapeMapLayer.h"
#include "foundation/MappedTreeStore.h"
#include "foundation/TypeTag.h"

#include <cerrno>
#include <cstdlib>
#include <istream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace maptext {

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

inline long long parseInteger(const Statement& s, const std::string& text, long long min, long long max)
{
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 0);
    if (text.empty() || *end != '\0' || errno != 0 || value < min || value > max)
        s.fail("'" + text + "' is not a number from " + std::to_string(min) + " to " + std::to_string(max));
    return value;
}

inline int16_t i16(const Statement& s, const std::string& text)
{
    return int16_t(parseInteger(s, text, -32768, 32767));
}

inline int32_t i32(const Statement& s, const std::string& text)
{
    return int32_t(parseInteger(s, text, INT32_MIN, INT32_MAX));
}

inline uint32_t u32(const Statement& s, const std::string& text)
{
    // Negative numbers stand for their two's complement, as flag words do.
    return uint32_t(parseInteger(s, text, INT32_MIN, UINT32_MAX));
}

inline uint8_t u8(const Statement& s, const std::string& text) { return uint8_t(parseInteger(s, text, 0, 255)); }

inline float f32(const Statement& s, const std::string& text)
{
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (text.empty() || *end != '\0')
        s.fail("'" + text + "' is not a number");
    return value;
}

inline std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    return parts;
}

// The option's values as a list of exactly n numbers.
inline std::vector<std::string> list(const Statement& s, const char* name, size_t n)
{
    const std::vector<std::string> parts = split(s.options.at(name), ',');
    if (parts.size() != n)
        s.fail(std::string(name) + " takes " + std::to_string(n) + " numbers");
    return parts;
}

// Splits a line into words, keeping a double-quoted word whole; name=value
// words become options.
inline Statement parseLine(const std::string& text, int number)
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

inline void requireWords(const Statement& s, size_t n)
{
    if (s.words.size() != n)
        s.fail("'" + s.words[0] + "' takes " + std::to_string(n - 1) + " values");
}

class MapBuilder {
public:
    MapBuilder() : m_map(&m_store) {}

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
        if (slot >= 0)
            return slot;
        m_placeholders.push_back(std::make_unique<PlaceholderItem>(id));
        return m_store.add(m_placeholders.back().get());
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

    // The store holds the placeholders without owning them.
    std::vector<std::unique_ptr<PlaceholderItem>> m_placeholders;
    G2::ImageStore m_store;
    G2::MapStack m_map;
    G2::MapLayer* m_layer = nullptr;
};

// Builds the map of a description; throws DescriptionError.
inline void buildMap(std::istream& in, MapBuilder& builder)
{
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        Statement s = parseLine(text, number);
        if (!s.words.empty())
            builder.apply(s);
    }
}

// Compiles the description into the map file `output` (through the disk
// domain); false with the fault in `error`. A map without a uid gets a fixed
// one, so the same description always gives the same bytes.
inline bool writeDescription(std::istream& in, const char* output, std::string& error)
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

} // namespace maptext
