#pragma once
// Prototypes whose every item owns one object for its whole life.

#include "script/Prototype.h"

namespace TollbeckScript {

class Scriptable;

// create attaches a new object to the item; destroy releases the item's
// children, then detaches and deletes the object.
class ObjectPrototype : public Prototype {
public:
    using Prototype::Prototype;

    // Attaches newObject(); true.
    bool create(Item& item) override;
    void destroy(Item& item) override;

protected:
    // A new item's object; the item owns it from then on.
    virtual Scriptable* newObject() = 0;
};

// An ObjectPrototype whose items' objects are default-constructed Objects.
template <class Object> class ObjectPrototypeOf : public ObjectPrototype {
public:
    using ObjectPrototype::ObjectPrototype;

protected:
    Scriptable* newObject() override { return new Object(); }
};

} // namespace TollbeckScript
