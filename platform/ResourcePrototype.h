#pragma once

namespace TollbeckScript {
class Prototype;
}

namespace TKAL {

// Prototype "Resource" (no parent, hidden): the common parent of fonts and
// audio clips. Lives until exit; the game registers it before its children.
TollbeckScript::Prototype& resourcePrototype();

} // namespace TKAL
