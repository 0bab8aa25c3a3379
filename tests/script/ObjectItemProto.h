#pragma once
// A test prototype whose items each own one plain object.

#include "script/Item.h"
#include "script/Prototype.h"
#include "script/Scriptable.h"

class ObjectItemProto : public TollbeckScript::Prototype {
public:
    using Prototype::Prototype;
    bool create(TollbeckScript::Item& item) override
    {
        item.attachObject(new TollbeckScript::Scriptable);
        return true;
    }
    void destroy(TollbeckScript::Item& item) override { delete item.detachObjects(); }
};
