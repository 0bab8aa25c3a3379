#pragma once
// Base of every object that the item tree can own: states, conditions,
// machines, nodes, widgets, actors, resources, styles.

#include <cstdint>
#include <iosfwd>
#include <string>

class BasicIO;
class Random;
class TypeTag;

namespace TollbeckScript {

class Item;

// Typed view of an object by its class tag; null for a null object or when the
// object's class is not T or derived from it. Works for every tagged family.
template <class T, class O>
T* tagCast(O* object)
{
    return object ? static_cast<T*>(object->cast(T::staticTypeTag())) : nullptr;
}

template <class T, class O>
const T* tagCast(const O* object)
{
    return object ? static_cast<const T*>(const_cast<O*>(object)->cast(T::staticTypeTag())) : nullptr;
}

class Scriptable {
public:
    Scriptable();
    Scriptable(const Scriptable&) = delete;
    Scriptable& operator=(const Scriptable&) = delete;

    // The tag of the object's class; every derived class answers its own.
    virtual const TypeTag* typeTag() const;
    // This object seen as the class of `tag` when that tag is on the object's
    // tag chain, else null. Tags compare by address.
    virtual void* cast(const TypeTag* tag);
    virtual ~Scriptable();
    // Writes one line "<tag name> '<item name>'".
    virtual void dump(BasicIO* stream);
    // The object's own random generator, not owned by the caller; null here.
    virtual Random* randomGenerator();
    // A text naming the object, owned by the object (or static); "" here.
    virtual const char* name() const;

    // The item that owns this object, or null. Not owned.
    Item* item() const { return m_item; }
    // Only the item tree calls this, when it attaches or detaches the object.
    void setItem(Item* item) { m_item = item; }
    // The owning item's name, or "" without an item.
    const char* itemName() const;
    // Writes the owning item's path into `out`, or "?" without an item.
    void itemPath(std::string& out) const;

    // The "Scriptable" tag, the root of this family.
    static const TypeTag* staticTypeTag();

    // Debugging registry of live instances; the system never turns it on.
    enum DebugFlags : uint32_t { DebugCount = 0x1, DebugList = 0x2 };
    static uint32_t debugWord();
    static void setDebugWord(uint32_t word);
    static int32_t liveCount();
    static int32_t unlistedCount();
    // Prints the live list under "*** title ***" ("*** --- ***" for null).
    static void dumpLiveInstances(std::ostream& out, const char* title);
    static void clearLiveInstances();

private:
    Item* m_item = nullptr;
};

// Registers the tags "Scriptable", "Folder" and "TextChunk", in that order.
void registerScriptableTypeTags();

} // namespace TollbeckScript
