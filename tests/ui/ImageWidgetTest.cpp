// Image widgets: which image shows (game value, item, bound row cell), its
// centring about the hot spot and its scaling, the fit to its size, copies
// and the data rows.

#include "ImageFakes.h"
#include "ItemTree.h"
#include "WidgetFixture.h"
#include "foundation/Properties.h"
#include "script/AttributeController.h"
#include "support/MapValues.h"
#include "support/RecordingCanvas.h"
#include "ui/ImageWidgetProto.h"

using namespace WidgetFixture;
using G2::ImageWidget;
using ImageFakes::FixedImage;
using ImageFakes::FixedItem;
using UiFakes::DrawCall;

namespace {

class ImageWidgetTest : public WidgetTest {
protected:
    // Registers the image widget types, so the constructors below and
    // Prototype::find("ImageWidget") work.
    ImageWidgetTest()
    {
        registerTestTypes();
        G2::registerImageWidgetTypes();
    }

    // The image calls of one draw of `root` (shown on the screen).
    std::vector<DrawCall> images(G2::Widget* root)
    {
        // Shows `root` before drawing, replacing whatever the layer showed; plain image calls come
        // first in the result, then scaled imageEx calls.
        screen.show(root);
        screen.draw();
        std::vector<DrawCall> out = screen.canvas().callsOf("image");
        for (const DrawCall& c : screen.canvas().callsOf("imageEx"))
            out.push_back(c);
        return out;
    }

    // Wraps a pointer as a VALUE_IMAGE_CELL value, the form in which bindValue takes the image of
    // a bound row.
    AttributeValue imageCell(void* object)
    {
        AttributeValue cell(G2::VALUE_IMAGE_CELL);
        cell.putPointer(object);
        return cell;
    }

    UiFakes::TestLayer screen{640, 480};
};

} // namespace

TEST_F(ImageWidgetTest, AnAutosizedWidgetTakesTheSizeOfWhatItShowsPlusItsBorder)
{
    FixedImage big(40, 30), small(20, 10);
    FixedItem item(&big);
    auto root = makeRoot(300, 200);
    auto* widget = new ImageWidget(root.get());
    widget->setBorder(2);
    widget->setImageItem(&item);
    // 40 x 30 plus a border of 2 on each side gives 44 x 34, fitted as soon as the item is set.
    EXPECT_EQ("0,0 44x34", rectOf(widget));

    // It follows the image at the end of every draw.
    item.shown = &small;
    // After the draw the widget fits the 20 x 10 image: 24 x 14.
    images(root.get());
    EXPECT_EQ(24, widget->rect().w);
    EXPECT_EQ(14, widget->rect().h);
    EXPECT_TRUE(root->needsLayout()) << "the new size asks its parents for a layout";

    // Without autosize, or without an image, the size stays.
    item.shown = &big;
    widget->setAutoSize(false);
    images(root.get());
    EXPECT_EQ(24, widget->rect().w);
    // Turning autosize back on fits at once to the 40 x 30 image again, giving 44 wide.
    widget->setAutoSize(true);
    EXPECT_EQ(44, widget->rect().w);
    // With no image the fit is skipped, so the explicit 60 x 60 stays.
    item.shown = nullptr;
    widget->resizeTo(60, 60);
    images(root.get());
    EXPECT_EQ(60, widget->rect().w);

    // An invisible widget neither draws nor fits.
    item.shown = &small;
    widget->setVisible(false);
    EXPECT_TRUE(images(root.get()).empty());
    EXPECT_EQ(60, widget->rect().w);

    FixedItem preset(&big);
    ImageWidget made(nullptr, &preset);
    EXPECT_EQ("0,0 40x30", rectOf(&made)) << "fitted at construction";
}

TEST_F(ImageWidgetTest, CentresTheImageAboutItsHotSpotAndScalesItToFit)
{
    // `at` is the drawn corner: the inner centre (60, 45), less half the unscaled image size, plus
    // the hot spot. For the second case that is 60 − 20 + 20 = 60. When scaling, the factor is the
    // smaller inner-to-image ratio: 100/200 and 50/200 give 0.25, while 100/50 and 50/10 give 2.
    struct Case {
        int w, h, hotX, hotY;
        bool scale;
        const char* at;
        double factor;
    };
    // Inner rectangle 100 x 50 at (10, 20).
    const Case cases[] = {
        {40, 30, 0, 0, false, "40,30", 1.0},
        {40, 30, 20, 15, false, "60,45", 1.0},
        {200, 200, 0, 0, true, "-40,-55", 0.25},
        {50, 10, 0, 0, true, "35,40", 2.0},
    };
    for (const Case& c : cases) {
        FixedImage picture(c.w, c.h, c.hotX, c.hotY);
        FixedItem item(&picture);
        ImageWidget widget(nullptr, &item);
        widget.setAutoSize(false);
        widget.setAutoScale(c.scale);
        // A border of 2 around 104 x 54 at (8, 18) leaves the inner 100 x 50 at (10, 20).
        widget.resizeTo(104, 54);
        widget.setBorder(2);
        const int pos[2] = {8, 18};
        widget.setHintPos(pos);
        const std::vector<DrawCall> drawn = images(&widget);
        ASSERT_EQ(1u, drawn.size()) << "case " << (&c - cases);
        EXPECT_EQ(c.scale ? "imageEx" : "image", drawn[0].kind);
        EXPECT_EQ(c.at, std::to_string(drawn[0].rect.x) + "," + std::to_string(drawn[0].rect.y));
        EXPECT_EQ(&picture, drawn[0].object);
        if (c.scale) {
            EXPECT_DOUBLE_EQ(c.factor, drawn[0].scaleX);
            EXPECT_DOUBLE_EQ(c.factor, drawn[0].scaleY);
            EXPECT_DOUBLE_EQ(1.0, drawn[0].value);
            EXPECT_EQ(0xFFFFFFu, drawn[0].argb);
        }
        // Clears the layer before `widget` goes out of scope at the end of the pass.
        screen.show(nullptr);
    }
}

TEST_F(ImageWidgetTest, TheGameValueOutranksTheItemWhichOutranksTheBoundImage)
{
    UiFakes::MapValues values;
    FixedImage fromGame(10, 10), fromItem(20, 20), fromRow(30, 30), fromGameItem(40, 40);
    FixedItem item(&fromItem), gameItem(&fromGameItem);
    ImageWidget widget(nullptr);
    widget.setAutoSize(false);
    EXPECT_EQ(nullptr, widget.currentImage());

    widget.bindValue(G2::VALUE_IMAGE_CELL, imageCell(static_cast<TollbeckScript::Scriptable*>(&fromRow)));
    EXPECT_EQ(&fromRow, widget.currentImage());
    widget.setImageItem(&item);
    EXPECT_EQ(&fromItem, widget.currentImage());
    // A game value id takes over even while nothing is stored under it, and the item is no longer
    // consulted.
    widget.setImageId(21);
    EXPECT_EQ(nullptr, widget.currentImage()) << "a game value of none shows nothing, item or not";
    EXPECT_TRUE(images(&widget).empty());
    values.nameObject("IMAGE", 21, TKAL::ImageItem::staticTypeTag());
    values.objects[{21, 0}] = static_cast<TollbeckScript::Scriptable*>(&fromGame);
    EXPECT_EQ(&fromGame, widget.currentImage());
    values.objects[{21, 0}] = static_cast<TollbeckScript::Scriptable*>(&gameItem);
    EXPECT_EQ(&fromGameItem, widget.currentImage()) << "an image item gives its current image";
    // Any other object under the id, here a widget, gives no image.
    values.objects[{21, 0}] = static_cast<TollbeckScript::Scriptable*>(&widget);
    EXPECT_EQ(nullptr, widget.currentImage()) << "nothing else is an image";

    // Ids the table lists for another class, or not at all, are never read
    // as images: a table of items is no Scriptable at all.
    Properties table;
    values.nameObject("TABLE", 22, AbstractTree::staticTypeTag());
    values.objects[{22, 0}] = static_cast<AbstractTree*>(&table);
    values.objects[{23, 0}] = static_cast<AbstractTree*>(&table);
    // Id 22 is named as a table and 23 is not named at all; neither is read as an image.
    for (int id : {22, 23}) {
        widget.setImageId(id);
        EXPECT_EQ(nullptr, widget.currentImage()) << id;
    }

    // Row cells: images and image items; other type codes change nothing.
    ImageWidget cell(nullptr);
    cell.bindValue(G2::VALUE_IMAGE_CELL, imageCell(static_cast<TollbeckScript::Scriptable*>(&gameItem)));
    EXPECT_EQ(&fromGameItem, cell.boundImage());
    // A type code other than VALUE_IMAGE_CELL leaves the bound image as it was, while a null image
    // cell clears it.
    cell.bindValue(VALUE_REF, imageCell(static_cast<TollbeckScript::Scriptable*>(&fromRow)));
    EXPECT_EQ(&fromGameItem, cell.boundImage());
    cell.bindValue(G2::VALUE_IMAGE_CELL, imageCell(nullptr));
    EXPECT_EQ(nullptr, cell.boundImage());
}

TEST_F(ImageWidgetTest, AnImageWithoutAreaDrawsNothingButTheFrameAndChildrenStill)
{
    UiFakes::RecordingFrame frame("frame");
    // Height 0 gives no area, so no image call is made, yet the frames of both the widget and its
    // child are still drawn.
    FixedImage flat(40, 0);
    FixedItem item(&flat);
    ImageWidget widget(nullptr, &item);
    widget.setAutoSize(false);
    widget.resizeTo(50, 50);
    widget.setStyle(&frame);
    auto* child = new ImageWidget(&widget);
    child->setStyle(&frame);
    images(&widget);
    EXPECT_TRUE(screen.canvas().callsOf("image").empty());
    EXPECT_EQ(2u, screen.canvas().callsOf("frame").size());
}

TEST_F(ImageWidgetTest, CopiesTakeTheSourcesButNotTheBoundImage)
{
    FixedImage picture(40, 30), row(5, 5);
    FixedItem item(&picture);
    ImageWidget model(nullptr, &item);
    model.setImageId(27);
    model.setAutoScale(true);
    model.setAutoSize(false);
    // A bound row image is set on the model so the check can show that the copy's bound image
    // stays null.
    model.bindValue(G2::VALUE_IMAGE_CELL, imageCell(static_cast<TollbeckScript::Scriptable*>(&row)));
    std::unique_ptr<G2::Widget> copy = model.clone();
    auto* twin = TollbeckScript::tagCast<ImageWidget>(copy.get());
    ASSERT_NE(nullptr, twin);
    EXPECT_EQ(27, twin->imageId());
    EXPECT_EQ(&item, twin->getImageItem());
    EXPECT_TRUE(twin->autoScale());
    EXPECT_FALSE(twin->autoSize());
    EXPECT_EQ(nullptr, twin->boundImage());
    G2::Widget plain(nullptr);
    EXPECT_FALSE(twin->copyFrom(plain));
}

TEST_F(ImageWidgetTest, ScreensNameImageWidgetsWithTheirRows)
{
    FixedImage picture(16, 12);
    static ImageFakes::PictureProto pictures(&picture);
    TollbeckScript::Prototype::registerPrototype(pictures);
    UiFakes::MapValues values;
    // Names id 27 as an image item so the image_id row can list it; enumEntry(1, ...) below gives
    // back this name and id.
    values.nameObject("CUR_AVATAR_IMAGE", 27, TKAL::ImageItem::staticTypeTag());
    ItemTree tree;
    tree.load(R"TXT(
Images = Item : {
  face = UiPicture : {
  }
}
Screen = Widget : {
  avatar = ImageWidget : {
    border = 1
    image = "Images:face"
  }
  player = ImageWidget : {
    image_id = 27
    autosize = 0
    autoscale = 1
  }
}
)TXT");
    auto* avatar = tree.object<ImageWidget>("Screen:avatar");
    auto* player = tree.object<ImageWidget>("Screen:player");
    ASSERT_TRUE(avatar && player);
    EXPECT_EQ(tree.object<TKAL::ImageItem>("Images:face"), avatar->getImageItem());
    // The 16 x 12 picture plus a border of 1 on each side.
    EXPECT_EQ("0,0 18x14", rectOf(avatar)) << "the image's size and the border";
    EXPECT_EQ(27, player->imageId());
    EXPECT_FALSE(player->autoSize());
    EXPECT_TRUE(player->autoScale());
    // A save writes the image reference as the item path and image_id as its number.
    EXPECT_EQ("Images:face", tree.saved("Screen:avatar", "image"));
    EXPECT_EQ("27", tree.saved("Screen:player", "image_id"));

    expectRows(*TollbeckScript::Prototype::find("ImageWidget"), widgetRowCount(),
               {{"image_id", "EnumV", 0, VALUE_INT},
                {"image", "Reference", 0, VALUE_REF},
                {"autosize", "Bool", 0, VALUE_BOOL},
                {"autoscale", "Bool", 0, VALUE_BOOL}});
    TollbeckScript::Prototype& proto = *TollbeckScript::Prototype::find("ImageWidget");
    int32_t value = -1;
    EXPECT_STREQ("CUR_AVATAR_IMAGE", proto.attributeController(proto.findAttribute("image_id"))->enumEntry(1, value));
    EXPECT_EQ(27, value);
}
