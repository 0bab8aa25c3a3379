#pragma once
// Defines a tagged class's staticTypeTag, typeTag and cast in its .cpp: the
// class answers itself for its own tag and defers to its base otherwise.

#include "foundation/TypeTag.h"

#define TKAL_DEFINE_TYPE_TAG(Class, Base, Name)                                   \
    const TypeTag* Class::staticTypeTag()                                         \
    {                                                                             \
        static const TypeTag tag(Name, Base::staticTypeTag());                    \
        return &tag;                                                              \
    }                                                                             \
    const TypeTag* Class::typeTag() const { return staticTypeTag(); }             \
    void* Class::cast(const TypeTag* tag)                                         \
    {                                                                             \
        return tag == staticTypeTag() ? static_cast<void*>(this) : Base::cast(tag); \
    }
