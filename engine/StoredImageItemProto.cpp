#include "engine/StoredImageItemProto.h"

#include "bindings/AC_Method_Scalar.h"
#include "engine/ImageStore.h"
#include "platform/gl/GL_Display.h"

namespace G2 {

namespace {
constexpr uint32_t kStoredImageItemFlags = 0x15;
constexpr uint32_t kIndexEntryFlags = 2;
} // namespace

StoredImageItemProto::StoredImageItemProto(const char* typeName, uint32_t classFlags, TKAL::Display* display)
    : Prototype(typeName, &imagePrototype(), classFlags), m_display(display)
{
}

bool StoredImageItemProto::create(TollbeckScript::Item& item)
{
    attachStoredImageItem(item, newObject(m_display ? m_display : currentGLDisplay()), defaultImageStore());
    return true;
}

void StoredImageItemProto::destroy(TollbeckScript::Item& item)
{
    destroyStoredImageItem(item, defaultImageStore());
}

void StoredImageItemProto::addStoredItemFlags()
{
    addItemFlags(kStoredImageItemFlags);
}

void StoredImageItemProto::declareStoredItem()
{
    static TollbeckScript::AC_Method_Scalar<&TKAL::ImageItem::setId, &TKAL::ImageItem::id> index("Number");
    addStoredItemFlags();
    addAttribute("__index__", &index, kIndexEntryFlags, nullptr);
}

} // namespace G2
