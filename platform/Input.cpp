#include "platform/Input.h"

namespace TKAL {

Input::~Input() = default;

} // namespace TKAL
