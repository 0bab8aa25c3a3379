/*
 * Test doubles for movie tests. MovieBench builds SmartMovies whose frames are FrameItems of
 * growing size and keeps both in its vectors, so the raw pointers it hands out stay valid as long
 * as the bench. DrawCanvas, FixedFont and ViewWorld record draws, text lines and camera rectangles
 * as plain values that tests compare. registerMovieFixtureTypes registers the movie, camera,
 * sprite and text types once per process. MovieActorTest's constructor calls it, then installs the
 * frame counter and the descriptor that lists the admitted states and conditions.
 */
#include "MovieFixture.h"

#include "engine/Camera.h"
#include "engine/SmartMovieProto.h"
#include "engine/Sprite.h"
#include "engine/TextActor.h"
#include "engine/states/MovieStates.h"
#include "foundation/TextEncoding.h"

namespace MovieFixture {

// The nullptr marks the end of the list. The same list goes to both the movie prototype and the
// movie states, so both see the same views in the same order.
const char* const kViewNames[] = {"--", "frente", "izquierda", "derecha", "giro-a-izquierda", "giro-a-derecha",
                                  nullptr};

namespace {

// Both lists end with nullptr, which marks their end for the descriptor built in
// movieActorDescriptor.
const char* const kStates[] = {"ActorMachine", "SimpleActor", "VoidState", "Probe", "SimpleMovie",
                               "ResetMovie",   "SetAvatar",   nullptr};
const char* const kConditions[] = {"KeyOn",     "KeyOff", "KeyActivity",           "Timer",
                                   "StateEnter", "Heard",  "ConditionMovieStopped", "AvatarExpired",
                                   nullptr};

} // namespace

G2::SmartMovie* MovieBench::movie(const MovieSpec& spec)
{
    auto movie = std::make_unique<G2::SmartMovie>();
    movie->m_flags = spec.flags;
    movie->m_tick = spec.tick;
    movie->m_action = spec.action;
    movie->m_view = spec.view;
    movie->m_avatar = spec.avatar;
    for (int i = 0; i < spec.frames; ++i) {
        // Frame i is 10+i pixels square, so the frames of one movie differ in size: with three
        // frames they are 10, 11 and 12 wide. m_frames keeps ownership and the movie gets only the
        // pointer.
        m_frames.push_back(std::make_unique<FrameItem>(10 + i, 10 + i));
        append(movie->images(), m_frames.back().get());
    }
    // Moving the movie into m_movies keeps it alive after the return, so the returned pointer is
    // valid as long as the bench.
    m_movies.push_back(std::move(movie));
    return m_movies.back().get();
}

TKAL::Image* MovieBench::frame(G2::SmartMovie* movie, int i)
{
    return movie->frameImage(i);
}

int MovieBench::indexOf(G2::SmartMovie* movie, TKAL::Image* image)
{
    // A linear scan that returns the first match, so an image used twice reports its earliest
    // frame.
    for (int i = 0; i < movie->frameCount(); ++i)
        if (movie->frameImage(i) == image)
            return i;
    return -1;
}

void DrawCanvas::drawImageEx(int x, int y, int, TKAL::Image* image, double angle, double sx, double sy, double alpha,
                             uint32_t rgb, uint32_t)
{
    // The z value and the last colour argument are dropped; only what the tests compare is kept.
    draws.push_back(ImageDraw{x, y, image, angle, sx, sy, alpha, rgb});
}

int FixedFont::textWidth16(const uint16_t* text, int length)
{
    int width = 0;
    // A positive length bounds the count; zero or a negative length reads up to the nul. Either
    // way a line feed stops the sum, and null text gives 0. Codes below 32 add nothing through
    // advance.
    for (int i = 0; text && (length > 0 ? i < length : text[i] != 0) && text[i] != '\n'; ++i)
        width += advance(text[i]);
    return width;
}

int FixedFont::fitText16(int maxWidth, const uint16_t*& text, int& length, int& height)
{
    height = kHeight;
    int width = 0;
    // breakAt remembers the last blank seen. breakWidth is the width before that blank, so a line
    // broken there does not count the blank.
    int breakWidth = -1;
    const uint16_t* breakAt = nullptr;
    while (length > 0) {
        const uint16_t c = *text;
        if (c == '\n') {
            ++text;
            --length;
            // A line ended by a line feed reports 15 pixels of height (10 + 10/2) instead of 10.
            height = kHeight + kHeight / 2;
            return width;
        }
        const int w = advance(c);
        // Example with maxWidth 30 and "ab cd": a gives 8, b gives 16, the blank fits (24) and
        // records a break at 16, then c would make 32. The text moves past the blank to "cd" and
        // 16 is returned.
        if (width + w > maxWidth) {
            if (breakAt) {
                length -= static_cast<int>(breakAt + 1 - text);
                text = breakAt + 1;
                return breakWidth;
            }
            // With no blank seen yet, the line ends before the character that does not fit, and
            // that character is left unconsumed. A first glyph wider than maxWidth gives 0 and
            // consumes nothing.
            return width;
        }
        if (c == ' ') {
            breakAt = text;
            breakWidth = width;
        }
        width += w;
        ++text;
        --length;
    }
    return width;
}

void FixedFont::drawText16(int x, int y, int, const uint16_t* text, uint32_t argb, int length)
{
    // A positive length copies that many units; otherwise the copy runs up to the nul. The
    // terminator is added so the conversion gets a terminated buffer even when a length bounded
    // the input.
    std::vector<uint16_t> copy(text, text + (length > 0 ? length : utf16Length(text)));
    copy.push_back(0);
    std::string utf8;
    appendUtf16AsUtf8(copy.data(), utf8);
    // For example, "hi" drawn at (4,20) logs "4,20:hi".
    lines.push_back(std::to_string(x) + "," + std::to_string(y) + ":" + utf8);
    lastColour = argb;
}

void ViewWorld::addViewRect(const float min[2], const float max[2])
{
    // The int cast truncates toward zero, so 1.9 logs as "1".
    auto text = [](float v) { return std::to_string(static_cast<int>(v)); };
    views.push_back(text(min[0]) + "," + text(min[1]) + "-" + text(max[0]) + "," + text(max[1]));
}

const TollbeckScript::MachineDescriptor* movieActorDescriptor()
{
    // Built once on the first call, so every call returns the same address.
    static const TollbeckScript::MachineDescriptor descriptor{"ActorMachine", kStates, kConditions};
    return &descriptor;
}

void registerMovieFixtureTypes()
{
    // Repeated fixture construction registers nothing twice. The actor fixture's types go first,
    // before the movie prototype and states that take the view names.
    static bool done = false;
    if (done)
        return;
    done = true;
    ActorFixture::registerActorFixtureTypes();
    G2::registerMoviePrototype(kViewNames);
    G2::registerMovieStates(kViewNames);
    G2::registerCameraCharacter();
    G2::registerSpriteCharacter();
    G2::registerTextCharacters();
}

MovieActorTest::MovieActorTest()
{
    registerMovieFixtureTypes();
    // Each test's fixture installs the frame counter and replaces the actor machine descriptor
    // with the movie one.
    G2::installMovieFrameCounter();
    G2::Actor::Machine::setActorMachineDescriptor(movieActorDescriptor());
}

void MovieActorTest::at(int32_t frame, uint32_t gameTime)
{
    G2::Game::m_frame = frame;
    // A zero gameTime leaves the game clock as it was, so at(frame) moves only the movies' frame
    // clock.
    if (gameTime)
        G2::Game::m_game_time = gameTime;
}

} // namespace MovieFixture
