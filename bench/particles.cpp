// 1,000 live particles of one emitter, a fifth of them under each of the
// five dynamics: one frame's update (the emitter's own update, which steps
// every particle), the update and the draw into a canvas that draws
// nothing, and beside them a plain loop moving the same number of points
// by their velocity (the floor). Target: at most 0.5 ms per frame for the
// update.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/Game.h"
#include "engine/World.h"
#include "engine/particles/ParticleClass.h"
#include "engine/particles/ParticleDynamics.h"
#include "engine/particles/ParticleEmitter.h"
#include "platform/Image.h"
#include "tests/support/NullCanvas.h"

namespace {

constexpr int kParticles = 1000;
constexpr uint32_t kFrameMs = 40;

// A picture without texture: drawing it costs the canvas nothing.
class BlankImage : public TKAL::Image {
public:
    void setHotSpot(int, int) override {}
    void getHotSpot(int& x, int& y) override { x = y = 0; }
    void getSize(int& w, int& h) override { w = h = 8; }
    void getBounds(TKAL::Rect& bounds) override { bounds = TKAL::Rect{0, 0, 8, 8}; }
    GL_Texture* getTexture(TKAL::Rect*) override { return nullptr; }
    void setTexture(GL_Texture*, const TKAL::Rect*, bool) override {}
};

class BlankItem : public TKAL::ImageItem {
public:
    TKAL::Image* image() override { return &m_picture; }
    void* getPixmap() override { return nullptr; }
    void setOrg(const int[2]) override {}
    void getOrg(int org[2]) override { org[0] = org[1] = 0; }

private:
    BlankImage m_picture;
};

// One emitter holding kParticles particles that never die, spread evenly
// over five classes, one per dynamic.
class Fountain {
public:
    Fountain()
    {
        G2::Game::m_game_time = 1;
        auto* lineal = new G2::PD_Lineal(classWith());
        lineal->setVelocity(0.5f, 0.0f);
        auto* friction = new G2::PD_Amortiguado(classWith());
        friction->setFactor(0.99f, 0.98f);
        auto* gravity = new G2::PD_Gravitatorio(classWith());
        gravity->setGravity(0.0f, 0.1f);
        auto* brownian = new G2::PD_Browniano(classWith());
        brownian->setSteps(10, 5);
        auto* orbital = new G2::PD_Orbital(classWith());
        orbital->setCurvature(0.01f, 0.005f);
        orbital->setAmplitude(0.02f, 0.01f);
        orbital->setCycle(1000.0f, 200.0f);
        for (G2::ParticleClass* cls : m_character.classes())
            cls->resetScratch();
        m_character.setShape(50, 50, 50, 50);
        m_character.setRate(float(kParticles), 0.0f);
        const float at[2] = {320.0f, 240.0f};
        m_emitter = static_cast<G2::ParticleEmitter*>(m_character.createActor(&m_world, nullptr, at, 0));
        m_emitter->update();
        m_character.setRate(0.0f, 0.0f);
    }

    void update()
    {
        G2::Game::m_game_time += kFrameMs;
        m_emitter->update();
    }
    void draw() { m_emitter->draw(&m_canvas, 0, 0, 0); }
    int32_t live() const { return m_emitter->particles().count; }
    int64_t drawn() const { return m_canvas.images; }

private:
    G2::ParticleClass* classWith()
    {
        auto* cls = new G2::ParticleClass(&m_character);
        cls->setLife(2000000000u, 0);
        cls->images().push_back(static_cast<TollbeckScript::Scriptable*>(&m_item));
        return cls;
    }

    BlankItem m_item;
    G2::ParticleEmitterCharacter m_character; // deletes the classes
    G2::World m_world{nullptr, nullptr};      // deletes the emitter first
    G2::ParticleEmitter* m_emitter = nullptr;
    NullCanvas m_canvas;
};

void reportParticles(benchmark::State& state, int32_t live)
{
    state.counters["particles"] = live;
    state.counters["per_particle"] =
        benchmark::Counter(live, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Particles_Update(benchmark::State& state)
{
    Fountain fountain;
    for (auto _ : state)
        fountain.update();
    reportParticles(state, fountain.live());
}

void Particles_UpdateAndDraw(benchmark::State& state)
{
    Fountain fountain;
    for (auto _ : state) {
        fountain.update();
        fountain.draw();
    }
    reportParticles(state, fountain.live());
    if (fountain.drawn() == 0)
        state.SkipWithError("nothing was drawn");
}

struct Point {
    float x, y, vx, vy;
};

void PlainLoop_MovePoints(benchmark::State& state)
{
    std::vector<Point> points(kParticles);
    for (int i = 0; i < kParticles; ++i)
        points[i] = {float(i), float(i % 37), 0.5f, -0.25f};
    for (auto _ : state) {
        for (Point& p : points) {
            p.x += p.vx;
            p.y += p.vy;
        }
        benchmark::DoNotOptimize(points.data());
        benchmark::ClobberMemory();
    }
    reportParticles(state, kParticles);
}

} // namespace

BENCHMARK(Particles_Update)->Unit(benchmark::kMicrosecond);
BENCHMARK(Particles_UpdateAndDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainLoop_MovePoints)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
