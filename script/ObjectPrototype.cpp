/*
 * Gives each item a fresh object at creation, and at destruction releases its children and deletes
 * that object.
 */
#include "script/ObjectPrototype.h"

#include "script/Item.h"
#include "script/Scriptable.h"

namespace TollbeckScript {

bool ObjectPrototype::create(Item& item)
{
    item.attachObject(newObject());
    return true;
}

void ObjectPrototype::destroy(Item& item)
{
    delete item.releaseChildrenAndDetachObject();
}

} // namespace TollbeckScript
