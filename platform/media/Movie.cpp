/*
 * Keeps a replaceable game-frame counter and gives SmartMovie its frame stepping. At the first
 * call in each game frame, image() compares movieFrameNow with m_last_frame, latches the position
 * to show and then steps m_current. setCurrent sets both positions at once. A SmartMovie is also
 * sought on, or detached from, the process-wide preview cursor g_movie_preview.
 */
#include "platform/media/Movie.h"

#include "foundation/TypeTag.h"
#include "platform/Image.h"
#include "platform/media/MoviePlayCursor.h"

namespace G2 {

namespace {

uint32_t noFrameCounter()
{
    return 0;
}

FrameCounter& installedCounter()
{
    // Starts with the zero reader so movieFrameNow works before any install.
    static FrameCounter counter = &noFrameCounter;
    return counter;
}

} // namespace

void setMovieFrameCounter(FrameCounter counter)
{
    // Null puts the zero reader back.
    installedCounter() = counter ? counter : &noFrameCounter;
}

uint32_t movieFrameNow()
{
    return installedCounter()();
}

// --- Movie -------------------------------------------------------------------------

DEFINE_TYPE_TAG(Movie, TKAL::ImageItem, "Movie")

// --- SmartMovie -------------------------------------------------------------------

DEFINE_TYPE_TAG(SmartMovie, Movie, "SmartMovie")

SmartMovie::SmartMovie() : m_last_frame(movieFrameNow()) {}

SmartMovie::~SmartMovie()
{
    // The preview is process-wide: it must not keep a movie that is gone.
    if (g_movie_preview.queued() == this)
        g_movie_preview.queueMovie(nullptr);
    if (g_movie_preview.movie() == this)
        g_movie_preview.setMovie(nullptr);
}

TKAL::Image* SmartMovie::image()
{
    // Once per game frame the position shown is taken and the movie steps;
    // later calls in the same frame show that position again.
    const uint32_t now = movieFrameNow();
    // Computed before m_last_frame changes, since both tests compare against the previous frame.
    const bool steps = m_last_frame != now && (m_flags & MOVIE_PLAY);
    if (m_last_frame != now)
        m_shown = m_current;
    m_last_frame = now;
    const int32_t n = frameCount();
    if (n == 0)
        return nullptr;
    const int32_t p = m_shown;
    int32_t period = n;
    int32_t frame = p % n;
    // Ping-pong with n 4 gives period 6, so positions 0 to 5 show frames 0, 1, 2, 3, 2, 1; two or
    // fewer frames play straight.
    if ((m_flags & MOVIE_PINGPONG) && n > 2) {
        period = 2 * n - 2;
        const int32_t i = p % period;
        frame = i < n ? i : period - i;
    }
    if (steps) {
        // Without looping the position stops at period - 1; with looping, n 4 and p 3 wrap to 0.
        if (p < period - 1)
            m_current = static_cast<uint16_t>(p + 1);
        else if (m_flags & MOVIE_LOOP)
            m_current = static_cast<uint16_t>((p + 1) % period);
    }
    return frameImage(frame);
}

void* SmartMovie::getPixmap()
{
    return pixmap();
}

void* SmartMovie::pixmap() const
{
    TKAL::ImageItem* first = m_images.empty() ? nullptr : m_images.at(0);
    return first ? first->getPixmap() : nullptr;
}

void SmartMovie::setOrg(const int org[2])
{
    if (TKAL::Image* shown = image())
        shown->setHotSpot(org[0], org[1]);
}

void SmartMovie::getOrg(int org[2])
{
    if (TKAL::Image* shown = image())
        shown->getHotSpot(org[0], org[1]);
}

int32_t SmartMovie::frameCount() const
{
    return static_cast<int32_t>(m_images.size());
}

TKAL::Image* SmartMovie::frameImage(int32_t i) const
{
    if (i < 0 || i >= frameCount())
        return nullptr;
    TKAL::ImageItem* frame = m_images.at(static_cast<size_t>(i));
    return frame ? frame->image() : nullptr;
}

int32_t SmartMovie::current() const
{
    return m_current;
}

void SmartMovie::setCurrent(int32_t i)
{
    m_current = static_cast<uint16_t>(i >= 0 && i < frameCount() ? i : 0);
    // m_shown follows at once so the new position shows within this game frame.
    m_shown = m_current;
    if (g_movie_preview.movie() == this)
        g_movie_preview.seek(m_current);
}

void registerMovieTypeTags()
{
    Movie::staticTypeTag();
    SmartMovie::staticTypeTag();
}

} // namespace G2
