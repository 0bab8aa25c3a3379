// Gradient image items over GL gradient images (no drawing here) and their
// prototype over the default image store.

#include <gtest/gtest.h>

#include <string>

#include "MediaImageFakes.h"
#include "engine/GradientImageItemProto.h"
#include "engine/ImageStore.h"
#include "foundation/Properties.h"
#include "foundation/TypeTag.h"
#include "platform/Image.h"
#include "script/AttributeController.h"
#include "script/Item.h"

using G2::GradientImageItem;
using namespace MediaImageFakes;

namespace {

// Reads the size through both getSize overloads, the array one first and then the width-and-height
// one, so a test can see when the two disagree.
std::string sizeText(GradientImageItem& item)
{
    int size[2] = {-1, -1};
    item.getSize(size);
    int w = -1, h = -1;
    item.getSize(w, h);
    return std::to_string(size[0]) + "x" + std::to_string(size[1]) + " / " + std::to_string(w) + "x" +
           std::to_string(h);
}

// std::to_string prints floats with six decimals, which gives texts such as "0.000000".
std::string cornersText(const float c[4])
{
    std::string text;
    for (int i = 0; i < 4; ++i)
        text += (i ? "," : "") + std::to_string(c[i]);
    return text;
}

class GradientImageItemTest : public ::testing::Test {
protected:
    // The type tags must be registered before tagCast can resolve the item and its image.
    void SetUp() override { G2::registerGradientImageItemTypeTags(); }

    ImageFactoryDisplay display;
};

TEST_F(GradientImageItemTest, StartsAsAWhiteSquareAtTheDrawingPosition)
{
    // With a display, the item gets a 100 by 100 white gradient image at origin 0,0 and no pixmap.
    GradientImageItem item(&display);
    ASSERT_NE(nullptr, item.image());
    EXPECT_EQ(0xFFFFFFFFu, item.color());
    EXPECT_EQ("100x100 / 100x100", sizeText(item));
    int org[2] = {-1, -1};
    item.getOrg(org);
    EXPECT_EQ(0, org[0]);
    EXPECT_EQ(0, org[1]);
    EXPECT_EQ("0,0,100,100", boundsText(item.image()));
    EXPECT_EQ(nullptr, item.getPixmap());
}

TEST_F(GradientImageItemTest, OrgSizeAndColourReachTheGradientImage)
{
    GradientImageItem item(&display);
    const int org[2] = {-10, -20};
    const int size[2] = {30, 40};
    item.setOrg(org);
    item.setSize(size);
    item.setColor(0x80FF0000u);
    EXPECT_EQ("-10,-20,30,40", boundsText(item.image()));
    EXPECT_EQ("30x40 / 30x40", sizeText(item));
    // The image behind the item is a gradient image, and the colour set on the item is stored in
    // it.
    auto* gradient = TollbeckScript::tagCast<TKAL::GradientImage>(item.image());
    ASSERT_NE(nullptr, gradient);
    EXPECT_EQ(0x80FF0000u, gradient->color());
    int back[2] = {0, 0};
    item.getOrg(back);
    EXPECT_EQ(-10, back[0]);
    EXPECT_EQ(-20, back[1]);
    // The origin is the rectangle's corner, not a hot spot to subtract.
    int hx = 0, hy = 0;
    item.image()->getHotSpot(hx, hy);
    EXPECT_EQ(-10, hx);
    EXPECT_EQ(-20, hy);
}

TEST_F(GradientImageItemTest, ModelDispersionAndCornersAreNotKept)
{
    // Model, dispersion and both corner sets are accepted but dropped: the getters answer 0, and
    // all-zero corners overwrite the 9s in back.
    GradientImageItem item(&display);
    const float up[4] = {1, 2, 3, 4};
    const float down[4] = {5, 6, 7, 8};
    item.setModel(1);
    item.setDispersion(0.5f);
    item.setCornersUp(up);
    item.setCornersDown(down);
    EXPECT_EQ(0u, item.model());
    EXPECT_EQ(0.0f, item.dispersion());
    float back[4] = {9, 9, 9, 9};
    item.getCornersUp(back);
    EXPECT_EQ("0.000000,0.000000,0.000000,0.000000", cornersText(back));
    item.getCornersDown(back);
    EXPECT_EQ("0.000000,0.000000,0.000000,0.000000", cornersText(back));
}

TEST_F(GradientImageItemTest, WithoutADisplayItAnswersTheDefaultsAndMeasuresAsAnEmptyItem)
{
    // Without a display no image is made, the setters have no effect and the getters answer
    // defaults. The array getSize still reports 100x100 while the width-and-height overload
    // reports 16x16.
    GradientImageItem item(nullptr);
    const int org[2] = {5, 5};
    const int size[2] = {7, 7};
    item.setOrg(org);
    item.setSize(size);
    item.setColor(0xFF00FF00u);
    EXPECT_EQ(nullptr, item.image());
    EXPECT_EQ(0xFFFFFFFFu, item.color());
    EXPECT_EQ("100x100 / 16x16", sizeText(item));
    int back[2] = {-1, -1};
    item.getOrg(back);
    EXPECT_EQ(0, back[0]);
    float corners[4] = {9, 9, 9, 9};
    item.getCornersUp(corners);
    EXPECT_EQ("0.000000,0.000000,0.000000,0.000000", cornersText(corners));
}

TEST_F(GradientImageItemTest, CastsToItsOwnChainOnly)
{
    GradientImageItem item(&display);
    expectImageItemChain(item, TollbeckScript::tagCast<GradientImageItem>(&item), "GradientImageItem");
}

class GradientImageProtoTest : public GradientImageItemTest {
protected:
    void SetUp() override
    {
        GradientImageItemTest::SetUp();
        // Attributes are declared before any item is made, because loading and saving go through
        // them.
        proto.declareAttributes();
        item = proto.newItem(nullptr, "veil", nullptr);
        ASSERT_NE(nullptr, item);
    }
    void TearDown() override
    {
        // A test that releases the item itself sets item to null, so it is not released a second
        // time here.
        if (item)
            item->release();
    }
    // Reaches the GradientImageItem wrapped by the script item.
    GradientImageItem& object() { return *TollbeckScript::tagCast<GradientImageItem>(item->object()); }
    void load(const std::vector<std::pair<const char*, const char*>>& values)
    {
        std::string failed;
        // failed names what did not load, and is shown only when loading fails.
        EXPECT_TRUE(loadAttributes(proto, item, values, failed)) << failed;
    }

    GradientImageItem::Proto proto{&display};
    TollbeckScript::Item* item = nullptr;
};

TEST_F(GradientImageProtoTest, DeclaresTheAttributesInLoadOrder)
{
    expectImageItemAttributes(proto,
                              {"__index__", "model", "org", "size", "color", "dispersion", "corners_up", "corners_dn"},
                              {"Number", "Enum", "Vector", "Vector", "Color", "Number", "Vector", "Vector"});
    // Attribute 1 is model; its enum entries map each index to the same value.
    const char* options[] = {"lineal", "radial", "flat"};
    for (int32_t i = 0; i < 3; ++i) {
        int32_t value = -1;
        EXPECT_STREQ(options[i], proto.attributeController(1)->enumEntry(i, value));
        EXPECT_EQ(i, value);
    }
}

TEST_F(GradientImageProtoTest, LoadsColourAndGeometryAndSavesThemBack)
{
    // 2164195328 is 0x80FF0000 written in decimal.
    load({{"__index__", "77"}, {"org", "-10,-20"}, {"size", "64,8"}, {"color", "2164195328"}});
    EXPECT_EQ(77u, object().id());
    EXPECT_EQ(0x80FF0000u, object().color());
    EXPECT_EQ("-10,-20,64,8", boundsText(object().image()));
    EXPECT_EQ("77", savedAttribute(proto, item, "__index__"));
    EXPECT_EQ("-10,-20", savedAttribute(proto, item, "org"));
    EXPECT_EQ("64,8", savedAttribute(proto, item, "size"));
}

TEST_F(GradientImageProtoTest, SavingDropsModelDispersionAndCorners)
{
    load({{"model", "1"}, {"dispersion", "0.5"}, {"corners_up", "1,2,3,4"}, {"corners_dn", "5,6,7,8"}});
    // Model is not kept, so saving writes the name of enum value 0, and the other dropped values
    // save as zeros.
    EXPECT_EQ("lineal", savedAttribute(proto, item, "model"));
    EXPECT_EQ("0", savedAttribute(proto, item, "dispersion"));
    EXPECT_EQ("0,0,0,0", savedAttribute(proto, item, "corners_up"));
    EXPECT_EQ("0,0,0,0", savedAttribute(proto, item, "corners_dn"));
}

TEST_F(GradientImageProtoTest, ItemsHoldASlotOfTheDefaultStoreWhileTheyLive)
{
    G2::ImageStore& store = G2::defaultImageStore();
    GradientImageItem* gradient = &object();
    // While the item lives, its gradient holds a slot in the default store, and that slot's image
    // is the item's image.
    int32_t slot = store.indexOf(gradient);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(gradient->image(), store.imageAt(slot));
    // Releasing the item frees that slot: the gradient is no longer found, and the NullImage
    // placeholder fills the slot.
    item->release();
    item = nullptr;
    EXPECT_EQ(-1, store.indexOf(gradient));
    EXPECT_EQ(&G2::NullImage::instance(), store.item(slot));
}

} // namespace
