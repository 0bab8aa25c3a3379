#pragma once

#include <cstdint>

// Run-time class descriptor of a typed object (scriptables, attribute
// managers, tables). One per class, never copied, never freed. Define each
// one as a function-local static whose parent comes from the base class's
// own getter, so tags work whatever the static initialisation order:
//
//   const TypeTag* Widget::staticTypeTag() {
//       static const TypeTag tag("Widget", Node::staticTypeTag());
//       return &tag;
//   }
//
// Every tagged class begins its virtual table with typeTag(), cast(tag), then
// its destructor; cast answers the object seen as the asked class when the
// tag lies on the object's chain (compared by address), else null.
class TypeTag {
public:
    // Links the tag in as the new head of the global list; id starts at 0.
    // name is a static text, kept (not copied); parent is null for a root.
    TypeTag(const char* name, const TypeTag* parent);

    TypeTag(const TypeTag&) = delete;
    TypeTag& operator=(const TypeTag&) = delete;

    int32_t id() const { return m_id; }
    // The tag registered before this one; null for the first.
    const TypeTag* next() const { return m_next; }
    // Class name without namespace; a nested class keeps its enclosing class.
    const char* name() const { return m_name; }
    // Tag of the base class; null for a root.
    const TypeTag* parent() const { return m_parent; }

    // True when tag is this tag or one of its ancestors (same address).
    bool derivesFrom(const TypeTag* tag) const;
    // True when this tag or an ancestor carries that id.
    bool derivesFromId(int32_t id) const;
    // True when this tag or an ancestor has exactly that name (byte compare).
    bool derivesFromName(const char* name) const;

    // Most recently registered tag; null before the first registration.
    static const TypeTag* head();

private:
    int32_t m_id;
    const TypeTag* m_next;
    const char* m_name;
    const TypeTag* m_parent;
};

// Declares, inside a tagged class derived from a tagged base, the three
// members that DEFINE_TYPE_TAG defines in the class's .cpp.
#define DECLARE_TYPE_TAG()                                                        \
    const TypeTag* typeTag() const override;                                      \
    void* cast(const TypeTag* tag) override;                                      \
    static const TypeTag* staticTypeTag()

// Defines Class::staticTypeTag, typeTag and cast in the class's .cpp: the tag
// is named `Name` and chained to Base's; the class answers itself for its own
// tag and defers to Base otherwise.
#define DEFINE_TYPE_TAG(Class, Base, Name) VORLA_TYPE_TAG_MEMBERS(Class, Name, Base::staticTypeTag(), Base::cast(tag))

// DEFINE_TYPE_TAG for a root class, which has no tagged base: the tag has no
// parent, and any other tag casts to null.
#define DEFINE_ROOT_TYPE_TAG(Class, Name) VORLA_TYPE_TAG_MEMBERS(Class, Name, nullptr, nullptr)

// The three members of both: `parent` is the tag's parent, `otherwise` what
// cast answers for a tag that is not the class's own.
#define VORLA_TYPE_TAG_MEMBERS(Class, Name, parent, otherwise)                    \
    const TypeTag* Class::staticTypeTag()                                         \
    {                                                                             \
        static const TypeTag tag(Name, parent);                                   \
        return &tag;                                                              \
    }                                                                             \
    const TypeTag* Class::typeTag() const { return staticTypeTag(); }             \
    void* Class::cast(const TypeTag* tag)                                         \
    {                                                                             \
        return tag == staticTypeTag() ? static_cast<void*>(this) : otherwise;    \
    }
