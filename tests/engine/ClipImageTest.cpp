// Clip images over a display that makes recording images and a cache whose
// "Surface" loader makes textures without a GL context.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/ClipImageProto.h"
#include "engine/ImageStore.h"
#include "foundation/ResourceCache.h"
#include "foundation/TypeTag.h"
#include "platform/Display.h"
#include "platform/Image.h"
#include "platform/gl/GL_Texture.h"
#include "platform/gl/TextureRects.h"
#include "foundation/Properties.h"
#include "script/AttributeController.h"
#include "script/Item.h"
#include "support/NullDisplay.h"

using G2::ClipImage;

namespace {

// Keeps what it was last given, cut to the texture as the GL image does.
class RecordingImage : public TKAL::Image {
public:
    // Tests read these back as the hot spot ClipImage::setOrg passed on, and getBounds places the
    // rectangle at the negated hot spot, so a hot spot of (7,-3) gives bounds starting at (-7,3)
    // with the source's size.
    void setHotSpot(int x, int y) override { hotX = x, hotY = y; }
    void getHotSpot(int& x, int& y) override { x = hotX, y = hotY; }
    void getSize(int& w, int& h) override { w = source.w, h = source.h; }
    void getBounds(TKAL::Rect& bounds) override { bounds = TKAL::Rect{int16_t(-hotX), int16_t(-hotY), source.w, source.h}; }
    // Returns the rectangle kept by the last setTexture, so a test sees the request only after it
    // was cut to the texture's size.
    GL_Texture* getTexture(TKAL::Rect* out) override
    {
        if (out)
            *out = source;
        return texture;
    }
    void setTexture(GL_Texture* t, const TKAL::Rect* rect, bool smooth) override
    {
        texture = t;
        // A null texture leaves an all-zero source instead of cutting against a texture that is
        // not there; otherwise the request is cut by clipToTexture against the texture's own width
        // and height.
        source = t ? clipToTexture(rect, t->width(), t->height()) : TKAL::Rect{0, 0, 0, 0};
        linear = smooth;
        // Counting the calls lets a test tell whether the clip image pushed the texture again or
        // only stored a setting.
        ++setCount;
    }

    // Public so that tests can read directly what the clip image last handed over.
    GL_Texture* texture = nullptr;
    TKAL::Rect source{0, 0, 0, 0};
    int hotX = 0, hotY = 0;
    bool linear = false;
    int setCount = 0;
};

// Only newImage is used by clip images.
class ImageOnlyDisplay : public NullDisplay {
public:
    TKAL::Image* newImage(GL_Texture* texture, const TKAL::Rect* source) override
    {
        auto* image = new RecordingImage;
        // Seeding the new image with the texture, its source and smoothing on goes through
        // setTexture, so the count is zeroed after it; only later calls made by the clip image are
        // counted.
        image->setTexture(texture, source, true);
        image->setCount = 0;
        return image;
    }
};

// "Surface" files named "<w>x<h>.png" load as textures of that size (GL name
// 0, so no context is needed); any other name fails.
class SizedSurfaceLoader : public Loader {
public:
    // Registers itself as the "Surface" loader as soon as it is built, which is why the fixture
    // declares it before the cache.
    SizedSurfaceLoader() : Loader("Surface", kExtensions) { registerLoader(); }
    void free(void* resource) override
    {
        // Counted so that tests can check when the shared texture goes back, and that it goes back
        // only once.
        ++frees;
        delete static_cast<GL_Texture*>(resource);
    }
    void* load(RCache&, const char* path, const char*, int32_t& status) override
    {
        // Only the part after the last '/' is parsed, so "dir/64x32.png" loads as 64 by 32, while
        // "missing.png" or "" fails the two-field scan and returns null without touching loads or
        // status.
        const char* file = std::strrchr(path, '/');
        unsigned w = 0, h = 0;
        if (std::sscanf(file ? file + 1 : path, "%ux%u.png", &w, &h) != 2)
            return nullptr;
        ++loads;
        // Status is set only on success; a failed load leaves whatever the cache passed in.
        status = RCache::LOADED;
        return new GL_Texture(0, w, h, false);
    }

    int loads = 0;
    int frees = 0;

private:
    // The extension list ends with a null entry.
    static constexpr const char* kExtensions[] = {"png", nullptr};
};

class ClipImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The type tags are registered before each test, so that tagCast and the prototype tests
        // find them.
        G2::registerClipImageTypeTags();
        // Loads and entryCount must go through the fixture's own cache; with another global cache
        // every count below would be wrong.
        ASSERT_EQ(globalResourceCache(), &cache) << "another cache is the global one";
    }

    // The cast holds only because ImageOnlyDisplay makes every image a RecordingImage; a clip
    // built without a display has no image to cast.
    RecordingImage& imageOf(ClipImage& clip) { return *static_cast<RecordingImage*>(clip.image()); }
    static TKAL::Rect clipOf(ClipImage& clip)
    {
        int c[4];
        clip.getClip(c);
        // getClip fills four ints in x, y, w, h order; they are narrowed to the 16-bit fields of a
        // Rect to compare as text.
        return TKAL::Rect{int16_t(c[0]), int16_t(c[1]), int16_t(c[2]), int16_t(c[3])};
    }
    static void setClip(ClipImage& clip, int x, int y, int w, int h)
    {
        const int c[4] = {x, y, w, h};
        clip.setClip(c);
    }

    // Declared first: the cache frees what is left through it.
    SizedSurfaceLoader loader;
    // Rooted at "."; the loader matches on the file name, so no such file has to exist.
    RCacheStatic cache{".", nullptr};
    ImageOnlyDisplay display;
};

// "x,y,w,h", so that a failure shows the whole rectangle.
std::string rectText(const TKAL::Rect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," + std::to_string(r.h);
}

TEST_F(ClipImageTest, SurfaceWithoutClipShowsItAllThenClipPicksATile)
{
    // Until a clip is set the whole surface shows; a clip then narrows both the shown rectangle
    // and the reported size, while the file is still loaded once.
    ClipImage clip(&display);
    clip.setResource("64x32.png");
    EXPECT_EQ("0,0,64,32", rectText(clipOf(clip)));
    EXPECT_STREQ("64x32.png", clip.resource());

    setClip(clip, 16, 0, 16, 16);
    EXPECT_EQ("16,0,16,16", rectText(clipOf(clip)));
    int w = 0, h = 0;
    clip.getSize(w, h);
    EXPECT_EQ(16, w);
    EXPECT_EQ(16, h);
    EXPECT_EQ(1, loader.loads);
}

// The clip survives the change of surface; the old texture is freed, and only the new file stays
// in the cache.
TEST_F(ClipImageTest, NewSurfaceKeepsTheClipAndReleasesTheOld)
{
    ClipImage clip(&display);
    clip.setResource("64x32.png");
    setClip(clip, 16, 0, 16, 16);
    clip.setResource("128x128.png");
    EXPECT_EQ("16,0,16,16", rectText(clipOf(clip)));
    EXPECT_STREQ("128x128.png", clip.resource());
    EXPECT_EQ(1, loader.frees);
    EXPECT_EQ(1u, cache.entryCount());
}

// Each case sets the clip before or after loading the 64x32 surface; zero width or height widens
// the clip to the whole surface, and larger clips are cut to it.
TEST_F(ClipImageTest, ClipsAreWidenedOrCutToTheSurface)
{
    struct Case {
        const char* what;
        bool beforeSurface;
        int clip[4];
        TKAL::Rect expected;
    } cases[] = {
        {"zero width before the surface", true, {5, 5, 0, 9}, {0, 0, 64, 32}},
        {"zero height before the surface", true, {5, 5, 9, 0}, {0, 0, 64, 32}},
        {"past the right edge", false, {60, 0, 16, 16}, {60, 0, 4, 16}},
        {"beyond 16 bits", false, {0, 0, 70000, 65552}, {0, 0, 64, 32}},
        {"outside the surface", false, {100, 0, 16, 16}, {100, 0, 0, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClipImage clip(&display);
        if (c.beforeSurface)
            clip.setClip(c.clip);
        clip.setResource("64x32.png");
        if (!c.beforeSurface)
            clip.setClip(c.clip);
        // The expected rectangle goes through the same clipToTexture as the image, so "past the
        // right edge" expects 60,0,4,16: 64 minus 60 leaves four columns.
        TKAL::Rect expected = clipToTexture(&c.expected, 64, 32);
        EXPECT_EQ(rectText(expected), rectText(clipOf(clip)));
    }
}

// The filter flag is stored on its own, and the image's smoothing changes only when a later clip
// or surface sets the texture again.
TEST_F(ClipImageTest, FilterFlagWaitsForTheNextSurfaceOrClip)
{
    ClipImage clip(&display);
    EXPECT_TRUE(clip.mFilter());
    clip.setResource("64x32.png");
    EXPECT_TRUE(imageOf(clip).linear);
    int sets = imageOf(clip).setCount;

    clip.setMFilter(false);
    EXPECT_FALSE(clip.mFilter());
    EXPECT_TRUE(imageOf(clip).linear);
    // An unchanged count shows that setMFilter alone did not push the texture again.
    EXPECT_EQ(sets, imageOf(clip).setCount);

    setClip(clip, 0, 0, 8, 8);
    EXPECT_FALSE(imageOf(clip).linear);
    clip.setMFilter(true);
    clip.setResource("64x32.png");
    EXPECT_TRUE(imageOf(clip).linear);
    EXPECT_EQ("0,0,8,8", rectText(clipOf(clip)));
}

// Each failing name leaves no texture, an empty clip, an empty resource name and zero size, and
// the earlier clip is forgotten.
TEST_F(ClipImageTest, MissingSurfaceLeavesAnEmptyImage)
{
    ClipImage clip(&display);
    clip.setResource("64x32.png");
    setClip(clip, 16, 0, 16, 16);
    for (const char* name : {"missing.png", "", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(name ? name : "null");
        clip.setResource(name);
        EXPECT_EQ(nullptr, imageOf(clip).texture);
        EXPECT_EQ("0,0,0,0", rectText(clipOf(clip)));
        EXPECT_STREQ("", clip.resource());
        int w = -1, h = -1;
        clip.getSize(w, h);
        EXPECT_EQ(0, w);
        EXPECT_EQ(0, h);
    }
    // Only the one texture that really loaded is freed; failed loads gave nothing to free.
    EXPECT_EQ(1, loader.frees);
    clip.setResource("64x32.png");
    // With the clip forgotten, a reloaded surface shows in full again.
    EXPECT_EQ("0,0,64,32", rectText(clipOf(clip)));
}

// Two clip images of one file share a single loaded texture, and destroying one does not free it
// while the other still uses it.
TEST_F(ClipImageTest, ClipImagesOfOneFileShareTheSurface)
{
    auto first = std::make_unique<ClipImage>(&display);
    ClipImage second(&display);
    first->setResource("32x32.png");
    second.setResource("32x32.png");
    EXPECT_EQ(1, loader.loads);
    EXPECT_EQ(imageOf(*first).texture, imageOf(second).texture);

    first.reset();
    EXPECT_EQ(0, loader.frees);
    ASSERT_NE(nullptr, imageOf(second).texture);
    EXPECT_EQ(32u, imageOf(second).texture->width());
    EXPECT_STREQ("32x32.png", second.resource());
}

// Destroying the last user gives the texture back to the cache, which frees it.
TEST_F(ClipImageTest, DestroyingGivesTheSurfaceBack)
{
    {
        ClipImage clip(&display);
        clip.setResource("32x32.png");
    }
    EXPECT_EQ(1, loader.frees);
}

TEST_F(ClipImageTest, OriginIsTheHotSpot)
{
    ClipImage clip(&display);
    const int org[2] = {7, -3};
    clip.setOrg(org);
    EXPECT_EQ(7, imageOf(clip).hotX);
    EXPECT_EQ(-3, imageOf(clip).hotY);
    int back[2] = {0, 0};
    clip.getOrg(back);
    EXPECT_EQ(7, back[0]);
    EXPECT_EQ(-3, back[1]);
}

// With no display there is no image: the size reads 16 by 16, the clip stays empty, the name is
// not kept, and nothing is loaded.
TEST_F(ClipImageTest, WithoutAnImageItMeasuresAsAnEmptyItem)
{
    ClipImage clip(nullptr);
    clip.setResource("32x32.png");
    setClip(clip, 0, 0, 8, 8);
    const int org[2] = {1, 2};
    clip.setOrg(org);
    int w = 0, h = 0;
    clip.getSize(w, h);
    EXPECT_EQ(16, w);
    EXPECT_EQ(16, h);
    EXPECT_EQ("0,0,0,0", rectText(clipOf(clip)));
    EXPECT_STREQ("", clip.resource());
    EXPECT_EQ(0, loader.loads);
}

// tagCast succeeds along ClipImage, ImageItem and Scriptable and fails for a Resource; getPixmap
// gives nothing.
TEST_F(ClipImageTest, CastsToItsOwnChainOnly)
{
    ClipImage clip(&display);
    EXPECT_EQ(&clip, TollbeckScript::tagCast<ClipImage>(&clip));
    EXPECT_EQ(&clip, TollbeckScript::tagCast<TKAL::ImageItem>(&clip));
    EXPECT_EQ(&clip, TollbeckScript::tagCast<TollbeckScript::Scriptable>(&clip));
    EXPECT_EQ(nullptr, TollbeckScript::tagCast<TKAL::Resource>(&clip));
    EXPECT_STREQ("ClipImage", clip.typeTag()->name());
    EXPECT_STREQ("ImageItem", clip.typeTag()->parent()->name());
    EXPECT_EQ(nullptr, clip.getPixmap());
}

class ClipImageProtoTest : public ClipImageTest {
protected:
    void SetUp() override
    {
        // The base SetUp registers the type tags, which declareAttributes needs first.
        ClipImageTest::SetUp();
        proto.declareAttributes();
    }
    void TearDown() override
    {
        // The item is released here only if the test made one.
        if (item)
            item->release();
    }

    // Sets the attributes from text in declaration order, as a load does.
    void load(const std::vector<std::pair<const char*, const char*>>& values)
    {
        // The outer loop runs over the declared attributes, so values are applied in declaration
        // order whatever order they are given in; an ASSERT failure only returns from load.
        for (int32_t i = 0; i < proto.attributeCount(); ++i) {
            for (const auto& [name, text] : values) {
                if (std::strcmp(name, proto.attributeName(i)) == 0) {
                    ASSERT_TRUE(proto.attributeController(i)->setFromText(item, item->object(), text)) << name;
                }
            }
        }
    }
    std::string saved(const char* name)
    {
        std::string text;
        // An unknown name gives a negative index; the failure is recorded and an empty text comes
        // back.
        int32_t i = proto.findAttribute(name);
        EXPECT_GE(i, 0) << name;
        if (i >= 0) {
            EXPECT_TRUE(proto.attributeController(i)->toText(item, item->object(), text));
        }
        return text;
    }
    ClipImage& object() { return *TollbeckScript::tagCast<ClipImage>(item->object()); }

    ClipImage::Proto proto{&display};
    TollbeckScript::Item* item = nullptr;
};

TEST_F(ClipImageProtoTest, DeclaresTheAttributesInLoadOrder)
{
    // Order matters because a load applies attributes one after another, and "__index__" is the
    // only attribute that carries flag 2.
    const char* names[] = {"__index__", "mfilter", "resource", "clip", "org"};
    const char* editors[] = {"Number", "Bool", "Number", "Vector", "Vector"};
    ASSERT_EQ(5, proto.attributeCount());
    for (int32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_STREQ(names[i], proto.attributeName(i));
        EXPECT_EQ(editors[i], proto.attributeController(i)->render().value());
        EXPECT_EQ(i == 0 ? 2u : 0u, proto.attributeFlags(i) & 0xFFu);
    }
    EXPECT_EQ(0x15u, proto.itemFlags() & 0x15u);
    EXPECT_TRUE(proto.isA("Image"));
    EXPECT_TRUE(proto.isA("ImageStoreItem"));
    EXPECT_EQ(TollbeckScript::PROTO_HIDDEN, proto.classFlags());
}

TEST_F(ClipImageProtoTest, LoadingAppliesFilterThenSurfaceThenClip)
{
    item = proto.newItem(nullptr, "tile", nullptr);
    ASSERT_NE(nullptr, item);
    // Given in reverse, the values are still applied as filter, then surface, then clip, so the
    // clip is cut against 64x32 and the unsmoothed filter reaches the texture.
    load({{"org", "4,5"}, {"clip", "16,0,16,16"}, {"resource", "64x32.png"}, {"mfilter", "0"},
          {"__index__", "1234"}});
    EXPECT_EQ(1234u, object().id());
    EXPECT_FALSE(imageOf(object()).linear);
    EXPECT_EQ("16,0,16,16", rectText(clipOf(object())));
    EXPECT_EQ(4, imageOf(object()).hotX);

    EXPECT_EQ("1234", saved("__index__"));
    EXPECT_EQ("64x32.png", saved("resource"));
    EXPECT_EQ("16,0,16,16", saved("clip"));
    EXPECT_EQ("4,5", saved("org"));
}

// Making an item takes a slot in the default store; releasing it empties that slot to the
// NullImage instance and frees the texture.
TEST_F(ClipImageProtoTest, ItemsHoldASlotOfTheDefaultStoreWhileTheyLive)
{
    G2::ImageStore& store = G2::defaultImageStore();
    item = proto.newItem(nullptr, "tile", nullptr);
    ASSERT_NE(nullptr, item);
    ClipImage* clip = &object();
    int32_t slot = store.indexOf(clip);
    ASSERT_GE(slot, 0);
    clip->setResource("32x32.png");

    item->release();
    item = nullptr;
    EXPECT_EQ(-1, store.indexOf(clip));
    EXPECT_EQ(&G2::NullImage::instance(), store.item(slot));
    EXPECT_EQ(1, loader.frees);
}

} // namespace
