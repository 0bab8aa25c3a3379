#pragma once
// The text description of a level map that the map tools compile into a
// ".mst" file (see maptool.cpp for the statements). Shared by the map tool
// and the map file's fuzz seed writer.

#include "engine/ImageStore.h"
#include "engine/maps/ActorMapLayer.h"
#include "engine/maps/ImageMapLayer.h"
#include "engine/maps/MapStack.h"
#include "engine/maps/PathMapLayer.h"
#include "engine/maps/RecordFields.h"
#include "engine/maps/ShapeMapLayer.h"
#include "foundation/ChunksIO.h"
#include "foundation/MappedTreeStore.h"
#include "foundation/SBufIO.h"
#include "foundation/TypeFactory.h"
#include "foundation/TypeTag.h"

#include <cctype>
#include <cerrno>
#include <cstring>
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

// The uid of maps whose description names none, for the stacks made while
// it lives.
class FixedUidSource : public G2::MapUidSource {
public:
    FixedUidSource() : m_previous(G2::setMapUidSource(this)) {}
    ~FixedUidSource() override { G2::setMapUidSource(m_previous); }
    FixedUidSource(const FixedUidSource&) = delete;
    FixedUidSource& operator=(const FixedUidSource&) = delete;
    uint32_t seconds() override { return 0; }
    uint32_t randomBits() override { return 0; }

private:
    G2::MapUidSource* m_previous;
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

// A 64-bit word, signed or not.
inline uint64_t u64(const Statement& s, const std::string& text)
{
    errno = 0;
    char* end = nullptr;
    const bool negative = !text.empty() && text[0] == '-';
    const uint64_t value = negative ? uint64_t(std::strtoll(text.c_str(), &end, 0))
                                    : uint64_t(std::strtoull(text.c_str(), &end, 0));
    if (text.empty() || *end != '\0' || errno != 0)
        s.fail("'" + text + "' is not a 64-bit number");
    return value;
}

// A NaN written with its bits, "nan(0x<mantissa>)" with an optional '-':
// false when the text is not of that form.
inline bool parseNan(const Statement& s, const std::string& text, uint64_t mantissaMask, uint64_t& sign,
                     uint64_t& mantissa)
{
    const size_t at = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.compare(at, 4, "nan(") != 0)
        return false;
    if (text.back() != ')')
        s.fail("'" + text + "' is not a number");
    const std::string bits = text.substr(at + 4, text.size() - at - 5);
    mantissa = u64(s, bits);
    if (mantissa == 0 || mantissa > mantissaMask)
        s.fail("'" + text + "' is no NaN of that width");
    sign = at;
    return true;
}

inline float f32(const Statement& s, const std::string& text)
{
    uint64_t sign = 0, mantissa = 0;
    if (parseNan(s, text, 0x7FFFFF, sign, mantissa)) {
        const uint32_t bits = uint32_t(sign << 31 | 0x7F800000u | mantissa);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (text.empty() || *end != '\0')
        s.fail("'" + text + "' is not a number");
    return value;
}

inline double f64(const Statement& s, const std::string& text)
{
    uint64_t sign = 0, mantissa = 0;
    if (parseNan(s, text, 0xFFFFFFFFFFFFFull, sign, mantissa)) {
        const uint64_t bits = sign << 63 | 0x7FF0000000000000ull | mantissa;
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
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

// The character of the escape after a backslash in a quoted word; `at`
// stands on the escape's letter and is left on its last character.
inline char unescape(const Statement& s, const std::string& text, size_t& at)
{
    switch (text[at]) {
    case '\\': return '\\';
    case '"': return '"';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'x': {
        const std::string digits = text.substr(at + 1, 2);
        if (digits.size() != 2 || !std::isxdigit(uint8_t(digits[0])) || !std::isxdigit(uint8_t(digits[1])))
            s.fail("\\x takes two hexadecimal digits");
        at += 2;
        return char(std::stoi(digits, nullptr, 16));
    }
    default: s.fail(std::string("unknown escape '\\") + text[at] + "'");
    }
}

// Splits a line into words, keeping a double-quoted word whole (with the
// escapes \\ \" \n \r \t and \xHH); name=value words become options.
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
            for (++at; at < text.size() && text[at] != '"'; ++at) {
                if (text[at] == '\\' && ++at < text.size())
                    word += unescape(s, text, at);
                else
                    word += text[at];
            }
            if (at >= text.size())
                s.fail("a quote is not closed");
            s.words.push_back(word);
            ++at;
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

// The type word of a property's value: a type name or a number whose
// low bits give a value the file holds (a number class or a text).
inline TypeWord propertyType(const Statement& s, const std::string& text)
{
    for (const NameValueTable* row = valueTypeTable(); row->name; ++row) {
        if (text == row->name && row->value != VALUE_VOID)
            return TypeWord(row->value);
    }
    if (text.empty() || !std::isdigit(uint8_t(text[0])))
        s.fail("unknown property type '" + text + "'");
    const TypeWord word = TypeWord(parseInteger(s, text, 0, UINT32_MAX));
    // Bits 3 and 7 of a chunk's tag are the file's own.
    if ((word & 0x88) != 0 || ((word & 7) == 0 && word != VALUE_STRING))
        s.fail("type " + text + " is no value a map file holds");
    return word;
}

// Builds a map from description statements. Blocks opened by
// "property <key> store", "property <key> layer <kind>" and
// "property <key> map" take statements until their "end".
class MapBuilder {
public:
    MapBuilder() : m_map(&m_store)
    {
        Frame top;
        top.map = &m_map;
        top.store = &m_map.properties();
        m_frames.push_back(std::move(top));
    }

    void apply(const Statement& s)
    {
        const std::string& verb = s.words[0];
        if (verb == "map")
            mapLine(s);
        else if (verb == "property")
            propertyLine(s);
        else if (verb == "layer")
            layerLine(s);
        else if (verb == "end")
            endLine(s);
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

    // After the last statement: every block must be closed.
    void finish()
    {
        if (m_frames.size() > 1)
            throw DescriptionError("line " + std::to_string(m_frames.back().line) + ": the block has no 'end'");
        finishLayer(m_frames.back());
    }

    G2::MapStack& map() { return m_map; }

private:
    // A map, a store or a layer that statements fill. Those of blocks go into
    // the enclosing store under `key` at their "end".
    struct Frame {
        int line = 0;
        uint32_t key = 0;
        G2::MapStack* map = nullptr;    // takes "map" and "layer"
        MappedTreeStore* store = nullptr; // takes "property"
        G2::MapLayer* layer = nullptr;  // takes the item statements
        std::unique_ptr<MappedTreeStore> ownedStore;
        std::unique_ptr<G2::MapLayer> ownedLayer; // a block's layer or map
        // Nodes of the current path layer whose links were given slot by
        // slot, with their lines: checked once the layer is complete.
        std::vector<std::pair<int32_t, int>> nodeLinks;
        // The elements of an image layer outside a map, placed once it is
        // complete.
        std::vector<G2::ImageMapLayer::ElementData> heldElements;
    };

    Frame& frame() { return m_frames.back(); }

    template <class L> L& current(const Statement& s, const char* kind)
    {
        L* layer = frame().layer ? TollbeckScript::tagCast<L>(frame().layer) : nullptr;
        if (!layer)
            s.fail("'" + s.words[0] + "' belongs in a " + kind + " layer");
        return *layer;
    }

    // Options of "map" and "property <key> map".
    void mapOptions(const Statement& s, G2::MapStack& map)
    {
        if (s.has("uid")) {
            const std::string& hex = s.options.at("uid");
            if (hex.size() != 16)
                s.fail("uid takes 16 hexadecimal digits");
            map.setUid(u32(s, "0x" + hex.substr(8)), u32(s, "0x" + hex.substr(0, 8)));
        }
        if (s.has("seed"))
            map.setRandSeed(i32(s, s.options.at("seed")));
        if (s.has("origin")) {
            const std::vector<std::string> v = list(s, "origin", 3);
            const int32_t org[2] = {i32(s, v[0]), i32(s, v[1])};
            map.setOrg2(org);
            map.setZ(i32(s, v[2]));
        }
        if (s.has("limits")) {
            const std::vector<std::string> v = list(s, "limits", 4);
            const int32_t limits[4] = {i32(s, v[0]), i32(s, v[1]), i32(s, v[2]), i32(s, v[3])};
            map.setLimits(limits);
        }
        if (s.has("limits_z")) {
            const std::vector<std::string> v = list(s, "limits_z", 2);
            const int32_t z[2] = {i32(s, v[0]), i32(s, v[1])};
            map.setLimitsZ(z);
        }
    }

    void mapLine(const Statement& s)
    {
        requireWords(s, 1);
        if (!frame().map)
            s.fail("'map' belongs in a map");
        mapOptions(s, *frame().map);
    }

    void propertyLine(const Statement& s)
    {
        if (s.words.size() < 3)
            s.fail("'property' takes a key, a type and a value");
        if (!frame().store)
            s.fail("'property' belongs in a map or a store");
        const uint32_t key = u32(s, s.words[1]);
        const std::string& type = s.words[2];
        if (type == "store" || type == "layer" || type == "map") {
            openBlock(s, key, type);
            return;
        }
        const TypeWord word = propertyType(s, type);
        requireWords(s, (word & 7) == VALUE_REF ? 3 : 4);
        AttributeValue value;
        switch (word & 7) {
        case 1: value.put<uint8_t>(uint8_t(parseInteger(s, s.words[3], -128, 255))); break;
        case 2: value.put<uint16_t>(uint16_t(parseInteger(s, s.words[3], -32768, 65535))); break;
        case 3: value.put<uint32_t>(u32(s, s.words[3])); break;
        case 4: value.put<uint64_t>(u64(s, s.words[3])); break;
        case 5: value.put<float>(f32(s, s.words[3])); break;
        case 6: value.put<double>(f64(s, s.words[3])); break;
        case 7: break;
        default: value.putText(s.words[3].c_str()); break;
        }
        store(s, key, word, value);
    }

    // Puts the value into the frame's store; an object given passes into it.
    void store(const Statement& s, uint32_t key, TypeWord word, const AttributeValue& value)
    {
        if (!frame().store->setEntry(key, word, value))
            s.fail("key " + std::to_string(key) + " holds another type");
    }

    void openBlock(const Statement& s, uint32_t key, const std::string& type)
    {
        Frame block;
        block.line = s.line;
        block.key = key;
        if (type == "store") {
            requireWords(s, 3);
            block.ownedStore = std::make_unique<MappedTreeStore>();
            block.store = block.ownedStore.get();
        } else if (type == "layer") {
            requireWords(s, 4);
            block.ownedLayer = newLayer(s, s.words[3]);
            block.layer = block.ownedLayer.get();
            // Only a layer outside a map keeps the Z of its record.
            if (s.has("z"))
                block.layer->setZ(i32(s, s.options.at("z")));
        } else {
            requireWords(s, 3);
            auto map = std::make_unique<G2::MapStack>(&m_store);
            mapOptions(s, *map);
            block.map = map.get();
            block.store = &map->properties();
            block.ownedLayer = std::move(map);
        }
        m_frames.push_back(std::move(block));
    }

    void endLine(const Statement& s)
    {
        requireWords(s, 1);
        if (m_frames.size() == 1)
            s.fail("'end' closes no block");
        finishLayer(frame());
        Frame block = std::move(m_frames.back());
        m_frames.pop_back();
        AttributeValue value;
        if (block.ownedStore) {
            value.putPointer(block.ownedStore.release());
            store(s, block.key, TypeWord(MappedTreeStore::TYPE_ID), value);
        } else {
            const TypeWord word = TypeWord(block.ownedLayer->typeId());
            value.putPointer(G2::layerPayload(block.ownedLayer.release()));
            store(s, block.key, word, value);
        }
    }

    std::unique_ptr<G2::MapLayer> newLayer(const Statement& s, const std::string& kind)
    {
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
        return layer;
    }

    void layerLine(const Statement& s)
    {
        requireWords(s, 2);
        if (!frame().map)
            s.fail("'layer' belongs in a map");
        if (s.has("z"))
            s.fail("a map numbers the z of its layers itself");
        std::unique_ptr<G2::MapLayer> layer = newLayer(s, s.words[1]);
        finishLayer(frame());
        frame().layer = layer.get();
        frame().map->addLayer(std::move(layer));
    }

    // Places the elements of an image layer outside a map as its record
    // would: without a store nothing refreshes them, so their flags stay as
    // given (the tiled bit included), as in a layer read from a file.
    static void placeHeldElements(G2::ImageMapLayer& layer, const std::vector<G2::ImageMapLayer::ElementData>& elements)
    {
        SBufIO bytes;
        {
            ChunksWriter chunks(&bytes);
            chunks.beginChunk(uint32_t(G2::IMAGE_LAYER_TYPE_ID), 0);
            G2::FieldWriter out(chunks);
            int32_t org[2];
            layer.getOrg2(org);
            out.i32(2);
            out.i16(G2::lowI16(org[0]));
            out.i16(G2::lowI16(org[1]));
            out.i16(G2::lowI16(layer.getZ()));
            out.i32(int32_t(elements.size()));
            for (const G2::ImageMapLayer::ElementData& e : elements)
                G2::ImageMapLayer::writeElementRecord(out, e, e.image);
            chunks.endChunk();
        }
        SBufIO in(bytes.data(), int32_t(bytes.size()));
        ChunksReader reader(&in);
        uint32_t tag = 0, id = 0;
        reader.beginChunk(tag, id);
        layer.read(reader);
    }

    // Completes the frame's current layer: places held image elements and
    // checks the links given slot by slot.
    static void finishLayer(Frame& f)
    {
        if (!f.heldElements.empty())
            placeHeldElements(*TollbeckScript::tagCast<G2::ImageMapLayer>(f.layer), f.heldElements);
        f.heldElements.clear();
        auto* path = f.layer ? TollbeckScript::tagCast<G2::PathMapLayer>(f.layer) : nullptr;
        for (const auto& [node, line] : f.nodeLinks) {
            for (const uint16_t link : path->nodeAt(node)->links) {
                const std::string where = "line " + std::to_string(line) + ": node " + std::to_string(node);
                if (link == node)
                    throw DescriptionError(where + " cannot link to itself");
                if (link != G2::PathMapLayer::NO_LINK && link >= path->count())
                    throw DescriptionError(where + " links to node " + std::to_string(link) +
                                           ", which the layer does not have");
            }
        }
        f.nodeLinks.clear();
    }

    // What an item field holds for the image item `id`: in a map the slot
    // of its placeholder in the store, outside one the id itself.
    int32_t imageField(G2::MapLayer& layer, uint32_t id)
    {
        if (!layer.parentStack())
            return int32_t(id);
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
        e.image = imageField(layer, u32(s, s.options.at("image")));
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
        if (layer.parentStack())
            layer.appendElement(e);
        else
            frame().heldElements.push_back(e);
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
        e.character = imageField(layer, u32(s, s.options.at("character")));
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
        const int32_t index = layer.count();
        G2::PathMapLayer::Node& node = layer.appendNode();
        node.x = i16(s, s.words[1]);
        node.y = i16(s, s.words[2]);
        if (s.has("flags"))
            node.flags = int32_t(u32(s, s.options.at("flags")));
        if (s.has("links")) {
            // Slot by slot, '-' for an empty one: links need not be
            // symmetric nor packed.
            const std::vector<std::string> slots = split(s.options.at("links"), ',');
            if (slots.size() > size_t(G2::PathMapLayer::MAX_LINKS))
                s.fail("a node has 4 link slots");
            for (size_t i = 0; i < slots.size(); ++i) {
                if (slots[i] != "-")
                    node.links[i] = uint16_t(parseInteger(s, slots[i], 0, G2::PathMapLayer::NO_LINK - 1));
            }
            frame().nodeLinks.emplace_back(index, s.line);
        }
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
    std::vector<Frame> m_frames;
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
    builder.finish();
}

// Compiles the description into the map file `output` (through the disk
// domain); false with the fault in `error`. A map without a uid gets a fixed
// one, so the same description always gives the same bytes.
inline bool writeDescription(std::istream& in, const char* output, std::string& error)
{
    const FixedUidSource uids;
    MapBuilder builder;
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
