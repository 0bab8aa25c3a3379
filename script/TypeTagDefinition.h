#pragma once
// Defines a tagged class's staticTypeTag, typeTag and cast in its .cpp: the tag
// is named after the class and chained to its base's; the class answers itself
// for its own tag and defers to its base otherwise.

#include "foundation/TypeTag.h"

#define SCRIPT_DEFINE_TYPE_TAG(Class, Base)                                                            \
    const TypeTag* Class::staticTypeTag()                                                              \
    {                                                                                                  \
        static const TypeTag tag(#Class, Base::staticTypeTag());                                       \
        return &tag;                                                                                   \
    }                                                                                                  \
    const TypeTag* Class::typeTag() const { return staticTypeTag(); }                                  \
    void* Class::cast(const TypeTag* tag) { return tag == staticTypeTag() ? this : Base::cast(tag); }
