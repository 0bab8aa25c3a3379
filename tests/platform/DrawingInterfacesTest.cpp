#include <gtest/gtest.h>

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
    TKAL::registerDrawingTypeTags();
    registerGLImageTypeTags();
    GL_TransImage trans;
    GL_GradientImage flat;
    EmptyItem item;
    EXPECT_EQ(tagCast<TKAL::Image>(&trans), &trans);
    EXPECT_EQ(tagCast<TKAL::Resource>(&trans), &trans);
    EXPECT_EQ(tagCast<TKAL::TransImage>(&trans), &trans);
    EXPECT_EQ(tagCast<TKAL::GradientImage>(&trans), nullptr);
    EXPECT_EQ(tagCast<TKAL::ImageItem>(&trans), nullptr);
    EXPECT_EQ(tagCast<GL_Image>(&trans), nullptr);
    EXPECT_EQ(tagCast<GL_GradientImage>(&flat), &flat);
    EXPECT_EQ(tagCast<TKAL::Image>(&flat), &flat);
    EXPECT_EQ(tagCast<GL_TransImage>(&flat), nullptr);
    EXPECT_EQ(tagCast<TKAL::ImageItem>(&item), &item);
    EXPECT_EQ(tagCast<TKAL::Resource>(&item), nullptr);
    EXPECT_STREQ(trans.typeTag()->name(), "GL_TransImage");
    EXPECT_STREQ(trans.typeTag()->parent()->name(), "TransImage");
}

TEST(DrawingInterfaces, ConstructionCountsResourceChanges)
{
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
    FixedImage source(TKAL::Rect{-8, -8, 16, 16});
    GL_TransImage trans(&source);
    trans.m_scale_x = -2.0f;
    TKAL::Rect r{0, 0, 0, 0};
    trans.getBounds(r);
    EXPECT_EQ(r.x, -16);
    EXPECT_EQ(r.y, -8);
    EXPECT_EQ(r.w, 32);
    EXPECT_EQ(r.h, 16);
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
    trans.getTexture(&src);
    EXPECT_EQ(src.x, 1);
    EXPECT_EQ(src.h, 4);
}

TEST(GradientImage, OriginSizeAndIgnoredShape)
{
    GL_GradientImage flat;
    TKAL::Rect r{0, 0, 0, 0};
    flat.getBounds(r);
    EXPECT_EQ(r.w, 100);
    EXPECT_EQ(r.h, 100);
    EXPECT_EQ(flat.color(), 0xFFFFFFFFu);
    const int org[2] = {-5, 7};
    const int size[2] = {30, 40};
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
    EXPECT_EQ(alphaByte(0.5), 127);
    EXPECT_EQ(alphaByte(1.0), 255);
    EXPECT_EQ(alphaByte(0.0), 0);
}

} // namespace
