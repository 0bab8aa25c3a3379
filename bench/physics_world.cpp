// One frame of the physics world on a generated level (200 body actors,
// circles and boxes, in a closed room with a pool of water and a force
// field), beside the bare Box2D step of the same bodies in the same state:
// the world's frame adds the adapter, the contact routing, the sensor
// effects and the actors' updates. The bare peer is a plain b2World holding
// copies of the same bodies, without listener or actors; before each of its
// steps its bodies take the positions, speeds and sleep of the world's
// bodies, so both step the same configuration every frame. "ratio" is
// world / bare; "in_level", "in_water" and "in_field" count the bodies
// still in the level and those the water and the field act on at the end
// of a round.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Game.h"
#include "engine/ImageStore.h"
#include "engine/maps/ActorMapLayer.h"
#include "engine/maps/MapStack.h"
#include "engine/maps/ShapeMapLayer.h"
#include "game/Body2DActor.h"
#include "game/Body2DCharacter.h"
#include "game/GameMachine.h"
#include "game/World2D.h"

namespace {

constexpr int kBodies = 200;
constexpr int kWarmUpFrames = 40;
constexpr int kTimedFrames = 40;

ShapePtr withBits(ShapePtr shape, uint8_t bits, uint8_t friction, uint8_t restitution, uint8_t density)
{
    shape->kindBits = static_cast<uint8_t>(shape->kindBits | bits);
    shape->friction = friction;
    shape->restitution = restitution;
    shape->density = density;
    return shape;
}

// The level: a closed room of 2400 x 1200 pixels split by a low wall; the
// left half under a field pushing right and down (the weakest push a field
// byte gives, 0.2 N per axis), the right half a pool of water. Light bodies
// float, heavy ones sink, and the field piles its bodies against the wall,
// so every body stays in the level, touches the field or the water and
// rests on others.
class BenchLevel {
public:
    BenchLevel()
    {
        const int32_t limits[4] = {0, 0, 2400, 1200};
        m_map.setLimits(limits);
        auto shapes = std::make_unique<G2::ShapeMapLayer>();
        shapes->addShape(makeBoxShape(0, 1150, 2400, 1200));
        shapes->addShape(makeBoxShape(0, 0, 2400, 50));
        shapes->addShape(makeBoxShape(0, 50, 50, 1150));
        shapes->addShape(makeBoxShape(2350, 50, 2400, 1150));
        shapes->addShape(makeBoxShape(1180, 600, 1220, 1150));
        shapes->addShape(withBits(makeBoxShape(50, 50, 1180, 1150), SHAPE_FIELD, 127, 127, 0));
        shapes->addShape(withBits(makeBoxShape(1220, 500, 2350, 1150), SHAPE_WATER, 191, 0, 0));
        m_map.addLayer(std::move(shapes));

        const int16_t radii[2] = {12, 18};
        for (int kind = 0; kind < 4; ++kind) {
            auto character = std::make_unique<Body2DCharacter>();
            const uint8_t density = kind % 2 ? 10 : 1;
            ShapePtr shape = kind < 2 ? makeCircleShape(0, 0, radii[kind])
                                      : makeBoxShape(-14, -10, 14, 10);
            character->shapeLayer().addShape(withBits(std::move(shape), 0, 120, 20, density));
            m_store.add(character.get());
            m_characters.push_back(std::move(character));
        }
        auto actors = std::make_unique<G2::ActorMapLayer>();
        std::vector<G2::ActorMapLayer::Entry> entries;
        for (int i = 0; i < kBodies; ++i) {
            G2::ActorMapLayer::Entry e;
            e.x = static_cast<int16_t>(60 + (i % 40) * 58);
            e.y = static_cast<int16_t>(80 + (i / 40) * 70);
            e.character = m_store.indexOf(m_characters[size_t(i % 4)].get());
            entries.push_back(e);
        }
        actors->appendEntries(entries.data(), int32_t(entries.size()));
        m_map.addLayer(std::move(actors));
    }

    // A fresh start of the level, then `frames` frames as the stage runs
    // them.
    void restart(int frames)
    {
        m_world.finish();
        m_world.setView(&m_map);
        m_world.clearFlags(G2::WORLD_STARTED);
        m_world.start();
        for (int i = 0; i < frames; ++i)
            frame();
    }

    void frame()
    {
        G2::Game::m_real_time += 40;
        G2::Game::m_game_time += 40;
        m_world.commitView();
        m_world.preUpdate();
        m_world.update();
        m_world.clearFlags(G2::WORLD_STARTED);
    }

    // The peer: a plain b2World with a copy of every body of the world's
    // physics (the ground with the level's shapes, one body per actor), each
    // fixture made from the same shape and settings.
    void buildPeer()
    {
        m_peer = std::make_unique<b2World>(b2Vec2(0.0f, float(gameParameters().gravedad)));
        m_peer->SetAllowSleeping(true);
        m_pairs.clear();
        Physics::World& physics = *m_world.physics();
        for (b2Body* from = physics.firstBody(); from; from = from->GetNext()) {
            b2BodyDef def;
            def.type = from->GetType();
            def.position = from->GetPosition();
            def.angle = from->GetAngle();
            def.angularDamping = from->GetAngularDamping();
            def.linearDamping = from->GetLinearDamping();
            def.enabled = from->IsEnabled();
            b2Body* to = m_peer->CreateBody(&def);
            for (b2Fixture* f = from->GetFixtureList(); f; f = f->GetNext()) {
                b2FixtureDef fixture;
                fixture.shape = f->GetShape();
                fixture.density = f->GetDensity();
                fixture.friction = f->GetFriction();
                fixture.restitution = f->GetRestitution();
                fixture.isSensor = f->IsSensor();
                fixture.filter = f->GetFilterData();
                to->CreateFixture(&fixture);
            }
            if (from->GetType() == b2_dynamicBody)
                m_pairs.push_back({from, to});
        }
    }

    // The peer's bodies take the world's state.
    void syncPeer()
    {
        for (const auto& [from, to] : m_pairs) {
            to->SetTransform(from->GetPosition(), from->GetAngle());
            to->SetEnabled(from->IsEnabled());
            to->SetAwake(from->IsAwake());
            if (from->IsAwake()) {
                to->SetLinearVelocity(from->GetLinearVelocity());
                to->SetAngularVelocity(from->GetAngularVelocity());
            }
        }
    }

    void bareStep(const PhysicsStep& step) { m_peer->Step(step.dt, step.iterations, step.iterations); }

    int32_t actorCount() const { return m_world.childCount(); }
    // Bodies still in the level, and those the water and the field act on.
    struct Census {
        int32_t enabled = 0;
        int32_t inWater = 0;
        int32_t inField = 0;
    };
    Census census() const
    {
        Census c;
        for (G2::Node* n = m_world.firstChild(); n; n = n->nextSibling()) {
            auto* actor = TollbeckScript::tagCast<Body2DActor>(n);
            if (!actor || !actor->body())
                continue;
            c.enabled += Physics::isFrozen(*actor->body()) ? 0 : 1;
            c.inWater += actor->inWater() ? 1 : 0;
            for (const SensorEntry& entry : actor->sensorEntries())
                if (entry.contacts > 0 && (entry.shape->kindBits & SHAPE_FIELD)) {
                    ++c.inField;
                    break;
                }
        }
        return c;
    }
    int32_t awakeCount() const
    {
        int32_t awake = 0;
        for (const auto& pair : m_pairs)
            awake += pair.first->IsAwake() ? 1 : 0;
        return awake;
    }

private:
    G2::ImageStore m_store;
    std::vector<std::unique_ptr<Body2DCharacter>> m_characters;
    G2::MapStack m_map{&m_store};
    World2D m_world{nullptr, &m_store};
    std::unique_ptr<b2World> m_peer;
    std::vector<std::pair<b2Body*, b2Body*>> m_pairs;
};

BenchLevel& level()
{
    static BenchLevel instance;
    return instance;
}

using Clock = std::chrono::steady_clock;

double secondsOf(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void BM_WorldFrameVsBareStep(benchmark::State& state)
{
    BenchLevel& bench = level();
    const PhysicsStep step = physicsStepFor(gameParameters().tick, physicsTimeScale());
    double world = 0.0, bare = 0.0;
    int64_t frames = 0, awake = 0, enabled = 0, inWater = 0, inField = 0;
    for (auto _ : state) {
        bench.restart(kWarmUpFrames);
        bench.buildPeer();
        double round = 0.0;
        for (int i = 0; i < kTimedFrames; ++i) {
            const Clock::time_point a = Clock::now();
            bench.frame();
            const Clock::time_point b = Clock::now();
            bench.syncPeer();
            const Clock::time_point c = Clock::now();
            bench.bareStep(step);
            const Clock::time_point d = Clock::now();
            round += secondsOf(b - a);
            bare += secondsOf(d - c);
        }
        world += round;
        frames += kTimedFrames;
        awake += bench.awakeCount();
        const BenchLevel::Census c = bench.census();
        enabled += c.enabled;
        inWater += c.inWater;
        inField += c.inField;
        state.SetIterationTime(round / kTimedFrames);
    }
    state.counters["bodies"] = bench.actorCount();
    const double rounds = double(state.iterations());
    state.counters["awake"] = double(awake) / rounds;
    state.counters["in_level"] = double(enabled) / rounds;
    state.counters["in_water"] = double(inWater) / rounds;
    state.counters["in_field"] = double(inField) / rounds;
    state.counters["world_ms"] = world * 1000.0 / double(frames);
    state.counters["bare_ms"] = bare * 1000.0 / double(frames);
    state.counters["ratio"] = bare > 0.0 ? world / bare : 0.0;
}
BENCHMARK(BM_WorldFrameVsBareStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(25);

} // namespace

BENCHMARK_MAIN();
