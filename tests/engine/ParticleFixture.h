#pragma once
// Emitters, classes, pictures and a drawing log for the particle tests.

#include <string>
#include <vector>

#include "ActorFixture.h"
#include "MediaImageFakes.h"
#include "RecordingDisplay.h"
#include "engine/particles/ParticleClass.h"
#include "engine/particles/ParticleDynamics.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/particles/ParticlePool.h"

namespace ParticleFixture {

using namespace ActorFixture;
using G2::Particle;
using G2::ParticleClass;
using G2::ParticleEmitter;
using G2::ParticleEmitterCharacter;
using G2::ParticlePool;

// An image item showing one fixed picture.
class PictureItem : public TKAL::ImageItem {
public:
    explicit PictureItem(TKAL::Image* picture) : picture(picture) {}
    TKAL::Image* image() override { return picture; }
    void* getPixmap() override { return picture; }
    void setOrg(const int[2]) override {}
    void getOrg(int org[2]) override { org[0] = org[1] = 0; }

    TKAL::Image* picture;
};

// Notes each drawImageEx as "image@x,y a=<angle> s=<sx>,<sy> alpha=<alpha>".
class DrawLog : public EngineFakes::RecordingCanvas {
public:
    DrawLog() : RecordingCanvas({0, 0, 640, 480}) {}
    void drawImageEx(int x, int y, int z, TKAL::Image* image, double angle, double sx, double sy, double alpha,
                     uint32_t rgb, uint32_t background) override;

    std::vector<std::string> draws;
    std::vector<TKAL::Image*> images;
};

// An actor under water up to a level.
class SwimmerActor : public TestActor {
public:
    using TestActor::TestActor;
    float waterLevel() const override { return level; }
    float level = 0.0f;
};

// An engine test whose emitters draw from their own generator (seed 0),
// so that a reference generator can follow their draws.
class ParticleTest : public ActorTest {
protected:
    ParticleTest();
    ~ParticleTest() override;

    // An emitter of `emitters` at (x, y).
    ParticleEmitter* emitterAt(float x = 0, float y = 0, Actor* owner = nullptr);
    // A class of `emitters` whose particles live long and keep still.
    ParticleClass* stillClass();
    // The particles of `emitter`, oldest first.
    static std::vector<Particle*> particlesOf(const ParticleEmitter& emitter);

    ParticleEmitterCharacter emitters;
};

} // namespace ParticleFixture
