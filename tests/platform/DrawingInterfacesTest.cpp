#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "foundation/TypeTag.h"
#include "platform/ImageItem.h"
#include "platform/gl/GL_GradientImage.h"
#include "platform/gl/GL_Image.h"
#include "platform/gl/GL_TransImage.h"

using TollbeckScript::tagCast;

namespace {

// An image with fixed bounds and size, standing for a picture.
class FixedImage : public TKAL::Image {
public:
    // The hot spot is the negated bounds origin and the size is the bounds size. getTexture writes
    // the marker rectangle 1,2,3,4 and returns null, so tests can see when a wrapper passes the
    // call through.
    FixedImage(TKAL::Rect bounds) : m_bounds(bounds) {}
    void setHotSpot(int, int) override {}
    void getHotSpot(int& x, int& y) override { x = -m_bounds.x, y = -m_bounds.y; }
    void getSize(int& w, int& h) override { w = m_bounds.w, h = m_bounds.h; }
    void getBounds(TKAL::Rect& bounds) override { bounds = m_bounds; }
    GL_Texture* getTexture(TKAL::Rect* source) override
    {
        if (source)
            *source = TKAL::Rect{1, 2, 3, 4};
        return nullptr;
    }
    void setTexture(GL_Texture*, const TKAL::Rect*, bool) override {}

private:
    TKAL::Rect m_bounds;
};

// image() returns m_image, which tests set directly; it is null until then.
class EmptyItem : public TKAL::ImageItem {
public:
    TKAL::Image* image() override { return m_image; }
    void* getPixmap() override { return nullptr; }
    void setOrg(const int[2]) override {}
    void getOrg(int org[2]) override { org[0] = org[1] = 0; }
    TKAL::Image* m_image = nullptr;
};

TEST(DrawingInterfaces, CastsFollowTheClassTree)
{
    // Both registrations run before any tagCast, so the tags the casts walk exist.
    TKAL::registerDrawingTypeTags();
    registerGLImageTypeTags();
    GL_TransImage trans;
    GL_GradientImage flat;
    EmptyItem item;
    EXPECT_EQ(tagCast<TKAL::Image>(&trans), &trans);
    EXPECT_EQ(tagCast<TKAL::Resource>(&trans), &trans);
    EXPECT_EQ(tagCast<TKAL::TransImage>(&trans), &trans);
    // Casts succeed only along the object's own ancestry. GradientImage is another branch, and in
    // this tree GL_TransImage is not under GL_Image.
    EXPECT_EQ(tagCast<TKAL::GradientImage>(&trans), nullptr);
    EXPECT_EQ(tagCast<TKAL::ImageItem>(&trans), nullptr);
    EXPECT_EQ(tagCast<GL_Image>(&trans), nullptr);
    EXPECT_EQ(tagCast<GL_GradientImage>(&flat), &flat);
    EXPECT_EQ(tagCast<TKAL::Image>(&flat), &flat);
    EXPECT_EQ(tagCast<GL_TransImage>(&flat), nullptr);
    EXPECT_EQ(tagCast<TKAL::ImageItem>(&item), &item);
    // ImageItem is not a Resource in this tree, although constructing one still bumps the resource
    // change count below.
    EXPECT_EQ(tagCast<TKAL::Resource>(&item), nullptr);
    EXPECT_STREQ(trans.typeTag()->name(), "GL_TransImage");
    EXPECT_STREQ(trans.typeTag()->parent()->name(), "TransImage");
}

TEST(DrawingInterfaces, ConstructionCountsResourceChanges)
{
    // Each GL_GradientImage and each ImageItem constructed adds one, so two objects give before +
    // 2.
    const uint32_t before = TKAL::resourceChangeCount();
    GL_GradientImage flat;
    EmptyItem item;
    EXPECT_EQ(TKAL::resourceChangeCount(), before + 2);
}

TEST(DrawingInterfaces, ImageItemWithoutImageIs16x16)
{
    EmptyItem item;
    int w = 0;
    int h = 0;
    // Without an image the item reports 16 x 16; with one it reports the image's size.
    item.getSize(w, h);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 16);
    FixedImage picture(TKAL::Rect{0, 0, 30, 20});
    item.m_image = &picture;
    item.getSize(w, h);
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 20);
}

TEST(TransImage, SourcelessImageAnswersNothing)
{
    GL_TransImage trans;
    // Outputs are pre-filled with values no answer would give. Without a source, getTexture
    // returns null and all three queries leave their outputs untouched.
    TKAL::Rect r{7, 7, 7, 7};
    EXPECT_EQ(trans.getTexture(&r), nullptr);
    EXPECT_EQ(r.x, 7);
    EXPECT_EQ(r.w, 7);
    trans.getBounds(r);
    EXPECT_EQ(r.h, 7);
    int w = 5;
    int h = 6;
    trans.getSize(w, h);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 6);
}

TEST(TransImage, BoundsAndSizeFollowTheScales)
{
    // The source spans -8..8. A scale of -2 mirrors and doubles that to -16..16, giving x -16 and
    // w 32, while y keeps scale 1.
    FixedImage source(TKAL::Rect{-8, -8, 16, 16});
    GL_TransImage trans(&source);
    trans.m_scale_x = -2.0f;
    TKAL::Rect r{0, 0, 0, 0};
    trans.getBounds(r);
    EXPECT_EQ(r.x, -16);
    EXPECT_EQ(r.y, -8);
    EXPECT_EQ(r.w, 32);
    EXPECT_EQ(r.h, 16);
    // The bounds origin is the low end of the scaled span minus the hot spot: x = -16 - 4 = -20.
    // With y scaled by -0.5 the span is -4..4, so y = -4 + 3 = -1 and h = 8.
    trans.setHotSpot(4, -3);
    trans.m_scale_y = -0.5f;
    trans.getBounds(r);
    EXPECT_EQ(r.x, -20);
    EXPECT_EQ(r.y, -1); // 4 - 8 (flipped by the negative scale) + 3
    EXPECT_EQ(r.h, 8);
    int w = 0;
    int h = 0;
    trans.getSize(w, h);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 8);
    // The texture is the source's.
    TKAL::Rect src{0, 0, 0, 0};
    // The source's marker rectangle comes back, so the texture is the source's own.
    trans.getTexture(&src);
    EXPECT_EQ(src.x, 1);
    EXPECT_EQ(src.h, 4);
}

TEST(TransImage, RefusesASourceThatLeadsBackToItself)
{
    FixedImage picture(TKAL::Rect{-8, -8, 16, 16});
    // The chain runs c -> b -> a -> picture. Any setSource whose new chain would reach the image
    // itself is refused.
    GL_TransImage a(&picture);
    GL_TransImage b(&a);
    GL_TransImage c(&b);
    EXPECT_FALSE(a.setSource(&a));
    EXPECT_FALSE(a.setSource(&c));
    EXPECT_FALSE(b.setSource(&c));
    // Refused calls leave the existing sources in place.
    EXPECT_EQ(a.source(), &picture);
    EXPECT_EQ(b.source(), &a);
    // The chain still ends at the picture.
    TKAL::Rect r{0, 0, 0, 0};
    c.getBounds(r);
    EXPECT_EQ(r.x, -8);
    EXPECT_EQ(r.w, 16);
    // The texture call follows the chain down to FixedImage, which returns null.
    EXPECT_EQ(c.getTexture(nullptr), nullptr);
    // A chain without a loop is accepted, and so is none.
    EXPECT_TRUE(a.setSource(nullptr));
    EXPECT_TRUE(c.setSource(&picture));
    EXPECT_TRUE(a.setSource(&c));
    EXPECT_EQ(a.source(), &c);
}

// Scales, hot spots and alphas far out of range give the nearest value that
// fits, never a size that wraps negative (a bare cast is undefined there).
TEST(TransImage, ExtremeValuesSaturate)
{
    // getSize saturates at INT_MAX, and w in getBounds saturates at 32767, the int16 limit. NaN
    // gives 0 throughout.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float scale;
        int size;       // getSize width of a 16-wide source
        int16_t x, w;   // getBounds of a source at -8, 16 wide
    } cases[] = {
        {1e30f, INT_MAX, -32768, 32767},
        {-1e30f, INT_MAX, 0, 32767},
        {inf, INT_MAX, -32768, 32767},
        {nan, 0, 0, 0},
        {4096.0f, 65536, -32768, 32767},
        {-2.0f, 32, -16, 32},
    };
    FixedImage source(TKAL::Rect{-8, -8, 16, 16});
    for (const Case& c : cases) {
        // A fresh image per case keeps one case's scale from carrying into the next.
        GL_TransImage trans(&source);
        trans.m_scale_x = c.scale;
        int w = -1;
        int h = -1;
        trans.getSize(w, h);
        EXPECT_EQ(w, c.size) << c.scale;
        // Only the x scale changes, so the height stays the source's 16.
        EXPECT_EQ(h, 16) << c.scale;
        TKAL::Rect r{0, 0, 0, 0};
        trans.getBounds(r);
        EXPECT_EQ(r.x, c.x) << c.scale;
        EXPECT_EQ(r.w, c.w) << c.scale;
    }

    GL_TransImage trans(&source);
    // The hot spot is kept as given; only the bounds, stored as int16, saturate.
    trans.setHotSpot(INT_MAX, INT_MIN);
    int x = 0;
    int y = 0;
    trans.getHotSpot(x, y);
    EXPECT_EQ(x, INT_MAX);
    EXPECT_EQ(y, INT_MIN);
    // With a hot spot of 40000, -40000, the bounds origin saturates to -32768, 32767, the negated
    // hot spot cut to int16.
    GL_Image image(nullptr, nullptr);
    image.setHotSpot(40000, -40000);
    TKAL::Rect r{0, 0, 0, 0};
    image.getBounds(r);
    EXPECT_EQ(r.x, -32768);
    EXPECT_EQ(r.y, 32767);
}

TEST(GradientImage, OriginSizeAndIgnoredShape)
{
    // The defaults are 100 x 100 bounds and opaque white.
    GL_GradientImage flat;
    TKAL::Rect r{0, 0, 0, 0};
    flat.getBounds(r);
    EXPECT_EQ(r.w, 100);
    EXPECT_EQ(r.h, 100);
    EXPECT_EQ(flat.color(), 0xFFFFFFFFu);
    const int org[2] = {-5, 7};
    const int size[2] = {30, 40};
    // The origin becomes the bounds position and reads back as the hot spot.
    flat.setOrg(org);
    flat.setSize(size);
    flat.getBounds(r);
    EXPECT_EQ(r.x, -5);
    EXPECT_EQ(r.y, 7);
    EXPECT_EQ(r.w, 30);
    EXPECT_EQ(r.h, 40);
    int x = 0;
    int y = 0;
    flat.getHotSpot(x, y);
    EXPECT_EQ(x, -5);
    const float corners[4] = {1, 2, 3, 4};
    // The corner, dispersion and model setters are ignored: the getters report zeros and overwrite
    // the 9s.
    flat.setCornersUp(corners);
    flat.setDispersion(3.0f);
    flat.setModel(2);
    float out[4] = {9, 9, 9, 9};
    flat.getCornersUp(out);
    EXPECT_EQ(out[3], 0.0f);
    EXPECT_EQ(flat.dispersion(), 0.0f);
    EXPECT_EQ(flat.model(), 0);
    EXPECT_EQ(flat.getTexture(nullptr), nullptr);
}

TEST(GradientImage, AlphaByteOfAFlatDraw)
{
    // The product with 255 is truncated: 0.5 * 255 = 127.5 gives 127.
    EXPECT_EQ(alphaByte(0.5), 127);
    EXPECT_EQ(alphaByte(1.0), 255);
    EXPECT_EQ(alphaByte(0.0), 0);
    // Out of range: the low byte of the saturated product.
    EXPECT_EQ(alphaByte(1e12), 255);
    EXPECT_EQ(alphaByte(-1e12), 0);
    EXPECT_EQ(alphaByte(std::nan("")), 0);
}

} // namespace
