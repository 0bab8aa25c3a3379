// Movie characters choosing movies by action, view and avatar, movie actors
// playing them through their cursor, timed avatars, and the movie states and
// conditions run in actor machines.

#include <gtest/gtest.h>

#include <string>

#include "MovieFixture.h"
#include "engine/Game.h"
#include "engine/Sprite.h"
#include "engine/states/MovieStates.h"
#include "platform/media/AudioClip.h"
#include "platform/media/SoundChannel.h"
#include "support/FakeAudio.h"

namespace {

using namespace MovieFixture;
using G2::Game;
using G2::MovieActor;
using G2::MovieCharacter;
using G2::SmartMovie;
using TollbeckScript::tagCast;

// Fixture that gives the hero character its movies and spawns its actors under the world. Each
// test builds the movie list with `add`, spawns actors with `make` and reaches movie states
// through `state`. The list order matters because searches break ties by the earliest movie.
class MovieCharacterTest : public MovieActorTest {
protected:
    // The body runs before any member is destroyed, so actors spawned from `hero` are disposed
    // while `hero` still exists. It passes flags 0, whereas a test below passes NODE_DEAD to drop
    // only a killed actor.
    ~MovieCharacterTest() override { G2::Node::disposeChildren(&world, 0); }

    // The default flags are MOVIE_PLAY | MOVIE_LOOP, so a movie loops unless a test passes flags
    // without MOVIE_LOOP.
    SmartMovie* add(uint16_t action, uint16_t view, uint16_t avatar, uint16_t flags = G2::MOVIE_PLAY | G2::MOVIE_LOOP)
    {
        MovieSpec spec;
        spec.action = action;
        spec.view = view;
        spec.avatar = avatar;
        spec.flags = flags;
        SmartMovie* movie = bench.movie(spec);
        // The movie is appended, so the hero's list follows call order. For example, in the test
        // below m1, m2, m3 sit at indexes 0, 1, 2, and findMovie's "earlier wins" refers to this
        // order.
        append(hero.movies(), movie);
        return movie;
    }
    // A sprite of `of` (the hero by default) under the world.
    MovieActor* make(G2::SpriteCharacter* of = nullptr)
    {
        // The spawn is given no extra arguments. tagCast returns null if the spawned actor is not
        // a MovieActor.
        return tagCast<MovieActor>(world.spawnActor(of ? of : &hero, nullptr, nullptr, 0));
    }
    // A movie state of `type` in a machine driving `actor`.
    template <class S> S* state(MovieActor* actor, const char* type)
    {
        // The machine is kept in `machines` so the state it created stays usable for the whole
        // test. tagCast gives null when `type` does not build an S, which tests check with
        // ASSERT_NE before use.
        machines.push_back(std::make_unique<G2::Actor::Machine>(actor));
        return tagCast<S>(machines.back()->createState(type));
    }

    // Before the world, so the actors go first.
    G2::SpriteCharacter hero;
    // Each call to `state` adds one machine here, so every state a test creates sits in its own
    // machine driving the given actor.
    std::vector<std::unique_ptr<G2::Actor::Machine>> machines;
};

TEST_F(MovieCharacterTest, AMovieChangeMatchesActionAndViewAndIgnoresAViewWithoutMovie)
{
    SmartMovie* m1 = add(1, 1, 0);
    SmartMovie* m2 = add(1, 2, 0);
    SmartMovie* m3 = add(2, 1, 0);
    struct Case {
        int action, view;
        SmartMovie* expected;
        int expectedView;
    } cases[] = {
        {1, 2, m2, 2},
        {2, 2, m3, 1}, // no movie has (2, 2): the view stays
        {1, -1, m1, 1}, // a negative view keeps the current one
        {-1, 2, m3, 1}, // a negative action keeps action 2, which has no view 2
        {9, 1, m3, 1},  // an action without movies leaves the movie playing
    };
    // Every case starts from a fresh actor moved to (2, 1), which is m3. The expected movie and
    // view are therefore relative to m3.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "change to " << c.action << ", " << c.view);
        MovieActor* actor = make();
        // Establishes the starting point: action 2, view 1, restart true. The ASSERT below makes
        // sure each case really starts on m3.
        actor->setMovie(2, 1, true);
        ASSERT_EQ(m3, actor->cursor().movie());
        actor->setMovie(c.action, c.view, true);
        EXPECT_EQ(c.expected, actor->cursor().movie());
        EXPECT_EQ(c.expectedView, actor->view());
    }
}

// findMovie ranks movies by avatar, action and view. A full match returns at once; otherwise the
// earliest movie with the best score wins, provided it scores at least 4. Otherwise the last
// argument comes back as a fallback.
TEST_F(MovieCharacterTest, TheSearchPrefersFullMatchesThenTheEarliestBestScore)
{
    SmartMovie* m4 = add(1, 1, 3);
    SmartMovie* m5 = add(1, 1, 0);
    SmartMovie* m6 = add(1, 2, 4);
    struct Case {
        int avatar, action, view;
        G2::Movie* expected;
    } cases[] = {
        {3, 1, 1, m4},  // full match
        {4, 1, 1, m4},  // m4 and m5 both score 5: the earlier wins
        {0, 1, 1, m4},  // key 0 matches any tag: m4 is a full match first
        {4, 1, 2, m6},  // full match further down
        {5, 1, 2, m6},  // m4 and m5 score 3, m6 scores 5
        {3, 2, 2, nullptr}, // no action match: at most 3, below 4
        {-1, 0, 0, m4}, // everything is a wildcard
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "avatar " << c.avatar << " action " << c.action << " view " << c.view);
        EXPECT_EQ(c.expected, hero.findMovie(c.avatar, c.action, c.view, nullptr));
    }
    // Avatar 7, action 3 and view 3 match nothing well enough to reach 4, so the passed fallback
    // m5 is returned.
    EXPECT_EQ(m5, hero.findMovie(7, 3, 3, m5)) << "the fallback when nothing scores 4";
    MovieCharacter none;
    EXPECT_EQ(m5, none.findMovie(0, 0, 0, m5)) << "an empty list gives the fallback";
    EXPECT_TRUE(hero.hasMovie(1, 2));
    // hasMovie treats 0 literally: no movie has view 0, although findMovie treats 0 as a wildcard.
    EXPECT_FALSE(hero.hasMovie(1, 0)) << "no wildcards";
}

TEST_F(MovieCharacterTest, ANewActorPlaysTheFirstMovieOfTheDefaultAvatar)
{
    SmartMovie* plain = add(0, 0, 1);
    SmartMovie* masked = add(0, 0, 2);
    // The default avatar picks `masked`, the only movie with avatar 2, over `plain`, which comes
    // earlier in the list.
    hero.setDefAvatar(2);
    // Per the checks below, the powers are given as air, ground and water: the actor copies the
    // character's middle value 3.0 as powerGround.
    hero.setPowers(2.0f, 3.0f, 4.0f);
    MovieActor* actor = make();
    EXPECT_EQ(masked, actor->cursor().movie());
    EXPECT_EQ(2, actor->avatar());
    EXPECT_EQ(3.0f, actor->powerGround());
    EXPECT_TRUE(actor->isVisible());

    // No movie has avatar 5, so a new actor falls back to the first movie in the list, `plain`.
    hero.setDefAvatar(5);
    EXPECT_EQ(plain, make()->cursor().movie()) << "no movie of the avatar: the first movie";

    // A character with an empty movie list gives an actor with no movie and no image, and that
    // actor starts invisible.
    G2::SpriteCharacter empty;
    MovieActor* bare = make(&empty);
    EXPECT_EQ(nullptr, bare->cursor().movie());
    EXPECT_FALSE(bare->isVisible());
    EXPECT_EQ(nullptr, bare->currentImage());
}

TEST_F(MovieCharacterTest, WithoutRestartTheMovieWaitsForANonLoopingOneToEnd)
{
    // MOVIE_PLAY without MOVIE_LOOP makes `once` play through a single time. `after` gets the
    // default looping flags.
    SmartMovie* once = add(1, 0, 0, G2::MOVIE_PLAY);
    SmartMovie* after = add(2, 0, 0);
    at(10);
    MovieActor* actor = make();
    actor->setMovie(1, 0, true);
    ASSERT_EQ(once, actor->cursor().movie());
    // With restart false, `after` is only queued while `once` is still playing.
    actor->setMovie(2, 0, false);
    EXPECT_EQ(once, actor->cursor().movie());
    EXPECT_EQ(after, actor->cursor().queued());
    std::string shown;
    for (int frame = 10; frame < 16; ++frame) {
        at(frame);
        TKAL::Image* image = actor->currentImage();
        // Each digit is the frame index within whichever movie is playing at that clock. In
        // "012001", `once` shows frames 0, 1, 2, then `after` takes over from its start.
        shown += std::to_string(MovieBench::indexOf(actor->cursor().movie() == once ? once : after, image));
    }
    EXPECT_EQ("012001", shown);
    EXPECT_EQ(after, actor->cursor().movie());
}

TEST_F(MovieCharacterTest, ATimedAvatarCountsDownOnTheGameClockAndExpires)
{
    SmartMovie* normal = add(0, 0, 0);
    SmartMovie* shield = add(0, 0, 7);
    hero.setPowers(1.0f, 1.0f, 1.0f);
    MovieActor* actor = make();
    auto* any = state<G2::MovieActor::State>(actor, "SimpleMovie");
    ASSERT_NE(nullptr, any);
    // One transition carries three AvatarExpired conditions: one with no avatar set, one for 7 and
    // one for 3. This shows which avatar each condition reacts to.
    TollbeckScript::Transition* go = any->addTransition(nullptr);
    auto* expiredAny = tagCast<G2::ConditionMovieAvatarExpired>(go->createCondition("AvatarExpired"));
    auto* expiredShield = tagCast<G2::ConditionMovieAvatarExpired>(go->createCondition("AvatarExpired"));
    auto* expiredOther = tagCast<G2::ConditionMovieAvatarExpired>(go->createCondition("AvatarExpired"));
    ASSERT_NE(nullptr, expiredOther);
    expiredShield->setAvatar(7);
    expiredOther->setAvatar(3);

    at(1, 10000);
    actor->setPowers(5.0f, 5.0f, 5.0f);
    // Avatar 7 lasts 2000 ms from the clock value 10000, so it ends at 12000. At 11000, (12000 -
    // 11000) / 2000 = 0.5. At 11500 the fraction is 0.25. At 12000 the avatar expires.
    actor->setAvatar(7, 2000);
    EXPECT_EQ(shield, actor->cursor().movie());
    EXPECT_EQ(1.0f, actor->avatarFraction());
    at(2, 11000);
    // preUpdate is where the countdown is read from the game clock. avatarFraction is only checked
    // after it runs.
    actor->preUpdate();
    EXPECT_FLOAT_EQ(0.5f, actor->avatarFraction()) << "a float division";
    at(3, 11500);
    actor->preUpdate();
    EXPECT_FLOAT_EQ(0.25f, actor->avatarFraction());
    EXPECT_FALSE(expiredAny->test());

    at(4, 12000);
    actor->preUpdate();
    // On expiry the avatar returns to 0 and the old one is kept as previousAvatar. The actor
    // switches to the avatar-0 movie and the end time is cleared.
    EXPECT_EQ(0, actor->avatar());
    EXPECT_EQ(7, actor->previousAvatar());
    EXPECT_EQ(normal, actor->cursor().movie());
    EXPECT_EQ(0.0f, actor->avatarFraction());
    EXPECT_EQ(0u, actor->avatarEnd());
    EXPECT_EQ(1.0f, actor->powerAir()) << "the character's powers come back";
    EXPECT_TRUE(actor->hasActorFlags(G2::ACTOR_AVATAR_EXPIRED));
    // The condition without an avatar and the one for 7 both hold after the expiry, while the one
    // for 3 does not.
    EXPECT_TRUE(expiredAny->test());
    EXPECT_TRUE(expiredShield->test());
    EXPECT_FALSE(expiredOther->test());
    at(5, 13000);
    actor->preUpdate();
    EXPECT_TRUE(expiredAny->test()) << "the bit stays until the next avatar change";

    // Any later avatar change clears ACTOR_AVATAR_EXPIRED, so every AvatarExpired condition goes
    // false again.
    actor->setAvatar(3, 0);
    EXPECT_FALSE(actor->hasActorFlags(G2::ACTOR_AVATAR_EXPIRED));
    EXPECT_FALSE(expiredAny->test());
}

// SetAvatar's target picks whose avatar changes: 0 is the state's own actor, 1 its owner, 2 the
// actor the detecting state answers, and 5 nobody. canEnter applies the change but always returns
// false, so the machine never moves into the state.
TEST_F(MovieCharacterTest, SetAvatarActsOnItsTargetAndRefusesTheTransition)
{
    add(0, 0, 0);
    MovieActor* self = make();
    auto* owner = make();
    auto* other = make();
    self->setOwner(owner);
    at(1, 500);

    struct Case {
        int32_t target;
        MovieActor* changed;
    } cases[] = {{0, self}, {1, owner}, {2, other}, {5, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "target " << c.target);
        // Every case starts from avatar 0 and powers of 1.0 on all three actors, so only the
        // case's target shows changes.
        for (MovieActor* actor : {self, static_cast<MovieActor*>(owner), static_cast<MovieActor*>(other)}) {
            actor->setAvatar(0, 0);
            actor->setPowers(1.0f, 1.0f, 1.0f);
        }
        // The detecting state answers `other` to the condition's query.
        auto* detector = state<G2::Actor::State>(self, "SimpleActor");
        // The SetAvatar state is created in the detector's own machine, and the StateEnter
        // condition on the transition into it is the firing condition passed to canEnter.
        auto* set = tagCast<G2::MovieStateSetAvatar>(detector->machine()->createState("SetAvatar"));
        ASSERT_NE(nullptr, set);
        detector->setQueryWord(other);
        TollbeckScript::Condition* firing = detector->addTransition(set)->createCondition("StateEnter");
        set->setTarget(c.target);
        set->setAvatar(4);
        set->setSymbol(9);
        set->setDuration(100);
        set->setPowers(0.5f, 0.25f, 2.0f);
        EXPECT_FALSE(set->canEnter(detector, firing));
        for (MovieActor* actor : {self, static_cast<MovieActor*>(owner), static_cast<MovieActor*>(other)}) {
            const bool changed = actor == c.changed;
            EXPECT_EQ(changed ? 4 : 0, actor->avatar());
            EXPECT_EQ(changed ? 9 : 0, actor->symbol());
            // The clock is 500 and the duration 100, so the changed actor's avatarEnd is 600.
            EXPECT_EQ(changed ? 600u : 0u, actor->avatarEnd());
            EXPECT_EQ(changed ? 0.25f : 1.0f, actor->powerGround());
        }
    }
}

// With the detected-actor target, canEnter changes nothing in three situations: the query word is
// unset, no firing condition is given, or the detected actor was killed and disposed.
TEST_F(MovieCharacterTest, SetAvatarDetectingNothingOrAGoneActorDoesNothing)
{
    add(0, 0, 0);
    MovieActor* self = make();
    auto* gone = make();
    auto* detector = state<G2::Actor::State>(self, "SimpleActor");
    auto* set = tagCast<G2::MovieStateSetAvatar>(detector->machine()->createState("SetAvatar"));
    TollbeckScript::Condition* firing = detector->addTransition(set)->createCondition("StateEnter");
    set->setTarget(G2::MovieStateSetAvatar::TARGET_DETECTED);
    set->setAvatar(4);

    EXPECT_FALSE(set->canEnter(detector, firing)) << "the query answers nothing";
    EXPECT_FALSE(set->canEnter(detector, nullptr)) << "no firing condition";
    EXPECT_EQ(0, self->avatar());

    detector->setQueryWord(gone);
    gone->kill();
    // NODE_DEAD disposes only the killed actor, so `self` survives while the detector's query word
    // still points at the removed `gone`.
    G2::Node::disposeChildren(&world, G2::NODE_DEAD);
    EXPECT_FALSE(set->canEnter(detector, firing)) << "a deleted actor is not followed";
    EXPECT_EQ(0, self->avatar());
}

// A SetAvatar without a duration replaces the running timed avatar (2 for 50 ms) with a permanent
// 6. The fraction reads 0 and the avatar survives a clock of 2^31.
TEST_F(MovieCharacterTest, APermanentAvatarNeverExpires)
{
    add(0, 0, 0);
    MovieActor* actor = make();
    auto* set = state<G2::MovieStateSetAvatar>(actor, "SetAvatar");
    set->setAvatar(6);
    at(1, 1000);
    actor->setAvatar(2, 50);
    set->canEnter(nullptr, nullptr);
    EXPECT_EQ(6, actor->avatar());
    EXPECT_EQ(0.0f, actor->avatarFraction());
    at(2, 1u << 31);
    actor->preUpdate();
    EXPECT_EQ(6, actor->avatar());
    EXPECT_FALSE(actor->hasActorFlags(G2::ACTOR_AVATAR_EXPIRED));
}

// ResetMovie keeps the actor's view and changes only the action. It restarts from index 0 only
// when the resulting movie differs from the one playing.
TEST_F(MovieCharacterTest, ResetMovieSwitchesWithoutRewindingTheMoviePlaying)
{
    SmartMovie* walk = add(1, 2, 0);
    SmartMovie* jump = add(3, 2, 0);
    at(1);
    MovieActor* actor = make();
    actor->setMovie(1, 2, true);
    auto* reset = state<G2::MovieStateResetMovie>(actor, "ResetMovie");
    ASSERT_NE(nullptr, reset);
    reset->setMovieAction(1);
    // Three frames at clocks 1 to 3 advance `walk` to index 2, so a rewind would be visible below.
    for (int frame = 1; frame <= 3; ++frame) {
        at(frame);
        actor->currentImage();
    }
    ASSERT_EQ(2, actor->cursor().index());
    EXPECT_FALSE(reset->canEnter(nullptr, nullptr));
    EXPECT_EQ(walk, actor->cursor().movie());
    EXPECT_EQ(2, actor->cursor().index()) << "the same movie is not rewound";

    reset->setMovieAction(3);
    EXPECT_FALSE(reset->canEnter(nullptr, nullptr));
    EXPECT_EQ(jump, actor->cursor().movie());
    EXPECT_EQ(2, actor->view()) << "the view is kept";
    EXPECT_EQ(0, actor->cursor().index());

    // Chained behind a looping movie the new one never starts.
    reset->setMovieAction(1);
    // With chaining on, ResetMovie queues `walk` behind the looping `jump`. Sixteen frames pass
    // and `jump` never ends, so the queued movie never starts.
    reset->setChainMovie(true);
    reset->canEnter(nullptr, nullptr);
    for (int frame = 4; frame < 20; ++frame) {
        at(frame);
        actor->currentImage();
    }
    EXPECT_EQ(jump, actor->cursor().movie());
    EXPECT_EQ(walk, actor->cursor().queued());
}

// Adds a fake audio device and a clip so ResetMovie's sound can be observed through the device's
// recorded calls.
class ResetMovieSoundTest : public MovieCharacterTest {
protected:
    // Members are destroyed in reverse order, so the loader, declared first, is destroyed after
    // the cache.
    FakeChunkLoader loader; // outlives the cache, which frees through it
    RCacheStatic cache{".", nullptr};
    FakeAudioDevice audio;
    G2::AudioClip clip;
};

TEST_F(ResetMovieSoundTest, ResetMoviePlaysItsClipOnceOnTheActorsOwnRecord)
{
    clip.setPath("reset.wav");
    clip.m_max = 8;
    add(1, 0, 0);
    MovieActor* actor = make();
    auto* reset = state<G2::MovieStateResetMovie>(actor, "ResetMovie");
    reset->setAudio(&clip);
    reset->setLoops(4);
    reset->setFadeMs(300);
    // Loops, fade and auto-free are all set, yet the expected call below shows one play without
    // fade. The record also stays on the actor.
    reset->setAutoFree(true);
    EXPECT_FALSE(reset->canEnter(nullptr, nullptr));
    G2::SoundChannel* record = actor->soundChannel();
    ASSERT_NE(nullptr, record) << "the actor's own record, whatever audio_free says";
    EXPECT_EQ(actor, record->m_owner);
    // The last device call plays on the record's own channel, with the values 1 and 0 standing for
    // one pass and no fade.
    EXPECT_EQ("play " + std::to_string(record->m_channel) + " 1 0 -1", audio.calls.back())
        << "once, without fade: loops and fade are not used";
}

TEST_F(MovieCharacterTest, SimpleMovieEntersTheMovieOfItsActionAndView)
{
    SmartMovie* front = add(1, 1, 0);
    SmartMovie* left = add(1, 2, 0);
    SmartMovie* run = add(2, 2, 0);
    MovieActor* actor = make();
    auto* simple = state<G2::MovieActor::State>(actor, "SimpleMovie");
    ASSERT_NE(nullptr, simple);

    simple->setMovieAction(1);
    simple->setMovieView(2);
    simple->enter(nullptr, nullptr);
    EXPECT_EQ(left, actor->cursor().movie());
    simple->setMovieAction(2);
    // View 0 means the actor's current view, which is 2 after the previous enter, so action 2
    // selects `run` at (2, 2).
    simple->setMovieView(0); // the actor's view
    simple->enter(nullptr, nullptr);
    EXPECT_EQ(run, actor->cursor().movie());
    simple->setMovieAction(1);
    simple->setMovieView(1);
    // With chaining, entering (1, 1) queues `front` behind the looping `run` instead of switching.
    simple->setChainMovie(true);
    simple->enter(nullptr, nullptr);
    EXPECT_EQ(run, actor->cursor().movie());
    EXPECT_EQ(front, actor->cursor().queued());

    // Each actor's machine is a copy: the copy keeps the movie settings.
    auto* copy = state<G2::MovieActor::State>(actor, "SimpleMovie");
    // copyFrom carries the action, view and chain flag into another state. A test of data loading
    // depends on this, because each spawned actor gets copies of its character's states.
    copy->copyFrom(*simple);
    EXPECT_EQ(1, copy->movieAction());
    EXPECT_EQ(1, copy->movieView());
    EXPECT_TRUE(copy->chainMovie());
}

TEST_F(MovieCharacterTest, MovieStoppedHoldsOnceANonLoopingMovieEnded)
{
    // A single non-looping movie. The condition stays false through frames 1 to 3 and holds from
    // frame 4, once the last frame has been shown.
    add(0, 0, 0, G2::MOVIE_PLAY);
    at(1);
    MovieActor* actor = make();
    auto* simple = state<G2::MovieActor::State>(actor, "SimpleMovie");
    TollbeckScript::Transition* go = simple->addTransition(nullptr);
    TollbeckScript::Condition* stopped = go->createCondition("ConditionMovieStopped");
    ASSERT_NE(nullptr, stopped);
    for (int frame = 1; frame <= 3; ++frame) {
        at(frame);
        actor->currentImage();
        EXPECT_FALSE(stopped->test()) << "frame " << frame;
    }
    at(4);
    actor->currentImage();
    EXPECT_TRUE(stopped->test());
    // restartMovie rewinds the movie, so ConditionMovieStopped no longer holds.
    actor->restartMovie();
    EXPECT_FALSE(stopped->test());
}

TEST_F(MovieCharacterTest, MovieStatesOnAnActorWithoutMoviesOrAPlainActorDoNothing)
{
    // `spawn(character)` gives a fixture actor that is not a MovieActor. Each movie state must
    // then do nothing and refuse entry.
    ActorFixture::TestActor* plain = spawn(character);
    G2::Actor::Machine machine(plain);
    auto* simple = tagCast<G2::MovieActor::State>(machine.createState("SimpleMovie"));
    auto* reset = tagCast<G2::MovieStateResetMovie>(machine.createState("ResetMovie"));
    auto* set = tagCast<G2::MovieStateSetAvatar>(machine.createState("SetAvatar"));
    ASSERT_NE(nullptr, set);
    simple->enter(nullptr, nullptr);
    EXPECT_FALSE(reset->canEnter(nullptr, nullptr));
    EXPECT_FALSE(set->canEnter(nullptr, nullptr));
    // The condition is built without a transition, and test() must return false rather than find
    // an actor.
    G2::ConditionMovieStopped stopped("ConditionMovieStopped", nullptr);
    EXPECT_FALSE(stopped.test());
}

TEST_F(MovieCharacterTest, ThePreviewedCharacterShowsThePreviewCursor)
{
    SmartMovie* first = add(0, 0, 0);
    SmartMovie* second = add(1, 0, 0);
    at(3);
    // A character that is not previewed shows frame 0 of its first movie.
    EXPECT_EQ(first->frameImage(0), hero.image()) << "not previewed: the first movie's own frame";
    // setCurMovie(1) puts the second movie into the global preview and records it in
    // game.selectedMovies, without making the hero the previewed character.
    hero.setCurMovie(1);
    EXPECT_EQ(second, G2::g_movie_preview.movie());
    ASSERT_EQ(1u, game.selectedMovies.size());
    EXPECT_EQ(second, game.selectedMovies[0]);
    int org[2] = {9, 9};
    const int moved[2] = {4, 5};
    // The origin is ignored until the character is previewed, so org[0] reads 0 instead of the 4
    // passed in.
    hero.setOrg(moved);
    hero.getOrg(org);
    EXPECT_EQ(0, org[0]) << "not previewed: no origin";

    hero.setCurMovie(-1);
    EXPECT_EQ(nullptr, G2::g_movie_preview.movie());
    hero.setCurMovie(1);
    // Once previewed, the hero's image and origin come from the preview cursor.
    hero.preview();
    EXPECT_EQ(&hero, MovieCharacter::previewed());
    EXPECT_EQ(second->frameImage(0), hero.image());
    hero.setOrg(moved);
    hero.getOrg(org);
    EXPECT_EQ(4, org[0]);
    {
        // A second character takes the preview and is destroyed at the end of the block, which
        // leaves no character previewed.
        G2::SpriteCharacter other;
        other.preview();
    }
    EXPECT_EQ(nullptr, MovieCharacter::previewed()) << "a deleted character is no longer previewed";
    // The preview is global, so it is cleared to keep its movie from reaching later tests.
    G2::g_movie_preview.setMovie(nullptr);
}

} // namespace
