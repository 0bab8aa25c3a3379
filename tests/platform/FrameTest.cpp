/*
 * Checks framed backgrounds from layout maths up to script prototypes. The nine-patch functions
 * are checked for source rectangles, stretched and tiled placements, and omitted pieces. They are
 * also checked for draw and blend alpha. GL_PFrame is checked without a picture, and G2::LFrame by
 * drawing into a canvas that records each fillRect call, including blending with another frame and
 * lerpArgb. The prototypes for Style, Frame, LFrame and SmartFrame are checked for their tree,
 * attributes, item creation and attribute binding, and for deleting children's objects when an
 * item is released.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/LFrame.h"
#include "platform/LFrameProto.h"
#include "platform/StylePrototype.h"
#include "platform/gl/GL_Canvas.h"
#include "platform/gl/GL_PFrame.h"
#include "platform/gl/GL_PFrameProto.h"
#include "platform/gl/NinePatchLayout.h"
#include "foundation/Properties.h"
#include "script/AttributeController.h"
#include "script/Item.h"

namespace {

// A 32 x 32 picture with borders 8 all round.
NinePatchCut cut32()
{
    // The centre is 32 - 8 - 8 = 16 in both directions.
    NinePatchCut c;
    c.left = c.right = c.top = c.bottom = 8;
    c.centre_w = c.centre_h = 16;
    return c;
}

// Keeps the placements of one piece in their original order.
std::vector<NinePatchPlacement> placementsOf(const std::vector<NinePatchPlacement>& all, NinePatchPiece piece)
{
    std::vector<NinePatchPlacement> out;
    for (const NinePatchPlacement& p : all)
        if (p.piece == piece)
            out.push_back(p);
    return out;
}

TEST(NinePatchLayout, SourceRectanglesFollowTheColumnsAndRows)
{
    // The columns start at 100, 103 (+left) and 113 (+centre_w), and the rows at 50, 52 (+top) and
    // 59 (+centre_h).
    NinePatchCut c;
    c.source_x = 100;
    c.source_y = 50;
    c.left = 3;
    c.centre_w = 10;
    c.right = 5;
    c.top = 2;
    c.centre_h = 7;
    c.bottom = 4;
    // The pieces are indexed row by row, top-left to bottom-right, as this table lists them.
    const NinePatchSource expected[NP_PIECE_COUNT] = {
        {100, 50, 3, 2}, {103, 50, 10, 2}, {113, 50, 5, 2},  {100, 52, 3, 7}, {103, 52, 10, 7},
        {113, 52, 5, 7}, {100, 59, 3, 4},  {103, 59, 10, 4}, {113, 59, 5, 4},
    };
    for (int i = 0; i < NP_PIECE_COUNT; ++i) {
        const NinePatchSource s = ninePatchSource(c, NinePatchPiece(i));
        EXPECT_EQ(s.x, expected[i].x) << i;
        EXPECT_EQ(s.y, expected[i].y) << i;
        EXPECT_EQ(s.w, expected[i].w) << i;
        EXPECT_EQ(s.h, expected[i].h) << i;
    }
}

TEST(NinePatchLayout, StretchedKeepsCornersAndScalesEdgesAndCentre)
{
    // Stretching into 100 x 50 keeps the corners unscaled. The edges scale by (100 - 16) / 16 =
    // 5.25 and (50 - 16) / 16 = 2.125. The right column starts at 100 - 8 = 92 and the bottom row
    // at 50 - 8 = 42.
    const std::vector<NinePatchPlacement> all = layoutNinePatch(cut32(), 100, 50, true, false);
    ASSERT_EQ(all.size(), 9u);
    struct Case {
        NinePatchPiece piece;
        double x, y, sx, sy;
    } cases[] = {
        {NP_TOP_LEFT, 0, 0, 1, 1},      {NP_TOP, 8, 0, 5.25, 1},       {NP_TOP_RIGHT, 92, 0, 1, 1},
        {NP_LEFT, 0, 8, 1, 2.125},      {NP_CENTRE, 8, 8, 5.25, 2.125}, {NP_RIGHT, 92, 8, 1, 2.125},
        {NP_BOTTOM_LEFT, 0, 42, 1, 1},  {NP_BOTTOM, 8, 42, 5.25, 1},   {NP_BOTTOM_RIGHT, 92, 42, 1, 1},
    };
    for (const Case& c : cases) {
        const std::vector<NinePatchPlacement> p = placementsOf(all, c.piece);
        ASSERT_EQ(p.size(), 1u) << c.piece;
        EXPECT_DOUBLE_EQ(p[0].x, c.x) << c.piece;
        EXPECT_DOUBLE_EQ(p[0].y, c.y) << c.piece;
        EXPECT_DOUBLE_EQ(p[0].scale_x, c.sx) << c.piece;
        EXPECT_DOUBLE_EQ(p[0].scale_y, c.sy) << c.piece;
    }
}

TEST(NinePatchLayout, TiledUsesWholeTilesThatMayReachPastTheCentre)
{
    // Tiling rounds 5.25 up to 6 unscaled tiles at x = 8 + 16k, and 2.125 up to 3 rows. The centre
    // gets 6 * 3 = 18 tiles, and the last top tile ends at 104, past the corner at 92.
    const std::vector<NinePatchPlacement> all = layoutNinePatch(cut32(), 100, 50, false, false);
    const std::vector<NinePatchPlacement> top = placementsOf(all, NP_TOP);
    ASSERT_EQ(top.size(), 6u); // fx = 5.25
    for (size_t k = 0; k < top.size(); ++k) {
        EXPECT_DOUBLE_EQ(top[k].x, 8.0 + 16.0 * double(k));
        EXPECT_DOUBLE_EQ(top[k].scale_x, 1.0);
    }
    EXPECT_DOUBLE_EQ(top.back().x + 16, 104.0); // past the right corner at 92
    EXPECT_EQ(placementsOf(all, NP_LEFT).size(), 3u); // fy = 2.125
    EXPECT_EQ(placementsOf(all, NP_CENTRE).size(), 18u);
    EXPECT_EQ(placementsOf(all, NP_BOTTOM).size(), 6u);
    EXPECT_DOUBLE_EQ(placementsOf(all, NP_BOTTOM_RIGHT).at(0).x, 92.0);
    // The third right-edge tile starts at 8 + 2 * 16 = 40.
    EXPECT_DOUBLE_EQ(placementsOf(all, NP_RIGHT).at(2).y, 40.0);
}

TEST(NinePatchLayout, NoFillAndEmptyOrTooSmallPartsLeavePiecesOut)
{
    for (bool stretch : {true, false}) {
        // The last argument drops only the centre; the edges and corners stay.
        const std::vector<NinePatchPlacement> all = layoutNinePatch(cut32(), 100, 50, stretch, true);
        EXPECT_TRUE(placementsOf(all, NP_CENTRE).empty()) << stretch;
        EXPECT_FALSE(placementsOf(all, NP_TOP).empty()) << stretch;
        EXPECT_EQ(placementsOf(all, NP_BOTTOM_RIGHT).size(), 1u) << stretch;

        // A target narrower than both borders: no top, bottom or centre.
        const std::vector<NinePatchPlacement> narrow = layoutNinePatch(cut32(), 12, 50, stretch, false);
        EXPECT_TRUE(placementsOf(narrow, NP_TOP).empty()) << stretch;
        EXPECT_TRUE(placementsOf(narrow, NP_CENTRE).empty()) << stretch;
        EXPECT_EQ(placementsOf(narrow, NP_TOP_RIGHT).size(), 1u) << stretch;

        // A picture without rows or columns draws nothing.
        EXPECT_TRUE(layoutNinePatch(NinePatchCut{}, 100, 50, stretch, false).empty()) << stretch;
    }
}

TEST(NinePatchLayout, OpacityCountsTheFilterAlphaTwiceWhenDrawnOnceWhenBlended)
{
    // Drawing counts the filter alpha twice, 128 * 128 / 255 = 64.25, truncated to 64; blending
    // counts it once, 128. 255 * 0.5 = 127.5 truncates to 127.
    EXPECT_EQ(ninePatchDrawAlpha(0x80FFFFFF, 1.0), 64u);
    EXPECT_EQ(ninePatchBlendAlpha(0x80FFFFFF, 1.0), 128u);
    EXPECT_EQ(ninePatchDrawAlpha(0xFFFFFFFF, 0.5), 127u);
    // Out-of-range factors stay within the alpha byte.
    EXPECT_EQ(ninePatchDrawAlpha(0xFF000000, 3.0), 255u);
    EXPECT_EQ(ninePatchBlendAlpha(0xFF000000, -1.0), 0u);
}

TEST(GLPFrameWithoutPicture, BordersKeepThePictureSizeAndNothingIsDrawnOrOwned)
{
    // A frame without a picture has no image or pixmap and a scale of 1. The scale is stored as
    // given, even 0, and null setters are accepted.
    GL_PFrame frame;
    EXPECT_EQ(frame.getImage(), nullptr);
    EXPECT_EQ(frame.getPixmap(), nullptr);
    EXPECT_EQ(frame.getScale(), 1);
    frame.setScale(0);
    EXPECT_EQ(frame.getScale(), 0);
    frame.setImage(nullptr);
    frame.setImageItem(nullptr);
    const int borders[4] = {1, 2, 3, 4};
    // The borders round-trip unchanged, while the picture rectangle stays 0,0,0,0. The cut's
    // centre width then reads back as -4.
    frame.setBorders(borders);
    int out[4] = {};
    frame.getBorders(out);
    EXPECT_EQ(std::vector<int>(out, out + 4), std::vector<int>({1, 2, 3, 4}));
    frame.getRect(out);
    EXPECT_EQ(std::vector<int>(out, out + 4), std::vector<int>({0, 0, 0, 0}));
    EXPECT_EQ(frame.cut().centre_w, -4);
    // The frame is a PFrame but not an LFrame.
    EXPECT_NE(TollbeckScript::tagCast<TKAL::PFrame>(&frame), nullptr);
    EXPECT_EQ(TollbeckScript::tagCast<G2::LFrame>(&frame), nullptr);
}

// Records the filled rectangles as "x,y,w,h:argb".
class FillRecorder : public GL_Canvas {
public:
    // Records each fillRect call instead of drawing, so tests can compare the exact calls and
    // their order.
    FillRecorder() : GL_Canvas(TKAL::Rect{0, 0, 640, 480}) {}
    void fillRect(int x, int y, int w, int h, uint32_t argb) override
    {
        char text[64];
        // The %08X format keeps leading zeros, so a zero alpha still shows as 00.
        std::snprintf(text, sizeof text, "%d,%d,%d,%d:%08X", x, y, w, h, unsigned(argb));
        fills.push_back(text);
    }
    std::vector<std::string> fills;
};

using Fills = std::vector<std::string>;

TEST(LFrameDraw, FillInsideThenTopBottomLeftRightStrips)
{
    // For 10,10,100,50 at width 2 the inside is 12,12,96,46, then come top, bottom, left and right
    // strips 2 wide. Width 0 fills only the whole rectangle. A zero border colour skips the
    // strips, but the inside stays inset by the width. A width of 30, over half the height, gives
    // just two overlapping full-width strips.
    struct Case {
        const char* name;
        uint32_t fill, border, width;
        bool noFill;
        Fills expected;
    } cases[] = {
        {"fill and border", 0xFF0000FF, 0xFFFFFFFF, 2, false,
         {"12,12,96,46:FF0000FF", "10,10,100,2:FFFFFFFF", "10,58,100,2:FFFFFFFF", "10,12,2,46:FFFFFFFF",
          "108,12,2,46:FFFFFFFF"}},
        {"no fill", 0xFF0000FF, 0xFFFFFFFF, 2, true,
         {"10,10,100,2:FFFFFFFF", "10,58,100,2:FFFFFFFF", "10,12,2,46:FFFFFFFF", "108,12,2,46:FFFFFFFF"}},
        {"width 0", 0xFF0000FF, 0xFFFFFFFF, 0, false, {"10,10,100,50:FF0000FF"}},
        {"border colour 0", 0xFF0000FF, 0, 5, false, {"15,15,90,40:FF0000FF"}},
        // Borders meeting in the middle: no mirrored inside or side strips.
        {"border wider than half", 0xFF0000FF, 0xFFFFFFFF, 30, false,
         {"10,10,100,30:FFFFFFFF", "10,30,100,30:FFFFFFFF"}},
        // Invisible colours are still drawn; only 0 skips.
        {"defaults", 0x00FF0000, 0x00FFFF00, 2, false,
         {"12,12,96,46:00FF0000", "10,10,100,2:00FFFF00", "10,58,100,2:00FFFF00", "10,12,2,46:00FFFF00",
          "108,12,2,46:00FFFF00"}},
    };
    for (const Case& c : cases) {
        G2::LFrame frame(c.fill, c.border, c.width);
        FillRecorder canvas;
        frame.draw(&canvas, TKAL::Rect{10, 10, 100, 50}, 0.25, c.noFill);
        EXPECT_EQ(canvas.fills, c.expected) << c.name;
        int borders[4] = {};
        frame.getBorders(borders);
        // getBorders reports the line width on all four sides.
        EXPECT_EQ(borders[0] + borders[1] + borders[2] + borders[3], int(4 * c.width)) << c.name;
    }
}

TEST(LFrameDraw, BlendsColoursAndWidthFromAnotherLineFrameOnly)
{
    // The two frames differ in colour (black to white) and width (1 to 4), so a blend shows in
    // both.
    G2::LFrame from(0xFF000000, 0xFF000000, 1);
    G2::LFrame to(0xFFFFFFFF, 0xFFFFFFFF, 4);
    GL_PFrame picture;
    struct Case {
        const char* name;
        TKAL::Frame* other;
        double t;
        Fills expected;
    } cases[] = {
        {"half way", &from, 0.5,
         {"2,2,6,6:FF7F7F7F", "0,0,10,2:FF7F7F7F", "0,8,10,2:FF7F7F7F", "0,2,2,6:FF7F7F7F", "8,2,2,6:FF7F7F7F"}},
        {"start is the other", &from, 0.0,
         {"1,1,8,8:FF000000", "0,0,10,1:FF000000", "0,9,10,1:FF000000", "0,1,1,8:FF000000", "9,1,1,8:FF000000"}},
        {"no other", nullptr, 0.5,
         {"4,4,2,2:FFFFFFFF", "0,0,10,4:FFFFFFFF", "0,6,10,4:FFFFFFFF", "0,4,4,2:FFFFFFFF", "6,4,4,2:FFFFFFFF"}},
        {"nine-patch other", &picture, 0.5,
         {"4,4,2,2:FFFFFFFF", "0,0,10,4:FFFFFFFF", "0,6,10,4:FFFFFFFF", "0,4,4,2:FFFFFFFF", "6,4,4,2:FFFFFFFF"}},
    };
    for (const Case& c : cases) {
        FillRecorder canvas;
        // Half way, each colour byte is 0x7F, and the blended width 2.5 draws as 2. At t = 0 the
        // other frame's look is drawn. A missing or non-line frame gives this frame's own look,
        // white at width 4.
        to.drawBlend(&canvas, TKAL::Rect{0, 0, 10, 10}, c.other, c.t);
        EXPECT_EQ(canvas.fills, c.expected) << c.name;
    }
}

TEST(LFrameDraw, LerpArgbTruncatesEachByteAndStaysInRange)
{
    // Each byte is blended on its own and truncated: 0xFF * 0.5 = 127.5 gives 0x7F.
    EXPECT_EQ(G2::lerpArgb(0xFF000000, 0xFFFFFFFF, 0.5), 0xFF7F7F7Fu);
    EXPECT_EQ(G2::lerpArgb(0x00102030, 0x80FFFFFF, 0.0), 0x00102030u);
    EXPECT_EQ(G2::lerpArgb(0x00102030, 0x80FFFFFF, 1.0), 0x80FFFFFFu);
    // Beyond the ends a byte saturates instead of carrying into its neighbour.
    EXPECT_EQ(G2::lerpArgb(0x00000000, 0x80808080, 3.0), 0xFFFFFFFFu);
    EXPECT_EQ(G2::lerpArgb(0x80808080, 0x00000000, 3.0), 0x00000000u);
}

// The expected name and editor of one declared attribute.
struct AttributeRow {
    const char* name;
    const char* editor;
};

// Checks the attribute count, then each attribute's name and editor (the value its controller
// renders), and that its low 8 flag bits are clear.
void expectAttributes(const TollbeckScript::Prototype& proto, const std::vector<AttributeRow>& rows)
{
    ASSERT_EQ(proto.attributeCount(), int32_t(rows.size())) << proto.name();
    for (int32_t i = 0; i < int32_t(rows.size()); ++i) {
        EXPECT_STREQ(proto.attributeName(i), rows[i].name) << proto.name();
        EXPECT_EQ(proto.attributeController(i)->render().value(), std::string(rows[i].editor)) << rows[i].name;
        EXPECT_EQ(proto.attributeFlags(i) & 0xFFu, 0u) << rows[i].name;
    }
}

TEST(FramePrototypes, StylesAndFramesSitUnderTheAbstractRoots)
{
    // Style is the root, with no parent, and Frame sits under it. Both carry class flag 1 and the
    // ":colors" icon.
    TKAL::StylePrototype& style = TKAL::stylePrototype();
    EXPECT_STREQ(style.name(), "Style");
    EXPECT_EQ(style.parent(), nullptr);
    EXPECT_EQ(style.classFlags(), 1u);
    EXPECT_STREQ(style.editorIcon(nullptr), ":colors");
    EXPECT_STREQ(TKAL::framePrototype().name(), "Frame");
    EXPECT_EQ(TKAL::framePrototype().parent(), &style);
    EXPECT_EQ(TKAL::framePrototype().classFlags(), 1u);
    EXPECT_STREQ(TKAL::framePrototype().editorIcon(nullptr), ":colors");

    // declareAttributes runs before any attribute query here; the concrete prototypes have class
    // flags 0 and item flag bits 0x15 set.
    G2::LFrame::Proto line;
    line.declareAttributes();
    EXPECT_STREQ(line.name(), "LFrame");
    EXPECT_EQ(line.parent(), &TKAL::framePrototype());
    EXPECT_EQ(line.classFlags(), 0u);
    EXPECT_EQ(line.itemFlags() & 0x15u, 0x15u);
    expectAttributes(line, {{"width", "Range"}, {"fill", "Color"}, {"border", "Color"}});
    // The width editor's range tops out at 1000.
    EXPECT_EQ(line.attributeController(0)->render().getString("max", ""), std::string("1000"));

    GL_PFrame::Proto smart;
    smart.declareAttributes();
    EXPECT_STREQ(smart.name(), "SmartFrame");
    EXPECT_EQ(smart.parent(), &TKAL::framePrototype());
    EXPECT_EQ(smart.classFlags(), 0u);
    EXPECT_EQ(smart.itemFlags() & 0x15u, 0x15u);
    // The sixth attribute has an empty name and a Pixmap editor whose rendering names the borders
    // attribute.
    expectAttributes(smart, {{"image", "Reference"},
                             {"filter", "Color"},
                             {"scale", "Bool"},
                             {"rect", "Vector"},
                             {"borders", "Vector"},
                             {"", "Pixmap"}});
    EXPECT_EQ(smart.attributeController(5)->render().getString("borders", ""), std::string("borders"));
}

TEST(FramePrototypes, ItemsOwnFramesBoundToTheirAttributes)
{
    G2::LFrame::Proto line;
    line.declareAttributes();
    // The new item's object is an LFrame with the same defaults as the "defaults" draw case: fill
    // 0x00FF0000, border 0x00FFFF00, width 2.
    TollbeckScript::Item* item = line.newItem(nullptr, "panel", nullptr);
    ASSERT_NE(item, nullptr);
    G2::LFrame* frame = TollbeckScript::tagCast<G2::LFrame>(item->object());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->m_backgr_color, 0x00FF0000u);
    EXPECT_EQ(frame->m_frame_color, 0x00FFFF00u);
    EXPECT_EQ(frame->m_frame_width, 2u);
    // Setting the width attribute from text writes the frame's field directly.
    EXPECT_TRUE(line.attributeController(0)->setFromText(item, frame, "7"));
    EXPECT_EQ(frame->m_frame_width, 7u);
    item->release();

    GL_PFrame::Proto smart;
    smart.declareAttributes();
    item = smart.newItem(nullptr, "button", nullptr);
    ASSERT_NE(item, nullptr);
    GL_PFrame* picture = TollbeckScript::tagCast<GL_PFrame>(item->object());
    ASSERT_NE(picture, nullptr);
    std::string text;
    // The scale attribute, a Bool, reads back "1" from the default scale of 1.
    EXPECT_TRUE(smart.attributeController(2)->toText(item, picture, text));
    EXPECT_EQ(text, "1");
    EXPECT_TRUE(smart.attributeController(4)->setFromText(item, picture, "4,5,6,7"));
    int borders[4] = {};
    picture->getBorders(borders);
    EXPECT_EQ(std::vector<int>(borders, borders + 4), std::vector<int>({4, 5, 6, 7}));
    // The picture's rectangle is read-only.
    smart.attributeController(3)->setFromText(item, picture, "1,2,3,4");
    int rect[4] = {};
    picture->getRect(rect);
    EXPECT_EQ(std::vector<int>(rect, rect + 4), std::vector<int>({0, 0, 0, 0}));
    item->release();
}

// A child item whose object counts its deletions.
struct CountedObject : TollbeckScript::Scriptable {
    // Holds a reference to the counter, so the counter must outlive every object.
    explicit CountedObject(int& deleted) : deleted(deleted) {}
    ~CountedObject() override { ++deleted; }
    int& deleted;
};

struct CountedProto : TollbeckScript::Prototype {
    // Registers under the default item prototype with flags 0.
    CountedProto() : Prototype("FrameTestCounted", &TollbeckScript::Item::defaultPrototype(), 0) {}
    bool create(TollbeckScript::Item& item) override
    {
        // create attaches one CountedObject per item, and destroy deletes what detachObjects hands
        // back, so each destroyed item adds one to deleted.
        item.attachObject(new CountedObject(deleted));
        return true;
    }
    void destroy(TollbeckScript::Item& item) override { delete item.detachObjects(); }
    int deleted = 0;
};

TEST(FramePrototypes, ChildItemsTheDataGivesAFrameDeleteTheirObjects)
{
    // A frame's value copied from the folder that holds it ("borders =
    // $STYLES") gives the frame's item typed children, as any typed child
    // does.
    G2::LFrame::Proto line;
    GL_PFrame::Proto smart;
    // The same check runs for both frame prototypes. CountedProto is rebuilt inside the loop, so
    // each count starts at 0.
    for (TollbeckScript::Prototype* frame : std::initializer_list<TollbeckScript::Prototype*>{&line, &smart}) {
        SCOPED_TRACE(frame->name());
        frame->declareAttributes();
        CountedProto counted;
        TollbeckScript::Item* item = frame->newItem(nullptr, "panel", nullptr);
        ASSERT_NE(item, nullptr);
        // A typed child named "borders" is added under the frame's item. Releasing the parent must
        // destroy that child and delete its object exactly once.
        ASSERT_NE(counted.newItem(item, "borders", nullptr), nullptr);
        item->release();
        EXPECT_EQ(counted.deleted, 1);
    }
}

} // namespace
