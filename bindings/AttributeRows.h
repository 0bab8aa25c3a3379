#pragma once
// The controller makers of attribute rows (script/AttributeRows.h): each
// answers one function-local static controller of the kind and binding it
// names, built at its first call. Use them as the row's `controller`:
//
//   const AttributeRow kWaterDetect[] = {
//       {"enter", member<&W::m_enter, W>, "Bool"},
//       {"time", accessor<&W::setTime, &W::time>, "Number"},
//       tokenRow<AC_Method_Token_Enum<&W::setAvatar, &W::avatar>>("avatar", symbols::AVATARS),
//   };
//
// `Bound` is the class whose objects the attribute lives on; give it when
// the member or accessor belongs to a settings struct or another base.

#include <type_traits>

#include "bindings/AC_Member_Scalar.h"
#include "bindings/AC_Member_Vector.h"
#include "bindings/AC_Method_Scalar.h"
#include "bindings/AC_Method_Vector.h"
#include "bindings/AC_Reference.h"
#include "bindings/AC_Token.h"
#include "bindings/SharedController.h"
#include "script/AttributeRows.h"

namespace TollbeckScript {

// The one controller of type Controller, built at the first call from the
// row's editor type and parameters (controllers whose editor type is their
// own, like tokens, take neither: the one above).
template <class Controller> AttributeController& sharedController(const AttributeRow& row)
{
    if constexpr (std::is_constructible_v<Controller, const char*, const char*>) {
        static Controller controller(row.editor, row.parameters);
        return controller;
    } else if constexpr (std::is_constructible_v<Controller, const char*>) {
        static Controller controller(row.editor);
        return controller;
    } else {
        return sharedController<Controller>();
    }
}

// A scalar data member.
template <auto Member, class Bound = binding::MemberClass<Member>>
constexpr AttributeController& (*member)(const AttributeRow&) = &sharedController<AC_Member_Scalar<Member, Bound>>;

// A fixed-size array data member.
template <auto Member, class Bound = binding::MemberClass<Member>>
constexpr AttributeController& (*memberVector)(const AttributeRow&) = &sharedController<AC_Member_Vector<Member, Bound>>;

// An item reference data member; the row's editor text is the class name
// the referenced items must have, its parameters the folder they are offered
// from (or none).
template <auto Member, class Bound = typename binding::PointerMemberTraits<decltype(Member)>::Class>
constexpr AttributeController& (*reference)(const AttributeRow&) = &sharedController<AC_Member_Reference<Member, Bound>>;

// A scalar through a setter and getter pair.
template <auto Setter, auto Getter, class Bound = binding::AccessorClass<Setter, Getter>>
constexpr AttributeController& (*accessor)(const AttributeRow&) =
    &sharedController<AC_Method_Scalar<Setter, Getter, Bound>>;

// An N-element vector through a setter and getter pair.
template <class T, uint32_t N, auto Setter, auto Getter>
constexpr AttributeController& (*vectorAccessor)(const AttributeRow&) =
    &sharedController<AC_Method_Vector<T, N, Setter, Getter>>;

// An item reference through a setter and getter pair; the row's editor text
// is the class name the referenced items must have.
template <auto Setter, auto Getter>
constexpr AttributeController& (*referenceAccessor)(const AttributeRow&) =
    &sharedController<AC_Method_Reference<Setter, Getter>>;

// A controller built from a type tag, such as a game object enumeration
// offering the objects of the class `Tag` answers; one per controller type.
template <class Controller, const TypeTag* (*Tag)()> AttributeController& taggedController(const AttributeRow&)
{
    static Controller controller(Tag());
    return controller;
}

// Looks up the options' folder of the token controller Controller.
template <class Controller> bool findTokenEnumeration(Item& item, const AttributeRow& row)
{
    return sharedController<Controller>().findEnumeration(item, row.enumeration);
}

// The row of a symbol attribute (a token controller: AC_Method_Token_Enum
// and its kin) whose options are the folder at `path` (symbols::).
template <class Controller>
constexpr AttributeRow tokenRow(const char* name, const char* path, uint32_t flags = 0)
{
    return AttributeRow{name, &sharedController<Controller>, nullptr, nullptr, flags, path,
                        &findTokenEnumeration<Controller>};
}

} // namespace TollbeckScript
