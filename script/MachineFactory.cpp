/*
 * Keeps two process-wide registries, one of state factories and one of condition factories, each
 * built on first use by its accessor. The public register, find and list functions only forward to
 * the matching registry, so every lookup sees every registration made before it.
 */
#include "script/MachineFactory.h"

#include <map>
#include <string>
#include <vector>

#include "script/Condition.h"
#include "script/State.h"

namespace TollbeckScript {

namespace {

// Type name -> factory, compared byte by byte. A replaced factory is kept
// alive (callers may still hold it) until the registry goes at exit.
template <class Factory>
struct FactoryRegistry {
    // The transparent std::less<> lets find compare a const char* against the keys without
    // building a temporary std::string.
    std::map<std::string, std::unique_ptr<Factory>, std::less<>> byName;
    std::vector<std::unique_ptr<Factory>> replaced;

    void add(std::unique_ptr<Factory> factory)
    {
        // A null factory or one without a type name is dropped without notice.
        if (!factory || !factory->typeName())
            return;
        auto found = byName.find(factory->typeName());
        if (found == byName.end()) {
            byName.emplace(factory->typeName(), std::move(factory));
            return;
        }
        // The old factory is moved aside rather than destroyed, so a pointer an earlier find
        // returned still points at a live object.
        replaced.push_back(std::move(found->second));
        found->second = std::move(factory);
    }

    Factory* find(const char* typeName) const
    {
        if (!typeName)
            return nullptr;
        auto found = byName.find(typeName);
        return found == byName.end() ? nullptr : found->second.get();
    }

    // Names come out in the map's byte order; their c_str pointers stay valid because no key is
    // ever erased.
    void listNames(std::vector<const char*>& out) const
    {
        for (const auto& entry : byName)
            out.push_back(entry.first.c_str());
    }
};

FactoryRegistry<StateFactory>& stateFactories()
{
    static FactoryRegistry<StateFactory> registry;
    return registry;
}

FactoryRegistry<ConditionFactory>& conditionFactories()
{
    static FactoryRegistry<ConditionFactory> registry;
    return registry;
}

} // namespace

void registerStateFactory(std::unique_ptr<StateFactory> factory)
{
    stateFactories().add(std::move(factory));
}

void registerConditionFactory(std::unique_ptr<ConditionFactory> factory)
{
    conditionFactories().add(std::move(factory));
}

StateFactory* findStateFactory(const char* typeName)
{
    return stateFactories().find(typeName);
}

ConditionFactory* findConditionFactory(const char* typeName)
{
    return conditionFactories().find(typeName);
}

void listStateFactoryNames(std::vector<const char*>& out)
{
    stateFactories().listNames(out);
}

void listConditionFactoryNames(std::vector<const char*>& out)
{
    conditionFactories().listNames(out);
}

} // namespace TollbeckScript
