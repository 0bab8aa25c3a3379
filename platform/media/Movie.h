#pragma once
// Animated image items: a movie is an ordered list of other image items (its
// frames), tagged with the action, view and avatar by which movie characters
// choose it, and with the options its play cursors follow.

#include <cstdint>

#include "bindings/AC_Member_RefList.h"
#include "foundation/TypeTag.h"
#include "platform/ImageItem.h"

namespace G2 {

// Movies are timed on the game's frame counter, which belongs to the engine.
// The engine installs its reader (engine/MovieProtos.h) before any movie is
// made; tests install their own. Without one the counter reads 0.
using FrameCounter = uint32_t (*)();
void setMovieFrameCounter(FrameCounter counter);
// The counter's value now.
uint32_t movieFrameNow();

// Bits of Movie::m_flags (the option text kMovieFlagOptions).
enum MovieFlags : uint16_t {
    MOVIE_PLAY = 0x1,
    MOVIE_LOOP = 0x2,
    MOVIE_PINGPONG = 0x4,
};

constexpr const char* kMovieFlagOptions = "play=1;loop=2;pingpong=4";

// The abstract movie. Its frames are other items of the data: a movie never
// owns them, and they must outlive every call that reaches them. Play
// cursors (MoviePlayCursor.h) read the frames and the tags; the movie's own
// animation (image) belongs to the derived class. Main thread only.
class Movie : public TKAL::ImageItem {
public:
    DECLARE_TYPE_TAG();

    // Number of frames.
    virtual int32_t frameCount() const = 0;
    // The current image of frame `i`; null when i is out of 0..frameCount-1.
    virtual TKAL::Image* frameImage(int32_t i) const = 0;
    // The movie's own frame position.
    virtual int32_t current() const = 0;

    // The tags movie characters search by, and the playing options; plain
    // data the prototype's attributes bind to.
    uint16_t m_action = 0; // a token of the "Movie actions" enumeration
    uint16_t m_view = 0;   // an index into the prototype's view names
    uint16_t m_avatar = 0; // a token of the "Avatars" enumeration
    uint16_t m_flags = MOVIE_PLAY | MOVIE_LOOP; // MovieFlags
    uint32_t m_tick = 1;   // frame duration for play cursors, in game frames
};

// The data's movie ("Movie" items): frames filled by the "images" reference
// list. Drawn as a plain image item it animates by itself, one step per game
// frame at most, ignoring m_tick; play cursors keep their own position.
//
// Deleting a movie takes it out of the preview cursor; every other cursor
// that plays or queues it must be done with it first (the data outlives the
// actors and widgets that play it).
class SmartMovie : public Movie {
public:
    // Prototype "Movie" (engine/SmartMovieProto.h).
    class Proto;

    // No frames, position 0, last stepped at the current game frame.
    SmartMovie();
    ~SmartMovie() override;

    DECLARE_TYPE_TAG();

    // The first call in a game frame shows the frame of the position reached
    // so far and then steps (with the play flag); later calls in the same
    // frame show that frame again. A movie made in this frame does not step
    // in it. Null without frames.
    TKAL::Image* image() override;
    // The first frame's pixmap; null without frames.
    void* getPixmap() override;
    // The hot spot of the image `image` answers now (so both may step the
    // movie); nothing without one.
    void setOrg(const int org[2]) override;
    void getOrg(int org[2]) override;

    int32_t frameCount() const override;
    TKAL::Image* frameImage(int32_t i) const override;
    int32_t current() const override;

    // Position i, or 0 when i is out of 0..frameCount-1; the preview cursor
    // seeks to it when it plays this movie.
    void setCurrent(int32_t i);
    // The frame list itself, which the reference-list attribute edits in
    // place; setImages does nothing.
    TollbeckScript::XVector<TKAL::ImageItem>& images() { return m_images; }
    void setImages(TollbeckScript::XVector<TKAL::ImageItem>*) {}
    // Tokens, kept in 16 bits.
    void setAction(int32_t action) { m_action = static_cast<uint16_t>(action); }
    int32_t action() const { return m_action; }
    void setAvatar(int32_t avatar) { m_avatar = static_cast<uint16_t>(avatar); }
    int32_t avatar() const { return m_avatar; }
    // getPixmap for the read-only attribute.
    void* pixmap() const;

private:
    uint16_t m_current = 0;
    uint16_t m_shown = 0; // the position shown in the frame m_last_frame
    uint32_t m_last_frame;
    TollbeckScript::XVector<TKAL::ImageItem> m_images;
};

// Registers the "Movie" and "SmartMovie" tags after their parents.
void registerMovieTypeTags();

} // namespace G2
