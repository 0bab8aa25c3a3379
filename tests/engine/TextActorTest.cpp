// Text and number actors: the box and its movie, the icon and the lines of
// text, game values read at every draw, and countdowns.

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "MovieFixture.h"
#include "bindings/GameValues.h"
#include "engine/TextActor.h"
#include "foundation/Properties.h"
#include "platform/ImageItem.h"

namespace {

using namespace MovieFixture;
using G2::IntActor;
using G2::TextActor;
using TollbeckScript::tagCast;

// Game values by id, for any group.
class TestValues : public TValues {
public:
    // Uses operator[], so an id never set reads as 0 and gets inserted. The group argument is
    // ignored.
    int32_t getInt(int32_t id, int32_t) override { return ints[id]; }
    const uint16_t* getText(int32_t id, int32_t) override
    {
        // Widens each stored byte to one 16-bit unit and adds a terminating 0. The pointer
        // answered stays valid only until the next getText call rebuilds the buffer.
        text16 = std::vector<uint16_t>(texts[id].begin(), texts[id].end());
        text16.push_back(0);
        return text16.data();
    }
    const GameValueTable* objectNames(const TypeTag* tag) override
    {
        // Only the image item type gets a name table; any other type gets none.
        return tag == TKAL::ImageItem::staticTypeTag() ? kImageRows : nullptr;
    }
    // An id never set reads as nullptr, which the icon tests use for "no icon object".
    void* getObject(int32_t id, int32_t) override { return objects[id]; }

    // Only ids 6 and 7 hold image items.
    static constexpr GameValueTable kImageRows[] = {{"", 0}, {"BADGE", 6}, {"OTHER", 7}, {nullptr, 0}};
    std::map<int32_t, int32_t> ints;
    std::map<int32_t, std::string> texts;
    std::map<int32_t, void*> objects;
    // Backing store for getText, kept as a member so the answered pointer outlives the call.
    std::vector<uint16_t> text16;
};

// A box of 100 x 30 centred on (200, 100): (150, 85) to (250, 115).
class TextActorTest : public MovieActorTest {
protected:
    TextActorTest()
    {
        // The number character is cast to its TextCharacter base so both fit one initializer list.
        // Both get the same box, font and left alignment.
        for (G2::TextCharacter* c : {&text, static_cast<G2::TextCharacter*>(&number)}) {
            c->setSize(100, 30);
            c->setFont(&font);
            c->setAlign(G2::TextCharacter::ALIGN_LEFT);
        }
        // Makes these values the current game values; the destructor unsets them before the member
        // is destroyed.
        setCurrentValues(&values);
        // Frame 1 with a clock of 1000, which is the base the countdown test starts its timers
        // from.
        at(1, 1000);
    }
    ~TextActorTest() override
    {
        G2::Node::disposeChildren(&world, 0);
        setCurrentValues(nullptr);
    }

    // A movie of `frames` frames (10 x 10 first) for both characters.
    G2::SmartMovie* giveMovie(int frames, uint16_t flags = G2::MOVIE_PLAY)
    {
        MovieSpec spec;
        spec.frames = frames;
        spec.flags = flags;
        G2::SmartMovie* movie = bench.movie(spec);
        // The same movie goes to both characters. After a second call, movies().at(1) is the newer
        // movie, which the single-frame case relies on.
        append(text.movies(), movie);
        append(number.movies(), movie);
        return movie;
    }
    template <class A> A* spawnOf(G2::TextCharacter& of, G2::Actor* owner = nullptr)
    {
        // Every actor spawns at (200, 100), the centre the box and line coordinates are measured
        // from.
        const float position[3] = {200.0f, 100.0f, 0.0f};
        return tagCast<A>(world.spawnActor(&of, owner, position, 0));
    }
    // One draw at game frame `frame`; the lines drawn.
    std::vector<std::string> drawAt(G2::Actor* actor, int32_t frame)
    {
        at(frame);
        // Cleared first, so the answered lines and canvas.draws hold this draw alone.
        font.lines.clear();
        canvas.draws.clear();
        actor->draw(&canvas, 0, 0, 0);
        return font.lines;
    }

    G2::TextCharacter text;
    G2::IntCharacter number;
    FixedFont font;
    DrawCanvas canvas;
    TestValues values;
};

using Lines = std::vector<std::string>;

TEST_F(TextActorTest, WithoutMoviesNeitherIconNorTextShows)
{
    FrameItem icon(20, 10);
    text.setImageItem(&icon);
    text.setText("hello");
    TextActor* actor = spawnOf<TextActor>(text);
    // With no movie, the character's icon and its text both stay hidden.
    EXPECT_EQ(Lines{}, drawAt(actor, 1));
    EXPECT_TRUE(canvas.draws.empty());
}

TEST_F(TextActorTest, TheTextWaitsForTheMoviesLastFrame)
{
    giveMovie(2);
    text.setText("hi");
    TextActor* actor = spawnOf<TextActor>(text);
    // At frame 1 the two-frame movie is on its first frame, so only the movie image draws and the
    // text waits.
    EXPECT_EQ(Lines{}, drawAt(actor, 1));
    ASSERT_EQ(1u, canvas.draws.size()) << "the movie shows from the start";
    EXPECT_EQ(Lines{"150,85:hi"}, drawAt(actor, 2));
    EXPECT_EQ(Lines{"150,85:hi"}, drawAt(actor, 3)) << "the movie rests on its last frame";

    giveMovie(1); // a one-frame movie is at its last frame at once
    G2::TextCharacter single;
    single.setSize(100, 30);
    single.setFont(&font);
    single.setText("x");
    append(single.movies(), text.movies().at(1));
    // One 8-wide glyph centred in the 100-wide box starts at 150 + (100 - 8) / 2 = 196.
    EXPECT_EQ(Lines{"196,85:x"}, drawAt(spawnOf<TextActor>(single), 3)) << "centred by default";
}

TEST_F(TextActorTest, TheMovieIsStretchedOverTheBoxOrDrawnAtItsCorner)
{
    giveMovie(1);
    TextActor* actor = spawnOf<TextActor>(text);
    actor->spriteTransform()->m_alpha = 0.5f;
    drawAt(actor, 1);
    ASSERT_EQ(1u, canvas.draws.size());
    ImageDraw stretched = canvas.draws[0];
    EXPECT_EQ(150, stretched.x);
    EXPECT_EQ(85, stretched.y);
    // The 10 x 10 first frame is stretched to the 100 x 30 box: sx = 100 / 10 = 10 and sy = 30 /
    // 10 = 3. The actor's alpha is kept.
    EXPECT_EQ(10.0, stretched.sx);
    EXPECT_EQ(3.0, stretched.sy);
    EXPECT_EQ(0.5, stretched.alpha);

    // Unscaled, the movie is drawn at the box's corner and takes the actor's own angle and scale
    // instead of the box's stretch.
    text.setScaled(false);
    TextActor* natural = spawnOf<TextActor>(text);
    natural->spriteTransform()->m_angle = 0.3f;
    natural->spriteTransform()->m_scale_x = 2.0f;
    drawAt(natural, 1);
    ASSERT_EQ(1u, canvas.draws.size());
    EXPECT_EQ(150, canvas.draws[0].x);
    EXPECT_FLOAT_EQ(0.3f, float(canvas.draws[0].angle));
    EXPECT_EQ(2.0, canvas.draws[0].sx);
}

TEST_F(TextActorTest, LinesAlignInTheBoxLeftAfterBorderAndIcon)
{
    giveMovie(1);
    FrameItem icon(20, 10);
    text.setImageItem(&icon);
    text.setBorder(5);
    text.setText("ab");
    // Border: (155, 90, 90, 20); icon at x 155, 5 below the top; then
    // (175, 90, 70, 20) for the text of width 16.
    struct Case {
        uint8_t align;
        const char* line;
    } cases[] = {
        {G2::TextCharacter::ALIGN_LEFT, "175,90:ab"},
        {G2::TextCharacter::ALIGN_RIGHT, "229,90:ab"}, // flush with the box's right edge
        {G2::TextCharacter::ALIGN_CENTRE, "202,90:ab"},
        {7, "202,90:ab"}, // unknown alignments centre
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.align));
        text.setAlign(c.align);
        TextActor* actor = spawnOf<TextActor>(text);
        EXPECT_EQ(Lines{c.line}, drawAt(actor, 1));
        ASSERT_EQ(2u, canvas.draws.size());
        // draws[0] is the movie and draws[1] is the icon, placed at the bordered left edge.
        EXPECT_EQ(155, canvas.draws[1].x);
        EXPECT_EQ(95, canvas.draws[1].y);
        EXPECT_EQ(1.0, canvas.draws[1].sx) << "the icon is not scaled";
    }
}

TEST_F(TextActorTest, TextIsCutIntoLinesTheFontFits)
{
    giveMovie(1);
    struct Case {
        const char* text;
        Lines lines;
    } cases[] = {
        {"hello world again", {"150,85:hello world", "150,95:again"}},
        // An empty line draws nothing: a length of 0 would draw the rest.
        {"a\n\nb", {"150,85:a", "150,115:b"}},
        {"abcdefghijklmnop", {"150,85:abcdefghijkl", "150,95:mnop"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        text.setText(c.text);
        EXPECT_EQ(c.lines, drawAt(spawnOf<TextActor>(text), 1));
    }

    // A 4-wide box fits no glyph, so splitting cannot advance; the expectation is that nothing is
    // drawn, not an endless loop.
    text.setSize(4, 30); // narrower than one glyph: no progress, no lines
    text.setText("abc");
    EXPECT_EQ(Lines{}, drawAt(spawnOf<TextActor>(text), 1));
}

TEST_F(TextActorTest, TheColourTakesTheActorsAlpha)
{
    giveMovie(1);
    text.setColor(0x80112233u);
    text.setText("a");
    struct Case {
        float alpha;
        uint32_t colour;
    } cases[] = {{1.0f, 0xFF112233u}, {0.5f, 0x7F112233u}, {2.0f, 0xFF112233u}, {-1.0f, 0x00112233u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        TextActor* actor = spawnOf<TextActor>(text);
        actor->spriteTransform()->m_alpha = c.alpha;
        drawAt(actor, 1);
        EXPECT_EQ(c.colour, font.lastColour);
    }
}

TEST_F(TextActorTest, GameValuesAreReadAtEveryDraw)
{
    giveMovie(1);
    FrameItem badge(12, 8);
    values.texts[4] = "first";
    values.objects[6] = &badge;
    text.setTextId(4);
    text.setIconId(6);
    text.setText("fixed");
    TextActor* actor = spawnOf<TextActor>(text);
    // The 12-wide badge moves the text start from 150 to 162.
    EXPECT_EQ(Lines{"162,85:first"}, drawAt(actor, 1)) << "the icon from the game value narrows the box";
    // draws[0] is the movie; the icon at index 1 draws the badge's picture.
    EXPECT_EQ(&badge.picture, canvas.draws.at(1).image);
    values.texts[4] = "second";
    EXPECT_EQ(Lines{"162,85:second"}, drawAt(actor, 2));
    values.objects[6] = nullptr;
    // Clearing object 6 between draws removes the icon on the very next draw, because the value is
    // read again each time.
    EXPECT_EQ(Lines{"150,85:second"}, drawAt(actor, 3)) << "no icon object, no icon";

    // A null font draws no lines, but the box still draws its movie.
    text.setFont(nullptr);
    TextActor* mute = spawnOf<TextActor>(text);
    EXPECT_EQ(Lines{}, drawAt(mute, 4));
    EXPECT_EQ(1u, canvas.draws.size()) << "without a font the box still shows its movie";
}

TEST_F(TextActorTest, AnIconIdOfAValueThatIsNoImageItemShowsNoIcon)
{
    giveMovie(1);
    FrameItem badge(12, 8);
    Properties table; // a table of items, no Scriptable at all
    text.setText("t");
    struct Case {
        int32_t id;
        void* value;
        const char* line;
    };
    const Case cases[] = {
        {6, static_cast<TKAL::ImageItem*>(&badge), "162,85:t"},
        {7, static_cast<TollbeckScript::Scriptable*>(&world), "150,85:t"}, // listed, but no image item
        {8, static_cast<AbstractTree*>(&table), "150,85:t"},               // not listed as an image item
        {8, static_cast<TKAL::ImageItem*>(&badge), "150,85:t"},
    };
    int32_t frame = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        values.objects[c.id] = c.value;
        text.setIconId(c.id);
        EXPECT_EQ(Lines{c.line}, drawAt(spawnOf<TextActor>(text), frame++));
    }
}

TEST_F(TextActorTest, TheTextBufferTakesUtf8AndSixteenBitTextAndNull)
{
    TextActor* actor = spawnOf<TextActor>(text);
    // The test expects the two-byte sequence to become the single unit 0xF1, with 'u' at index 1
    // and the terminator at index 2.
    actor->setTextUtf8("\xC3\xB1u");
    ASSERT_NE(nullptr, actor->text16());
    EXPECT_EQ(0xF1, actor->text16()[0]);
    EXPECT_EQ('u', actor->text16()[1]);
    EXPECT_EQ(0, actor->text16()[2]);
    const uint16_t wide[] = {'o', 'k', 0};
    actor->setTextUtf16(wide);
    EXPECT_EQ('k', actor->text16()[1]);
    // Null text leaves no buffer at all, not an empty string.
    actor->setTextUtf8(nullptr);
    EXPECT_EQ(nullptr, actor->text16());
}

TEST_F(TextActorTest, ANumberShowsItsValueOrTheGameValue)
{
    giveMovie(1);
    struct Case {
        int32_t value;
        int32_t valueId;
        int32_t gameValue;
        const char* shown;
    } cases[] = {
        {42, 0, 0, "42"},
        {INT_MAX, 0, 0, "2147483647"}, // "last shown = value + 1" would overflow
        {-7, 0, 0, "-7"},
        {5, 3, 6, "6"}, // the game value equals value + 1 and still shows
        {5, 3, 0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        number.setValue(c.value);
        number.setTextId(c.valueId);
        values.ints[3] = c.gameValue;
        IntActor* actor = spawnOf<IntActor>(number);
        ASSERT_NE(nullptr, actor);
        // A first draw at frame 1, so the checked draw at frame 2 comes after a value has already
        // been shown once.
        drawAt(actor, 1);
        EXPECT_EQ(Lines{std::string("150,85:") + c.shown}, drawAt(actor, 2));
    }
    number.setTextId(3);
    values.ints[3] = 10;
    IntActor* live = spawnOf<IntActor>(number);
    drawAt(live, 1);
    // The game value is read again: moving from 10 to 11 between draws shows 11.
    values.ints[3] = 11;
    EXPECT_EQ(Lines{"150,85:11"}, drawAt(live, 2));
}

TEST_F(TextActorTest, ACountdownScalesTheValueByARunningTimer)
{
    giveMovie(1);
    number.setValue(100);
    number.setTimer(true);
    ActorFixture::TestActor* owner = spawn(character);
    at(1, 1000);
    owner->startTimer(1000);
    IntActor* countdown = spawnOf<IntActor>(number, owner);
    at(1, 1750);
    // The owner's timer was started at 1000 for 1000. At 1750, 250 of 1000 remain, and 100 * 0.25
    // = 25.
    EXPECT_EQ(25, countdown->shownNumber()) << "25 % of the owner's timer is left";
    EXPECT_EQ(Lines{"150,85:25"}, drawAt(countdown, 1));
    countdown->startTimer(2000); // its own timer comes first
    at(1, 2250);
    // Its own timer was started at 1750 for 2000, so it ends at 3750. At 2250, 1500 remain: 100 *
    // 1500 / 2000 = 75.
    EXPECT_EQ(75, countdown->shownNumber());
    countdown->startTimer(0);
    owner->startTimer(0);
    EXPECT_EQ(0, countdown->shownNumber()) << "no timer runs";
    EXPECT_EQ(Lines{"150,85:0"}, drawAt(countdown, 2));
}

} // namespace
