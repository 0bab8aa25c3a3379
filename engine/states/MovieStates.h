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
#include "script/WithSettings.h"

namespace TollbeckScript {
struct MachineTypeRows;
}

namespace G2 {

// The movie change of a movie state: "movie.action", "movie.view",
// "movie.chain".
struct MovieStateSettings {
    uint16_t m_movie_action = 0;
    uint16_t m_movie_view = 0;
    bool m_chain_movie = false;
};

// "SimpleMovie": on entry, when the machine's context is a movie actor, a
// movie change to the state's action and view (the actor's current view
// for view 0), restarting unless chained; then the clip of Actor::State.
// The base of every movie state: the game's body states derive from it and
// its prototype class, override enter or canEnter, and call this class's
// copyFrom from theirs (it copies the movie settings and those of
// Actor::State).
class MovieActor::State : public TollbeckScript::WithSettings<MovieActor::State, Actor::State, MovieStateSettings> {
public:
    // The prototype of "SimpleMovie", "ResetMovie" and the game's body
    // states.
    class Proto;

    State(const char* name, TollbeckScript::Machine* owner);

    DECLARE_TYPE_TAG();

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

// Whom "SetAvatar" changes, into what, for how long, with which powers.
struct SetAvatarSettings {
    int32_t m_target = 0; // MovieStateSetAvatar::Target
    int32_t m_avatar = 0;
    int32_t m_symbol = 0;
    uint32_t m_duration = 0;
    float m_power_air = 1.0f;
    float m_power_ground = 1.0f;
    float m_power_water = 1.0f;
};

// "SetAvatar": refuses every transition; on the way the target movie actor
// wears the state's avatar for its time (0: for good) and takes its symbol and
// powers. Detectado asks the firing condition for an actor (kQueryFoundActor,
// depth 1); an actor that is no longer in the context's world is not touched.
// A copy takes its settings and those of MovieActor::State.
class MovieStateSetAvatar
    : public TollbeckScript::WithSettings<MovieStateSetAvatar, MovieActor::State, SetAvatarSettings> {
public:
    enum Target : int32_t { TARGET_SELF = 0, TARGET_OWNER = 1, TARGET_DETECTED = 2 };

    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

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
};

// "ConditionMovieStopped": the context is a movie actor whose cursor has
// finished (a movie without loop ran to its end and nothing was queued).
class ConditionMovieStopped : public TollbeckScript::Condition {
public:
    using Condition::Condition;

    DECLARE_TYPE_TAG();

    bool test() override;
};

struct AvatarExpiredSettings {
    int32_t m_avatar = 0;
};

// "AvatarExpired": the context is a movie actor whose timed avatar ran out,
// and the avatar that expired is the condition's (0: any). Holds until the
// actor's next avatar change.
class ConditionMovieAvatarExpired
    : public TollbeckScript::WithSettings<ConditionMovieAvatarExpired, TollbeckScript::Condition,
                                          AvatarExpiredSettings> {
public:
    using WithSettings::WithSettings;

    DECLARE_TYPE_TAG();

    bool test() override;

    // A token of "Avatars"; 0 for any.
    void setAvatar(int32_t avatar) { m_avatar = avatar; }
    int32_t avatar() const { return m_avatar; }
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

    // Keeps `viewNames` as a prototype given them would (the first kept
    // stay); for registrations that make their prototypes by rows, before
    // them.
    static void keepViewNames(const char* const* viewNames);

    void declareAttributes() override;
    bool create(TollbeckScript::Item& item) override;
};

// Registers the movie states' and conditions' tags.
void registerMovieStateTypeTags();
// The rows of "SimpleMovie", "ResetMovie" (both of the prototype class
// MovieActor::State::Proto, offering the view names it keeps), "SetAvatar",
// "ConditionMovieStopped" and "AvatarExpired".
TollbeckScript::MachineTypeRows movieStateRows();
// For tests and tools: installs the movies' frame counter and the tags, keeps
// `viewNames` (see MovieActor::State::Proto::keepViewNames) and registers
// the rows; later calls do nothing.
void registerMovieStates(const char* const* viewNames);

} // namespace G2
