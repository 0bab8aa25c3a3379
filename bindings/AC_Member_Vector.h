#pragma once
// Binds one vector attribute to an array data member of the bound class.

#include "bindings/VectorBinding.h"

namespace TollbeckScript {

// Controller for the array member `Member` (such as &Body2DMove::m_vel, a
// float[2]) of `Bound`, which defaults to the member's class; element type and
// count come from the array. get/set copy the elements bit for bit between
// the member and the caller's array; a null object or array changes nothing.
// Instances are static, built by the declaring prototype's declareAttributes.
template <auto Member, class Bound = typename binding::ArrayMemberTraits<decltype(Member)>::Class>
class AC_Member_Vector : public binding::ArrayMemberController<Member> {
    using Base = binding::ArrayMemberController<Member>;

public:
    using Base::Base;

    void set(Item*, void* object, const AttributeValue& value) override
    {
        if (object && Base::callerArray(value))
            Base::copyElements(binding::ownerOf<Member, Bound>(object).*Member, Base::callerArray(value));
    }

    void get(Item*, void* object, AttributeValue& value) override
    {
        if (object && Base::callerArray(value))
            Base::copyElements(Base::callerArray(value), binding::ownerOf<Member, Bound>(object).*Member);
    }
};

} // namespace TollbeckScript
