/*
 * Helpers for the image-item tests. A fake display's factory answers a fixed 10 by 10 SizedImage
 * for any texture, and GL trans and gradient images for the other requests. Text forms of
 * rectangles and bounds let tests compare geometry as strings. A loader sets prototype attributes
 * from name and text pairs, and shared checks cover an image item's prototype flags and type-tag
 * chain.
 */
#include "MediaImageFakes.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/gl/GL_GradientImage.h"
#include "platform/gl/GL_TransImage.h"
#include "foundation/Properties.h"
#include "foundation/TypeTag.h"
#include "script/AttributeController.h"

namespace MediaImageFakes {

void SizedImage::getBounds(TKAL::Rect& bounds)
{
    // The origin is the hot spot negated: hotX 3 and hotY 4 on a 10 by 10 image give
    // "-3,-4,10,10". Every field is narrowed to int16_t.
    bounds = TKAL::Rect{int16_t(-hotX), int16_t(-hotY), int16_t(width), int16_t(height)};
}

TKAL::Image* ImageFactoryDisplay::newImage(GL_Texture*, const TKAL::Rect*)
{
    return new SizedImage(10, 10);
}

TKAL::TransImage* ImageFactoryDisplay::newTransImage(TKAL::Image* source)
{
    return new GL_TransImage(source);
}

TKAL::GradientImage* ImageFactoryDisplay::newGradientImage()
{
    return new GL_GradientImage();
}

std::string rectText(const TKAL::Rect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," + std::to_string(r.h);
}

std::string boundsText(TKAL::Image* image)
{
    // A null image leaves the -1 fields, so it reads "-1,-1,-1,-1".
    TKAL::Rect bounds{-1, -1, -1, -1};
    if (image)
        image->getBounds(bounds);
    return rectText(bounds);
}

bool loadAttributes(TollbeckScript::Prototype& proto, TollbeckScript::Item* item,
                    const std::vector<std::pair<const char*, const char*>>& values, std::string& failed)
{
    // Walks the attributes in prototype order and sets every pair named like the current one.
    // Pairs that name no attribute are ignored. The first failing setFromText stops the loop and
    // names its pair in failed.
    for (int32_t i = 0; i < proto.attributeCount(); ++i) {
        for (const auto& [name, text] : values) {
            if (std::strcmp(name, proto.attributeName(i)) == 0 &&
                !proto.attributeController(i)->setFromText(item, item->object(), text)) {
                failed = name;
                return false;
            }
        }
    }
    return true;
}

void expectImageItemAttributes(TollbeckScript::Prototype& proto, const std::vector<const char*>& names,
                               const std::vector<const char*>& editors)
{
    ASSERT_EQ(names.size(), editors.size());
    ASSERT_EQ(int32_t(names.size()), proto.attributeCount());
    for (int32_t i = 0; i < proto.attributeCount(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_STREQ(names[i], proto.attributeName(i));
        EXPECT_EQ(editors[i], proto.attributeController(i)->render().value());
        // Only the first attribute is expected to carry 2 in its low byte.
        EXPECT_EQ(i == 0 ? 2u : 0u, proto.attributeFlags(i) & 0xFFu);
    }
    EXPECT_EQ(0x15u, proto.itemFlags() & 0x15u);
    EXPECT_TRUE(proto.isA("Image"));
    EXPECT_TRUE(proto.isA("ImageStoreItem"));
    EXPECT_EQ(0u, proto.classFlags());
}

void expectImageItemChain(TKAL::ImageItem& item, void* asClass, const char* tagName)
{
    EXPECT_EQ(&item, asClass);
    EXPECT_EQ(&item, TollbeckScript::tagCast<TKAL::ImageItem>(&item));
    EXPECT_EQ(&item, TollbeckScript::tagCast<TollbeckScript::Scriptable>(&item));
    EXPECT_EQ(nullptr, TollbeckScript::tagCast<TKAL::Resource>(&item));
    EXPECT_STREQ(tagName, item.typeTag()->name());
    EXPECT_STREQ("ImageItem", item.typeTag()->parent()->name());
}

std::string savedAttribute(TollbeckScript::Prototype& proto, TollbeckScript::Item* item, const char* name)
{
    std::string text;
    int32_t i = proto.findAttribute(name);
    if (i < 0)
        return "<no attribute>";
    if (!proto.attributeController(i)->toText(item, item->object(), text))
        return "<none>";
    return text;
}

} // namespace MediaImageFakes
