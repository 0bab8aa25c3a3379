#pragma once
// The states and conditions that data machines use on movie actors:
// "SimpleMovie" switches the actor's movie when entered, the action states
// "ResetMovie" and "SetAvatar" act and refuse, "ConditionMovieStopped" and
// "AvatarExpired" read the actor's cursor and avatar.

#include <cstdint>

#include "engine/ActorMachine.h"
#include "engine/ActorProtos.h"
#include "engine/MovieActor.h"
#include "foundation/TypeTag.h"
#include "script/AutomatonProto.h"
#include "script/Condition.h"

namespace G2 {

// "SimpleMovie": on entry, when the machine's context is a movie actor, a
// movie change to the state's action and view (the actor's current view
// for view 0), restarting unless chained; then the clip of Actor::State.
// The base of every movie state: the game's body states derive from it and
// its prototype class, override enter or canEnter, and call this class's
// copyFrom from theirs.
class MovieActor::State : public Actor::State {
public:
    // The prototype of "SimpleMovie", "ResetMovie" and the game's body
    // states.
    class Proto;

    State(const char* name, TollbeckScript::Machine* owner);

    DECLARE_TYPE_TAG();

    // Copies the movie settings and those of Actor::State. True.
    bool copyFrom(const TollbeckScript::State& other) override;
    void enter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    // The machine's context as a movie actor, or null.
    MovieActor* movieActor() const;

    // A token of "Movie actions", kept in 16 bits.
    void setMovieAction(int32_t action) { m_movie_action = static_cast<uint16_t>(action); }
    int32_t movieAction() const { return m_movie_action; }
    uint16_t movieView() const { return m_movie_view; }
    void setMovieView(uint16_t view) { m_movie_view = view; }
    // True: the movie waits for the one playing to end instead of starting.
    bool chainMovie() const { return m_chain_movie; }
    void setChainMovie(bool on) { m_chain_movie = on; }

private:
    uint16_t m_movie_action = 0;
    uint16_t m_movie_view = 0;
    bool m_chain_movie = false;
};

// "ResetMovie": refuses every transition; on the way, when the context is a
// movie actor, a movie change to its action keeping the view (restarting
// unless chained: the movie already playing is not rewound), and its clip
// once on the actor's own sound record. Loops, fade and volume are unused.
class MovieStateResetMovie : public MovieActor::State {
public:
    using MovieActor::State::State;

    DECLARE_TYPE_TAG();

    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;
};

// "SetAvatar": refuses every transition; on the way the target movie actor
// wears the state's avatar for its time (0: for good) and takes its symbol and
// powers. Detectado asks the firing condition for an actor (kQueryFoundActor,
// depth 1); an actor that is no longer in the context's world is not touched.
class MovieStateSetAvatar : public MovieActor::State {
public:
    class Proto;

    enum Target : int32_t { TARGET_SELF = 0, TARGET_OWNER = 1, TARGET_DETECTED = 2 };

    MovieStateSetAvatar(const char* name, TollbeckScript::Machine* owner);

    DECLARE_TYPE_TAG();

    // Copies its own settings and those of MovieActor::State. True.
    bool copyFrom(const TollbeckScript::State& other) override;
    bool canEnter(TollbeckScript::State* from, TollbeckScript::Condition* condition) override;

    int32_t target() const { return m_target; }
    void setTarget(int32_t target) { m_target = target; }
    // A token of "Avatars".
    void setAvatar(int32_t avatar) { m_avatar = avatar; }
    int32_t avatar() const { return m_avatar; }
    // A token of "Item types".
    void setSymbol(int32_t symbol) { m_symbol = symbol; }
    int32_t symbol() const { return m_symbol; }
    // ms; 0 for a permanent avatar.
    uint32_t duration() const { return m_duration; }
    void setDuration(uint32_t ms) { m_duration = ms; }
    void setPowers(float air, float ground, float water);

private:
    // The actor the state acts on, or null (see the class comment).
    MovieActor* pickTarget(TollbeckScript::Condition* condition) const;

    int32_t m_target = TARGET_SELF;
    int32_t m_avatar = 0;
    int32_t m_symbol = 0;
    uint32_t m_duration = 0;
    float m_power_air = 1.0f;
    float m_power_ground = 1.0f;
    float m_power_water = 1.0f;
};

// "ConditionMovieStopped": the context is a movie actor whose cursor has
// finished (a movie without loop ran to its end and nothing was queued).
class ConditionMovieStopped : public TollbeckScript::Condition {
public:
    using Condition::Condition;

    DECLARE_TYPE_TAG();

    bool test() override;
};

// "AvatarExpired": the context is a movie actor whose timed avatar ran out,
// and the avatar that expired is the condition's (0: any). Holds until the
// actor's next avatar change.
class ConditionMovieAvatarExpired : public TollbeckScript::Condition {
public:
    class Proto;

    using Condition::Condition;

    DECLARE_TYPE_TAG();

    // Copies the avatar. True.
    bool copyFrom(const TollbeckScript::Condition& other) override;
    bool test() override;

    // A token of "Avatars"; 0 for any.
    void setAvatar(int32_t avatar) { m_avatar = avatar; }
    int32_t avatar() const { return m_avatar; }

private:
    int32_t m_avatar = 0;
};

// The sound attributes, then "movie.action", "movie.view" and
// "movie.chain"; items get the flags 0x0D. The first prototype of the class
// given view names keeps them for the run; every prototype of the class
// offers the kept names as the options of "movie.view". Creating an item
// first looks up the "Movie actions" enumeration below the item's root
// (again until found). Derived prototypes call declareAttributes first.
class MovieActor::State::Proto : public Actor::State::Proto {
public:
    // `viewNames`: null-terminated, static, not copied; may be null.
    explicit Proto(const char* name, const char* const* viewNames = nullptr);

    void declareAttributes() override;
    bool create(TollbeckScript::Item& item) override;
};

// "SetAvatar": "avatar", "target", "symbol", "time", "power_air",
// "power_ground", "power_water" only; items get the flags 0x0D. Creating an
// item first looks up the "Avatars" and "Item types" enumerations.
class MovieStateSetAvatar::Proto : public TollbeckScript::StateProto {
public:
    Proto();

    void declareAttributes() override;
    bool create(TollbeckScript::Item& item) override;
};

// "AvatarExpired": "avatar"; items get the flags 0x15. Creating an item
// first looks up the "Avatars" enumeration.
class ConditionMovieAvatarExpired::Proto : public TollbeckScript::ConditionProto {
public:
    Proto();

    void declareAttributes() override;
    bool create(TollbeckScript::Item& item) override;
};

// Registers the movie states' and conditions' tags.
void registerMovieStateTypeTags();
// The state factories and prototypes "SimpleMovie" (given `viewNames`, see
// MovieActor::State::Proto), "ResetMovie" (the same prototype class) and
// "SetAvatar", and the condition factories and prototypes
// "ConditionMovieStopped" and "AvatarExpired"; installs the movies' frame
// counter. Part of the game's type registration; later calls do nothing.
void registerMovieStates(const char* const* viewNames);

} // namespace G2
