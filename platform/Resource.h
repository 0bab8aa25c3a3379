#pragma once

#include <cstdint>

#include "foundation/TypeTag.h"
#include "script/Scriptable.h"

namespace TKAL {

// Base of every drawable resource (images, frames, fonts). Constructing one
// moves the process-wide resource change counter.
class Resource : public TollbeckScript::Scriptable {
public:
    Resource();

    DECLARE_TYPE_TAG();

    // Does nothing; kept for the slot order of derived classes.
    virtual void reservedHook();
};

// Number of resources and image items constructed so far (wraps at 2^32).
// Widgets cache text measurements against it.
uint32_t resourceChangeCount();
// Called by the constructors of resources and image items.
void noteResourceChange();

// Registers the tags of the drawing interfaces, parents first.
void registerDrawingTypeTags();

} // namespace TKAL
