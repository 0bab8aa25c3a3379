/*
 * Holds the movie-list lookups of movie characters and the editor preview. A function-local static
 * holds the one previewed character; image, setOrg and getOrg go to the process-wide preview
 * cursor g_movie_preview only while this character is that one, and image otherwise shows the
 * first movie. findMovie ranks movies by weighted tag matches, and setCurMovie and preview keep
 * the preview cursor and the game's hook in step with the kept index. The destructor clears the
 * previewed pointer so that it never names a deleted character.
 */
#include "engine/MovieCharacter.h"

#include "engine/Game.h"
#include "foundation/TypeTag.h"
#include "platform/Image.h"
#include "platform/media/MoviePlayCursor.h"

namespace G2 {

namespace {

// A function-local static: the pointer is null from the start, before any character is made.
MovieCharacter*& previewedCharacter()
{
    static MovieCharacter* character = nullptr;
    return character;
}

// A key of 0 or below stands for any tag.
bool keyMatches(int32_t key, int32_t tag)
{
    // Example: keys 0 and -1 match every tag; key 3 matches only tag 3.
    return key <= 0 || key == tag;
}

// The weights are action 3, view 2, avatar 1, so a full match is 6. View and avatar together give
// at most 3, so any score of 4 or more (4 = action and avatar, 5 = action and view) needs the
// action to match.
constexpr int kFullScore = 6;
constexpr int kLeastScore = 4;

} // namespace

MovieCharacter::MovieCharacter() = default;

MovieCharacter::~MovieCharacter()
{
    // Without this, previewed() would go on answering a deleted character.
    if (previewedCharacter() == this)
        previewedCharacter() = nullptr;
}

DEFINE_TYPE_TAG(MovieCharacter, Character, "MovieCharacter")

SmartMovie* MovieCharacter::firstMovie() const
{
    return m_movies.empty() ? nullptr : m_movies.at(0);
}

TKAL::Image* MovieCharacter::image()
{
    // Each call moves the shared preview cursor, so two callers in one frame advance it twice.
    if (previewedCharacter() == this)
        return g_movie_preview.advance();
    SmartMovie* first = firstMovie();
    return first ? first->image() : nullptr;
}

void* MovieCharacter::getPixmap()
{
    return pixmap();
}

void* MovieCharacter::pixmap() const
{
    SmartMovie* first = firstMovie();
    return first ? first->getPixmap() : nullptr;
}

void MovieCharacter::setOrg(const int org[2])
{
    // Forwarded only while previewed and while the preview cursor has a movie; otherwise the
    // origin is dropped.
    if (previewedCharacter() == this && g_movie_preview.movie())
        g_movie_preview.movie()->setOrg(org);
}

void MovieCharacter::getOrg(int org[2])
{
    // Zeroed first so that the caller gets (0, 0) whenever nothing is forwarded.
    org[0] = 0;
    org[1] = 0;
    if (previewedCharacter() == this && g_movie_preview.movie())
        g_movie_preview.movie()->getOrg(org);
}

Movie* MovieCharacter::findMovie(int32_t avatar, int32_t action, int32_t view, Movie* fallback) const
{
    Movie* candidate = nullptr;
    // Starts below every possible score, so the first non-null movie always raises it. The
    // candidate changes only at 4 or more.
    int best = -1;
    for (size_t i = 0; i < m_movies.size(); ++i) {
        SmartMovie* movie = m_movies.at(i);
        if (!movie)
            continue;
        const int score = (keyMatches(action, movie->m_action) ? 3 : 0) + (keyMatches(view, movie->m_view) ? 2 : 0) +
                          (keyMatches(avatar, movie->m_avatar) ? 1 : 0);
        // Trace for (avatar 2, action 5, view 1): a movie tagged (5, 3, 2) scores 3+0+1 = 4 and
        // becomes the candidate; (5, 1, 7) scores 5 and replaces it; (5, 1, 2) scores 6 and
        // returns at once. A tie keeps the earlier movie because the test below is strict.
        if (score == kFullScore)
            return movie;
        if (score > best) {
            best = score;
            if (score >= kLeastScore)
                candidate = movie;
        }
    }
    return candidate ? candidate : fallback;
}

bool MovieCharacter::hasMovie(int32_t action, int32_t view) const
{
    for (size_t i = 0; i < m_movies.size(); ++i) {
        const SmartMovie* movie = m_movies.at(i);
        // Plain equality: here a tag of 0 is matched only by 0, unlike findMovie.
        if (movie && movie->m_action == action && movie->m_view == view)
            return true;
    }
    return false;
}

void MovieCharacter::setPowers(float air, float ground, float water)
{
    m_power_air = air;
    m_power_ground = ground;
    m_power_water = water;
}

void MovieCharacter::setCurMovie(int32_t index)
{
    // A negative or out-of-range index clears the preview's movie, but the index is still kept
    // below.
    SmartMovie* movie = index >= 0 && static_cast<size_t>(index) < m_movies.size() ? m_movies.at(index) : nullptr;
    g_movie_preview.setMovie(movie);
    // Without a running game only the hook is skipped.
    if (Game::current())
        Game::current()->movieFrameSelected(movie);
    m_cur_movie = index;
}

void MovieCharacter::preview()
{
    previewedCharacter() = this;
    // Selecting the kept index again puts this character's movie back in the shared preview
    // cursor.
    setCurMovie(m_cur_movie);
}

MovieCharacter* MovieCharacter::previewed()
{
    return previewedCharacter();
}

} // namespace G2
