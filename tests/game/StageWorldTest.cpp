// The stage widget running the physics world: the level it starts from the
// catalogue's selection, its pause and its end.

#include "PhysicsFixture.h"
#include "game/LevelCatalogue.h"
#include "game/StageLevels.h"
#include "game/WorldValues.h"
#include "ui/StageWidget.h"

using namespace PhysicsTest;

namespace {

class StageWorldTest : public LevelTest {
protected:
    ~StageWorldTest() override
    {
        setSelectedLevel(nullptr);
        setPlayingLevel(nullptr);
    }

    // A frame of the stage: the world steps inside the widget's update.
    void stageFrame(G2::StageWidget& stage)
    {
        advanceClocks();
        stage.update();
        world.clearFlags(G2::WORLD_STARTED);
    }
};

TEST_F(StageWorldTest, TheSelectedLevelPlaysUntilTheStageGoes)
{
    place(ball(), 400, 100);
    setSelectedLevel(&map);
    G2::StageWidget stage(nullptr, &world, &catalogueLevels());
    stage.setScene(1);
    stage.activate(nullptr);
    EXPECT_EQ(&map, world.map());
    EXPECT_EQ(&map, playingLevel());
    EXPECT_EQ(nullptr, selectedLevel());
    EXPECT_EQ(2u, world.sceneMask());
    ASSERT_EQ(1u, actors().size());
    Body2DActor& a = *actor(0);

    stageFrame(stage);
    const float y = a.position().y;
    EXPECT_GT(y, 100.0f);

    // Paused: nothing moves and the level time stands.
    stage.setPause(true);
    const uint32_t time = levelTime();
    for (int i = 0; i < 30; ++i)
        stageFrame(stage);
    EXPECT_EQ(y, a.position().y);
    EXPECT_EQ(time, levelTime());
    EXPECT_EQ(1, world.paused());

    // The first frame after the pause counts the real time, pause included.
    stage.setPause(false);
    stageFrame(stage);
    EXPECT_EQ(0, world.paused());
    EXPECT_GT(a.position().y, y);
    EXPECT_EQ((32u * 40u) / 100u, levelTime()) << "two frames, 30 paused, one after";

    // A level started again while paused counts from its own start.
    stage.setPause(true);
    for (int i = 0; i < 10; ++i)
        stageFrame(stage);
    stage.deactivate();
    stage.setFlags(G2::NODE_ACTIVE);
    stage.activate(nullptr);
    stage.setPause(false);
    for (int i = 0; i < 5; ++i)
        stageFrame(stage);
    EXPECT_EQ(5u * 40u / 100u, levelTime());

    stage.deactivate();
    EXPECT_TRUE(actors().empty());
    EXPECT_EQ(nullptr, world.physics());
    EXPECT_EQ(&map, world.map()) << "the world keeps its map between levels";
}

} // namespace
