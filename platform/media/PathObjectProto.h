#pragma once
// The common part of prototypes whose items each own one object read from a
// file named by the item's "file" attribute.

#include "script/Item.h"
#include "script/Prototype.h"

namespace G2 {

// The named parameter of the "file" attribute's editor description of
// `prototype`; "" when absent.
const char* fileAttributeHint(const TollbeckScript::Prototype& prototype, const char* key);

// Items own a `T` (default-constructible, with setPath) from create until
// destroy. `T` has no tag of its own, so the item's object is recognised by
// its dynamic type.
template <class T>
class PathObjectProto : public TollbeckScript::Prototype {
public:
    PathObjectProto(const char* name, Prototype* parent, uint32_t classFlags, const char* icon)
        : Prototype(name, parent, classFlags), m_icon(icon)
    {
    }

    // Attaches a new object without a file.
    bool create(TollbeckScript::Item& item) override
    {
        item.attachObject(new T());
        return true;
    }
    // Detaches and deletes the object.
    void destroy(TollbeckScript::Item& item) override { delete item.detachObjects(); }
    const char* editorIcon(const TollbeckScript::Item*) const override { return m_icon; }
    const char* fileHint(const char* key) const override { return fileAttributeHint(*this, key); }
    // Sets the object's path when the item has one; always true.
    bool loadFile(TollbeckScript::Item& item, const char* path) override
    {
        if (T* object = objectOf(item))
            object->setPath(path);
        return true;
    }

protected:
    static T* objectOf(TollbeckScript::Item& item) { return dynamic_cast<T*>(item.object()); }

private:
    const char* m_icon;
};

} // namespace G2
