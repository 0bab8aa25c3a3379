#pragma once
// Binds one attribute to a setter and getter pair of the bound class, or to a
// getter alone.

#include "bindings/ScalarBinding.h"
#include "script/AttributeController.h"

namespace TollbeckScript {

namespace binding {
template <auto Getter> using GetterOf = GetterTraits<decltype(Getter)>;
template <auto Getter> using ValueOf = typename GetterValue<typename GetterOf<Getter>::Result>::Type;

// The getter half shared by both accessor controllers: the type word follows
// the getter's value type, and `get` stores the getter's result.
template <auto Getter, class Bound>
class AccessorGetter : public AttributeController {
public:
    using Value = ValueOf<Getter>;

    explicit AccessorGetter(const char* editorType, const char* parameters = nullptr)
        : AttributeController(scalarTypeCode<Value>(), editorType, parameters)
    {
    }

    void get(Item*, void* object, AttributeValue& value) override
    {
        using Result = typename GetterOf<Getter>::Result;
        if (object)
            putScalar<Value>(value, GetterValue<Result>::convert((ownerOf<Getter, Bound>(object).*Getter)()));
    }
};

} // namespace binding

// Read-only controller over `Getter` (a const member function taking nothing,
// possibly virtual: the object's own override runs). `set` swallows every
// value; `get` stores the result as AC_Method_Scalar does.
template <auto Getter, class Bound = typename binding::GetterOf<Getter>::Class>
class AC_Method_Scalar_RO : public binding::AccessorGetter<Getter, Bound> {
public:
    using binding::AccessorGetter<Getter, Bound>::AccessorGetter;

    void set(Item*, void*, const AttributeValue&) override {}
};

// Controller over `Setter` and `Getter`. `Bound` defaults to the more derived
// of their two classes. The value type is the getter's result; text getters
// return `const char*` or a reference to a string the object keeps, and the
// pointer handed out lives until the object's next change. `set` calls the
// setter every time, even with the value already held. A null object changes
// nothing.
template <auto Setter, auto Getter, class Bound = binding::AccessorClass<Setter, Getter>>
class AC_Method_Scalar : public binding::AccessorGetter<Getter, Bound> {
    using SetterClass = typename binding::SetterTraits<decltype(Setter)>::Class;
    using GetterClass = typename binding::GetterOf<Getter>::Class;
    static_assert(std::is_base_of_v<SetterClass, GetterClass> || std::is_base_of_v<GetterClass, SetterClass>,
                  "setter and getter belong to one class chain");

public:
    using Value = binding::ValueOf<Getter>;
    using binding::AccessorGetter<Getter, Bound>::AccessorGetter;

    void set(Item*, void* object, const AttributeValue& value) override
    {
        using Argument = typename binding::SetterTraits<decltype(Setter)>::Argument;
        if (object)
            (binding::ownerOf<Setter, Bound>(object).*Setter)(
                binding::setterArgument<Argument>(binding::takeScalar<Value>(value)));
    }
};

} // namespace TollbeckScript
