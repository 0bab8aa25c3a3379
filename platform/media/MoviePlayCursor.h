#pragma once
// The play state of one movie, kept by value by whatever shows a movie at its
// own pace: movie actors, movie widgets and the editor preview.

#include <cstdint>

namespace TKAL {
class Image;
}

namespace G2 {
class Movie;
}

// Frame index and frame duration timed on the game's frame counter
// (G2::movieFrameNow), loop and ping-pong from the movie's flags, a queued
// next movie and a finished flag. The movies are not owned and must outlive
// their time in the cursor (played or queued). Stepping is constant time and
// allocation-free. Main thread only.
//
// Owners: call setMovie (or queueMovie) when the choice of movie changes,
// and advance exactly once per drawn frame; advance is what moves the
// cursor. image peeks at the frame shown without moving, for measuring.
class MoviePlayCursor {
public:
    // No movie, frame 0, duration 1.
    constexpr MoviePlayCursor() = default;

    // Frame 0 from now, not finished, running forwards; last when the movie
    // has exactly one frame. Nothing without a movie.
    void restart();
    // Plays `movie` from its first frame with its tick as the duration, and
    // drops the queued movie. Nothing when `movie` already plays (it is not
    // rewound). A null movie or one without frames leaves the cursor without
    // movie (and drops the queue); the other fields keep their values.
    void setMovie(G2::Movie* movie);
    // Behind a playing movie, `movie` (may be null) waits until the current
    // one ends without looping; without one it is setMovie.
    void queueMovie(G2::Movie* movie);
    // Shows frame `i` from now. Ignored without a movie, for the frame shown
    // (the timing is kept too) and for an index out of range.
    void seek(int32_t i);
    // Moves at most one frame when one is due, following the movie's loop
    // and ping-pong options or starting the queued movie at its end; then
    // the image of the frame shown (null without a movie).
    TKAL::Image* advance();
    // The image of the frame shown, without moving; null without a movie.
    TKAL::Image* image() const;

    // Not owned; null for none.
    G2::Movie* movie() const { return m_movie; }
    G2::Movie* queued() const { return m_queued; }
    int32_t index() const { return m_index; }
    // Game frames per movie frame.
    float duration() const { return m_duration; }
    // The frame counter value at which the next frame is due. A double: a
    // float would lose whole frames once the counter passes 2^24.
    double nextChange() const { return m_next_change; }
    // The frame shown is the movie's last (text actors wait for it); never
    // without a movie.
    bool isLast() const { return m_movie && m_last; }
    // A ping-pong movie is running back towards its first frame.
    bool backwards() const { return m_backwards; }
    // A movie without loop or ping-pong reached its end and nothing was
    // queued; cleared by restart, seek and a new movie.
    bool finished() const { return m_finished; }

private:
    // Starts the queued movie, else marks the cursor finished.
    void endReached();

    G2::Movie* m_movie = nullptr;
    G2::Movie* m_queued = nullptr;
    int32_t m_index = 0;
    float m_duration = 1.0f;
    double m_next_change = 0.0;
    bool m_last = false;
    bool m_backwards = false;
    bool m_finished = false;
};

namespace G2 {

// The editor preview: follows the movie a movie character is given as
// current (engine/MovieCharacter.h) and the frame chosen on a SmartMovie.
// Constant-initialised, so it is usable from any static constructor.
extern MoviePlayCursor g_movie_preview;

} // namespace G2
