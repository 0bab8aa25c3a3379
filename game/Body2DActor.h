#pragma once
// Body actors: the physical things of a level, each a movie actor with a
// Box2D body built from its character's shapes. The world's contact routing
// fills their contact records during the physics step; their update turns
// the records into the effects of water, force fields, level zones and their
// own flags, and the conditions of their machines read them.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/MovieActor.h"
#include "foundation/TypeTag.h"
#include "game/PhysicsAdapter.h"

struct Shape;
class Body2DCharacter;
class PhysicsScene;

namespace G2 {
class MapStack;
}

// Bits of the contact flags word.
enum BodyContactFlags : uint32_t {
    BODY_TOUCHING_GROUND = 0x1, // a ground contact counted at the last update
    BODY_ON_GROUND = 0x2,       // a push from below; cleared by vertical speed
};

// Movie views of body actors.
enum BodyView : int32_t {
    BODY_VIEW_FRONT = 1,
    BODY_VIEW_LEFT = 2,
    BODY_VIEW_RIGHT = 3,
    BODY_VIEW_TURN_LEFT = 4,  // turning from right to left
    BODY_VIEW_TURN_RIGHT = 5, // turning from left to right
};

// The water level of an actor that touches no water, in metres.
constexpr float kNoWaterLevel = 1000000.0f;

// A level sensor shape (any of the bits 0x78) the actor has touched: how
// many contacts with it are open, and for how many pre-updates in a row it
// was touched.
struct SensorEntry {
    const Shape* shape;
    int32_t contacts;
    int32_t touchedFrames;
};

// The actor is a child of its scene (the World2D), whose physics world owns
// the body; the actor destroys its body in its destructor, so the scene
// deletes its actors before it destroys its physics. The character must outlive the
// actor. The records hold pointers to shape records of the level map and of
// other actors' characters, which outlive the level. Main thread only; the
// contact operations run inside the physics step.
class Body2DActor : public G2::MovieActor {
public:
    // A body at (x, y) pixels in the world's physics, angular damping 0.1,
    // awake, with the character's shapes that lie inside the level bounds
    // (category 1 << filter group, the filter mask) and its mass from them.
    // A protagonist takes its owner's player slot when the owner is a body
    // actor, else (without owner) the scene's first free protagonist slot.
    // Without physics in the world the actor has no body.
    Body2DActor(PhysicsScene* world, Body2DCharacter* character, G2::Actor* owner, int32_t x, int32_t y,
                int32_t label);
    // Destroys the body (whose contacts are reported ended first, so the
    // other actors' records drop this one) and leaves any protagonist slot.
    ~Body2DActor() override;

    DECLARE_TYPE_TAG();

    // The current movie frame at (x, y) plus the body's position in pixels,
    // turned by the body's angle with ACTOR_ROTATING. Nothing without a
    // frame.
    void draw(TKAL::Canvas* canvas, int x, int y, int extra) override;
    // The movie actor's pre-update, then the impulse records cleared and the
    // sensor entries' touched frames advanced (or reset when untouched).
    void preUpdate() override;
    // The records become effects (ground, water, zone, fields, floating,
    // following, swimming, upright), then the actor's machine steps.
    void update() override;
    // Pixels; the spawn point without a body.
    Point2F position() const override;
    // Radians.
    float angle() const override;
    // The highest water surface touched at the last update, in pixels
    // (kNoWaterLevel / 0.01 when none).
    float waterLevel() const override;
    // Places the body relative to its owner body (x, y pixels, angle in
    // turns): VIEW mirrors x by the owner's view (0 when it faces front),
    // ORIENTATION adds the owner's angle, FOLLOW keeps it there at every
    // update. Nothing without a body actor owner.
    void setAttachment(float x, float y, float angle, int32_t mode) override;
    // A view above 0 is used as it is; otherwise it follows the body's
    // horizontal speed (left below -0.5, right above 0.5 m/s, else front),
    // and a restart of the current action that reverses the direction plays
    // the turn first, the new side queued behind it.
    void setMovie(int32_t action, int32_t view, bool restart) override;

    // --- contact routing (the scene, inside the physics step) -----------------
    // `own` is this actor's shape record, `other` the other shape's (may be
    // null for a shape without record, taken as solid); normals point from
    // the other shape toward this actor.

    void addWorldContact(const Shape* own, const Shape* other);
    void removeWorldContact(const Shape* own, const Shape* other);
    void addActorContact(Body2DActor* actor, const Shape* own, const Shape* other, Point2F position);
    void removeActorContact(Body2DActor* actor, const Shape* own, const Shape* other);
    void addWorldImpulse(const Shape* other, float nx, float ny, float impulse);
    void addActorImpulse(Body2DActor* actor, float nx, float ny, float impulse);

    // --- measures -------------------------------------------------------------

    // The area (m²) of the body's shapes below `level` (metres), the
    // area-weighted centroid of that part (left as it was when there is
    // none), and whether every shape lies wholly below. 0 without shapes.
    float submergedArea(float level, Point2F* centroid, bool* fullySubmerged) const;
    // Metres between the two bodies; 0 for null.
    float distanceTo(const Body2DActor* other) const;
    // The nearest body actor of `character` in the world (this one included;
    // the first of equal distances wins) and its distance in `distance`;
    // null and 1e8 when there is none.
    Body2DActor* findNearest(const G2::Character* character, float* distance) const;

    // --- records ------------------------------------------------------------

    // One entry per open contact with another actor, in the order they
    // began; an actor may stand in it several times.
    const std::vector<Body2DActor*>& touching() const { return m_touching; }
    // Contact results against level shapes in the last step, and the
    // largest normal impulse among them.
    int32_t worldContactCount() const { return m_world_contacts; }
    float largestWorldImpulse() const { return m_max_world_impulse; }
    uint32_t contactFlags() const { return m_contact_flags; }
    // In the order the sensors were first touched; entries stay while the
    // actor lives.
    const std::vector<SensorEntry>& sensorEntries() const { return m_sensors; }
    // The entry of a level shape; null when it was never touched.
    const SensorEntry* sensorEntry(const Shape* shape) const;
    // The level named by the zone shape touched at the last update, or null.
    G2::MapStack* zoneLevel() const { return m_zone_level; }
    bool inWater() const { return m_in_water; }
    bool wasInWater() const { return m_was_in_water; }
    bool underWater() const { return m_under_water; }
    bool wasUnderWater() const { return m_was_under_water; }
    // Metres; kNoWaterLevel when none.
    float waterLevelMetres() const { return m_water_level; }
    // Game clock when under water last became true.
    uint32_t submergedSince() const { return m_submerged_since; }
    int32_t groundContacts() const { return m_ground_contacts; }
    int32_t groundReleases() const { return m_ground_releases; }

    Body2DCharacter* bodyCharacter() const { return m_body_character; }
    PhysicsScene* physicsWorld() const { return m_physics_world; }
    // Null when the world had no physics at the actor's creation.
    Physics::Body* body() const { return m_body; }
    // 0 to 3: which player this actor is (0 for every other actor).
    int32_t playerSlot() const { return m_player_slot; }
    bool isProtagonist() const { return m_is_prota; }

private:
    SensorEntry* findSensor(const Shape* shape);
    void takeProtagonistSlot();
    // Effects of update step 4: force-field sum and count, water, zones.
    void applySensorRecords(Point2F& fieldSum, int32_t& fields);
    void applyWater();
    void placeOnOwner();
    void setUpright();
    void writeContactMarks() const;

    std::vector<Body2DActor*> m_touching;
    int32_t m_world_contacts = 0;
    float m_max_world_impulse = 0.0f;
    uint32_t m_contact_flags = 0;
    std::vector<SensorEntry> m_sensors;
    std::unordered_map<const Shape*, size_t> m_sensor_index;
    G2::MapStack* m_zone_level = nullptr;
    bool m_in_water = false;
    bool m_was_in_water = false;
    float m_water_level = kNoWaterLevel;
    bool m_under_water = false;
    bool m_was_under_water = false;
    uint32_t m_submerged_since = 0;
    int32_t m_ground_contacts = 0;
    int32_t m_ground_releases = 0;
    Body2DCharacter* m_body_character;
    PhysicsScene* m_physics_world;
    Physics::Body* m_body = nullptr;
    Point2F m_spawn;
    int32_t m_player_slot = 0;
    bool m_is_prota;
};
