/*
 * Gives Input its destructor and a default pollQuit that holds no quit and answers false.
 */
#include "platform/Input.h"

namespace TKAL {

Input::~Input() = default;

bool Input::pollQuit(InputEvent&)
{
    return false;
}

} // namespace TKAL
