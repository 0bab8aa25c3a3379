#pragma once
// Base of the widget style classes that widgets fall back on when their own
// style is none.

#include "script/Scriptable.h"

namespace G2 {

// A plain record of the data (one per style item, see StyleProto); `S` is
// the style class itself.
template <class S>
class StyleRecord : public TollbeckScript::Scriptable {
public:
    // One record with the class's defaults, kept for the run.
    static const S& builtIn()
    {
        static const S style;
        return style;
    }
};

} // namespace G2
