#pragma once
// The game's one world: the physics of the level being played. It builds the
// level's static collision and its placed actors from the map, steps the
// physics once per frame, routes every contact to the body actors involved,
// moves the camera over the map and draws the map's image layers with the
// actors between them.

#include <cstdint>
#include <memory>

#include "foundation/TypeTag.h"
#include "game/LevelDemoSession.h"
#include "game/MapShapes.h"
#include "game/PhysicsAdapter.h"
#include "game/PhysicsScene.h"
#include "game/PlayerRules.h"

namespace TKAL {
class Canvas;
}

// What World2D::setUserData fills in.
struct WorldRecord {
    G2::World* world = nullptr;
};

// The time step and iteration count of one frame: dt = tick / 1000 x time
// scale seconds (not below 0) and (int)(dt x 600) iterations within 1..200.
struct PhysicsStep {
    float dt;
    int32_t iterations;
};
PhysicsStep physicsStepFor(uint32_t tickMs, double timeScale);
// The step of every frame: the frame period the main loop runs
// (stepPeriodMs, "tick" clamped) at the game's time scale.
PhysicsStep framePhysicsStep();

// The speed the camera takes toward a target `distance` pixels away: the
// distance itself below `min`, `max` beyond the braking distance, else the
// speed that slows by 1 pixel per frame per frame until it arrives.
int32_t approachSpeed(int32_t min, int32_t max, int32_t distance);

// Exactly one exists in the game, made at start-up without parent and never
// in the node tree (the game context owns it): the stage widget that shows
// it activates, steps and draws it. It owns the physics of the current level
// (none between levels) and its actors, whose protagonist slots it empties
// at every start; the map, the image store, the player rules and the demo
// session are not owned. Main thread only; the contact operations run
// inside the physics step.
class World2D : public PhysicsScene, public Physics::ContactListener {
public:
    World2D(G2::Node* parent, G2::ImageStore* store);
    // Deletes the actors, then the physics.
    ~World2D() override;

    DECLARE_TYPE_TAG();

    // Clears the started mark; with a map and an image store draws its image
    // layers in map order, the actors between them by Z, the listener cross
    // and the border around the map, at the zoom.
    void draw(TKAL::Canvas* canvas, int x, int y, int extra) override;
    // Loads a picked demo when the cause asks (the map becomes the selected
    // level), starts the level and normalises the player's current item.
    void activate(TollbeckScript::Condition* cause) override;
    // Drops the player's uncommitted level changes, then finishes.
    void deactivate() override;
    // One physics frame while NODE_UPDATED: view commit, the actors'
    // pre-updates, the dead deleted, the physics step, the actors' updates,
    // the dead deleted, LEVEL_TIME (the real time since the start, pauses
    // included: it stands while paused and catches up at the next update;
    // in a replay the recording's, as the demo session answers).
    void update() override;
    // While the demo session replays a recording where it stood still.
    bool heldStill() const override;
    // The map point at the centre of the view; (0, 0) from activation to the
    // first draw.
    void listenerPosition(float* x, float* y) override;
    // Widens the area gathered this frame (pixels, truncated to 16 bits).
    void addViewRect(const float min[2], const float max[2]) override;
    // The gathered area becomes the committed one; nothing is gathered.
    void commitView() override;
    // `record` is a WorldRecord; this world goes into it.
    void setUserData(void* record) override;
    // Zoom toggle and easing, the follow camera and user scrolling for a
    // view of `view`'s size. Nothing without a map or while paused.
    void updateView(const TKAL::Rect& view, int extra) override;
    // Keeps the map origin so that the view stays inside the map's limits;
    // a map narrower than the view is centred. Nothing without a map.
    void clampView(const TKAL::Rect& view, int extra) override;
    // Builds the level of the map: physics, placed actors, camera, demo.
    // Once per drawn frame (the started mark).
    void start() override;
    // Ends the level: demo slot and real input back, the level's zoom
    // remembered, actors and physics gone.
    void finish() override;

    // Contact routing to the body actors (Box2D calls these in the step).
    void Add(const Physics::ContactPoint& point) override;
    void Remove(const Physics::ContactPoint& point) override;
    void Result(const Physics::ContactResult& result) override;

    // The physics of the map: the level bounds, the gravity "gravedad"
    // down the screen, the shapes of every shape and zone layer on the
    // ground body. The actors must be gone (destroyPhysics deletes them).
    void createPhysics();
    // Deletes the actors, then the physics; nothing without physics.
    void destroyPhysics();

    // Camera pieces. The target origin that shows the gathered area in a
    // view of `view`'s size; true when the gathered area moved more than 5
    // pixels from the committed one.
    bool cameraTarget(const TKAL::Rect& view, int32_t* x, int32_t* y) const;
    float zoom() const { return m_zoom; }
    bool zoomedOut() const { return m_zoomed_out; }
    // Game clock before which the follow camera does not ease.
    uint32_t scrollPauseUntil() const { return m_scroll_pause_until; }
    // min x, min y, max x, max y.
    const int16_t* committedView() const { return m_committed; }
    // Real clock of the last start.
    uint32_t levelStart() const { return m_level_start; }

    // Not owned; null for none.
    void setDemoSession(LevelDemoSession* session) { m_demo = session; }
    // Not owned; null for none (every level locked and unzoomed).
    void setPlayerRules(PlayerRules* rules) { m_rules = rules; }

private:
    // Draws the actors whose Z lies in [from, to).
    void drawLayerNodes(TKAL::Canvas* canvas, int x, int y, int32_t from, int32_t to, int extra);
    void drawMapBorder(TKAL::Canvas* canvas);
    void ease(int32_t origin[2], int32_t targetX, int32_t targetY) const;
    void updateZoom();
    void userScroll(int32_t origin[2]);
    void spawnPlacements();
    void deleteActors();

    bool m_gathered = false;
    int16_t m_gathered_view[4] = {0, 0, 0, 0};
    int16_t m_committed[4] = {0, 0, 0, 0};
    float m_zoom = 1.0f;
    bool m_zoomed_out = false;
    uint32_t m_scroll_pause_until = 0;
    int32_t m_listener[2] = {0, 0};
    uint32_t m_level_start = 0;
    LevelDemoSession* m_demo = nullptr;
    PlayerRules* m_rules = nullptr;
};

