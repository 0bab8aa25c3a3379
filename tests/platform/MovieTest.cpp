// Movies animating by themselves and play cursors timed on a frame counter
// the tests drive.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "platform/ImageItem.h"
#include "platform/media/Movie.h"
#include "platform/media/MoviePlayCursor.h"

using G2::Movie;
using G2::SmartMovie;

namespace {

// The count the movie code reads through testFrame; tests advance it by hand, and SetUp starts it
// at 1.
uint32_t g_now = 0;

uint32_t testFrame()
{
    return g_now;
}

// A picture that knows only its hot spot.
class Picture : public TKAL::Image {
public:
    void setHotSpot(int x, int y) override { hotX = x, hotY = y; }
    void getHotSpot(int& x, int& y) override { x = hotX, y = hotY; }
    void getSize(int& w, int& h) override { w = h = 4; }
    void getBounds(TKAL::Rect& bounds) override { bounds = TKAL::Rect{0, 0, 4, 4}; }
    GL_Texture* getTexture(TKAL::Rect*) override { return nullptr; }
    void setTexture(GL_Texture*, const TKAL::Rect*, bool) override {}
    int hotX = 0, hotY = 0;
};

class Frame : public TKAL::ImageItem {
public:
    TKAL::Image* image() override { return &picture; }
    void* getPixmap() override { return &picture; }
    // The origin is kept as the picture's hot spot, so a test can read it back frame by frame.
    void setOrg(const int org[2]) override { picture.setHotSpot(org[0], org[1]); }
    void getOrg(int org[2]) override { picture.getHotSpot(org[0], org[1]); }
    Picture picture;
};

class MovieTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        G2::registerMovieTypeTags();
        G2::setMovieFrameCounter(&testFrame);
        g_now = 1;
    }
    void TearDown() override
    {
        // Detaches the global preview cursor and the counter, so the next test starts with both
        // idle.
        G2::g_movie_preview.setMovie(nullptr);
        G2::setMovieFrameCounter(nullptr);
    }

    // The fixture owns both frames and movies; a movie holds only pointers to its frames in
    // images().
    SmartMovie* movie(int frames, uint16_t flags, uint32_t tick = 1)
    {
        auto made = std::make_unique<SmartMovie>();
        made->m_flags = flags;
        made->m_tick = tick;
        for (int i = 0; i < frames; ++i) {
            m_frames.push_back(std::make_unique<Frame>());
            made->images().push_back(static_cast<TollbeckScript::Scriptable*>(m_frames.back().get()));
        }
        m_movies.push_back(std::move(made));
        return m_movies.back().get();
    }

    // The frame number of `image` in `of`, "-" for none.
    static std::string frameOf(Movie* of, TKAL::Image* image)
    {
        for (int i = 0; i < of->frameCount(); ++i)
            if (of->frameImage(i) == image)
                return std::to_string(i);
        // "?" marks an image that is not one of the movie's frames, and "-" a null one.
        return image ? "?" : "-";
    }

    // The movie drawn once per game frame, `count` frames from now on.
    std::string ownSequence(SmartMovie* m, int count)
    {
        std::string out;
        for (int i = 0; i < count; ++i, ++g_now)
            out += frameOf(m, m->image());
        return out;
    }

    // The cursor advanced once per game frame from now on.
    std::string cursorSequence(MoviePlayCursor& cursor, Movie* of, int count)
    {
        std::string out;
        for (int i = 0; i < count; ++i, ++g_now)
            out += frameOf(of, cursor.advance());
        return out;
    }

    std::vector<std::unique_ptr<Frame>> m_frames;
    // Declared after m_frames, so the movies are destroyed before the frames they point to.
    std::vector<std::unique_ptr<SmartMovie>> m_movies;
};

constexpr uint16_t PLAY = G2::MOVIE_PLAY;
constexpr uint16_t LOOP = G2::MOVIE_LOOP;
constexpr uint16_t PINGPONG = G2::MOVIE_PINGPONG;

TEST_F(MovieTest, AMovieDrawnEveryFrameFollowsItsFlags)
{
    struct Case {
        int frames;
        uint16_t flags;
        const char* shown;
    } cases[] = {
        {3, PLAY | LOOP, "012012012"},
        {3, PLAY | LOOP | PINGPONG, "012101210"},
        {3, PLAY, "012222222"},
        {3, PLAY | PINGPONG, "012111111"},
        {2, PLAY | LOOP | PINGPONG, "010101010"}, // two frames: a plain loop
        {1, PLAY | LOOP, "000000000"},
        {0, PLAY | LOOP, "---------"},
        {4, LOOP, "000000000"}, // without play it rests on "frame"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames, flags " << c.flags);
        SmartMovie* m = movie(c.frames, c.flags);
        ++g_now; // constructed in an earlier frame than its first draw
        // In each new frame, the first draw shows the current frame and then steps it. Without
        // loop, play stops on the last frame. Ping-pong turns there, steps back once and stays.
        EXPECT_EQ(c.shown, ownSequence(m, 9));
    }
}

TEST_F(MovieTest, AMovieStepsOncePerGameFrame)
{
    SmartMovie* m = movie(3, PLAY | LOOP);
    // Made and first drawn in the same frame: frame 0 shows twice.
    EXPECT_EQ("0", frameOf(m, m->image()));
    ++g_now;
    // This first draw in a new frame shows frame 0 and then steps, so current() is already 1.
    EXPECT_EQ("0", frameOf(m, m->image()));
    EXPECT_EQ("0", frameOf(m, m->image())) << "a second draw in the frame shows the same image";
    EXPECT_EQ(1, m->current()) << "and the movie stepped once";
    ++g_now;
    // Reading the origin draws too: it steps the movie in a new frame.
    int org[2] = {-1, -1};
    m->getOrg(org);
    // getOrg has already drawn frame 1 in this frame, so image() returns the same frame.
    EXPECT_EQ("1", frameOf(m, m->image()));
    EXPECT_EQ(2, m->current());
    ++g_now;
    EXPECT_EQ("2", frameOf(m, m->image()));
}

TEST_F(MovieTest, FrameRequestsOutOfRangeAreRefusedOrFallBack)
{
    SmartMovie* m = movie(3, LOOP);
    EXPECT_EQ(nullptr, m->frameImage(-1));
    EXPECT_EQ(nullptr, m->frameImage(3));
    m->setCurrent(2);
    EXPECT_EQ(2, m->current());
    m->setCurrent(3);
    // An index outside 0..2 resets the current frame to 0 instead of being ignored.
    EXPECT_EQ(0, m->current());
    m->setCurrent(-5);
    EXPECT_EQ(0, m->current());
    m->setCurrent(1);
    EXPECT_EQ("1", frameOf(m, m->image())) << "without play the movie shows its frame";

    int w = 0, h = 0;
    m->getSize(w, h);
    EXPECT_EQ(4, w);
    SmartMovie* empty = movie(0, PLAY);
    EXPECT_EQ(nullptr, empty->getPixmap());
    // A Frame returns its Picture from both image() and getPixmap(), so these pointers compare
    // equal.
    EXPECT_EQ(m->frameImage(0), m->getPixmap()) << "the first frame's pixmap";
    empty->getSize(w, h);
    EXPECT_EQ(16, w);
    int org[2] = {7, 7};
    empty->setOrg(org);
    empty->getOrg(org);
    EXPECT_EQ(7, org[0]) << "no image: the origin is left alone";
}

TEST_F(MovieTest, SettingTheOriginReachesTheFrameShown)
{
    SmartMovie* m = movie(2, LOOP);
    m->setCurrent(1);
    const int org[2] = {3, -2};
    m->setOrg(org);
    auto* second = static_cast<Picture*>(m->frameImage(1));
    // Only the shown frame's hot spot changes; frame 0 keeps its 0.
    EXPECT_EQ(3, second->hotX);
    EXPECT_EQ(-2, second->hotY);
    EXPECT_EQ(0, static_cast<Picture*>(m->frameImage(0))->hotX);
}

TEST_F(MovieTest, ACursorHoldsEachFrameForTheMoviesTick)
{
    SmartMovie* m = movie(4, PLAY | LOOP, 2);
    MoviePlayCursor cursor;
    EXPECT_EQ(nullptr, cursor.advance()) << "no movie, no image";
    g_now = 100;
    cursor.setMovie(m);
    // duration() gives the movie's tick, 2 counts.
    EXPECT_EQ(2.0f, cursor.duration());
    // Frame 0 until 101, then each frame for two counts, looping at 108.
    EXPECT_EQ("0011223300", cursorSequence(cursor, m, 10));
}

TEST_F(MovieTest, ACursorFollowsLoopAndPingPong)
{
    struct Case {
        uint16_t flags;
        const char* shown;
        bool finished;
    } cases[] = {
        {PLAY | LOOP, "0120120", false},
        {LOOP, "0120120", false}, // the play bit does not stop a cursor
        {PLAY | LOOP | PINGPONG, "0121012", false},
        {PLAY | PINGPONG, "0121000", true},
        {PLAY, "0122222", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags);
        SmartMovie* m = movie(3, c.flags);
        MoviePlayCursor cursor;
        cursor.setMovie(m);
        // A cursor keeps looping without the play bit. In ping-pong without loop, it runs back to
        // frame 0 before it finishes, unlike a movie drawing itself, which stays on frame 1.
        EXPECT_EQ(c.shown, cursorSequence(cursor, m, 7));
        EXPECT_EQ(c.finished, cursor.finished());
    }
}

TEST_F(MovieTest, ACursorMarksTheLastFrameAndFinishesOnIt)
{
    SmartMovie* m = movie(3, PLAY);
    MoviePlayCursor cursor;
    cursor.setMovie(m);
    EXPECT_FALSE(cursor.isLast());
    cursorSequence(cursor, m, 3); // 0 (no step at the start), 1, 2
    EXPECT_TRUE(cursor.isLast());
    EXPECT_FALSE(cursor.finished());
    // The fourth call shows frame 2 again. The cursor finishes by holding the last frame one more
    // count, and isLast stays true.
    EXPECT_EQ("2", cursorSequence(cursor, m, 1));
    EXPECT_TRUE(cursor.finished());
    EXPECT_TRUE(cursor.isLast());

    cursor.restart();
    EXPECT_FALSE(cursor.finished());
    EXPECT_EQ(0, cursor.index());

    MoviePlayCursor single;
    single.setMovie(movie(1, PLAY | LOOP));
    EXPECT_TRUE(single.isLast()) << "a one-frame movie is at its last frame from its start";
}

TEST_F(MovieTest, AQueuedMovieStartsWhereANonLoopingOneEnds)
{
    SmartMovie* first = movie(2, PLAY);
    SmartMovie* next = movie(3, PLAY | LOOP);
    MoviePlayCursor cursor;
    cursor.queueMovie(first); // nothing plays: it starts at once
    EXPECT_EQ(first, cursor.movie());
    cursor.queueMovie(next);
    EXPECT_EQ(next, cursor.queued());
    // first shows 0 and 1 at counts 1 and 2. At count 3, where first would finish, next takes over
    // at its frame 0.
    EXPECT_EQ("01", cursorSequence(cursor, first, 2));
    // At the end the queued movie takes over; its first frame is held for
    // two of its durations.
    EXPECT_EQ("0012", cursorSequence(cursor, next, 4));
    EXPECT_EQ(next, cursor.movie());
    EXPECT_EQ(nullptr, cursor.queued());
    EXPECT_FALSE(cursor.finished());

    MoviePlayCursor looping;
    SmartMovie* loop = movie(2, PLAY | LOOP);
    looping.setMovie(loop);
    looping.queueMovie(next);
    EXPECT_EQ("0101010101", cursorSequence(looping, loop, 10)) << "a looping movie never ends";
    EXPECT_EQ(loop, looping.movie());
}

TEST_F(MovieTest, SettingAMovieRestartsOnlyAnotherOne)
{
    SmartMovie* m = movie(3, PLAY | LOOP);
    MoviePlayCursor cursor;
    cursor.setMovie(m);
    cursorSequence(cursor, m, 3);
    EXPECT_EQ(2, cursor.index());
    cursor.setMovie(m);
    EXPECT_EQ(2, cursor.index()) << "the movie playing is not rewound";

    cursor.queueMovie(movie(2, PLAY));
    // Setting a movie with no frames also clears the queue, leaving the cursor with nothing to
    // play.
    cursor.setMovie(movie(0, PLAY));
    EXPECT_EQ(nullptr, cursor.movie()) << "a movie without frames is refused";
    EXPECT_EQ(nullptr, cursor.queued());
    EXPECT_EQ(nullptr, cursor.advance());
    EXPECT_FALSE(cursor.isLast());
}

TEST_F(MovieTest, SeekingRestartsTheTimingOnlyWhenTheFrameChanges)
{
    SmartMovie* m = movie(4, PLAY | LOOP, 3);
    MoviePlayCursor cursor;
    g_now = 10;
    cursor.setMovie(m);
    g_now = 12;
    cursor.seek(0);
    // The next change falls one tick after the shown frame was set: setMovie at 10 plus a tick of
    // 3 gives 13.
    EXPECT_EQ(13.0, cursor.nextChange()) << "seeking to the frame shown changes nothing";
    for (int refused : {-1, 4})
        cursor.seek(refused);
    EXPECT_EQ(0, cursor.index());
    cursor.seek(3);
    EXPECT_EQ(3, cursor.index());
    EXPECT_TRUE(cursor.isLast());
    // Seeking to another frame at count 12 restarts its timing: 12 + 3 = 15.
    EXPECT_EQ(15.0, cursor.nextChange());
    // Frame 3 shows at 12, 13 and 14, and the loop brings frame 0 at 15.
    EXPECT_EQ("33300", cursorSequence(cursor, m, 5));

    MoviePlayCursor idle;
    idle.seek(1);
    // A cursor with no movie ignores seek.
    EXPECT_EQ(0, idle.index());
}

TEST_F(MovieTest, ACursorBehindTheClockCatchesUpOneFramePerCall)
{
    SmartMovie* m = movie(5, PLAY);
    MoviePlayCursor cursor;
    cursor.setMovie(m);
    g_now += 10;
    std::string shown;
    for (int i = 0; i < 5; ++i)
        shown += frameOf(m, cursor.advance());
    // Ten counts have passed, but each call steps at most one frame. The calls show 1 through 4
    // and then stay on the last frame.
    EXPECT_EQ("12344", shown);
}

TEST_F(MovieTest, TheFrameCounterKeepsWholeFramesPastFloatPrecision)
{
    SmartMovie* m = movie(2, PLAY | LOOP);
    MoviePlayCursor cursor;
    g_now = (1u << 24) + 1; // a float cannot hold this count
    cursor.setMovie(m);
    // Above 2^24, a float cannot hold every whole count, so a frame change on every count shows
    // that the count is not rounded.
    EXPECT_EQ("0101", cursorSequence(cursor, m, 4));
}

TEST_F(MovieTest, ThePreviewFollowsSetCurrentAndForgetsADeletedMovie)
{
    SmartMovie* m = movie(3, PLAY | LOOP);
    G2::g_movie_preview.setMovie(m);
    m->setCurrent(2);
    // Because the preview plays m, m->setCurrent also seeks the preview to 2.
    EXPECT_EQ(2, G2::g_movie_preview.index());

    SmartMovie* other = movie(3, PLAY | LOOP);
    other->setCurrent(1);
    EXPECT_EQ(2, G2::g_movie_preview.index()) << "only the movie it plays seeks it";

    G2::g_movie_preview.queueMovie(other);
    m_movies.pop_back(); // deletes `other`
    // Deleting a movie takes it out of the preview's queue, and deleting the playing one empties
    // the preview.
    EXPECT_EQ(nullptr, G2::g_movie_preview.queued());
    m_movies.clear();
    EXPECT_EQ(nullptr, G2::g_movie_preview.movie());
}

} // namespace
