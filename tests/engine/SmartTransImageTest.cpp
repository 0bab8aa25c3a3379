// Transformed image items over GL trans images (measured, not drawn) and
// their prototype over the default image store.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MediaImageFakes.h"
#include "engine/GradientImageItemProto.h"
#include "engine/ImageStore.h"
#include "engine/SmartTransImageProto.h"
#include "foundation/Properties.h"
#include "foundation/TypeTag.h"
#include "platform/Image.h"
#include "script/Item.h"
#include "script/ReferenceController.h"

using G2::SmartTransImage;
using namespace MediaImageFakes;

namespace {

// A base item whose current image can be swapped, as a movie's frame is.
class FrameItem : public TKAL::ImageItem {
public:
    // Builds a 40 x 20 first image with its hot spot at (4, 2), so its bounds are (-4, -2, 40,
    // 20); the 8 x 8 second image is only switched in to show that a transformed image keeps the
    // image it already took.
    FrameItem() : first(40, 20), second(8, 8)
    {
        first.setHotSpot(4, 2);
    }
    // Answers whichever image `current` points at; tests assign `current` directly to act as a
    // frame change.
    TKAL::Image* image() override { return current; }
    void* getPixmap() override { return nullptr; }
    // The origin lives on the current image's hot spot, so setOrg and getOrg reach whichever image
    // is current at the time of the call.
    void setOrg(const int org[2]) override { current->setHotSpot(org[0], org[1]); }
    void getOrg(int org[2]) override { current->getHotSpot(org[0], org[1]); }

    SizedImage first;
    SizedImage second;
    TKAL::Image* current = &first;
};

std::string sizeText(TKAL::ImageItem& item)
{
    // Both start at -1, so a getSize that writes nothing reads as "-1x-1", as in the cases with no
    // base.
    int w = -1, h = -1;
    item.getSize(w, h);
    return std::to_string(w) + "x" + std::to_string(h);
}

void setScale(SmartTransImage& trans, double x, double y)
{
    // Packs the two factors into the two-element array that setScale takes.
    const double scale[2] = {x, y};
    trans.setScale(scale);
}

TKAL::Image* sourceOf(SmartTransImage& trans)
{
    // Answers null when image() is null or the tag cast fails; otherwise answers the image the
    // transform was built on.
    auto* image = TollbeckScript::tagCast<TKAL::TransImage>(trans.image());
    return image ? image->source() : nullptr;
}

class SmartTransImageTest : public ::testing::Test {
protected:
    // Registers the type tags that the tag casts in these tests look up, before each test runs.
    void SetUp() override { G2::registerSmartTransImageTypeTags(); }

    ImageFactoryDisplay display;
    FrameItem base;
};

TEST_F(SmartTransImageTest, StartsWithoutASourceAndAnIdentityTransform)
{
    // A fresh object with no base still has a trans image, but that image has no source, and its
    // transform is the identity: scale 1, 1 and rotation 0.
    SmartTransImage trans(&display);
    ASSERT_NE(nullptr, trans.image());
    EXPECT_EQ(nullptr, trans.baseImage());
    EXPECT_EQ(nullptr, sourceOf(trans));
    EXPECT_EQ(0.0, trans.rotation());
    double scale[2] = {0, 0};
    trans.getScale(scale);
    EXPECT_EQ(1.0, scale[0]);
    EXPECT_EQ(1.0, scale[1]);
    // Nothing to measure: the caller's values stay.
    EXPECT_EQ("-1x-1", sizeText(trans));
    EXPECT_EQ("-1,-1,-1,-1", boundsText(trans.image()));
    EXPECT_EQ(nullptr, trans.getPixmap());
}

TEST_F(SmartTransImageTest, ScaleMirrorsAndStretchesTheBaseButRotationDoesNotMeasure)
{
    // The base is 40 x 20 with its hot spot at (4, 2): bounds (-4, -2, 40, 20).
    struct Case {
        const char* what;
        double sx, sy, rotation;
        int org[2];
        const char* size;
        const char* bounds;
    } cases[] = {
        {"identity", 1, 1, 0, {0, 0}, "40x20", "-4,-2,40,20"},
        {"mirrored left to right", -1, 1, 0, {0, 0}, "40x20", "-36,-2,40,20"},
        {"wide and flat", 2, 0.5, 0, {0, 0}, "80x10", "-8,-1,80,10"},
        {"upside down", 1, 1, 3.14159, {0, 0}, "40x20", "-4,-2,40,20"},
        {"origin moves the bounds back", 1, 1, 0, {1, 3}, "40x20", "-5,-5,40,20"},
        {"mirrored both ways with an origin", -2, -1, 1.0, {10, 0}, "80x20", "-82,-18,80,20"},
    };
    // Each case builds its own SmartTransImage, so no scale, rotation or origin carries over from
    // the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmartTransImage trans(&display);
        trans.setBaseImage(&base);
        setScale(trans, c.sx, c.sy);
        trans.setRotation(c.rotation);
        // Mirrored in x with a hot spot at 4, the left edge is -(40 - 4) = -36. In the last case,
        // x is 36 * 2 = 72 and less the origin 10 gives -82, and y mirrored gives -(20 - 2) = -18;
        // rotation 1.0 changes neither the size nor the bounds.
        trans.setOrg(c.org);
        EXPECT_EQ(c.size, sizeText(trans));
        EXPECT_EQ(c.bounds, boundsText(trans.image()));
        // Starts at -1 so the test fails if getOrg writes nothing.
        int org[2] = {-1, -1};
        trans.getOrg(org);
        EXPECT_EQ(c.org[0], org[0]);
        EXPECT_EQ(c.org[1], org[1]);
        // Compared as floats because the rotation is stored as a float, as the next test shows.
        EXPECT_FLOAT_EQ(float(c.rotation), float(trans.rotation()));
    }
}

TEST_F(SmartTransImageTest, ValuesAreKeptAsFloats)
{
    SmartTransImage trans(&display);
    // 0.1 comes back as double(0.1f) and not as 0.1, so the value went through a float on the way
    // in.
    trans.setRotation(0.1);
    setScale(trans, 0.1, -3.3);
    EXPECT_EQ(double(0.1f), trans.rotation());
    double scale[2] = {0, 0};
    trans.getScale(scale);
    EXPECT_EQ(double(0.1f), scale[0]);
    EXPECT_EQ(double(-3.3f), scale[1]);
}

TEST_F(SmartTransImageTest, TheBaseImageIsTakenOnceAndNeverTouched)
{
    {
        SmartTransImage trans(&display);
        trans.setBaseImage(&base);
        EXPECT_EQ(&base, trans.baseImage());
        // The source is fixed when setBaseImage is called: later switching the base's current
        // image to the 8 x 8 one leaves both the source and the 40 x 20 size as they were.
        EXPECT_EQ(&base.first, sourceOf(trans));
        base.current = &base.second;
        EXPECT_EQ(&base.first, sourceOf(trans));
        EXPECT_EQ("40x20", sizeText(trans));
    }
    // Destroying the transformed image left the base whole.
    EXPECT_EQ(&base.second, base.image());
    // The base's first image still has its hot spot x of 4, so the trans image changed no state on
    // the base when it was destroyed.
    int hx = 0, hy = 0;
    base.first.getHotSpot(hx, hy);
    EXPECT_EQ(4, hx);
}

TEST_F(SmartTransImageTest, NoBaseOrAnEmptyBaseShowsNothing)
{
    SmartTransImage trans(&display);
    trans.setBaseImage(&base);
    // Setting null clears both the base and the source, and getSize then writes nothing.
    trans.setBaseImage(nullptr);
    EXPECT_EQ(nullptr, trans.baseImage());
    EXPECT_EQ(nullptr, sourceOf(trans));
    EXPECT_EQ("-1x-1", sizeText(trans));

    // NullImage is kept as the base but gives no source, and the bounds stay unwritten.
    trans.setBaseImage(&G2::NullImage::instance());
    EXPECT_EQ(&G2::NullImage::instance(), trans.baseImage());
    EXPECT_EQ(nullptr, sourceOf(trans));
    EXPECT_EQ("-1,-1,-1,-1", boundsText(trans.image()));
}

TEST_F(SmartTransImageTest, ABaseThatLeadsBackToItselfIsKeptButShowsNothing)
{
    SmartTransImage self(&display);
    self.setBaseImage(&base);
    // A base that is the object itself is stored, yet no source is built and the size stays
    // unwritten.
    self.setBaseImage(&self);
    EXPECT_EQ(&self, self.baseImage());
    EXPECT_EQ(nullptr, sourceOf(self));
    EXPECT_EQ("-1x-1", sizeText(self));

    SmartTransImage first(&display);
    SmartTransImage second(&display);
    // In a two-object loop, first takes second's image as its source; second, whose base is set
    // last, would close the loop and so gets no source.
    first.setBaseImage(&second);
    second.setBaseImage(&first);
    EXPECT_EQ(second.image(), sourceOf(first));
    EXPECT_EQ(&first, second.baseImage());
    EXPECT_EQ(nullptr, sourceOf(second));
    // Measuring follows the chain to the empty end, and returns.
    EXPECT_EQ("0,0,0,0", boundsText(first.image()));
}

TEST_F(SmartTransImageTest, WithoutADisplayItAnswersAFreshTransform)
{
    // With no display every setter has no effect: image() stays null, the getters report an
    // identity transform with origin 0, and the size reads 16x16 even though the base is 40 x 20
    // and the scale was set to 2.
    SmartTransImage trans(nullptr);
    trans.setBaseImage(&base);
    setScale(trans, 2, 2);
    trans.setRotation(1);
    const int org[2] = {3, 3};
    trans.setOrg(org);
    EXPECT_EQ(nullptr, trans.image());
    EXPECT_EQ(&base, trans.baseImage());
    EXPECT_EQ(0.0, trans.rotation());
    double scale[2] = {0, 0};
    trans.getScale(scale);
    EXPECT_EQ(1.0, scale[0]);
    int back[2] = {-1, -1};
    trans.getOrg(back);
    EXPECT_EQ(0, back[0]);
    EXPECT_EQ("16x16", sizeText(trans));
}

TEST_F(SmartTransImageTest, CastsToItsOwnChainOnly)
{
    SmartTransImage trans(&display);
    // Checks that tag casts on the object resolve only along the SmartTransImage chain.
    expectImageItemChain(trans, TollbeckScript::tagCast<SmartTransImage>(&trans), "SmartTransImage");
}

class TransformImageProtoTest : public SmartTransImageTest {
protected:
    void SetUp() override
    {
        SmartTransImageTest::SetUp();
        // Gradient tags are registered as well, because a gradient item serves as the base target;
        // both protos declare their attributes before any item is made.
        G2::registerGradientImageItemTypeTags();
        proto.declareAttributes();
        gradientProto.declareAttributes();
        // The ASSERT in SetUp ends the test at once if the prototype makes no item.
        item = proto.newItem(nullptr, "flipped", nullptr);
        ASSERT_NE(nullptr, item);
    }
    void TearDown() override
    {
        // Both pointers are checked, because a test that releases its own item sets it to null
        // first.
        if (item)
            item->release();
        if (target)
            target->release();
    }
    // Assumes the item's object is a SmartTransImage; the tag cast is dereferenced without a null
    // check.
    SmartTransImage& object() { return *TollbeckScript::tagCast<SmartTransImage>(item->object()); }
    TollbeckScript::ReferenceController& baseController()
    {
        // Attribute 1 is image_base in the declared order, so its controller is the reference
        // controller.
        return *static_cast<TollbeckScript::ReferenceController*>(proto.attributeController(1));
    }

    SmartTransImage::Proto proto{&display};
    G2::GradientImageItem::Proto gradientProto{&display};
    TollbeckScript::Item* item = nullptr;
    TollbeckScript::Item* target = nullptr;
};

TEST_F(TransformImageProtoTest, DeclaresTheAttributesInLoadOrder)
{
    // Attributes load in this order, and image_base may refer only to the "Image" class.
    expectImageItemAttributes(proto, {"__index__", "image_base", "org", "scale", "rotation"},
                              {"Number", "Reference", "Vector", "Vector", "Number"});
    EXPECT_STREQ("Image", proto.attributeController(1)->referenceClassName());
}

TEST_F(TransformImageProtoTest, LoadsTheTransformAndAResolvedBase)
{
    std::string failed;
    // Loads the transform from text; the base is given afterwards through the reference
    // controller, with the live gradient item as the target.
    ASSERT_TRUE(loadAttributes(proto, item, {{"__index__", "9"}, {"org", "5,-5"}, {"scale", "-1,2"}, {"rotation", "0.5"}},
                               failed))
        << failed;
    target = gradientProto.newItem(nullptr, "square", nullptr);
    ASSERT_NE(nullptr, target);
    baseController().assign(item, item->object(), target);

    // The "__index__" value 9 becomes the object's id.
    EXPECT_EQ(9u, object().id());
    EXPECT_EQ(target->object(), object().baseImage());
    EXPECT_EQ("100x200", sizeText(object()));
    // Gradient bounds (0, 0, 100, 100) mirrored in x, doubled in y, less the origin.
    EXPECT_EQ("-105,5,100,200", boundsText(object().image()));
    // Each attribute saves in the same text form it was loaded from.
    EXPECT_EQ("5,-5", savedAttribute(proto, item, "org"));
    EXPECT_EQ("-1,2", savedAttribute(proto, item, "scale"));
    EXPECT_EQ("0.5", savedAttribute(proto, item, "rotation"));
}

TEST_F(TransformImageProtoTest, ReleasingTheItemDropsTheBaseAndTheSlot)
{
    target = gradientProto.newItem(nullptr, "square", nullptr);
    ASSERT_NE(nullptr, target);
    baseController().assign(item, item->object(), target);
    G2::ImageStore& store = G2::defaultImageStore();
    SmartTransImage* trans = &object();
    // The transformed object holds a slot in the default store, and that slot answers the object's
    // trans image.
    int32_t slot = store.indexOf(trans);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(trans->image(), store.imageAt(slot));

    item->release();
    // Set to null so that TearDown does not release the item a second time.
    item = nullptr;
    EXPECT_EQ(-1, store.indexOf(trans));
    // The base item lives on in its own slot.
    auto* gradient = TollbeckScript::tagCast<G2::GradientImageItem>(target->object());
    ASSERT_NE(nullptr, gradient);
    EXPECT_GE(store.indexOf(gradient), 0);
    // The gradient target still answers its color after the item that used it as a base is gone.
    EXPECT_EQ(0xFFFFFFFFu, gradient->color());
}

} // namespace
