/*
 * Drives an actor's picture through a movie cursor chosen by avatar, action and view. setAvatar
 * can start a timed avatar; preUpdate then counts down m_avatar_fraction and restores the
 * character's default avatar and powers once the time is up. setMovie and setAvatar both ask the
 * character for the movie that fits the current triple. currentImage steps the cursor.
 */
#include "engine/MovieActor.h"

#include "engine/Game.h"
#include "foundation/TypeTag.h"

namespace G2 {

MovieActor::MovieActor(World* world, MovieCharacter* character, Actor* owner, int32_t label)
    : Actor(world, character, owner, label), m_movie_character(character)
{
    if (character) {
        // Without a character, the avatar keeps its initial value and the powers are not set here.
        m_avatar = static_cast<int16_t>(character->defAvatar());
        setPowers(character->powerAir(), character->powerGround(), character->powerWater());
    }
    // Not through the virtual: a derived actor is not built yet.
    MovieActor::setMovie(0, 0, true);
}

DEFINE_TYPE_TAG(MovieActor, Actor, "MovieActor")

bool MovieActor::isVisible() const
{
    return shownImage() != nullptr;
}

void MovieActor::preUpdate()
{
    Actor::preUpdate();
    // An end of 0 means no timed avatar is running.
    if (!m_avatar_end)
        return;
    // Unsigned differences from the start, so the clock may wrap.
    const uint32_t elapsed = Game::m_game_time - m_avatar_start;
    const uint32_t span = m_avatar_end - m_avatar_start;
    if (elapsed < span) {
        // The fraction falls from 1 at the start toward 0. Example: start 1000, end 1500, time
        // 1250 gives elapsed 250, span 500, fraction 0.5. A start of 0xFFFFFF00 and a time of 0x10
        // still give an elapsed time of 0x110.
        m_avatar_fraction = 1.0f - static_cast<float>(static_cast<double>(elapsed) / static_cast<double>(span));
        return;
    }
    setAvatar(m_movie_character ? m_movie_character->defAvatar() : 0, 0);
    if (m_movie_character)
        setPowers(m_movie_character->powerAir(), m_movie_character->powerGround(), m_movie_character->powerWater());
    else
        setPowers(1.0f, 1.0f, 1.0f);
    // The flag records the expiry; setAvatar clears it again.
    setActorFlags(actorFlags() | ACTOR_AVATAR_EXPIRED);
    m_avatar_fraction = 0.0f;
    m_avatar_end = 0;
}

void MovieActor::setMovie(int32_t action, int32_t view, bool restart)
{
    // A negative action or view keeps the current one, and a view is taken only when the character
    // has a movie for that action and view.
    if (action >= 0)
        m_action = static_cast<int16_t>(action);
    if (view >= 0 && m_movie_character && m_movie_character->hasMovie(m_action, view))
        m_view = static_cast<int16_t>(view);
    Movie* movie = m_movie_character ? m_movie_character->findMovie(m_avatar, m_action, m_view, m_cursor.movie())
                                     : m_cursor.movie();
    // Restarting switches the cursor now; otherwise the movie is queued on the cursor.
    if (restart)
        m_cursor.setMovie(movie);
    else
        m_cursor.queueMovie(movie);
}

void MovieActor::restartMovie()
{
    m_cursor.restart();
}

void MovieActor::setAvatar(int32_t avatar, uint32_t durationMs)
{
    setActorFlags(actorFlags() & ~static_cast<uint32_t>(ACTOR_AVATAR_EXPIRED));
    m_prev_avatar = m_avatar;
    m_symbol = 0;
    m_avatar = static_cast<int16_t>(avatar);
    m_avatar_fraction = 1.0f;
    m_avatar_start = Game::m_game_time;
    // A duration of 0 makes the avatar lasting: with an end of 0, preUpdate never expires it.
    if (durationMs == 0) {
        m_avatar_end = 0;
        m_avatar_fraction = 0.0f;
    } else {
        m_avatar_end = Game::m_game_time + durationMs;
    }
    if (m_movie_character)
        m_cursor.setMovie(m_movie_character->findMovie(m_avatar, m_action, m_view, m_cursor.movie()));
}

TKAL::Image* MovieActor::currentImage()
{
    // Each call advances the cursor, so calling it more than once per frame plays the movie
    // faster.
    return m_cursor.advance();
}

void MovieActor::setPowers(float air, float ground, float water)
{
    m_power_air = air;
    m_power_ground = ground;
    m_power_water = water;
}

} // namespace G2
