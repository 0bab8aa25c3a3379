#pragma once
// Binds one attribute to a scalar data member of the bound class.

#include "bindings/ScalarBinding.h"
#include "script/AttributeController.h"

namespace TollbeckScript {

// Controller for the member `Member` (a pointer such as &Widget::m_border) of
// `Bound`, which defaults to the member's class. The type word follows the
// member's C++ type. get/set copy exactly the member's width (bool: a 32-bit 0
// or 1, any non-zero word reads true) and leave the other payload bytes alone;
// a null object changes nothing. Instances are static, built by the declaring
// prototype's declareAttributes.
template <auto Member, class Bound = binding::MemberClass<Member>>
class AC_Member_Scalar : public AttributeController {
public:
    using Value = typename binding::MemberTraits<decltype(Member)>::Value;

    explicit AC_Member_Scalar(const char* editorType, const char* parameters = nullptr)
        : AttributeController(binding::scalarTypeCode<Value>(), editorType, parameters)
    {
    }

    void set(Item*, void* object, const AttributeValue& value) override
    {
        if (object)
            binding::ownerOf<Member, Bound>(object).*Member = binding::takeScalar<Value>(value);
    }

    void get(Item*, void* object, AttributeValue& value) override
    {
        if (object)
            binding::putScalar<Value>(value, binding::ownerOf<Member, Bound>(object).*Member);
    }
};

} // namespace TollbeckScript
