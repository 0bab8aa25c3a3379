#pragma once
// The live instance of a movie character: an actor that plays one of its
// character's movies, chosen by action, view and avatar, through its own
// play cursor, and can wear an avatar for a limited time.

#include <cstdint>

#include "engine/Actor.h"
#include "engine/MovieCharacter.h"
#include "foundation/TypeTag.h"
#include "platform/media/MoviePlayCursor.h"

namespace G2 {

// A movie actor draws nothing itself (the node's draw): derived actors draw
// currentImage with their own transform (sprites, text actors, the game's
// body actors). The movie character must outlive the actor, and so must its
// movies (they are data). Main thread only.
//
// Extension points: setMovie and restartMovie are virtual (the game's body
// actors override setMovie); preUpdate runs the avatar countdown after the
// actor's own pre-pass, so derived classes call it first. The movie states
// (states/MovieStates.h) drive these through the machine's context.
class MovieActor : public Actor {
public:
    // "SimpleMovie", the base of every movie state (states/MovieStates.h).
    class State;

    // The actor construction, then the character's default avatar and
    // powers, and the first movie of the default avatar (else the first
    // movie) started from its first frame. `character` may be null: no
    // movies, avatar 0, powers 1.
    MovieActor(World* world, MovieCharacter* character, Actor* owner, int32_t label);

    DECLARE_TYPE_TAG();

    // True while the cursor shows an image (peeked: asking does not move it).
    bool isVisible() const override;
    // The actor's pre-pass, then the avatar countdown: a timed avatar's
    // fraction falls from 1 to 0 on the game clock; at its end the default
    // avatar returns (permanent), the character's powers are restored and
    // ACTOR_AVATAR_EXPIRED is set.
    void preUpdate() override;

    // A negative action or view keeps the current one; a view becomes
    // current only when the character has a movie with exactly the current
    // action and that view. The movie found for (avatar, action, view)
    // (falling back on the one playing) starts at once with `restart` (the
    // movie already playing is not rewound), else is queued behind the one
    // playing (started at once when none plays).
    virtual void setMovie(int32_t action, int32_t view, bool restart);
    // The movie playing starts again from its first frame.
    virtual void restartMovie();

    // Clears ACTOR_AVATAR_EXPIRED, remembers the avatar replaced, clears the
    // symbol and wears `avatar` from the game clock on: for `durationMs`
    // (fraction 1 falling to 0), or for good with 0 (fraction 0). The movie
    // for the new avatar and the current action and view starts at once.
    void setAvatar(int32_t avatar, uint32_t durationMs);

    // Advances the cursor (a frame may become due) and answers the frame to
    // draw; null without a movie. Call it once per drawn frame.
    TKAL::Image* currentImage();
    // The frame shown, without moving the cursor: for measuring.
    TKAL::Image* shownImage() const { return m_cursor.image(); }

    MovieCharacter* movieCharacter() const { return m_movie_character; }
    MoviePlayCursor& cursor() { return m_cursor; }
    const MoviePlayCursor& cursor() const { return m_cursor; }
    int32_t avatar() const { return m_avatar; }
    // The avatar replaced last (after an expiry, the one that expired).
    int32_t previousAvatar() const { return m_prev_avatar; }
    int32_t action() const { return m_action; }
    int32_t view() const { return m_view; }
    // 1 at the start of a timed avatar down to 0 at its end; 0 when the
    // avatar is permanent.
    float avatarFraction() const { return m_avatar_fraction; }
    uint32_t avatarStart() const { return m_avatar_start; }
    // Game-clock ms at which the avatar expires; 0 for never.
    uint32_t avatarEnd() const { return m_avatar_end; }
    // The item-type token the last "SetAvatar" gave; 0 otherwise.
    int32_t symbol() const { return m_symbol; }
    void setSymbol(int32_t symbol) { m_symbol = symbol; }
    float powerAir() const { return m_power_air; }
    float powerGround() const { return m_power_ground; }
    float powerWater() const { return m_power_water; }
    void setPowers(float air, float ground, float water);
    // Makes `view` the current one without choosing a movie: for actors that
    // start facing a given way and for states that turn them.
    void setCurrentView(int32_t view) { m_view = static_cast<int16_t>(view); }

private:
    MovieCharacter* m_movie_character;
    float m_avatar_fraction = 0.0f;
    uint32_t m_avatar_start = 0;
    uint32_t m_avatar_end = 0;
    int32_t m_symbol = 0;
    float m_power_air = 1.0f;
    float m_power_ground = 1.0f;
    float m_power_water = 1.0f;
    int16_t m_prev_avatar = 0;
    int16_t m_avatar = 0;
    int16_t m_action = 0;
    int16_t m_view = 0;
    MoviePlayCursor m_cursor;
};

} // namespace G2
