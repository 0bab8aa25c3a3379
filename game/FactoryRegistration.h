#pragma once
// The two steps that make a state or condition class nameable by data: its
// factory under the data name, then its prototype. The prototype is not
// copied; registration keeps it for the run, so it must be a static.

#include <memory>

#include "script/MachineFactory.h"
#include "script/Prototype.h"

template <class S> void registerStateType(const char* name, TollbeckScript::Prototype& prototype)
{
    S::staticTypeTag();
    TollbeckScript::registerStateFactory(std::make_unique<TollbeckScript::StateFactoryX<S>>(name));
    TollbeckScript::Prototype::registerPrototype(prototype);
}

template <class C> void registerConditionType(const char* name, TollbeckScript::Prototype& prototype)
{
    C::staticTypeTag();
    TollbeckScript::registerConditionFactory(std::make_unique<TollbeckScript::ConditionFactoryX<C>>(name));
    TollbeckScript::Prototype::registerPrototype(prototype);
}
