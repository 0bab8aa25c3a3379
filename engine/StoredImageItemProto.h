#pragma once
// Base of the prototypes whose items each hold one image item in the
// default image store.

#include "bindings/AttributeRows.h"
#include "platform/ImageItem.h"
#include "script/Prototype.h"

namespace TKAL {
class Display;
} // namespace TKAL

namespace G2 {

// Parent "Image"; items get the flags 0x15 when the attributes are declared.
class StoredImageItemProto : public TollbeckScript::Prototype {
public:
    // Images come from `display` (not owned), or from the current GL display
    // at each create for null.
    StoredImageItemProto(const char* typeName, uint32_t classFlags, TKAL::Display* display);

    // Attaches a new object to the item and puts it in the default store.
    bool create(TollbeckScript::Item& item) override;
    // Frees the object's slot, then deletes it.
    void destroy(TollbeckScript::Item& item) override;

protected:
    // A new image item over `display` (may be null); owned by the caller.
    virtual TKAL::ImageItem* newObject(TKAL::Display* display) = 0;
    // Adds the item flags every stored image item has.
    void addStoredItemFlags();
    // addStoredItemFlags, then the first attribute of every stored image
    // item, "__index__" (the image item's id).
    void declareStoredItem();

private:
    TKAL::Display* m_display;
};

// The "org" attribute of every stored image item (ImageItem::setOrg).
constexpr TollbeckScript::AttributeRow imageOriginRow()
{
    return {"org", TollbeckScript::vectorAccessor<int, 2, &TKAL::ImageItem::setOrg, &TKAL::ImageItem::getOrg>,
            "Vector"};
}

// A stored image item prototype whose objects are `Image(display)` and
// whose attributes are "__index__", then `rows` (constant data, kept).
template <class Image>
class StoredImageProtoOf : public StoredImageItemProto {
public:
    StoredImageProtoOf(const char* typeName, uint32_t classFlags, TKAL::Display* display,
                       TollbeckScript::AttributeRows rows)
        : StoredImageItemProto(typeName, classFlags, display), m_rows(rows)
    {
    }

    void declareAttributes() override
    {
        declareStoredItem();
        TollbeckScript::declareAttributeRows(*this, m_rows);
    }

protected:
    TKAL::ImageItem* newObject(TKAL::Display* display) override { return new Image(display); }

private:
    TollbeckScript::AttributeRows m_rows;
};

} // namespace G2
