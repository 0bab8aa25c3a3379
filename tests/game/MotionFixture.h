#pragma once
// A physics level (PhysicsFixture.h) with the joint characters, movement,
// path, pursuit and rail states and the motion conditions registered, and
// an actor machine descriptor that admits them: actors of the level run
// states made in a machine of the test's own.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/ActorMachine.h"
#include "script/Condition.h"
#include "script/Machine.h"

namespace MotionTest {

// A condition that answers query key 1 with a slot holding `found`, as the
// detecting conditions do.
class FoundCondition : public TollbeckScript::Condition {
public:
    FoundCondition() : Condition("Found", static_cast<TollbeckScript::Conditions*>(nullptr)) {}
    void* query(int32_t key, int32_t depth) override;

    void* found = nullptr;
    int32_t askedDepth = -1;
};

class MotionLevel : public PhysicsTest::LevelTest {
protected:
    MotionLevel();
    ~MotionLevel() override;

    // A character of class C with one 20 x 20 px box of density byte 10,
    // kept by the fixture and in the image store.
    template <class C> C& bodyOf(uint32_t actorFlags = G2::ACTOR_ROTATING)
    {
        auto made = std::make_unique<C>();
        made->shapeLayer().addShape(PhysicsTest::boxShape(-10, -10, 10, 10, {0, SHAPE_DEFAULT_FRICTION, 0, 10}));
        made->setActorFlags(int32_t(actorFlags));
        store.add(made.get());
        C& kept = *made;
        characters.push_back(std::move(made));
        return kept;
    }
    // An actor of `character` spawned by the running world at (x, y) px.
    template <class A = Body2DActor>
    A* spawn(Body2DCharacter& character, float x, float y, G2::Actor* owner = nullptr, int32_t label = 0)
    {
        const float at[3] = {x, y, 0.0f};
        return TollbeckScript::tagCast<A>(world.spawnActor(&character, owner, at, label));
    }
    // A floating ball (no gravity) at (x, y) px in the running level.
    Body2DActor& floater(float x, float y);
    // Starts a level without placements: just the floor.
    void startEmpty();

    // A state of `type` in a machine of its own driving `actor`.
    template <class S> S& stateFor(G2::Actor& actor, const char* type)
    {
        m_machines.push_back(std::make_unique<G2::Actor::Machine>(&actor));
        S* made = TollbeckScript::tagCast<S>(m_machines.back()->createState(type));
        EXPECT_NE(made, nullptr) << type;
        return *made;
    }
    // A condition of `type` on a transition from a new plain state of a
    // machine driving `actor` (may be null), armed as the entry into that
    // state arms it.
    template <class C> C& conditionFor(G2::Actor* actor, const char* type)
    {
        m_machines.push_back(std::make_unique<G2::Actor::Machine>(actor));
        TollbeckScript::State* from = m_machines.back()->createState("SimpleMovie");
        TollbeckScript::Transition* transition = from->addTransition(nullptr);
        C* made = TollbeckScript::tagCast<C>(transition->createCondition(type));
        EXPECT_NE(made, nullptr) << type;
        transition->activate(true);
        return *made;
    }

    Point2F velocityOf(const Body2DActor& actor) const;
    Point2F bodyPositionOf(const Body2DActor& actor) const;

private:
    const TollbeckScript::MachineDescriptor* m_old_descriptor;
    std::vector<std::unique_ptr<G2::Actor::Machine>> m_machines;
};

} // namespace MotionTest
