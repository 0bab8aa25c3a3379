#pragma once
// One shared instance per controller class, for controllers that more than
// the attribute declaration reaches (a token controller whose enumeration
// the prototype looks up after loading).

namespace TollbeckScript {

// The instance of `C`, built on first use by its default constructor; it
// lives until exit, so prototypes may keep its address in their attributes.
// One per type: declarations that name the same controller type share it.
template <class C> C& sharedController()
{
    static C controller;
    return controller;
}

} // namespace TollbeckScript
