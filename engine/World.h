#pragma once
// The node under which the actors of a level live: the play field.

#include <cstdint>

#include "engine/Node.h"
#include "foundation/Random.h"
#include "foundation/TypeTag.h"

namespace TKAL {
class Canvas;
struct Rect;
} // namespace TKAL

namespace G2 {

class Actor;
class Character;
class ImageStore;
class MapStack;

// Camera modes (the data's camera-mode option names).
enum CameraMode : int32_t {
    CAMERA_DISABLED = 0,
    CAMERA_PROTA = 1,
    CAMERA_HARD = 2,
    CAMERA_SOFT = 3,
};

// Bit of the node flags word: a level started and not yet drawn; a second
// start in the same frame does nothing.
constexpr uint32_t WORLD_STARTED = 0x8000;

// The stage widget's camera settings, copied into the world each time the
// widget is activated; these defaults hold until then.
struct WorldViewSettings {
    uint32_t m_outside_color = 0;
    float m_zoom_step = 0.0f;
    float m_zoom_min = 0.0f;
    int32_t m_user_scroll = 0;
    float m_scroll_min_vel = 12.0f;
    float m_scroll_max_vel = 250.0f;
    float m_scroll_accel = 0.1f;
    float m_scroll_pause = 15000.0f; // ms the camera waits after user scrolling
    int32_t m_map_position[2] = {0, 0};
};

// The world owns its actors as children; the derived world deletes the dead
// ones in its update (Node::disposeChildren with NODE_DEAD). The image store
// and the map stack are not owned and must outlive their use. Its camera,
// drawing and level operations are empty here; the game's physics world
// implements them, and deletes its actors in its own destructor when their
// destructors need its part. The most recently constructed world is the
// current one. Main thread only.
class World : public Node {
public:
    // Under `parent` (may be null); becomes the current world.
    World(Node* parent, ImageStore* store);
    // Deletes the actors while the world is still whole (their destructors
    // reach it); stops being the current world.
    ~World() override;

    DECLARE_TYPE_TAG();

    // The most recently constructed world still alive, or null.
    static World* current();

    // The world's own generator.
    Random* randomGenerator() override;
    // Nothing: actors are neither entered nor left through their world.
    void activate(TollbeckScript::Condition* argument) override;
    void deactivate() override;

    // The point sounds are heard from; left unchanged here.
    virtual void listenerPosition(float* x, float* y);
    // World to screen pixels: the view offset plus the map origin plus the
    // point; the identity without a map stack.
    virtual void worldToScreen(int32_t x, int32_t y, int32_t* sx, int32_t* sy);
    // The inverse of worldToScreen; the identity without a map stack.
    virtual void screenToWorld(int32_t x, int32_t y, int32_t* wx, int32_t* wy);
    // The character's createActor in this world; null for a null character.
    virtual Actor* spawnActor(Character* character, Actor* owner, const float* position, int32_t label);
    // Widens the area the camera must show this frame; nothing here.
    virtual void addViewRect(const float min[2], const float max[2]);
    // Applies the gathered area; nothing here.
    virtual void commitView();
    // Stores the mode (CameraMode).
    virtual void setCameraMode(int32_t mode);
    virtual void setUserData(void* data);
    // Camera and zoom before drawing the world in `view` (the stage's
    // rectangle); `extra` is passed on to node draws. Nothing here.
    virtual void updateView(const TKAL::Rect& view, int extra);
    // Keeps the view inside the map; nothing here.
    virtual void clampView(const TKAL::Rect& view, int extra);
    // Level start and end; nothing here.
    virtual void start();
    virtual void finish();
    // True while the world must stand still whatever its stage says (a
    // replay where its recording was paused): the stage treats it as paused.
    // False here.
    virtual bool heldStill() const;

    ImageStore* imageStore() const { return m_image_store; }
    void setImageStore(ImageStore* store) { m_image_store = store; }
    // Attaches the map being played (null detaches); a map restarts the
    // world's generator from its random seed, so a level replays the same
    // random sequence.
    void setView(MapStack* map);
    // Attaches the map as setView does but leaves the generator as it is.
    void attachMap(MapStack* map) { m_map = map; }
    MapStack* map() const { return m_map; }

    // A node of the subtree by dotted names: "a.b" is the child b of a
    // direct child a; a leading '.' keeps the first name to direct children,
    // a '*' (after the optional dot) lets it match anywhere below. When no
    // direct child leads to a result and `deep` is set, each child's subtree
    // is searched for the whole path in child order. Null for an empty path.
    Node* findPath(const char* path, bool deep);

    // Queries over the direct children that are actors; a null owner or a
    // node that is not a child matches nothing.
    // Kills every other actor owned by `owner`; how many were alive.
    int32_t killOwnedBy(const Actor* owner);
    // ownerLost on every other actor owned by `owner`; how many were told.
    int32_t releaseOwnedBy(const Actor* owner);
    // `node` when it is an actor child of this world (of `character` when
    // one is given), else null. `node` is only compared, never followed, so
    // a stale pointer may be checked.
    Actor* findActor(const Node* node, const Character* character = nullptr) const;
    Actor* findByLabel(int32_t label) const;
    // Actors matching both (null matches any).
    int32_t countActors(const Character* character, const Actor* owner) const;
    // The first actor of `character` (any for null), in child order.
    Actor* firstActor(const Character* character) const;
    // The next one after `actor`, which must be a child of this world.
    Actor* nextActor(const Actor* actor, const Character* character) const;

    // Whether the level takes input; key conditions of actors read it when
    // armed.
    bool inputEnabled() const { return m_input_enabled != 0; }
    void setInputEnabled(bool on) { m_input_enabled = on ? 1 : 0; }
    int32_t cameraMode() const { return m_camera_mode; }
    // Kept for the derived world (its pause).
    uint8_t paused() const { return m_paused; }
    void setPaused(uint8_t value) { m_paused = value; }
    // 1 << the stage's scene number.
    uint32_t sceneMask() const { return m_scene_mask; }
    void setSceneMask(uint32_t mask) { m_scene_mask = mask; }
    WorldViewSettings& viewSettings() { return m_view; }
    const WorldViewSettings& viewSettings() const { return m_view; }

private:
    ImageStore* m_image_store;
    MapStack* m_map = nullptr;
    Random m_random;
    uint8_t m_input_enabled = 1;
    int32_t m_camera_mode = CAMERA_PROTA;
    uint8_t m_paused = 0;
    uint32_t m_scene_mask = 0;
    WorldViewSettings m_view;
};

} // namespace G2
