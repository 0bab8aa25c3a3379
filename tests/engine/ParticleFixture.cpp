/*
 * Implements the particle-test helpers. The drawing log turns each drawImageEx call into one text
 * line and keeps the image pointer beside it. The test base registers particle types and gives its
 * emitters a private generator. It also spawns emitters into its world, builds long-lived
 * motionless classes, and lists an emitter's particles from the global pool.
 */
#include "ParticleFixture.h"

#include <sstream>

namespace ParticleFixture {

void DrawLog::drawImageEx(int x, int y, int, TKAL::Image* image, double angle, double sx, double sy, double alpha,
                          uint32_t rgb, uint32_t background)
{
    std::ostringstream out;
    // std::hex stays set for the rest of the stream, so rgb and background are both printed in
    // hexadecimal.
    out << "image@" << x << "," << y << " a=" << angle << " s=" << sx << "," << sy << " alpha=" << alpha << " rgb=" << std::hex
        << rgb << "/" << background;
    draws.push_back(out.str());
    images.push_back(image);
}

ParticleTest::ParticleTest()
{
    G2::registerParticleTypes();
    emitters.setPrivateRandom(true);
}

ParticleTest::~ParticleTest()
{
    G2::Node::disposeChildren(&world, 0);
}

ParticleEmitter* ParticleTest::emitterAt(float x, float y, Actor* owner)
{
    const float at[3] = {x, y, 0.0f};
    return static_cast<ParticleEmitter*>(world.spawnActor(&emitters, owner, at, 0));
}

ParticleClass* ParticleTest::stillClass()
{
    auto* cls = new ParticleClass(&emitters);
    cls->setLife(1000000, 0);
    cls->setVelocity(0, 0);
    return cls;
}

std::vector<Particle*> ParticleTest::particlesOf(const ParticleEmitter& emitter)
{
    std::vector<Particle*> out;
    ParticlePool& pool = ParticlePool::global();
    // Follows the emitter's chain of pool indices from head through each particle's next until
    // kNull.
    for (uint16_t i = emitter.particles().head; i != ParticlePool::kNull; i = pool[i].next)
        out.push_back(&pool[i]);
    return out;
}

} // namespace ParticleFixture
