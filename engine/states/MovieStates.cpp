/*
 * Implements the movie states and conditions. Entering "SimpleMovie" or a derived state switches
 * the context actor's movie; "ResetMovie" and "SetAvatar" do their work inside canEnter and then
 * refuse; two conditions read the actor's cursor and avatar flags. The prototype class shares
 * static attribute controllers and takes its "movie.view" options from a run-wide kept list of
 * view names. Registration creates the type tags, keeps the names before the rows build their
 * prototypes, and registers the rows.
 */
#include "engine/states/MovieStates.h"

#include <memory>

#include "bindings/AttributeRows.h"
#include "engine/SmartMovieProto.h"
#include "engine/World.h"
#include "foundation/TypeTag.h"
#include "platform/media/AudioClip.h"
#include "platform/media/SoundChannel.h"
#include "script/MachineFactory.h"
#include "script/MachineTypes.h"

namespace G2 {

namespace {

using TollbeckScript::AC_Method_Token_Enum;
using TollbeckScript::tagCast;

constexpr uint32_t kMovieStateItemFlags = 0x0D;
constexpr uint32_t kMovieConditionItemFlags = 0x15;

using MovieActionToken = AC_Method_Token_Enum<&MovieActor::State::setMovieAction, &MovieActor::State::movieAction>;

// The view names the first prototype given some kept for the run.
const char* const*& keptViewNames()
{
    // A single pointer for the whole run; keepViewNames writes it only while it is still null.
    static const char* const* names = nullptr;
    return names;
}

MovieActor* movieActorOf(const TollbeckScript::Scriptable* context)
{
    // The const_cast only adapts the pointer for tagCast; callers treat a null result as "not a
    // movie actor".
    return tagCast<MovieActor>(const_cast<TollbeckScript::Scriptable*>(context));
}

} // namespace

// --- MovieActor::State ----------------------------------------------------------

MovieActor::State::State(const char* name, TollbeckScript::Machine* owner) : WithSettings(name, owner) {}

DEFINE_TYPE_TAG(MovieActor::State, Actor::State, "MovieActor::State")

MovieActor* MovieActor::State::movieActor() const
{
    return movieActorOf(context());
}

void MovieActor::State::enter(TollbeckScript::State* from, TollbeckScript::Condition* condition)
{
    // A view of 0 stands for the actor's current view, and the third argument is true unless the
    // state chains, so the movie restarts; the movie change is made before Actor::State's own
    // entry.
    if (MovieActor* actor = movieActor())
        actor->setMovie(m_movie_action, m_movie_view ? m_movie_view : actor->view(), !m_chain_movie);
    Actor::State::enter(from, condition);
}

// --- MovieStateResetMovie ----------------------------------------------------------

DEFINE_TYPE_TAG(MovieStateResetMovie, MovieActor::State, "MovieStateResetMovie")

bool MovieStateResetMovie::canEnter(TollbeckScript::State*, TollbeckScript::Condition*)
{
    MovieActor* actor = movieActor();
    if (!actor)
        return false;
    // Unlike enter, the state's view is not used here: -1 is passed in its place.
    actor->setMovie(movieAction(), -1, !chainMovie());
    // The sound plays only when the state has a clip and the actor returns a channel; the channel
    // is placed at the actor's distance from the listener and started with the arguments 1 and 0.
    if (SoundChannel* channel = audio() ? actor->playSound(audio()) : nullptr) {
        channel->setDistance(actor->distanceFromListener());
        channel->play(1, 0);
    }
    // Returning false refuses every transition, so the movie change and sound happen each time
    // entry is tried, while the machine stays in its current state.
    return false;
}

// --- MovieStateSetAvatar ----------------------------------------------------------------

DEFINE_TYPE_TAG(MovieStateSetAvatar, MovieActor::State, "MovieStateSetAvatar")

void MovieStateSetAvatar::setPowers(float air, float ground, float water)
{
    m_power_air = air;
    m_power_ground = ground;
    m_power_water = water;
}

MovieActor* MovieStateSetAvatar::pickTarget(TollbeckScript::Condition* condition) const
{
    switch (m_target) {
    case TARGET_SELF:
        return movieActor();
    case TARGET_OWNER: {
        const Actor* self = tagCast<Actor>(context());
        return self ? movieActorOf(self->owner()) : nullptr;
    }
    case TARGET_DETECTED: {
        // A missing condition, a missing answer or a null slot leaves no target.
        void* const* slot =
            condition ? static_cast<void* const*>(condition->query(kQueryFoundActor, 1)) : nullptr;
        if (!slot || !*slot)
            return nullptr;
        // The slot may hold an actor deleted since it was stored: only one
        // still among the world's actors is followed.
        const Actor* self = tagCast<Actor>(context());
        World* world = self ? self->world() : nullptr;
        if (!world)
            return movieActorOf(static_cast<Actor*>(*slot));
        return movieActorOf(world->findActor(static_cast<const Node*>(*slot)));
    }
    default:
        return nullptr;
    }
}

bool MovieStateSetAvatar::canEnter(TollbeckScript::State*, TollbeckScript::Condition* condition)
{
    // Avatar, symbol and powers go to the picked actor in that order, and the state refuses the
    // transition whatever the target.
    if (MovieActor* actor = pickTarget(condition)) {
        actor->setAvatar(m_avatar, m_duration);
        actor->setSymbol(m_symbol);
        actor->setPowers(m_power_air, m_power_ground, m_power_water);
    }
    return false;
}

// --- conditions ---------------------------------------------------------------------------

DEFINE_TYPE_TAG(ConditionMovieStopped, TollbeckScript::Condition, "ConditionMovieStopped")

bool ConditionMovieStopped::test()
{
    const MovieActor* actor = movieActorOf(context());
    return actor && actor->cursor().finished();
}

DEFINE_TYPE_TAG(ConditionMovieAvatarExpired, TollbeckScript::Condition, "ConditionMovieAvatarExpired")

bool ConditionMovieAvatarExpired::test()
{
    const MovieActor* actor = movieActorOf(context());
    if (!actor || !actor->hasActorFlags(ACTOR_AVATAR_EXPIRED))
        return false;
    // With the flag set, an avatar of 0 matches any expiry; a condition avatar of 3 holds only
    // when previousAvatar() is 3.
    return m_avatar == 0 || actor->previousAvatar() == m_avatar;
}

// --- prototypes -----------------------------------------------------------------------------

MovieActor::State::Proto::Proto(const char* name, const char* const* viewNames) : Actor::State::Proto(name)
{
    keepViewNames(viewNames);
}

void MovieActor::State::Proto::keepViewNames(const char* const* viewNames)
{
    // The first non-null list wins; later calls, including the one from registerMovieStates, leave
    // it unchanged.
    if (viewNames && !keptViewNames())
        keptViewNames() = viewNames;
}

void MovieActor::State::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    using Movie = MovieActor::State;
    // These controllers are statics shared by every prototype of the class, so each
    // declareAttributes call adds the kept names to the same view controller.
    static AC_Member_Scalar<&Movie::m_movie_view, Movie> view("Enum");
    static AC_Member_Scalar<&Movie::m_chain_movie, Movie> chain("Bool");
    addViewNameOptions(view, keptViewNames());
    // Base attributes come first, then the item flags and the three movie attributes.
    Actor::State::Proto::declareAttributes();
    addItemFlags(kMovieStateItemFlags);
    addAttribute("movie.action", &sharedController<MovieActionToken>(), 0, nullptr);
    addAttribute("movie.view", &view, 0, nullptr);
    addAttribute("movie.chain", &chain, 0, nullptr);
}

bool MovieActor::State::Proto::create(TollbeckScript::Item& item)
{
    // The "Movie actions" enumeration is looked up for the shared token controller before the base
    // prototype creates the item.
    TollbeckScript::sharedController<MovieActionToken>().findEnumeration(item, TollbeckScript::symbols::MOVIE_ACTIONS);
    return Actor::State::Proto::create(item);
}

// --- registration ------------------------------------------------------------------------------

void registerMovieStateTypeTags()
{
    // Actor tags are registered first; then each staticTypeTag call creates that class's tag,
    // parents before children.
    registerActorTypeTags();
    MovieActor::State::staticTypeTag();
    MovieStateResetMovie::staticTypeTag();
    MovieStateSetAvatar::staticTypeTag();
    ConditionMovieStopped::staticTypeTag();
    ConditionMovieAvatarExpired::staticTypeTag();
}

namespace {

using namespace TollbeckScript;

using MovieProto = MovieActor::State::Proto;
constexpr uint8_t kActors = ADMITTED_BY_ACTOR_MACHINES;

using SetAvatar = MovieStateSetAvatar;
// The options text of "target" gives the three Target values 0, 1 and 2.
constexpr AttributeRow kSetAvatar[] = {
    tokenRow<AC_Method_Token_Enum<&SetAvatar::setAvatar, &SetAvatar::avatar>>("avatar", symbols::AVATARS),
    {"target", member<&SetAvatar::m_target, SetAvatar>, "Enum", "Self=0;Owner=1;Detectado=2"},
    tokenRow<AC_Method_Token_Enum<&SetAvatar::setSymbol, &SetAvatar::symbol>>("symbol", symbols::ITEM_TYPES),
    {"time", member<&SetAvatar::m_duration, SetAvatar>, "Number"},
    {"power_air", member<&SetAvatar::m_power_air, SetAvatar>, "Number"},
    {"power_ground", member<&SetAvatar::m_power_ground, SetAvatar>, "Number"},
    {"power_water", member<&SetAvatar::m_power_water, SetAvatar>, "Number"},
};

using AvatarExpired = ConditionMovieAvatarExpired;
constexpr AttributeRow kAvatarExpired[] = {
    tokenRow<AC_Method_Token_Enum<&AvatarExpired::setAvatar, &AvatarExpired::avatar>>("avatar", symbols::AVATARS),
};

constexpr MachineTypeRow kMovieStateRows[] = {
    stateRow<MovieActor::State, MovieProto>("SimpleMovie", kActors),
    stateRow<MovieStateResetMovie, MovieProto>("ResetMovie", kActors).withClassFlags(PROTO_ACTION_STATE),
    // Not a movie prototype: only its own attributes.
    stateRow<SetAvatar>("SetAvatar", kActors, attributeRows(kSetAvatar))
        .withItemFlags(kMovieStateItemFlags)
        .withClassFlags(PROTO_ACTION_STATE),
    conditionRow<ConditionMovieStopped>("ConditionMovieStopped", kActors).withItemFlags(kMovieConditionItemFlags),
    conditionRow<AvatarExpired>("AvatarExpired", kActors, attributeRows(kAvatarExpired))
        .withItemFlags(kMovieConditionItemFlags),
};

} // namespace

TollbeckScript::MachineTypeRows movieStateRows()
{
    return TollbeckScript::machineTypeRows(kMovieStateRows);
}

void registerMovieStates(const char* const* viewNames)
{
    // The view names are kept before the rows are registered, so the prototypes those rows create
    // offer them.
    installMovieFrameCounter();
    registerMovieStateTypeTags();
    MovieActor::State::Proto::keepViewNames(viewNames);
    TollbeckScript::registerMachineTypes(movieStateRows());
}

} // namespace G2
