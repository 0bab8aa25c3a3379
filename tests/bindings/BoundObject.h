#pragma once
// The object argument that an item hands to a binding controller.

#include "script/Scriptable.h"

// The object's Scriptable part seen as void*, which is what controllers
// receive; for classes whose Scriptable base is not first it is not the
// object's own address.
inline void* objectOf(TollbeckScript::Scriptable& s)
{
    return &s;
}
