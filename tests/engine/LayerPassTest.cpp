// The game's passes over its layer list while a layer opens or closes
// layers from inside them: a dialog opened by a click, a layer deleted with
// the node that owned it.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "EngineFakes.h"
#include "engine/DisplayLayer.h"

namespace {

using EngineFakes::EngineTest;
using G2::Game;

enum Pass { UPDATE, CLEANUP, INPUT, POINTER, PASS_COUNT };

// A layer that counts the passes that reach it and runs an action from
// inside one of them.
class ProbeLayer : public G2::DisplayLayer {
public:
    ProbeLayer() : DisplayLayer(0, 0, 640, 480) { clearFlags(ROOT_IS_GLOBAL); }

    void update() override { visit(UPDATE); }
    void cleanup() override { visit(CLEANUP); }
    bool processInput() override
    {
        visit(INPUT);
        return false;
    }
    void updatePointer() override { visit(POINTER); }

    int visits[PASS_COUNT] = {};
    Pass actIn = PASS_COUNT;
    std::function<void()> action;

private:
    void visit(Pass pass)
    {
        ++visits[pass];
        if (pass == actIn && action) {
            // Once: the action may delete this layer.
            std::function<void()> run = std::move(action);
            action = nullptr;
            run();
        }
    }
};

class LayerPassTest : public EngineTest {
protected:
    // Three listed layers, bottom first.
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i) {
            layers.push_back(std::make_unique<ProbeLayer>());
            Game::insertLayer(layers.back().get(), -1);
        }
    }

    // Runs one pass the way the frame runs it.
    void run(Pass pass)
    {
        switch (pass) {
        case UPDATE:
            Game::updateLayers();
            break;
        case CLEANUP:
            Game::disposeDeadNodes();
            break;
        case INPUT:
            // A pointer move offers the pointer to the layers, top first.
            input.addFrame({ScriptedInput::motion(10, 10)});
            game.pumpInput();
            break;
        case POINTER:
            Game::updateLayerPointers();
            break;
        default:
            break;
        }
    }

    // Opens `count` layers on top, enough to move the list elsewhere in memory.
    void openLayers(int count)
    {
        for (int i = 0; i < count; ++i) {
            opened.push_back(std::make_unique<ProbeLayer>());
            Game::insertLayer(opened.back().get(), -1);
        }
    }

    std::vector<std::unique_ptr<ProbeLayer>> layers;
    std::vector<std::unique_ptr<ProbeLayer>> opened;
};

const char* passName(Pass pass)
{
    static const char* const names[] = {"update", "cleanup", "input", "pointer"};
    return names[pass];
}

TEST_F(LayerPassTest, LayersOpenedDuringAPassWaitForTheNextOne)
{
    for (Pass pass : {UPDATE, CLEANUP, INPUT, POINTER}) {
        SCOPED_TRACE(passName(pass));
        layers[1]->actIn = pass;
        layers[1]->action = [this] { openLayers(40); };
        run(pass);
        for (const auto& layer : layers)
            EXPECT_EQ(layer->visits[pass], 1);
        for (const auto& layer : opened)
            EXPECT_EQ(layer->visits[pass], 0);
        run(pass);
        for (const auto& layer : opened)
            EXPECT_EQ(layer->visits[pass], 1);
        opened.clear();
        // The input pass ends with a pointer pass: start every count again.
        for (const auto& layer : layers)
            std::fill(std::begin(layer->visits), std::end(layer->visits), 0);
    }
    EXPECT_EQ(Game::layers().size(), 3u);
}

TEST_F(LayerPassTest, ALayerClosedDuringAPassIsNotReachedAndNoOtherIsSkippedOrRepeated)
{
    for (Pass pass : {UPDATE, CLEANUP, INPUT, POINTER}) {
        SCOPED_TRACE(passName(pass));
        // The victim is the layer the pass would reach right after the
        // acting one: above it for the bottom-first passes, below it for
        // the top-first ones.
        const bool topFirst = pass == INPUT || pass == POINTER;
        const size_t victim = topFirst ? 0 : 2;
        const size_t survivor = topFirst ? 2 : 0;
        layers[1]->actIn = pass;
        layers[1]->action = [this, victim] { layers[victim].reset(); };
        run(pass);
        EXPECT_EQ(layers[1]->visits[pass], 1);
        EXPECT_EQ(layers[survivor]->visits[pass], 1);
        ASSERT_EQ(Game::layers().size(), 2u);

        // The acting layer closes itself in the next pass.
        layers[1]->actIn = pass;
        layers[1]->action = [this] { layers[1].reset(); };
        run(pass);
        EXPECT_EQ(layers[survivor]->visits[pass], 2);
        EXPECT_EQ(Game::layers().size(), 1u);

        layers.clear();
        Game::clearLayers();
        SetUp();
    }
}

TEST_F(LayerPassTest, PassesRunInsideAPassKeepTheirOwnLists)
{
    // The update of the bottom layer runs the pointer pass, which closes the
    // top layer: both passes leave it out.
    layers[0]->actIn = UPDATE;
    layers[0]->action = [this] {
        layers[0]->actIn = POINTER;
        layers[0]->action = [this] { layers[2].reset(); };
        Game::updateLayerPointers();
    };
    // The pointer pass runs top first, so the top layer is reached before
    // the bottom one closes it.
    Game::updateLayers();
    EXPECT_EQ(layers[0]->visits[UPDATE], 1);
    EXPECT_EQ(layers[1]->visits[UPDATE], 1);
    EXPECT_EQ(layers[0]->visits[POINTER], 1);
    EXPECT_EQ(layers[1]->visits[POINTER], 1);
    EXPECT_EQ(Game::layers().size(), 2u);

    Game::clearLayers();
    Game::updateLayers();
    EXPECT_EQ(layers[0]->visits[UPDATE], 1);
}

} // namespace
