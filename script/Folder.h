#pragma once
// The object that a folder prototype creates for each folder item.

#include "foundation/TypeTag.h"
#include "script/Scriptable.h"

namespace TollbeckScript {

class Folder : public Scriptable {
public:
    DECLARE_TYPE_TAG();
};

} // namespace TollbeckScript
