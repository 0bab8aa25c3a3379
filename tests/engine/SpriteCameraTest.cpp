// Sprites and cameras: where they are spawned, how sprites draw, and how
// both follow the owner they are attached to.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MovieFixture.h"
#include "engine/Camera.h"
#include "engine/Sprite.h"
#include "engine/TextActor.h"
#include "foundation/TypeTag.h"

namespace {

using namespace MovieFixture;
using G2::Actor;
using TollbeckScript::tagCast;

class SpriteCameraTest : public MovieActorTest {
protected:
    // Disposes every actor the tests spawned into the world before the base fixture is torn down.
    ~SpriteCameraTest() override { G2::Node::disposeChildren(&world, 0); }

    G2::SpriteActor* sprite(float x = 0, float y = 0)
    {
        const float at[3] = {x, y, 0};
        // Spawns at (x, y, 0) with no owner and label 0; the tag cast answers null if the spawned
        // actor is not a SpriteActor.
        return tagCast<G2::SpriteActor>(world.spawnActor(&spriteCharacter, nullptr, at, 0));
    }

    G2::SpriteCharacter spriteCharacter;
    G2::CameraCharacter cameraCharacter;
    G2::TextCharacter textCharacter;
};

TEST_F(SpriteCameraTest, SpawnPositionsAreTruncatedTowardZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float x, y;
        float expectedX, expectedY;
    } cases[] = {
        {10.9f, -3.7f, 10.0f, -3.0f},
        {-0.5f, 0.99f, 0.0f, 0.0f},
        {1e20f, nan, float(std::numeric_limits<int>::max()), 0.0f}, // saturated, no undefined cast
    };
    // The same truncation rule is checked for sprites, cameras and text actors alike.
    for (G2::Character* of : std::initializer_list<G2::Character*>{&spriteCharacter, &cameraCharacter, &textCharacter}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << of->typeTag()->name() << " at " << c.x << ", " << c.y);
            // The third value, 0.7, is passed to show it is not taken as the angle.
            const float at[3] = {c.x, c.y, 0.7f};
            Actor* actor = world.spawnActor(of, nullptr, at, 0);
            ASSERT_NE(nullptr, actor);
            EXPECT_EQ(c.expectedX, actor->position().x);
            EXPECT_EQ(c.expectedY, actor->position().y);
            EXPECT_EQ(0.0f, actor->angle()) << "the third value is not an angle here";
            ASSERT_NE(nullptr, actor->spriteTransform());
            EXPECT_EQ(1.0f, actor->spriteTransform()->m_scale_x);
            EXPECT_EQ(1.0f, actor->spriteTransform()->m_alpha);
        }
        // A null position spawns the actor at the origin.
        Actor* origin = world.spawnActor(of, nullptr, nullptr, 0);
        EXPECT_EQ(0.0f, origin->position().x);
    }
}

TEST_F(SpriteCameraTest, ASpriteDrawsItsFrameWithItsTransform)
{
    MovieSpec spec;
    spec.frames = 2;
    append(spriteCharacter.movies(), bench.movie(spec));
    // at(1) sets the time for the movie cursor, so the first draw shows frame 0 and the draw after
    // at(2) shows frame 1.
    at(1);
    G2::SpriteActor* s = sprite(12, -4);
    G2::SpriteTransform* t = s->spriteTransform();
    t->m_x = 12.7f;
    t->m_y = -4.2f;
    t->m_angle = 0.5f;
    t->m_scale_x = 2.0f;
    t->m_scale_y = 3.0f;
    t->m_alpha = 0.5f;
    DrawCanvas canvas;
    // The draw offset is added to the transform: 12.7 + 100 gives 112 and -4.2 + 50 gives 46, so x
    // and y are truncated toward zero before the offset is added.
    s->draw(&canvas, 100, 50, 0);
    ASSERT_EQ(1u, canvas.draws.size());
    const ImageDraw& d = canvas.draws[0];
    EXPECT_EQ(112, d.x);
    EXPECT_EQ(46, d.y) << "-4.2 truncates toward zero";
    EXPECT_EQ(s->cursor().movie()->frameImage(0), d.image);
    EXPECT_EQ(0.5, d.angle);
    EXPECT_EQ(2.0, d.sx);
    EXPECT_EQ(3.0, d.sy);
    EXPECT_EQ(0.5, d.alpha);
    EXPECT_EQ(0xFFFFFFu, d.rgb);
    // The size follows the frame last drawn: 10 wide after frame 0, 11 high after frame 1.
    EXPECT_EQ(10.0f, s->size().x);

    at(2);
    s->draw(&canvas, 0, 0, 0);
    EXPECT_EQ(s->cursor().movie()->frameImage(1), canvas.draws.back().image) << "drawing advances the movie";
    EXPECT_EQ(11.0f, s->size().y);
}

TEST_F(SpriteCameraTest, ASpriteWithoutFramesDrawsNothingAndHasNoSize)
{
    MovieSpec spec;
    spec.frames = 0;
    append(spriteCharacter.movies(), bench.movie(spec));
    G2::SpriteActor* s = sprite(5, 5);
    DrawCanvas canvas;
    s->draw(&canvas, 0, 0, 0);
    EXPECT_TRUE(canvas.draws.empty());
    // With no frames there is nothing to measure, so the size is zero and the sprite counts as not
    // visible.
    EXPECT_EQ(0.0f, s->size().x);
    EXPECT_EQ(0.0f, s->size().y);
    EXPECT_FALSE(s->isVisible());
}

TEST_F(SpriteCameraTest, AttachedActorsFollowTheirOwnerOnlyWithFollow)
{
    for (G2::Character* of : std::initializer_list<G2::Character*>{&spriteCharacter, &cameraCharacter, &textCharacter}) {
        SCOPED_TRACE(of->typeTag()->name());
        // The owner starts at (100, 50) turned 0.1, so the follower with offset 5 lands on x 105
        // with angle 0.1 + 0.25 = 0.35, and the placed actor lands on x 95, y 50 + 2 = 52.
        ActorFixture::TestActor* owner = spawn(character, nullptr, 0, 100, 50);
        owner->turn = 0.1f;
        Actor* follower = world.spawnActor(of, owner, nullptr, 0);
        Actor* placed = world.spawnActor(of, owner, nullptr, 0);
        // Only ATTACH_FOLLOW sets ACTOR_FOLLOW_OWNER; flags of 0 place the actor once and no more.
        follower->setAttachment(5, 0, 0.25f, G2::ATTACH_FOLLOW | G2::ATTACH_ORIENTATION);
        placed->setAttachment(-5, 2, 0.0f, 0);
        EXPECT_TRUE(follower->hasActorFlags(G2::ACTOR_FOLLOW_OWNER));
        EXPECT_FALSE(placed->hasActorFlags(G2::ACTOR_FOLLOW_OWNER));
        EXPECT_EQ(105.0f, follower->position().x);
        EXPECT_FLOAT_EQ(0.35f, follower->angle());
        EXPECT_EQ(95.0f, placed->position().x);

        owner->at = {200.0f, 80.0f};
        owner->turn = 0.2f;
        for (Actor* actor : {follower, placed})
            actor->update();
        // The offset is not turned by the owner's angle.
        EXPECT_EQ(205.0f, follower->position().x);
        // After the owner moves to (200, 80) turned 0.2, the follower goes to (205, 80) with angle
        // 0.45, while the placed actor keeps (95, 52).
        EXPECT_EQ(80.0f, follower->position().y);
        EXPECT_FLOAT_EQ(0.45f, follower->angle());
        EXPECT_EQ(95.0f, placed->position().x) << "placed once, then left where it is";
        EXPECT_EQ(52.0f, placed->position().y);

        owner->kill();
        // Once the owner is killed, an update leaves the follower at its last position.
        follower->update();
        EXPECT_EQ(205.0f, follower->position().x) << "no owner, nothing to follow";
    }
}

TEST_F(SpriteCameraTest, ACameraAsksForItsFrameAroundItselfEveryStep)
{
    ViewWorld views{nullptr, nullptr};
    const float at[3] = {1000.0f, 500.0f, 0.0f};
    Actor* camera = views.spawnActor(&cameraCharacter, nullptr, at, 0);
    // Each update records one view; at (1000, 500) with the default extent the view is 200 out on
    // every side.
    camera->update();
    camera->update();
    ASSERT_EQ(2u, views.views.size());
    EXPECT_EQ("800,300-1200,700", views.views[0]);
    EXPECT_EQ(views.views[0], views.views[1]);

    const int32_t tight[4] = {-10, -20, 30, 40};
    // With the extent (-10, -20, 30, 40), owner (70, 60) and offset (0, -100), the camera sits at
    // (70, -40). The view is then 70 - 10 = 60, -40 - 20 = -60, 70 + 30 = 100, -40 + 40 = 0.
    cameraCharacter.setExtent(tight);
    ActorFixture::TestActor owner(&views, &character, nullptr, nullptr, 0);
    owner.at = {50.0f, 60.0f};
    camera->setOwner(&owner);
    camera->setAttachment(0, -100, 0, G2::ATTACH_FOLLOW);
    // The owner moves after setAttachment, so the update follows the owner's current place, not
    // the one it had when attached.
    owner.at = {70.0f, 60.0f};
    views.views.clear();
    camera->update();
    EXPECT_EQ("60,-60-100,0", views.views.at(0)) << "the frame follows the owner with its offset";
}

} // namespace
