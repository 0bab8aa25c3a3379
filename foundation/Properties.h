#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/AbstractTree.h"

class BasicIO;
class IODomain;
class Property;

// An ordered tree of named nodes, each with a type tag, a value text and
// children: the in-memory form of the properties text format. Children are
// held by value in insertion order, so a pointer or reference to a child is
// valid only until the next addition to or removal from the same parent.
// Named children of one parent are unique as long as they are added by name
// (add, the setters, the reader, copyFrom); anonymous ones always append.
//
// Reading operations raise PropertiesParser::Error at the first syntax error
// or include that cannot be opened; what was read before it stays in a tree
// that the caller passed in. A null domain means the current domain.
class Properties : public AbstractTree {
public:
    Properties() = default;
    // Parses stream, when not null, into the new tree.
    explicit Properties(BasicIO* stream, IODomain* domain = nullptr);
    // Parses the file at path; a file that cannot be opened leaves it empty.
    explicit Properties(const char* path, IODomain* domain = nullptr);
    Properties(const Properties& other);
    Properties(Properties&& other) noexcept;
    Properties& operator=(const Properties& other);
    Properties& operator=(Properties&& other) noexcept;
    ~Properties() override;

    // Table view: one item per child, each a "ref" value pointing to the
    // child, item type and type id 800, item text the child's value.
    int32_t typeId() const override;
    int32_t count() const override;
    int32_t itemType(int32_t i) const override;
    AttributeValue item(int32_t i) const override;
    const char* itemText(int32_t i) const override;
    int32_t forEach(TreeVisitor& visitor) override;

    // Parses stream into this tree; false when the stream is not open.
    bool readStream(BasicIO& stream, IODomain* domain = nullptr);
    // A new tree read from stream; null when the stream is not open.
    static std::unique_ptr<Properties> fromStream(BasicIO& stream, IODomain* domain = nullptr);
    // A new tree read from the file; null when it cannot be opened.
    static std::unique_ptr<Properties> fromFile(const char* path, IODomain* domain = nullptr);
    // Parses a NUL-terminated text into this tree (includes through the
    // current domain); nothing for null. False when the text was read only
    // in part (see PropertiesParser::warnings); a syntax error throws
    // PropertiesParser::Error.
    bool readText(const char* text);

    // Writes the children as properties text. False when the stream refused
    // part of it.
    bool write(BasicIO& stream) const;
    // Writes the children at depth (1 for the top level): 0, or -1 when the
    // stream refused part of the text.
    int32_t writeText(BasicIO& stream, int32_t depth) const;
    // Saves the tree to path: writes a temporary file beside it and moves it
    // over path only when every byte was written, so a failed save leaves the
    // old file as it was. False on any failure.
    bool writeFile(const char* path, IODomain* domain = nullptr) const;

    const std::vector<Property>& children() const { return m_children; }
    // Child i, or null when i is out of range.
    Property* child(int32_t i);
    const Property* child(int32_t i) const;
    // Value of child i, or def when i is out of range.
    const char* childValue(int32_t i, const char* def) const;
    // Value of child i as a decimal number (no number gives 0), or def when
    // i is out of range.
    int32_t childInt(int32_t i, int32_t def) const;
    double childDouble(int32_t i, double def) const;
    // Erases child i when it exists.
    void removeAt(int32_t i);
    void clear();

    // Index of the first child with exactly this name; -1 when none, or for
    // a null or empty name.
    int32_t indexOf(const char* name) const;
    Property* find(const char* name);
    const Property* find(const char* name) const;
    // The descendant named by the ':'-separated path "a:b:c"; null when a
    // part is missing.
    Property* findPath(const char* path);
    const Property* findPath(const char* path) const;
    // Erases the first child of that name: its former index, or -1 when none.
    int32_t remove(const char* name);
    // The first child named name when there is one (the other arguments are
    // then ignored), else a new last child with these texts whose children
    // are parsed from childrenText when it is not null.
    Property& add(const char* name, const char* type = "", const char* value = "",
                  const char* childrenText = nullptr);
    // A new last child with these texts, without looking for a child of that
    // name: for a caller building a tree that knows the name is not taken,
    // so that a parent of many children is built in linear time.
    Property& append(std::string name, std::string value = std::string());
    // Merges each child of other into the same-named child here (anonymous
    // ones are appended), as Property::copyFrom does.
    void merge(const Properties& other);

    // Typed getters: def only when no child has the name.
    const char* getString(const char* name, const char* def) const;
    // Decimal or 0x-hexadecimal, sign allowed, leading non-numeric characters
    // skipped; a value without a number gives 0.
    int32_t getInt(const char* name, int32_t def) const;
    uint32_t getUInt(const char* name, uint32_t def) const;
    // Decimal floating point, '.' as the point whatever the locale; 0 when
    // the value holds none.
    double getDouble(const char* name, double def) const;
    // Hexadecimal digits; other characters count as 0.
    int64_t getHex64(const char* name, int64_t def) const;
    uint64_t getUHex64(const char* name, uint64_t def) const;
    // Pairs of hexadecimal digits, high first; an odd last digit is a byte of
    // its own. Empty when the child is missing.
    std::string getBinary(const char* name) const;
    // n integers in a row from the value (one leading '(' skipped); missing
    // numbers give 0. Returns n.
    int32_t getInts(const char* name, int32_t* out, int32_t n) const;
    // Up to n numbers from the value (one leading '(' skipped); the count read.
    int32_t getDoubles(const char* name, double* out, int32_t n) const;
    // Indices in names (null-terminated) of the words of the value, matched
    // by prefix; the count stored.
    int32_t getNamedIndices(const char* name, int32_t* out, int32_t n,
                            const char* const* names) const;

    // Typed setters: find or create the named child and replace only its
    // value; its type and children stay. Always true.
    bool setString(const char* name, const char* value);
    bool setInt(const char* name, int32_t value);
    bool setUInt(const char* name, uint32_t value);
    bool setDouble(const char* name, double value);
    // 16 upper-case hexadecimal digits, high word first.
    bool setHex64(const char* name, int64_t value);
    bool setUHex64(const char* name, uint64_t value);
    // Two upper-case hexadecimal digits per byte.
    bool setBinary(const char* name, const std::string& bytes);

    // Number of nodes below this one, all depths.
    size_t countDescendants() const;

protected:
    friend class PropertiesGathering;
    friend class PropertiesParser;

    // indexOf for a name that may hold any byte.
    int32_t indexOfName(std::string_view name) const;
    // What a repeated statement does to the node it names: type and value
    // replaced by those that are not empty.
    static void updateParsed(Property& node, std::string_view type, std::string_view value);
    // Moves each child into the same-named child here, or appends it.
    void mergeChildren(std::vector<Property>&& children);

    std::vector<Property> m_children;
};

// A node of a properties tree: a name (empty for an anonymous node), a type
// tag and a value, all possibly empty, and children. Copies are deep.
class Property : public Properties {
public:
    Property();
    // A node with these texts; childrenText, when not null, is parsed into
    // its children (includes through the current domain). The node itself is
    // the scope of the references in that text.
    Property(const char* name, const char* type, const char* value,
             const char* childrenText = nullptr);
    Property(std::string name, std::string type, std::string value) noexcept;
    Property(std::string_view name, std::string_view type, std::string_view value);
    // Texts each with at least 15 readable bytes from its start, as the
    // reader keeps them: a short one is then copied in one fixed-size move,
    // without a call. Only the reader makes them: any other text could end
    // before those 15 bytes.
    class PaddedTexts {
        friend class Property;
        friend class PropertiesGathering;

        PaddedTexts(std::string_view n, std::string_view t, std::string_view v) : name(n), type(t), value(v) {}

        std::string_view name;
        std::string_view type;
        std::string_view value;
    };
    // Inline: the reader builds most nodes here, one after another.
    explicit Property(const PaddedTexts& texts)
        : m_name(paddedString(texts.name)), m_type(paddedString(texts.type)), m_value(paddedString(texts.value))
    {
    }
    Property(const Property& other);
    Property(Property&& other) noexcept;
    Property& operator=(const Property& other);
    Property& operator=(Property&& other) noexcept;
    ~Property() override;

    const std::string& name() const { return m_name; }
    const std::string& type() const { return m_type; }
    const std::string& value() const { return m_value; }
    void setName(std::string name) { m_name = std::move(name); }
    void setType(std::string type) { m_type = std::move(type); }
    void setValue(std::string value) { m_value = std::move(value); }

    // Takes other's type and value (the name stays), then merges each child c
    // of other into add(c's name) here, recursively: named children merge
    // into same-named ones, anonymous ones are appended, children only this
    // node has remain. other may be this node, an ancestor or a descendant:
    // it is copied first.
    void copyFrom(const Property& other);

private:
    friend class Properties;

    void mergeFrom(Property&& other);
    // A string of text, which has at least 15 readable bytes from its start:
    // one that fits in the string's own buffer is copied as 15 bytes, a
    // fixed-size move the compiler inlines, and then cut to its length.
    static std::string paddedString(std::string_view text)
    {
        std::string s = text.size() > 15 ? std::string(text) : std::string(text.data(), 15);
        s.erase(text.size());
        return s;
    }

    std::string m_name;
    std::string m_type;
    std::string m_value;
};

// Writes one name, type or value: nothing for an empty text; in double quotes,
// with a backslash before each double quote and backslash, when the text holds
// a character that the reader treats as a separator; else as it is.
void writePropertyToken(const std::string& text, BasicIO& stream);
