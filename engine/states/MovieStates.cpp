#include "engine/states/MovieStates.h"

#include <memory>

#include "bindings/AC_Member_Scalar.h"
#include "bindings/AC_Token.h"
#include "engine/SmartMovieProto.h"
#include "engine/World.h"
#include "foundation/TypeTag.h"
#include "platform/media/AudioClip.h"
#include "platform/media/SoundChannel.h"
#include "script/MachineFactory.h"

namespace G2 {

namespace {

using TollbeckScript::AC_Method_Token_Enum;
using TollbeckScript::tagCast;

constexpr uint32_t kMovieStateItemFlags = 0x0D;
constexpr uint32_t kMovieConditionItemFlags = 0x15;

// The token attributes of the movie states and conditions: their
// prototypes resolve the enumerations before an item's attributes are read.
struct MovieStateTokens {
    AC_Method_Token_Enum<&MovieActor::State::setMovieAction, &MovieActor::State::movieAction> movieAction;
    AC_Method_Token_Enum<&MovieStateSetAvatar::setAvatar, &MovieStateSetAvatar::avatar> setAvatar;
    AC_Method_Token_Enum<&MovieStateSetAvatar::setSymbol, &MovieStateSetAvatar::symbol> setSymbol;
    AC_Method_Token_Enum<&ConditionMovieAvatarExpired::setAvatar, &ConditionMovieAvatarExpired::avatar> expired;
};

MovieStateTokens& movieStateTokens()
{
    static MovieStateTokens tokens;
    return tokens;
}

// The view names the first prototype given some kept for the run.
const char* const*& keptViewNames()
{
    static const char* const* names = nullptr;
    return names;
}

MovieActor* movieActorOf(const TollbeckScript::Scriptable* context)
{
    return tagCast<MovieActor>(const_cast<TollbeckScript::Scriptable*>(context));
}

} // namespace

// --- MovieActor::State ----------------------------------------------------------

MovieActor::State::State(const char* name, TollbeckScript::Machine* owner) : Actor::State(name, owner) {}

DEFINE_TYPE_TAG(MovieActor::State, Actor::State, "MovieActor::State")

bool MovieActor::State::copyFrom(const TollbeckScript::State& other)
{
    if (const auto* source = tagCast<MovieActor::State>(&other)) {
        m_movie_action = source->m_movie_action;
        m_movie_view = source->m_movie_view;
        m_chain_movie = source->m_chain_movie;
    }
    return Actor::State::copyFrom(other);
}

MovieActor* MovieActor::State::movieActor() const
{
    return movieActorOf(context());
}

void MovieActor::State::enter(TollbeckScript::State* from, TollbeckScript::Condition* condition)
{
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
    actor->setMovie(movieAction(), -1, !chainMovie());
    if (SoundChannel* channel = audio() ? actor->playSound(audio()) : nullptr) {
        channel->setDistance(actor->distanceFromListener());
        channel->play(1, 0);
    }
    return false;
}

// --- MovieStateSetAvatar ----------------------------------------------------------------

MovieStateSetAvatar::MovieStateSetAvatar(const char* name, TollbeckScript::Machine* owner)
    : MovieActor::State(name, owner)
{
}

DEFINE_TYPE_TAG(MovieStateSetAvatar, MovieActor::State, "MovieStateSetAvatar")

bool MovieStateSetAvatar::copyFrom(const TollbeckScript::State& other)
{
    if (const auto* source = tagCast<MovieStateSetAvatar>(&other)) {
        m_target = source->m_target;
        m_avatar = source->m_avatar;
        m_symbol = source->m_symbol;
        m_duration = source->m_duration;
        setPowers(source->m_power_air, source->m_power_ground, source->m_power_water);
    }
    return MovieActor::State::copyFrom(other);
}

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
        for (Actor* actor = world->firstActor(nullptr); actor; actor = world->nextActor(actor, nullptr))
            if (static_cast<void*>(actor) == *slot)
                return movieActorOf(actor);
        return nullptr;
    }
    default:
        return nullptr;
    }
}

bool MovieStateSetAvatar::canEnter(TollbeckScript::State*, TollbeckScript::Condition* condition)
{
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

bool ConditionMovieAvatarExpired::copyFrom(const TollbeckScript::Condition& other)
{
    if (const auto* source = tagCast<ConditionMovieAvatarExpired>(&other))
        m_avatar = source->m_avatar;
    return true;
}

bool ConditionMovieAvatarExpired::test()
{
    const MovieActor* actor = movieActorOf(context());
    if (!actor || !actor->hasActorFlags(ACTOR_AVATAR_EXPIRED))
        return false;
    return m_avatar == 0 || actor->previousAvatar() == m_avatar;
}

// --- prototypes -----------------------------------------------------------------------------

MovieActor::State::Proto::Proto(const char* name, const char* const* viewNames) : Actor::State::Proto(name)
{
    if (viewNames && !keptViewNames())
        keptViewNames() = viewNames;
}

void MovieActor::State::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    static AC_Member_Scalar<&MovieActor::State::m_movie_view> view("Enum");
    static AC_Member_Scalar<&MovieActor::State::m_chain_movie> chain("Bool");
    addViewNameOptions(view, keptViewNames());
    Actor::State::Proto::declareAttributes();
    addItemFlags(kMovieStateItemFlags);
    addAttribute("movie.action", &movieStateTokens().movieAction, 0, nullptr);
    addAttribute("movie.view", &view, 0, nullptr);
    addAttribute("movie.chain", &chain, 0, nullptr);
}

bool MovieActor::State::Proto::create(TollbeckScript::Item& item)
{
    movieStateTokens().movieAction.findEnumeration(item, TollbeckScript::symbols::MOVIE_ACTIONS);
    return Actor::State::Proto::create(item);
}

MovieStateSetAvatar::Proto::Proto() : StateProto("SetAvatar") {}

void MovieStateSetAvatar::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    using Item = MovieStateSetAvatar;
    static AC_Member_Scalar<&Item::m_target> target("Enum", "Self=0;Owner=1;Detectado=2");
    static AC_Member_Scalar<&Item::m_duration> time("Number");
    static AC_Member_Scalar<&Item::m_power_air> powerAir("Number");
    static AC_Member_Scalar<&Item::m_power_ground> powerGround("Number");
    static AC_Member_Scalar<&Item::m_power_water> powerWater("Number");
    addItemFlags(kMovieStateItemFlags);
    addAttribute("avatar", &movieStateTokens().setAvatar, 0, nullptr);
    addAttribute("target", &target, 0, nullptr);
    addAttribute("symbol", &movieStateTokens().setSymbol, 0, nullptr);
    addAttribute("time", &time, 0, nullptr);
    addAttribute("power_air", &powerAir, 0, nullptr);
    addAttribute("power_ground", &powerGround, 0, nullptr);
    addAttribute("power_water", &powerWater, 0, nullptr);
}

bool MovieStateSetAvatar::Proto::create(TollbeckScript::Item& item)
{
    movieStateTokens().setAvatar.findEnumeration(item, TollbeckScript::symbols::AVATARS);
    movieStateTokens().setSymbol.findEnumeration(item, TollbeckScript::symbols::ITEM_TYPES);
    return StateProto::create(item);
}

ConditionMovieAvatarExpired::Proto::Proto() : ConditionProto("AvatarExpired", &machineCondition())
{
    addItemFlags(kMovieConditionItemFlags);
}

void ConditionMovieAvatarExpired::Proto::declareAttributes()
{
    addAttribute("avatar", &movieStateTokens().expired, 0, nullptr);
}

bool ConditionMovieAvatarExpired::Proto::create(TollbeckScript::Item& item)
{
    movieStateTokens().expired.findEnumeration(item, TollbeckScript::symbols::AVATARS);
    return ConditionProto::create(item);
}

// --- registration ------------------------------------------------------------------------------

void registerMovieStateTypeTags()
{
    registerActorTypeTags();
    MovieActor::State::staticTypeTag();
    MovieStateResetMovie::staticTypeTag();
    MovieStateSetAvatar::staticTypeTag();
    ConditionMovieStopped::staticTypeTag();
    ConditionMovieAvatarExpired::staticTypeTag();
}

void registerMovieStates(const char* const* viewNames)
{
    static bool done = false;
    if (done)
        return;
    done = true;
    using namespace TollbeckScript;
    installMovieFrameCounter();
    registerMovieStateTypeTags();
    registerStateFactory(std::make_unique<StateFactoryX<MovieActor::State>>("SimpleMovie"));
    registerStateFactory(std::make_unique<StateFactoryX<MovieStateResetMovie>>("ResetMovie"));
    registerStateFactory(std::make_unique<StateFactoryX<MovieStateSetAvatar>>("SetAvatar"));
    registerConditionFactory(std::make_unique<ConditionFactoryX<ConditionMovieStopped>>("ConditionMovieStopped"));
    registerConditionFactory(std::make_unique<ConditionFactoryX<ConditionMovieAvatarExpired>>("AvatarExpired"));
    static MovieActor::State::Proto simpleMovie("SimpleMovie", viewNames);
    static MovieActor::State::Proto resetMovie("ResetMovie");
    static MovieStateSetAvatar::Proto setAvatar;
    static ConditionProto movieStopped("ConditionMovieStopped", &ConditionProto::machineCondition());
    static ConditionMovieAvatarExpired::Proto avatarExpired;
    movieStopped.addItemFlags(kMovieConditionItemFlags);
    Prototype::registerPrototype(simpleMovie);
    Prototype::registerPrototype(resetMovie);
    Prototype::registerPrototype(setAvatar);
    Prototype::registerPrototype(movieStopped);
    Prototype::registerPrototype(avatarExpired);
}

} // namespace G2
