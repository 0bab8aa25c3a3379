#include "engine/StoredImageItemProto.h"

#include "engine/ImageStore.h"
#include "platform/gl/GL_Display.h"

namespace G2 {

namespace {
constexpr uint32_t kStoredImageItemFlags = 0x15;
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

} // namespace G2
