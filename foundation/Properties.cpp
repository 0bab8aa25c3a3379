/*
 * Implements the properties tree. Properties keeps its children by value in a vector, and Property
 * adds a name, a type and a value, so each node is also a Properties with children. Reading goes
 * through PropertiesParser, either into an existing tree or into a new one. Name lookups scan the
 * children in order, and the typed getters and setters turn a child's value text into numbers and
 * back with helpers such as parseNumber, textToDouble and bytesToHex. Merging moves each incoming
 * child into the same-named child or appends it, and switches from searching to a
 * PropertiesNameIndex once the combined count passes SEARCHED_CHILDREN.
 */
#include "foundation/Properties.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/BasicIO.h"
#include "foundation/DesCipher.h"
#include "foundation/PropertiesNameIndex.h"
#include "foundation/PropertiesParser.h"
#include "foundation/SBufIO.h"
#include "foundation/TextScan.h"

namespace {

// Children merged into a node in all, up to which they are searched by name
// rather than indexed.
constexpr size_t SEARCHED_CHILDREN = 16;

const char* orEmpty(const char* text)
{
    return text ? text : "";
}

// Leading blanks, an optional sign, decimal digits; 0 when there is no number.
int32_t decimalInt(const char* text)
{
    // Base 10 only, so "0x10" gives 0 and "  -42abc" gives -42; this differs from getInt, which
    // goes through parseNumber.
    return static_cast<int32_t>(std::strtol(text, nullptr, 10));
}

const char* skipOpenParen(const char* text)
{
    // Only one '(' is skipped: "((1" still starts at the second '('.
    return *text == '(' ? text + 1 : text;
}

}  // namespace

// --- Properties -------------------------------------------------------------

Properties::Properties(BasicIO* stream, IODomain* domain)
{
    // A null stream leaves the tree empty; a closed one is refused by readStream.
    if (stream)
        readStream(*stream, domain);
}

Properties::Properties(const char* path, IODomain* domain)
{
    PropertiesParser parser(path, domain);
    parser.parse(*this);
}

Properties::Properties(const Properties& other) = default;
Properties::Properties(Properties&& other) noexcept = default;
Properties& Properties::operator=(const Properties& other) = default;
Properties& Properties::operator=(Properties&& other) noexcept = default;

Properties::~Properties()
{
    // Newest children first, the reverse of the order a parse allocates
    // them in: memory then goes back to the allocator from the top down.
    while (!m_children.empty())
        m_children.pop_back();
}

int32_t Properties::typeId() const
{
    return 800;
}

int32_t Properties::count() const
{
    return static_cast<int32_t>(m_children.size());
}

int32_t Properties::itemType(int32_t) const
{
    return 800;
}

// The value points to the child itself, or is null when i is out of range. It stops being valid at
// the next addition to or removal from this node.
AttributeValue Properties::item(int32_t i) const
{
    AttributeValue value(VALUE_REF);
    value.putPointer(child(i));
    return value;
}

const char* Properties::itemText(int32_t i) const
{
    const Property* c = child(i);
    return c ? c->value().c_str() : "";
}

int32_t Properties::forEach(TreeVisitor& visitor)
{
    int32_t accepted = 0;
    // Stops at the first child the visitor refuses: if it refuses the third, 2 is returned.
    for (int32_t i = 0; i < count(); ++i) {
        if (!visitor.visit(i, 800, item(i)))
            break;
        ++accepted;
    }
    return accepted;
}

bool Properties::readStream(BasicIO& stream, IODomain* domain)
{
    if (!stream.isOpen())
        return false;
    PropertiesParser parser(stream, domain);
    return parser.parse(*this);
}

std::unique_ptr<Properties> Properties::fromStream(BasicIO& stream, IODomain* domain)
{
    if (!stream.isOpen())
        return nullptr;
    PropertiesParser parser(stream, domain);
    return parser.parse();
}

std::unique_ptr<Properties> Properties::fromFile(const char* path, IODomain* domain)
{
    PropertiesParser parser(path, domain);
    return parser.parse();
}

bool Properties::readText(const char* text)
{
    if (!text)
        return true;
    // The text becomes a stream so the parser can read it like a file.
    SBufIO stream(const_cast<char*>(text), static_cast<int32_t>(std::strlen(text)));
    PropertiesParser parser(stream, nullptr);
    parser.parse(*this);
    // The parse result is not used here; success means only that the parser gave no warnings.
    return parser.warnings().empty();
}

Property* Properties::child(int32_t i)
{
    // The check also covers -1, so child(indexOf(name)) gives null for a missing name; find and
    // findPath rely on this.
    return (i >= 0 && i < count()) ? &m_children[i] : nullptr;
}

const Property* Properties::child(int32_t i) const
{
    return (i >= 0 && i < count()) ? &m_children[i] : nullptr;
}

const char* Properties::childValue(int32_t i, const char* def) const
{
    const Property* c = child(i);
    return c ? c->value().c_str() : def;
}

int32_t Properties::childInt(int32_t i, int32_t def) const
{
    const Property* c = child(i);
    return c ? decimalInt(c->value().c_str()) : def;
}

double Properties::childDouble(int32_t i, double def) const
{
    const Property* c = child(i);
    return c ? textToDouble(c->value().c_str()) : def;
}

void Properties::removeAt(int32_t i)
{
    if (i >= 0 && i < count())
        m_children.erase(m_children.begin() + i);
}

void Properties::clear()
{
    m_children.clear();
}

int32_t Properties::indexOf(const char* name) const
{
    // A null or empty name is never found, so an anonymous child can't be looked up by name, and
    // add always appends it.
    if (!name || !*name)
        return -1;
    for (size_t i = 0; i < m_children.size(); ++i)
        if (std::strcmp(m_children[i].name().c_str(), name) == 0)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t Properties::indexOfName(std::string_view name) const
{
    if (name.empty())
        return -1;
    // Length, first and last byte first: most siblings differ there (numbered
    // names share their start), and the comparison of the rest is a call.
    const size_t size = name.size();
    const char first = name[0];
    // name is not empty here, so size - 1 is a valid index.
    const char last = name[size - 1];
    for (size_t i = 0; i < m_children.size(); ++i) {
        const std::string& other = m_children[i].m_name;
        if (other.size() == size && other[0] == first && other[size - 1] == last &&
            std::memcmp(other.data(), name.data(), size) == 0)
            return static_cast<int32_t>(i);
    }
    return -1;
}

Property* Properties::find(const char* name)
{
    return child(indexOf(name));
}

const Property* Properties::find(const char* name) const
{
    return child(indexOf(name));
}

Property* Properties::findPath(const char* path)
{
    // Shares the const walk and gives its result back without const, because this tree is not
    // const.
    return const_cast<Property*>(static_cast<const Properties*>(this)->findPath(path));
}

const Property* Properties::findPath(const char* path) const
{
    if (!path)
        return nullptr;
    const Properties* node = this;
    const Property* found = nullptr;
    std::string part;
    for (;;) {
        // For example, "a:b:c" looks up "a" here, then "b" among a's children, then "c". An empty
        // part, as in "a::c" or a trailing ':', finds nothing and gives null.
        const char* colon = std::strchr(path, ':');
        part.assign(path, colon ? colon : path + std::strlen(path));
        found = node->child(node->indexOfName(part));
        if (!found || !colon)
            return found;
        node = found;
        path = colon + 1;
    }
}

int32_t Properties::remove(const char* name)
{
    int32_t i = indexOf(name);
    if (i >= 0)
        m_children.erase(m_children.begin() + i);
    return i;
}

Property& Properties::add(const char* name, const char* type, const char* value,
                          const char* childrenText)
{
    // An existing child is returned as it is; type, value and childrenText are then ignored.
    int32_t i = indexOf(name);
    if (i >= 0)
        return m_children[i];
    // The Property constructor parses childrenText into the new child's children.
    m_children.emplace_back(orEmpty(name), orEmpty(type), orEmpty(value), childrenText);
    return m_children.back();
}

Property& Properties::append(std::string name, std::string value)
{
    m_children.emplace_back(std::move(name), std::string(), std::move(value));
    return m_children.back();
}

void Properties::updateParsed(Property& node, std::string_view type, std::string_view value)
{
    // Only texts that are not empty replace the node's, so a later statement without a value keeps
    // the earlier value. mergeFrom, by contrast, always replaces both.
    if (!type.empty())
        node.m_type.assign(type);
    if (!value.empty())
        node.m_value.assign(value);
}

void Properties::mergeChildren(std::vector<Property>&& children)
{
    // A few children are searched; more are indexed, so that merging many
    // costs no search of all those before each.
    if (m_children.size() + children.size() <= SEARCHED_CHILDREN) {
        for (Property& c : children) {
            int32_t i = indexOfName(c.name());
            if (i < 0)
                m_children.push_back(std::move(c));
            else
                m_children[i].mergeFrom(std::move(c));
        }
        return;
    }
    PropertiesNameIndex index;
    // Indexes the children already here; the ones appended below are indexed as they come, so a
    // name repeated within children merges into its first copy.
    index.addChildren(m_children);
    index.reserve(children.size());
    // Room for them all at once: a copy into a new node keeps every one.
    m_children.reserve(m_children.size() + children.size());
    for (Property& c : children) {
        const std::string_view name = c.name();
        // Anonymous children are appended, neither looked up nor indexed.
        if (name.empty()) {
            m_children.push_back(std::move(c));
            continue;
        }
        const uint32_t hash = PropertiesNameIndex::hash(name);
        // A number of 0 or more is the match's index; otherwise at is the slot that insert fills
        // for this name.
        const PropertiesNameIndex::Found at = index.find(name, hash, PropertiesChildNames{m_children});
        if (at.number >= 0) {
            m_children[static_cast<size_t>(at.number)].mergeFrom(std::move(c));
        } else {
            m_children.push_back(std::move(c));
            // The new child's number is its place at the end of the vector.
            index.insert(at, hash, static_cast<int32_t>(m_children.size() - 1));
        }
    }
}

void Properties::merge(const Properties& other)
{
    // Copied first: other may be this tree or lie inside it, and adding
    // children here may move it.
    std::vector<Property> copy(other.m_children);
    mergeChildren(std::move(copy));
}

size_t Properties::countDescendants() const
{
    // Counts every level: two children that each have three children give 2 + 6 = 8.
    size_t n = m_children.size();
    for (const Property& c : m_children)
        n += c.countDescendants();
    return n;
}

// --- typed access -------------------------------------------------------------

const char* Properties::getString(const char* name, const char* def) const
{
    const Property* c = find(name);
    return c ? c->value().c_str() : def;
}

int32_t Properties::getInt(const char* name, int32_t def) const
{
    // def only for a missing child; a value without a number gives the 0 set above.
    const Property* c = find(name);
    if (!c)
        return def;
    const char* cursor = c->value().c_str();
    int32_t value = 0;
    parseNumber(&cursor, &value);
    return value;
}

uint32_t Properties::getUInt(const char* name, uint32_t def) const
{
    // Two lookups: the first only chooses def. The signed result is reinterpreted, so "-1" gives
    // 4294967295.
    return find(name) ? static_cast<uint32_t>(getInt(name, 0)) : def;
}

double Properties::getDouble(const char* name, double def) const
{
    const Property* c = find(name);
    return c ? textToDouble(c->value().c_str()) : def;
}

int64_t Properties::getHex64(const char* name, int64_t def) const
{
    // Goes through the unsigned form, so the bits carry over both ways.
    return static_cast<int64_t>(getUHex64(name, static_cast<uint64_t>(def)));
}

uint64_t Properties::getUHex64(const char* name, uint64_t def) const
{
    const Property* c = find(name);
    return c ? parseHex64(c->value().c_str()) : def;
}

std::string Properties::getBinary(const char* name) const
{
    const Property* c = find(name);
    if (!c)
        return std::string();
    const std::string& text = c->value();
    int32_t digits = static_cast<int32_t>(text.size());
    // hexDataSize gives the room, and hexToBytes's count is what the string is cut to.
    std::string bytes(static_cast<size_t>(hexDataSize(digits)), '\0');
    int32_t n = hexToBytes(reinterpret_cast<uint8_t*>(&bytes[0]), text.c_str(), digits);
    bytes.resize(static_cast<size_t>(n));
    return bytes;
}

int32_t Properties::getInts(const char* name, int32_t* out, int32_t n) const
{
    const Property* c = find(name);
    // A missing child reads as empty text instead of returning early: all n slots still go through
    // parseNumber, and n is returned whatever was found.
    const char* cursor = skipOpenParen(c ? c->value().c_str() : "");
    for (int32_t i = 0; i < n; ++i)
        parseNumber(&cursor, &out[i]);
    return n;
}

int32_t Properties::getDoubles(const char* name, double* out, int32_t n) const
{
    const Property* c = find(name);
    if (!c)
        return 0;
    const char* cursor = skipOpenParen(c->value().c_str());
    int32_t read = 0;
    // Stops at the first value parseDouble can't read, so "(1 2 x 3" with n of 4 reads 2.
    while (read < n && parseDouble(&cursor, &out[read]))
        ++read;
    return read;
}

int32_t Properties::getNamedIndices(const char* name, int32_t* out, int32_t n,
                                    const char* const* names) const
{
    const Property* c = find(name);
    if (!c)
        return 0;
    return parseNamedIndices(skipOpenParen(c->value().c_str()), out, n, names);
}

bool Properties::setString(const char* name, const char* value)
{
    // add makes a missing child with an empty type; an existing child keeps its type and children,
    // and only its value changes.
    add(name).setValue(orEmpty(value));
    return true;
}

bool Properties::setInt(const char* name, int32_t value)
{
    // "-2147483648" is 11 characters, so 16 bytes hold any int32_t with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return setString(name, text);
}

bool Properties::setUInt(const char* name, uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%u", value);
    return setString(name, text);
}

bool Properties::setDouble(const char* name, double value)
{
    char text[32];
    formatDouble(value, text, sizeof text);
    return setString(name, text);
}

bool Properties::setHex64(const char* name, int64_t value)
{
    return setUHex64(name, static_cast<uint64_t>(value));
}

bool Properties::setUHex64(const char* name, uint64_t value)
{
    // 16 hexadecimal digits and a terminator.
    char text[17];
    return setString(name, hex64ToText(value, text));
}

bool Properties::setBinary(const char* name, const std::string& bytes)
{
    int32_t n = static_cast<int32_t>(bytes.size());
    // hexTextSize gives the room, and bytesToHex's count is what the text is cut to.
    std::string text(static_cast<size_t>(hexTextSize(n)), '\0');
    text.resize(static_cast<size_t>(
        bytesToHex(&text[0], reinterpret_cast<const uint8_t*>(bytes.data()), n)));
    add(name).setValue(std::move(text));
    return true;
}

// --- Property -----------------------------------------------------------------

Property::Property() = default;

Property::Property(const char* name, const char* type, const char* value, const char* childrenText)
    : m_name(orEmpty(name)), m_type(orEmpty(type)), m_value(orEmpty(value))
{
    // A null childrenText returns from readText at once.
    readText(childrenText);
}

Property::Property(std::string name, std::string type, std::string value) noexcept
    : m_name(std::move(name)), m_type(std::move(type)), m_value(std::move(value))
{
}

Property::Property(std::string_view name, std::string_view type, std::string_view value)
    : m_name(name), m_type(type), m_value(value)
{
}

Property::Property(const Property& other) = default;
Property::Property(Property&& other) noexcept = default;
Property& Property::operator=(const Property& other) = default;
Property& Property::operator=(Property&& other) noexcept = default;
Property::~Property() = default;

void Property::copyFrom(const Property& other)
{
    // A snapshot first: other may be this node, an ancestor whose copy would
    // grow while it is read, or a descendant that adding children here moves.
    Property copy(other);
    mergeFrom(std::move(copy));
}

void Property::mergeFrom(Property&& other)
{
    // Unlike updateParsed, an empty type or value here also replaces the old one; only the name
    // stays.
    m_type = std::move(other.m_type);
    m_value = std::move(other.m_value);
    mergeChildren(std::move(other.m_children));
}
