/*
 * Steps a movie's frames on the game's frame counter. setMovie, restart and seek set the frame
 * index and the time the next frame is due. advance moves at most one frame whenever that time has
 * passed. At a non-looping end, endReached either hands over to the queued movie or marks the
 * cursor finished.
 */
#include "platform/media/MoviePlayCursor.h"

#include "platform/media/Movie.h"

namespace G2 {
MoviePlayCursor g_movie_preview;
} // namespace G2

void MoviePlayCursor::restart()
{
    if (!m_movie)
        return;
    m_index = 0;
    // The next frame is due one duration after now: with a counter at 100 and a duration of 4, it
    // is due at 104.
    m_next_change = static_cast<double>(G2::movieFrameNow()) + m_duration;
    m_backwards = false;
    m_finished = false;
    // Frame 0 is also the last frame only in a one-frame movie.
    m_last = m_movie->frameCount() == 1;
}

void MoviePlayCursor::setMovie(G2::Movie* movie)
{
    if (movie == m_movie)
        return;
    // The queue is dropped even when the new movie is null or empty.
    m_queued = nullptr;
    if (movie && movie->frameCount() > 0) {
        m_movie = movie;
        m_duration = static_cast<float>(movie->m_tick);
        restart();
    } else {
        m_movie = nullptr;
    }
}

void MoviePlayCursor::queueMovie(G2::Movie* movie)
{
    if (m_movie)
        m_queued = movie;
    else
        setMovie(movie);
}

void MoviePlayCursor::seek(int32_t i)
{
    if (!m_movie || i == m_index || i < 0 || i >= m_movie->frameCount())
        return;
    m_index = i;
    m_next_change = static_cast<double>(G2::movieFrameNow()) + m_duration;
    m_backwards = false;
    m_finished = false;
    m_last = i == m_movie->frameCount() - 1;
}

void MoviePlayCursor::endReached()
{
    if (m_queued)
        setMovie(m_queued);
    else
        m_finished = true;
}

TKAL::Image* MoviePlayCursor::advance()
{
    if (!m_movie)
        return nullptr;
    // advance takes one step per call, so a late caller catches up over several calls. Say a frame
    // is due at 104, the duration is 4 and the counter reads 110: the first call steps and sets
    // the due time to 108, and the next call at 110 steps again.
    if (static_cast<double>(G2::movieFrameNow()) >= m_next_change) {
        const int32_t n = m_movie->frameCount();
        const uint16_t flags = m_movie->m_flags;
        if (m_backwards) {
            if (m_index > 0) {
                --m_index;
            } else if (flags & G2::MOVIE_LOOP) {
                // A ping-pong loop turns at frame 0 and goes straight on to frame 1, so frame 0 is
                // not shown twice: 0,1,2,1,0,1,2. A one-frame movie simply stays put.
                if (n != 1) {
                    m_backwards = false;
                    m_index = 1;
                }
            } else {
                endReached();
            }
        } else if (m_index < n - 1) {
            ++m_index;
        } else if (flags & G2::MOVIE_PINGPONG) {
            if (m_index > 0) {
                m_backwards = true;
                --m_index;
            }
        } else if (flags & G2::MOVIE_LOOP) {
            m_index = 0;
        } else {
            endReached();
        }
        // A queued movie may have taken over above: these follow the movie
        // playing now. Its restart already scheduled one duration ahead, so
        // its first frame is held for two.
        if (m_movie) {
            m_last = m_index == m_movie->frameCount() - 1;
            // The due time is added to the old due time, not set from now, so late frames do not
            // shift the rhythm.
            m_next_change += m_duration;
        }
    }
    return image();
}

TKAL::Image* MoviePlayCursor::image() const
{
    return m_movie ? m_movie->frameImage(m_index) : nullptr;
}
