#pragma once
// Frames, movies, a drawing log and a fixed-metric font for the tests of
// movies, movie actors, sprites, cameras and text actors.

#include <memory>
#include <string>
#include <vector>

#include "ActorFixture.h"
#include "MediaImageFakes.h"
#include "RecordingDisplay.h"
#include "engine/MovieActor.h"
#include "engine/MovieCharacter.h"
#include "platform/Font.h"
#include "platform/media/Movie.h"

namespace MovieFixture {

// An image item showing one fixed picture of w x h with its hot spot.
class FrameItem : public TKAL::ImageItem {
public:
    FrameItem(int w = 10, int h = 10) : picture(w, h) {}
    TKAL::Image* image() override { return &picture; }
    void* getPixmap() override { return &picture; }
    void setOrg(const int org[2]) override { picture.setHotSpot(org[0], org[1]); }
    void getOrg(int org[2]) override { picture.getHotSpot(org[0], org[1]); }

    MediaImageFakes::SizedImage picture;
};

// Appends `entry` to a reference list the way its controller stores it.
template <class List> void append(List& list, TollbeckScript::Scriptable* entry)
{
    list.push_back(entry);
}

// The movie's frames in order, each an own FrameItem (kept by the fixture).
struct MovieSpec {
    int frames = 3;
    uint16_t flags = G2::MOVIE_PLAY | G2::MOVIE_LOOP;
    uint32_t tick = 1;
    uint16_t action = 0;
    uint16_t view = 0;
    uint16_t avatar = 0;
};

// Owns frames and movies made for one test.
class MovieBench {
public:
    G2::SmartMovie* movie(const MovieSpec& spec);
    // Frame i of `movie`'s own images (null out of range).
    static TKAL::Image* frame(G2::SmartMovie* movie, int i);
    // The frame index of `image` in `movie`, or -1 ("none" for null).
    static int indexOf(G2::SmartMovie* movie, TKAL::Image* image);

private:
    std::vector<std::unique_ptr<FrameItem>> m_frames;
    std::vector<std::unique_ptr<G2::SmartMovie>> m_movies;
};

// One call of drawImageEx.
struct ImageDraw {
    int x, y;
    TKAL::Image* image;
    double angle, sx, sy, alpha;
    uint32_t rgb;
};

// Keeps every drawImageEx.
class DrawCanvas : public EngineFakes::RecordingCanvas {
public:
    DrawCanvas() : RecordingCanvas(TKAL::Rect{0, 0, 640, 480}) {}
    void drawImageEx(int x, int y, int z, TKAL::Image* image, double angle, double sx, double sy, double alpha,
                     uint32_t rgb, uint32_t background) override;

    std::vector<ImageDraw> draws;
};

// Every glyph is 8 pixels wide and lines are 10 high. fitText16 follows the
// fonts' rule: a blank records a break point, a line feed ends the line
// (consumed, 1.5 line heights), a character that does not fit ends the line
// at the last break (consumed) or before itself.
class FixedFont : public TKAL::Font {
public:
    void setUtf8(bool) override {}
    int lineHeight() override { return kHeight; }
    int advance(int code) override { return code < 32 ? 0 : kAdvance; }
    int textWidth(const char*, int) override { return 0; }
    int fitText(int, const char*&, int&, int&) override { return 0; }
    void drawText(int, int, int, const char*, uint32_t, int) override {}
    int textWidth16(const uint16_t* text, int length) override;
    int fitText16(int maxWidth, const uint16_t*& text, int& length, int& height) override;
    // Logs "x,y:text" (the text as UTF-8), and the colour of the last line.
    void drawText16(int x, int y, int z, const uint16_t* text, uint32_t argb, int length) override;
    uint32_t glyph(int, int&) override { return 0; }
    uint32_t glyphUtf8(const char*&, int&) override { return 0; }

    static constexpr int kAdvance = 8;
    static constexpr int kHeight = 10;
    std::vector<std::string> lines;
    uint32_t lastColour = 0;
};

// A world that keeps the areas its camera is asked to show.
class ViewWorld : public G2::World {
public:
    using G2::World::World;
    void addViewRect(const float min[2], const float max[2]) override;

    // "x0,y0-x1,y1" per call.
    std::vector<std::string> views;
};

// The view names the game gives "Movie" and "SimpleMovie".
extern const char* const kViewNames[];

// The actor test with the movie types registered, the frame counter
// installed, and a descriptor that admits the movie states and conditions.
class MovieActorTest : public ActorFixture::ActorTest {
protected:
    MovieActorTest();

    // Game frame `frame` (the movies' clock), game clock `gameTime`.
    void at(int32_t frame, uint32_t gameTime = 0);

    MovieBench bench;
};

// States "ActorMachine", "SimpleActor", "VoidState", "Probe", "SimpleMovie",
// "ResetMovie", "SetAvatar"; the fixture's conditions plus
// "ConditionMovieStopped" and "AvatarExpired".
const TollbeckScript::MachineDescriptor* movieActorDescriptor();

// Registers every type of this family once (the actor fixture's first).
void registerMovieFixtureTypes();

} // namespace MovieFixture
