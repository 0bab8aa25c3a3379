#pragma once
// Typed accessor of one attribute: reads and writes the value on an object,
// converts it from and to text, and describes itself to editors.

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/ValueType.h"

class Property;

namespace TollbeckScript {

class Item;

// Base of every controller family. Class controllers are static objects shared
// by every item of a class; per-instance ones belong to their item's table.
// `item` is the item on whose behalf a call is made (value families ignore it);
// `object` is the bound object, or the storage address an entry gives as its
// context. Main thread only; a controller keeps no per-call state.
class AttributeController {
public:
    // Builds the editor description "render" / "ValueRender" / editorType and
    // parses `parameters` (properties text, may be null) into its children.
    AttributeController(TypeWord typeWord, const char* editorType, const char* parameters = nullptr);
    virtual ~AttributeController();

    AttributeController(const AttributeController&) = delete;
    AttributeController& operator=(const AttributeController&) = delete;

    TypeWord typeWord() const { return m_type_word; }
    // The editor description; enumerations keep their options as its children.
    const Property& render() const { return *m_render; }
    Property& render() { return *m_render; }

    // Reference controllers answer true; they also answer the class name that
    // `describe` writes in parentheses.
    virtual bool isReference() const;
    virtual bool isList() const;
    virtual const char* referenceClassName() const;
    // How many references to `target` the attribute holds on `object`.
    virtual int32_t countReferences(Item* item, void* object, Item* target);
    virtual bool refersTo(Item* item, void* object, Item* target);

    // True exactly when the editor type is "Enum".
    virtual bool isEnum() const;
    // Name of option `index` with its value in `value`; past the last option,
    // null with `value` set to the index.
    virtual const char* enumEntry(int32_t index, int32_t& value) const;
    // Sets one render child per row (until a null name) to the row's value.
    virtual void addRenderOptions(const EnumEntry* table);

    // Stores the payload of `value` into the attribute (vectors: the array the
    // payload points at). The type word of `value` is not consulted.
    virtual void set(Item* item, void* object, const AttributeValue& value) = 0;
    // Writes the attribute into the payload in its own width, leaving other
    // payload bytes alone (vectors: fills the array the payload points at).
    virtual void get(Item* item, void* object, AttributeValue& value) = 0;

    // Parses `text` by the type word and calls `set`; false, with no `set`,
    // for types that have no text form or text that names no enum option.
    virtual bool setFromText(Item* item, void* object, const char* text);
    // `get`, then prints the value into `out` ('.' decimal point, any locale);
    // types without a text form give "" and true.
    virtual bool toText(Item* item, void* object, std::string& out);

    // Drop references held as item pointers / as object pointers.
    virtual void releaseItemReferences(Item* item, void* object);
    virtual void releaseObjectReferences(Item* item, void* object);

    // Writes the declaration into `node`: type "Attribute", the type name as
    // value, and a merged copy of the render description as child "render".
    virtual void describe(Property& node) const;

private:
    TypeWord m_type_word;
    std::unique_ptr<Property> m_render;
};

// The text form of number vectors: elements separated by anything that is
// not part of a number (missing ones read 0), printed joined by ','. For
// vectors of short, int, uint, float or double of at most
// TYPE_WORD_MAX_COUNT elements; false, with nothing read or written, for
// others. `elements` holds the type word's count of elements; printing
// appends to `out`. The base controller leaves short vectors out.
bool readVectorText(TypeWord word, const char* text, void* elements);
bool writeVectorText(TypeWord word, const void* elements, std::string& out);

// Process-wide controllers by key, for the "name#Key" attribute form of paths.
// The registry does not own them; a later registration under a key replaces.
AttributeController* findNamedController(const char* key);
void registerNamedController(const char* key, AttributeController* controller);

} // namespace TollbeckScript
