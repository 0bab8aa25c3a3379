/*
 * Marks a controller as a reference list by setting its render property value to "ReferenceList".
 */
#include "bindings/AC_Member_RefList.h"

#include "foundation/Properties.h"

namespace TollbeckScript {
namespace binding {

void markReferenceList(AttributeController& controller)
{
    controller.render().setValue("ReferenceList");
}

} // namespace binding
} // namespace TollbeckScript
