#pragma once
// The object that a folder prototype creates for each folder item.

#include "script/Scriptable.h"

namespace TollbeckScript {

class Folder : public Scriptable {
public:
    const TypeTag* typeTag() const override;
    void* cast(const TypeTag* tag) override;

    static const TypeTag* staticTypeTag();
};

} // namespace TollbeckScript
