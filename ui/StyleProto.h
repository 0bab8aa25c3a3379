#pragma once
// The prototype shape every widget style shares: filed under "Style", one
// object of the style class per item, owned by the item.

#include <cstdint>

#include "platform/StylePrototype.h"
#include "script/Item.h"
#include "script/Prototype.h"

namespace G2 {

// Derive with the style's data name and declare its rows. Each item gets a
// new `S` built with the class's defaults, and the item flags 0x15; the
// item deletes it with itself. Styles are referenced, never owned, by any
// number of widgets, which fall back on the class's built-in style when
// theirs is none.
template <class S>
class StyleProto : public TollbeckScript::Prototype {
public:
    static constexpr uint32_t kStyleItemFlags = 0x15;

    explicit StyleProto(const char* name) : Prototype(name, &TKAL::stylePrototype(), 0) {}

    bool create(TollbeckScript::Item& item) override
    {
        if (!item.object())
            item.attachObject(new S);
        item.setFlags(kStyleItemFlags);
        return true;
    }

    void destroy(TollbeckScript::Item& item) override { delete item.detachObjects(); }
};

} // namespace G2
