// Movie widgets: a movie played at the widget's own pace, the frame a game
// float value picks, fresh cursors in copies, a movie let go, and the rows.

#include "ImageFakes.h"
#include "ItemTree.h"
#include "WidgetFixture.h"
#include "foundation/TypeTag.h"
#include "platform/media/Movie.h"
#include "support/MapValues.h"
#include "support/RecordingCanvas.h"
#include "ui/ImageWidgetProto.h"

using namespace WidgetFixture;
using G2::MovieWidget;
using G2::SmartMovie;
using ImageFakes::FixedImage;
using ImageFakes::FixedItem;

namespace {

// The game frame that the movies read through testFrame. play() advances it by one after every
// draw.
uint32_t g_frame = 0;

uint32_t testFrame()
{
    return g_frame;
}

// "UiFilm" items hold a movie of the frames given to the prototype; their
// class derives from a "Movie" base, as the data's movies do.
class FilmProto : public TollbeckScript::Prototype {
public:
    // Registers items of type "UiFilm" under a hidden "Movie" base. Each item gets a movie of the
    // frames given here.
    explicit FilmProto(std::vector<TKAL::ImageItem*> frames) : Prototype("UiFilm", &base(), 0), m_frames(frames) {}
    bool create(TollbeckScript::Item& item) override
    {
        // Each created item gets its own new movie holding the same frame items. destroy deletes
        // whatever the item detaches.
        auto* movie = new SmartMovie;
        for (TKAL::ImageItem* frame : m_frames)
            movie->images().push_back(static_cast<TollbeckScript::Scriptable*>(frame));
        item.attachObject(movie);
        return true;
    }
    void destroy(TollbeckScript::Item& item) override { delete item.detachObjects(); }

private:
    static Prototype& base()
    {
        // A function-local static, so the base prototype is created once and outlives every
        // FilmProto that names it.
        static Prototype movie("Movie", nullptr, TollbeckScript::PROTO_HIDDEN);
        return movie;
    }
    std::vector<TKAL::ImageItem*> m_frames;
};

class MovieWidgetTest : public WidgetTest {
protected:
    MovieWidgetTest()
    {
        registerTestTypes();
        G2::registerImageWidgetTypes();
        G2::registerMovieTypeTags();
        // Movies now take their frame count from g_frame, which starts at 1. The destructor resets
        // the counter to null so that later tests do not read this fixture's global.
        G2::setMovieFrameCounter(&testFrame);
        g_frame = 1;
        for (int i = 0; i < 4; ++i) {
            // Four pictures with widths 10 to 13, each wrapped in an item and added to the shared
            // movie in order. frameOf later identifies them by index.
            pictures.push_back(std::make_unique<FixedImage>(10 + i, 10));
            frames.push_back(std::make_unique<FixedItem>(pictures.back().get()));
            movie.images().push_back(static_cast<TollbeckScript::Scriptable*>(frames.back().get()));
        }
        // Looping playback with a tick of 1 advances one picture per game frame.
        movie.m_flags = G2::MOVIE_PLAY | G2::MOVIE_LOOP;
        movie.m_tick = 1;
    }
    ~MovieWidgetTest() override { G2::setMovieFrameCounter(nullptr); }

    // The frame drawn by each of `count` draws, one game frame apart:
    // "0123", "-" for nothing drawn.
    std::string play(G2::Widget* root, int count)
    {
        screen.show(root);
        std::string out;
        for (int i = 0; i < count; ++i, ++g_frame) {
            // Each pass draws once and then advances g_frame. The first image draw call is mapped
            // back to a picture index, "-" stands for no image draw, and "?" for an image that is
            // not one of the four.
            screen.draw();
            const std::vector<UiFakes::DrawCall> drawn = screen.canvas().callsOf("image");
            out += drawn.empty() ? "-" : frameOf(drawn[0].object);
        }
        return out;
    }
    std::string frameOf(const void* image) const
    {
        for (size_t i = 0; i < pictures.size(); ++i)
            if (pictures[i].get() == image)
                return std::to_string(i);
        return "?";
    }

    std::vector<std::unique_ptr<FixedImage>> pictures;
    std::vector<std::unique_ptr<FixedItem>> frames;
    SmartMovie movie;
    UiFakes::TestLayer screen{640, 480};
};

} // namespace

TEST_F(MovieWidgetTest, PlaysItsMovieAtItsOwnPaceFromTheFirstDraw)
{
    MovieWidget widget(nullptr, &movie);
    widget.resizeTo(50, 50);
    widget.setAutoSize(false);
    EXPECT_EQ(nullptr, widget.cursor().movie()) << "nothing plays before the first draw";
    // The cursor takes hold of the movie at the first draw. It then steps once per game frame and
    // wraps after picture 3: "012301".
    EXPECT_EQ("012301", play(&widget, 6));

    // The same movie again does not restart it; invisible, it plays on.
    widget.setImageItem(&movie);
    widget.setVisible(false);
    // Hidden, the widget draws nothing, but the movie keeps advancing. The two skipped pictures
    // are 2 and 3, so drawing resumes at 0.
    EXPECT_EQ("--", play(&widget, 2));
    widget.setVisible(true);
    EXPECT_EQ("01", play(&widget, 2));

    movie.m_tick = 2;
    MovieWidget slow(nullptr, &movie);
    slow.setAutoSize(false);
    // A tick of 2 holds each picture for two game frames.
    EXPECT_EQ("001122", play(&slow, 6));
}

TEST_F(MovieWidgetTest, AGameFloatValuePicksTheFrameTruncatedAndOutOfRangeIsIgnored)
{
    UiFakes::MapValues values;
    // Frame id 8 looks up the float stored under {8, 0}. The value 2.9 truncates to picture 2.
    movie.m_tick = 1000; // no frame falls due: only the value moves it
    MovieWidget widget(nullptr, &movie);
    widget.setAutoSize(false);
    widget.setFrameId(8);
    values.floats[{8, 0}] = 2.9f;
    EXPECT_EQ("22", play(&widget, 2));
    // -1, 4.0 and 1e30 all fall outside pictures 0 to 3, so picture 2 stays. 0.5 truncates to 0.
    values.floats[{8, 0}] = -1.0f;
    EXPECT_EQ("2", play(&widget, 1)) << "a negative frame leaves the frame as it was";
    values.floats[{8, 0}] = 4.0f;
    EXPECT_EQ("2", play(&widget, 1)) << "past the last frame too";
    values.floats[{8, 0}] = 1e30f;
    EXPECT_EQ("2", play(&widget, 1));
    values.floats[{8, 0}] = 0.5f;
    EXPECT_EQ("0", play(&widget, 1));
}

TEST_F(MovieWidgetTest, ACopyStartsItsMovieAfreshAtItsFirstDraw)
{
    MovieWidget model(nullptr, &movie);
    model.setAutoSize(false);
    model.setFrameId(3);
    play(&model, 3);
    // The clone keeps the frame id and the movie, but it starts with an empty cursor.
    std::unique_ptr<G2::Widget> copy = model.clone();
    auto* twin = TollbeckScript::tagCast<MovieWidget>(copy.get());
    ASSERT_NE(nullptr, twin);
    EXPECT_EQ(3, twin->frameId());
    EXPECT_EQ(&movie, twin->getImageItem());
    EXPECT_EQ(nullptr, twin->cursor().movie());
    twin->setFrameId(0);
    // After its own first draw, the copy plays from picture 0.
    EXPECT_EQ("012", play(twin, 3));
    G2::ImageWidget image(nullptr);
    // copyFrom refuses a plain image widget as the source, while a plain image widget accepts a
    // movie widget.
    EXPECT_FALSE(twin->copyFrom(image)) << "a movie widget copies movie widgets only";
    EXPECT_TRUE(image.copyFrom(*twin));
}

TEST_F(MovieWidgetTest, AMovieNoLongerNamedIsLetGo)
{
    auto widget = std::make_unique<MovieWidget>(nullptr, &movie);
    widget->setAutoSize(false);
    play(widget.get(), 2);
    FixedImage still(5, 5);
    FixedItem picture(&still);
    // Replacing the movie with a still image item empties the cursor, and nothing is drawn
    // afterwards. A null item also draws nothing.
    widget->setImageItem(&picture);
    EXPECT_EQ(nullptr, widget->cursor().movie()) << "the cursor holds no movie nobody names";
    EXPECT_EQ("--", play(widget.get(), 2)) << "a plain image item is no movie to play";
    widget->setImageItem(nullptr);
    EXPECT_EQ("-", play(widget.get(), 1));
}

TEST_F(MovieWidgetTest, ScreensNameMovieWidgetsWithTheirRows)
{
    // Static, so the registered prototype lives for the rest of the program. Its movies hold the
    // first two test frames.
    static FilmProto films({frames[0].get(), frames[1].get()});
    TollbeckScript::Prototype::registerPrototype(films);
    ItemTree tree;
    tree.load(R"TXT(
Movies = Item : {
  walk = UiFilm : {
  }
}
Screen = Widget : {
  hero = MovieWidget : {
    movie = "Movies:walk"
    frame_id = 4
    autoscale = 1
  }
}
)TXT");
    auto* hero = tree.object<MovieWidget>("Screen:hero");
    ASSERT_NE(nullptr, hero);
    // The movie attribute resolves to the film item's image item and saves back as the path
    // written in the data.
    EXPECT_EQ(tree.object<TKAL::ImageItem>("Movies:walk"), hero->getImageItem());
    EXPECT_EQ(4, hero->frameId());
    EXPECT_TRUE(hero->autoScale());
    EXPECT_EQ("Movies:walk", tree.saved("Screen:hero", "movie"));

    TollbeckScript::Prototype& proto = *TollbeckScript::Prototype::find("MovieWidget");
    // The image attributes of an image widget are replaced by the movie rows, which come right
    // after the widget rows.
    EXPECT_EQ(-1, proto.findAttribute("image_id"));
    EXPECT_EQ(-1, proto.findAttribute("image"));
    expectRows(proto, widgetRowCount(),
               {{"autosize", "Bool", 0, VALUE_BOOL},
                {"autoscale", "Bool", 0, VALUE_BOOL},
                {"movie", "Reference", 0, VALUE_REF},
                {"frame_id", "EnumV", 0, VALUE_INT}});
    EXPECT_TRUE(proto.isA("ImageWidget"));
    // The type tag's parent matches the prototype's isA relation to ImageWidget.
    EXPECT_TRUE(MovieWidget::staticTypeTag()->parent() == G2::ImageWidget::staticTypeTag());
}
