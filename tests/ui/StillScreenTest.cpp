// A screen of widgets under the game's renderer while still frames are
// skipped: once drawn, a screen that stays the same is neither drawn nor
// presented again, whatever runs meanwhile; anything a widget shows that
// changes (a game value, a text, the focus, a style) is drawn in the frame
// it changes in; what moves by itself is drawn every frame.

#include <functional>
#include <memory>
#include <string>

#include "ImageFakes.h"
#include "WidgetFixture.h"
#include "engine/GameApp.h"
#include "platform/LFrame.h"
#include "support/FixedFont.h"
#include "support/MapValues.h"
#include "support/NullDisplay.h"
#include "ui/ButtonWidget.h"
#include "ui/EditWidget.h"
#include "ui/FormaTextWidget.h"
#include "ui/ImageWidget.h"
#include "ui/LabelWidget.h"
#include "ui/MovieWidget.h"
#include "ui/ProgressWidget.h"
#include "ui/PushButtonWidget.h"

using namespace WidgetFixture;

namespace {

// Counts the frames the renderer presents.
class PresentCounter : public NullDisplay {
public:
    void present() override { ++presents; }
    int presents = 0;
};

class StillApp : public G2::GameApp {
public:
    explicit StillApp(TKAL::Display* display) : G2::GameApp("still", display) {}
    int start(int, char**, uint32_t) override { return 0; }
    int finish(int code) override { return code; }
};

// A title-like screen: a bound caption, a two-language label, a bound
// counter, two buttons, a push button and a bar bound to game values, a
// picture and an edit field.
class StillScreenTest : public WidgetTest {
protected:
    StillScreenTest()
    {
        registerTestTypes();
        setLanguageTable(testLanguages());
        selectLanguage(kEs);
        font.attach(&screen.canvas());
        values.putText(1, 0, "Vorla");
        values.ints[{2, 0}] = 7;
        values.nameObject("PICTURE", 3, TKAL::ImageItem::staticTypeTag());
        values.objects[{3, 0}] = static_cast<TollbeckScript::Scriptable*>(&picture);

        root->setFlow(G2::FLOW_VERTICAL);
        caption->setFont(&font);
        caption->setTextId(1);
        greeting->setFont(&font);
        greeting->setTextData("es = hola\nen = hello\n");
        counter->setFont(&font);
        counter->setValueId(2);
        toggle->setStatusId(4);
        bar->setValueId(5);
        image->setImageId(3);
        edit->setFont(&font);
        for (G2::Widget* w : {static_cast<G2::Widget*>(caption), static_cast<G2::Widget*>(greeting),
                              static_cast<G2::Widget*>(counter), static_cast<G2::Widget*>(play),
                              static_cast<G2::Widget*>(quit), static_cast<G2::Widget*>(toggle),
                              static_cast<G2::Widget*>(bar), static_cast<G2::Widget*>(edit)})
            w->resizeTo(200, 20);
        screen.layer().setFlags(G2::DisplayLayer::FILL_ALWAYS);
        screen.show(root.get(), true);
        app.setSkipStillFrames(true);
        EXPECT_TRUE(presents()) << "the first frame";
        while (presents() && ++settling < 5) {
        }
    }
    ~StillScreenTest() override { screen.show(nullptr); }

    // Renders one frame; whether it was presented.
    bool presents()
    {
        const int before = display.presents;
        const size_t drawn = screen.canvas().calls.size();
        app.render();
        const bool presented = display.presents > before;
        EXPECT_EQ(presented, screen.canvas().calls.size() > drawn) << "drawn but not presented, or the reverse";
        return presented;
    }

    UiFakes::MapValues values;
    UiFakes::TestLayer screen{640, 480};
    UiFakes::FixedFont font{10, 10, 10};
    ImageFakes::FixedImage picture{16, 16};
    ImageFakes::FixedImage otherPicture{24, 16};
    G2::LFrame plain{0xFF000000, 0xFFFFFFFF, 1};
    G2::LFrame bold{0xFF000000, 0xFFFFFFFF, 3};
    PresentCounter display;
    StillApp app{&display};
    std::unique_ptr<G2::Widget> root = makeRoot(640, 480);
    G2::LabelWidget* caption = new G2::LabelWidget(root.get());
    G2::LabelWidget* greeting = new G2::LabelWidget(root.get());
    G2::LabelIntWidget* counter = new G2::LabelIntWidget(root.get());
    G2::ButtonWidget* play = new G2::ButtonWidget(root.get());
    G2::ButtonWidget* quit = new G2::ButtonWidget(root.get());
    G2::PushButtonWidget* toggle = new G2::PushButtonWidget(root.get());
    G2::ProgressFrameWidget* bar = new G2::ProgressFrameWidget(root.get());
    G2::ImageWidget* image = new G2::ImageWidget(root.get());
    G2::EditWidget* edit = new G2::EditWidget(root.get());
    // Frames the first draw's layout took before the screen stood still.
    int settling = 0;
};

TEST_F(StillScreenTest, AScreenThatStaysTheSameIsDrawnOnce)
{
    EXPECT_LE(settling, 1) << "the first layout settles at once";
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_FALSE(presents()) << "frame " << frame;
    // Input is drawn whatever it changed.
    G2::Game::setFlags(G2::GAME_ACTIVITY);
    EXPECT_TRUE(presents());
    EXPECT_FALSE(presents());
}

TEST_F(StillScreenTest, WhatAWidgetShowsIsDrawnInTheFrameItChangesIn)
{
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"a bound text", [&] { values.putText(1, 0, "Vorla!"); }},
        {"a bound number", [&] { values.ints[{2, 0}] = 8; }},
        {"a label's own text", [&] { greeting->setText("buenas"); }},
        {"the language", [] { selectLanguage(kEn); }},
        {"the focus", [&] { G2::Node::setFocus(quit); }},
        {"a button disabled", [&] { quit->setEnabled(false); }},
        {"a push button's bound state", [&] { values.ints[{4, 0}] = 1; }},
        {"a bar's bound value", [&] { values.ints[{5, 0}] = 40; }},
        {"a bound picture", [&] { values.objects[{3, 0}] = static_cast<TollbeckScript::Scriptable*>(&otherPicture); }},
        {"the picture's hot spot", [&] { otherPicture.setHotSpot(2, 2); }},
        {"an edit field's text", [&] {
             static const uint16_t abc[] = {'a', 'b', 'c', 0};
             edit->assignText(abc);
         }},
        {"a style", [&] { caption->setStyle(&plain); }},
        {"a widget hidden", [&] { counter->setVisible(false); }},
        {"a widget hidden by a game value", [&] {
             values.ints[{6, 0}] = 0;
             bar->setVisibleId(6);
         }},
        {"the pointer over a button", [&] { play->setFlags(G2::WIDGET_HOVER); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.first);
        change.second();
        EXPECT_TRUE(presents());
        // A change of style or size lays the screen out again once.
        for (int frame = 0; frame < 3 && presents(); ++frame) {
        }
        EXPECT_FALSE(presents()) << "drawn again with nothing changed";
    }
}

TEST_F(StillScreenTest, WhatMovesByItselfIsDrawnEveryFrame)
{
    ImageFakes::FixedItem movieFrames(&picture);
    struct Case {
        const char* name;
        std::function<void()> start;
        std::function<void()> stop;
    };
    std::unique_ptr<G2::Widget> extra;
    const Case cases[] = {
        {"a focused edit field's blinking caret", [&] { G2::Node::setFocus(edit); },
         [&] { G2::Node::setFocus(play); }},
        {"a movie", [&] { extra = std::make_unique<G2::MovieWidget>(nullptr, &movieFrames); extra->setParent(root.get()); },
         [&] { extra.reset(); }},
        {"a picture item that is not a clip image", [&] { image->setImageItem(&movieFrames); },
         [&] { image->setImageItem(nullptr); }},
        {"a widget class that does not say what it draws",
         [&] { extra = std::make_unique<G2::FormaTextWidget>(nullptr, "rich"); extra->setParent(root.get()); },
         [&] { extra.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.start();
        for (int frame = 0; frame < 4; ++frame)
            EXPECT_TRUE(presents()) << "frame " << frame;
        c.stop();
        for (int frame = 0; frame < 3 && presents(); ++frame) {
        }
        EXPECT_FALSE(presents()) << "still again";
    }
}

TEST_F(StillScreenTest, AStyleBlendIsDrawnUntilItEnds)
{
    caption->setStyleSteps(4);
    caption->setStyle(&bold);
    int drawn = 0;
    while (presents() && drawn < 20)
        ++drawn;
    EXPECT_GE(drawn, 4) << "every step of the blend";
    EXPECT_LT(drawn, 20);
}

} // namespace
