/*
 * Turns a loaded map stack back into the description text that MapBuilder compiles. MapDescriber
 * walks the map from the top: mapBody writes the map statement and its options, store and property
 * turn each store entry into a property line, and each layer gets a layer statement followed by
 * its items. A property that holds a store, layer or map recurses through object into a block
 * closed by "end". The number helpers write values that the parser reads back bit for bit, NaN
 * payloads included. Path links are written as link statements when replaying them rebuilds every
 * slot, and as per-node slot lists otherwise.
 */
#pragma once
// The description of a loaded level map in the statements that
// map_description.h compiles: compiled again, it gives a map that writes the
// same bytes. Shared by the map tool's dump and the map file's fuzz target.

#include "map_description.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace maptext {

// The "0x" prefix lets the parser's base-0 strtoll and strtoull read the value back; for example,
// 255 gives "0xFF", and the 24 bytes hold the prefix, 16 digits and the terminator.
inline std::string hexText(uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

// Enough digits to read back the same float; a NaN with its sign and bits.
inline std::string floatText(float value)
{
    // Printing a NaN with "%g" would lose its payload, so its sign and mantissa bits are written
    // instead: the float with bits 0x7FC00000 becomes "nan(0x400000)", which f32 rebuilds by
    // or-ing the exponent 0x7F800000 back in.
    if (std::isnan(value)) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return std::string(bits >> 31 ? "-" : "") + "nan(" + hexText(bits & 0x7FFFFF) + ")";
    }
    char text[32];
    // Nine significant digits are enough for every float to parse back to the same value;
    // infinities print as "inf", which strtof also reads.
    std::snprintf(text, sizeof text, "%.9g", double(value));
    return text;
}

inline std::string doubleText(double value)
{
    if (std::isnan(value)) {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return std::string(bits >> 63 ? "-" : "") + "nan(" + hexText(bits & 0xFFFFFFFFFFFFFull) + ")";
    }
    char text[40];
    // Seventeen significant digits do the same for every double.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// The text as a quoted word, with the escapes parseLine reads.
inline std::string quotedText(const char* text)
{
    std::string out = "\"";
    // A null text is written as the empty quoted word.
    for (const char* c = text ? text : ""; *c; ++c) {
        const uint8_t byte = uint8_t(*c);
        switch (byte) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // Other control bytes and DEL become \xHH, which unescape reads as exactly two hex
            // digits; bytes of 0x80 and above are copied raw and read back unchanged.
            if (byte < 0x20 || byte == 0x7F) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\x%02X", byte);
                out += escape;
            } else {
                out += char(byte);
            }
        }
    }
    return out + "\"";
}

// A type word as its name, or as a number where no name gives the same word.
inline std::string typeText(TypeWord type)
{
    // VALUE_VOID is skipped because propertyType refuses it. The hex fallback begins with the
    // digit '0', so it passes propertyType's leading-digit check.
    for (const NameValueTable* row = valueTypeTable(); row->name; ++row) {
        if (TypeWord(row->value) == type && row->value != VALUE_VOID)
            return row->name;
    }
    return hexText(type);
}

class MapDescriber {
public:
    // The stream is held by reference, so it must outlive the describer.
    explicit MapDescriber(std::ostream& out) : m_out(out) {}

    // The whole map, "map" first; throws DescriptionError for an object that
    // no statement describes.
    void describe(G2::MapStack& map) { mapBody(map, "map", 0); }

private:
    std::string indent(int depth) const { return std::string(size_t(depth) * 2, ' '); }

    // The map's statement `head` with the stack's options, then its store
    // and layers at `depth`.
    void mapBody(G2::MapStack& map, const std::string& head, int depth)
    {
        // The origin is written as three numbers, x, y and the map's Z, because mapOptions'
        // "origin" takes exactly those three.
        int32_t org[2], limits[4], z[2];
        map.getOrg2(org);
        map.getLimits(limits);
        map.getLimitsZ(z);
        m_out << head << " uid=" << map.uidStr() << " seed=" << map.randSeed() << " origin=" << org[0] << ","
              << org[1] << "," << map.getZ() << " limits=" << limits[0] << "," << limits[1] << "," << limits[2]
              << "," << limits[3] << " limits_z=" << z[0] << "," << z[1] << "\n";
        store(map.properties(), depth);
        // Each layer's statement is indented at this depth, and its items one level deeper.
        for (int32_t i = 0; i < map.layerCount(); ++i)
            layer(*map.layerAt(i), indent(depth) + "layer", "", depth + 1);
    }

    void store(MappedTreeStore& entries, int depth)
    {
        // Adapts the store's visitor callback so that each visited entry becomes one property line
        // at the given depth.
        struct Lister : TreeVisitor {
            MapDescriber* describer;
            int depth;
            bool visit(int32_t key, int32_t type, const AttributeValue& value) override
            {
                describer->property(uint32_t(key), TypeWord(type), value, depth);
                return true;
            }
        } lister;
        lister.describer = this;
        lister.depth = depth;
        entries.forEach(lister);
    }

    void property(uint32_t key, TypeWord type, const AttributeValue& value, int depth)
    {
        const std::string head = indent(depth) + "property " + std::to_string(key) + " ";
        // The low three bits give the value class. Class 0 means an object pointer, except for
        // VALUE_STRING, which has no low bits set and is printed by the default case below.
        if ((type & 7) == 0 && type != VALUE_STRING) {
            object(head, type, value.asPointer(), depth);
            return;
        }
        m_out << head << typeText(type);
        // The names of signed numbers read back as signed; every other word
        // as the unsigned number of its width.
        const bool isSigned = type == VALUE_CHAR || type == VALUE_SHORT || type == VALUE_INT || type == VALUE_INT64;
        switch (type & 7) {
        // Eight- and sixteen-bit values are widened to int so they print as numbers rather than
        // characters; propertyLine accepts both the signed and the unsigned range, so either form
        // reads back.
        case 1: m_out << " " << (isSigned ? int(value.as<int8_t>()) : int(value.as<uint8_t>())); break;
        case 2: m_out << " " << (isSigned ? int(value.as<int16_t>()) : int(value.as<uint16_t>())); break;
        case 3:
            // Widening to int64_t prints an unsigned word such as 4294967295 without wrapping; u32
            // accepts it.
            m_out << " " << (isSigned ? int64_t(value.as<int32_t>()) : int64_t(value.as<uint32_t>()));
            break;
        case 4:
            if (isSigned)
                m_out << " " << value.as<int64_t>();
            else
                m_out << " " << value.as<uint64_t>();
            break;
        case 5: m_out << " " << floatText(value.as<float>()); break;
        case 6: m_out << " " << doubleText(value.as<double>()); break;
        // Class 7 carries no value: propertyLine takes exactly three words for it.
        case 7: break;
        default: m_out << " " << quotedText(value.asText()); break;
        }
        m_out << "\n";
    }

    // A store, a layer or a map held by a property, as a block.
    void object(const std::string& head, TypeWord type, void* payload, int depth)
    {
        // For a map, head + "map" becomes "property <key> map uid=…", and for a layer, "property
        // <key> layer <kind> …", which are the word counts that openBlock requires.
        if (type == TypeWord(MappedTreeStore::TYPE_ID)) {
            m_out << head << "store\n";
            store(*static_cast<MappedTreeStore*>(payload), depth + 1);
        } else if (type == TypeWord(G2::MAP_STACK_TYPE_ID)) {
            mapBody(*TollbeckScript::tagCast<G2::MapStack>(G2::layerFromPayload(payload)), head + "map", depth + 1);
        } else if (TypeFactory::isA(int32_t(type), G2::MAP_LAYER_INTERFACE)) {
            G2::MapLayer& held = *G2::layerFromPayload(payload);
            layer(held, head + "layer", " z=" + std::to_string(held.getZ()), depth + 1);
        } else {
            throw DescriptionError("a property holds an object of type " + hexText(type) +
                                   ", which no statement describes");
        }
        // The "end" at the property's own depth lets endLine pop the block's frame and store its
        // object under the key.
        m_out << indent(depth) << "end\n";
    }

    // The layer's statement `head` with its kind and options (`more` after
    // the origin), then its items at `depth`.
    void layer(G2::MapLayer& layer, const std::string& head, const std::string& more, int depth)
    {
        const std::string items = indent(depth);
        int32_t org[2];
        layer.getOrg2(org);
        // `more` carries " z=…" only for layers held by a property, because layerLine refuses z
        // for layers inside a map.
        const std::string origin = " origin=" + std::to_string(org[0]) + "," + std::to_string(org[1]) + more;
        if (auto* images = TollbeckScript::tagCast<G2::ImageMapLayer>(&layer)) {
            m_out << head << " image" << origin << "\n";
            for (int32_t i = 0; i < images->count(); ++i) {
                const G2::ImageMapLayer::Element& e = *images->elementAt(i);
                m_out << items << "element " << e.x << " " << e.y << " image=" << uint32_t(e.image)
                      << " flags=" << hexText(uint32_t(e.flags)) << " tint=" << hexText(e.tint)
                      << " veil=" << hexText(e.veil) << " scale=" << floatText(e.scaleX) << ","
                      << floatText(e.scaleY) << " angle=" << floatText(e.angle) << " tile=" << floatText(e.tileX)
                      << "," << floatText(e.tileY) << "\n";
            }
        } else if (auto* actors = TollbeckScript::tagCast<G2::ActorMapLayer>(&layer)) {
            m_out << head << " actor" << origin << "\n";
            for (int32_t i = 0; i < actors->count(); ++i) {
                const G2::ActorMapLayer::Entry& e = *actors->entryAt(i);
                m_out << items << "entry " << e.x << " " << e.y << " character=" << uint32_t(e.character)
                      << " label=" << e.label << " flags=" << hexText(e.flags) << " scenes=" << hexText(e.scenes)
                      << "\n";
            }
        } else if (auto* shapes = TollbeckScript::tagCast<G2::ShapeMapLayer>(&layer)) {
            // Shape and zone layers share the ShapeMapLayer interface; the type id tells them
            // apart, so newLayer builds a ZoneMapLayer again.
            m_out << head << (layer.typeId() == G2::ZONE_LAYER_TYPE_ID ? " zone" : " shape")
                  << origin << "\n";
            for (int32_t i = 0; i < shapes->count(); ++i)
                shape(*shapes->shapeAt(i), items);
        } else if (auto* path = TollbeckScript::tagCast<G2::PathMapLayer>(&layer)) {
            m_out << head << " path" << origin << "\n";
            nodes(*path, items);
        } else {
            throw DescriptionError("a layer of type " + hexText(uint32_t(layer.typeId())) +
                                   " has no statement");
        }
    }

    void shape(const Shape& shape, const std::string& items)
    {
        if (shape.kind() == SHAPE_CIRCLE) {
            m_out << items << "circle " << shape.circle.cx << " " << shape.circle.cy << " " << shape.circle.r;
        } else if (shape.kind() == SHAPE_BOX) {
            m_out << items << "box " << shape.box.x0 << " " << shape.box.y0 << " " << shape.box.x1 << " "
                  << shape.box.y1;
        } else {
            m_out << items << "polygon";
            for (int32_t v = 0; v < shape.polygon.count; ++v)
                m_out << " " << shape.polygon.vertices[v].x << "," << shape.polygon.vertices[v].y;
        }
        // The kind bits are masked out because shapeLine ORs the shape's own kind back in. The
        // uint8_t fields go through int so they print as numbers, which u8 reads in the range 0 to
        // 255.
        m_out << " bits=" << hexText(shape.kindBits & ~SHAPE_KIND_MASK) << " friction=" << int(shape.friction)
              << " restitution=" << int(shape.restitution) << " density=" << int(shape.density)
              << " mapflags=" << shape.mapFlags << " reserved=" << shape.reserved << " label=" << shape.label << "\n";
    }

    // Link statements where replaying them fills every node's slots as they
    // stand; otherwise each node lists its slots.
    void nodes(const G2::PathMapLayer& path, const std::string& items)
    {
        std::vector<std::pair<int32_t, int32_t>> order;
        const bool asLinks = linkStatements(path, order);
        for (int32_t i = 0; i < path.count(); ++i) {
            const G2::PathMapLayer::Node& node = *path.nodeAt(i);
            m_out << items << "node " << node.x << " " << node.y << " flags=" << hexText(uint32_t(node.flags));
            // Trailing empty slots are dropped, while inner ones print as "-" so that the later
            // slots keep their positions; "3,-,5", for example, fills slots 0 and 2.
            int32_t used = G2::PathMapLayer::MAX_LINKS;
            while (used > 0 && node.links[used - 1] == G2::PathMapLayer::NO_LINK)
                --used;
            if (!asLinks && used > 0) {
                m_out << " links=";
                for (int32_t slot = 0; slot < used; ++slot) {
                    const uint16_t link = node.links[slot];
                    m_out << (slot ? "," : "") << (link == G2::PathMapLayer::NO_LINK ? "-" : std::to_string(link));
                }
            }
            m_out << "\n";
        }
        // Link statements follow all the nodes because linking needs both ends to exist already.
        for (const auto& link : order)
            m_out << items << "link " << link.first << " " << link.second << "\n";
    }

    // Pairs each node's links in slot order, lower ends first where the
    // nodes leave a choice; true when linking them in that order gives
    // every slot as it stands (no one-sided, repeated or scattered links).
    static bool linkStatements(const G2::PathMapLayer& path, std::vector<std::pair<int32_t, int32_t>>& order)
    {
        using Path = G2::PathMapLayer;
        // next[n] is the first slot of node n not yet paired. Each pass pairs the lowest node a
        // whose next link b points straight back to a at b's next slot, then rescans from node 0.
        // For example, links 0:[1,2], 1:[0] and 2:[0] give (0,1) and then (0,2).
        std::vector<int32_t> next(size_t(path.count()), 0);
        auto nextLink = [&](int32_t node) {
            const int32_t slot = next[size_t(node)];
            return slot < Path::MAX_LINKS ? path.nodeAt(node)->links[slot] : Path::NO_LINK;
        };
        for (bool progress = true; progress;) {
            progress = false;
            for (int32_t a = 0; a < path.count() && !progress; ++a) {
                const uint16_t b = nextLink(a);
                // The bound check keeps a corrupt link from indexing past the node array.
                if (b != Path::NO_LINK && b < path.count() && nextLink(b) == uint16_t(a)) {
                    order.emplace_back(std::min<int32_t>(a, b), std::max<int32_t>(a, b));
                    ++next[size_t(a)];
                    ++next[size_t(b)];
                    progress = true;
                }
            }
        }
        // The replay builds a fresh path with the same node count and applies the collected pairs.
        // Any slot that differs afterwards falls back to slot lists, including one where linkNodes
        // refused a pair. This covers one-sided links, gaps and repeated links.
        Path replay;
        for (int32_t i = 0; i < path.count(); ++i)
            replay.appendNode();
        for (const auto& link : order)
            replay.linkNodes(link.first, link.second);
        for (int32_t i = 0; i < path.count(); ++i) {
            if (!std::equal(std::begin(path.nodeAt(i)->links), std::end(path.nodeAt(i)->links),
                            std::begin(replay.nodeAt(i)->links))) {
                order.clear();
                return false;
            }
        }
        return true;
    }

    std::ostream& m_out;
};

} // namespace maptext
