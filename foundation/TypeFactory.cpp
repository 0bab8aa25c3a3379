/*
 * Keeps one process-wide map from type id to factory. Constructors insert into it, destructors
 * withdraw their own entries, and the static helpers all look up through find's exact-id match.
 */
#include "foundation/TypeFactory.h"

#include <map>

namespace {

std::map<int32_t, TypeFactory*>& registry()
{
    // A function-local static, so the map exists before any factory built during static
    // initialisation registers.
    static std::map<int32_t, TypeFactory*> factories;
    return factories;
}

} // namespace

TypeFactory::TypeFactory(int32_t typeId)
{
    registerFactory(typeId, this);
}

TypeFactory::~TypeFactory()
{
    // A destroyed factory must never be found again.
    std::map<int32_t, TypeFactory*>& factories = registry();
    // Scans every entry, since registerFactory can store the same factory under any number of ids.
    for (auto it = factories.begin(); it != factories.end();) {
        if (it->second == this)
            it = factories.erase(it);
        else
            ++it;
    }
}

void TypeFactory::registerFactory(int32_t typeId, TypeFactory* factory)
{
    registry()[typeId] = factory;
}

TypeFactory* TypeFactory::find(int32_t typeId)
{
    const std::map<int32_t, TypeFactory*>& factories = registry();
    const auto it = factories.find(typeId);
    return it == factories.end() ? nullptr : it->second;
}

bool TypeFactory::isA(int32_t typeId, int32_t baseId)
{
    if (typeId == baseId)
        return true;
    const TypeFactory* factory = find(typeId);
    if (!factory)
        return false;
    // A null interfaces list counts as empty.
    for (const int32_t* id = factory->interfaces(); id && *id != 0; ++id) {
        if (*id == baseId)
            return true;
    }
    return false;
}

void* TypeFactory::createObject(int32_t typeId)
{
    TypeFactory* factory = find(typeId);
    return factory ? factory->create() : nullptr;
}

void TypeFactory::destroyObject(void* object, int32_t typeId)
{
    if (TypeFactory* factory = find(typeId))
        factory->destroy(object);
}
