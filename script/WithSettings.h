#pragma once
// A state or condition class whose settings (what data sets through its
// attributes, what a machine copy takes) are one struct, so that copying
// them is a struct copy:
//
//   struct WaterDetectSettings { char m_enter = 0; char m_negate = 0; };
//   class Body2DConditionWaterDetect
//       : public WithSettings<Body2DConditionWaterDetect, BodyCondition, WaterDetectSettings> {
//   public:
//       using WithSettings::WithSettings;
//       DECLARE_TYPE_TAG();
//       bool test() override;
//   };
//
// The struct is a base, so its members keep their names on the class; bind
// them with the class given as the bound one (member<&X::m_enter, X>). Run-time
// members that a copy must not take stay in the class itself. A class whose
// copy must also run code (a setter that rebuilds derived data) defines
// a public `void afterCopy()`, called on the copy after the struct copy.

#include <type_traits>

#include "script/Condition.h"
#include "script/State.h"

namespace TollbeckScript {

template <class Self, class Base, class Settings>
class WithSettings : public Base, public Settings {
public:
    using Base::Base;

    // The root whose copyFrom the class overrides: State or Condition.
    using CopyRoot = std::conditional_t<std::is_base_of_v<State, Base>, State, Condition>;

    // Takes the other's settings when it is a Self, then does what Base's
    // copy does.
    bool copyFrom(const CopyRoot& other) override
    {
        if (const Self* source = tagCast<Self>(&other)) {
            static_cast<Settings&>(*this) = static_cast<const Settings&>(*source);
            static_cast<Self*>(this)->afterCopy();
        }
        return Base::copyFrom(other);
    }

    // Nothing more to do after a copy; a class defines its own to do more.
    void afterCopy() {}
};

} // namespace TollbeckScript
