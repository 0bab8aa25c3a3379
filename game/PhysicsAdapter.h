#pragma once
// The one door to Box2D: the game's physics code is written for the older
// interface of the library (a bounded world, shapes made from definitions,
// mass from shapes, a listener told of each contact added, removed and
// solved), and this adapter gives that behaviour on Box2D 2.4. Nothing else
// in the game includes a Box2D header.
//
// Box2D bodies and fixtures travel as opaque pointers: a fixture is what the
// game calls a physics shape. The library is built with its assertions on,
// so every request it would abort on (a degenerate polygon, a change while
// the world steps) is refused here instead.

#include <cstdint>
#include <memory>

#include "foundation/Geometry.h"

class b2Body;
class b2Fixture;
class b2World;

namespace Physics {

using Body = b2Body;
using Shape = b2Fixture;

// The largest polygon the library takes.
constexpr int32_t kMaxPolygonVertices = 8;
// Iteration counts a step is clamped to.
constexpr int32_t kMinIterations = 1;
constexpr int32_t kMaxIterations = 200;

// An axis-aligned box in metres.
struct Bounds {
    Point2F lower;
    Point2F upper;
};

// What a new body starts with. Its mass comes from its shapes later
// (World::setMassFromShapes).
struct BodyDef {
    Point2F position{0.0f, 0.0f};
    float angle = 0.0f; // radians
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    bool allowSleep = true;
    bool isSleeping = false;
    bool fixedRotation = false;
    bool isBullet = false;
    void* userData = nullptr; // not owned; answered by bodyUserData
};

// The settings every shape definition shares; the defaults are the older
// interface's.
struct ShapeDef {
    float friction = 0.2f;
    float restitution = 0.0f;
    float density = 0.0f; // 0 on every shape of a body makes it static
    uint16_t categoryBits = 0x0001;
    uint16_t maskBits = 0xFFFF;
    int16_t groupIndex = 0;
    bool isSensor = false;     // detects contacts, never pushes
    void* userData = nullptr;  // not owned; answered by shapeUserData
};

// Vertices in metres, relative to the body, in any winding: the library
// orders them itself.
struct PolygonDef : ShapeDef {
    Point2F vertices[kMaxPolygonVertices] = {};
    int32_t vertexCount = 0;
};

struct CircleDef : ShapeDef {
    Point2F localPosition{0.0f, 0.0f};
    float radius = 1.0f;
};

// A pair of shapes that began or ended touching. The normal points from
// shape1 toward shape2; a sensor pair has no contact point of its own, so its
// position is the middle of the two shapes' boxes and its normal (0, 0).
struct ContactPoint {
    Shape* shape1;
    Shape* shape2;
    Point2F position;
    Point2F normal;
};

// The solver's push at one point of a solid contact, normal from shape1
// toward shape2.
struct ContactResult {
    Shape* shape1;
    Shape* shape2;
    Point2F normal;
    float normalImpulse;
};

// Told about contacts inside World::step, and also when a body is destroyed
// or disabled (its touching contacts are removed then). The calls may not
// create or destroy bodies or shapes, nor move bodies. Add and Remove come
// once per pair of shapes, Result once per contact point per step.
class ContactListener {
public:
    virtual ~ContactListener();
    virtual void Add(const ContactPoint& point) = 0;
    // Never called by Box2D 2.4; kept for listeners written for it.
    virtual void Persist(const ContactPoint& point);
    virtual void Remove(const ContactPoint& point) = 0;
    virtual void Result(const ContactResult& result) = 0;
};

// The Box2D world of one level with the older interface's behaviour: a world
// box outside of which bodies stop (disabled after the step that took all
// their shapes out), a static ground body at the origin, steps with one
// iteration count, and sleeping allowed as asked. Owns every body it made;
// destroying it destroys them without telling the listener. Main thread only.
class World {
public:
    World(const Bounds& bounds, Point2F gravity, bool allowSleep);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Not owned; null for none. It must outlive its installation.
    void setContactListener(ContactListener* listener);
    // The static body at the origin, made with the world.
    Body* groundBody() const { return m_ground; }
    const Bounds& bounds() const { return m_bounds; }

    // Advances dt seconds (a negative or NaN dt steps 0) with `iterations`
    // clamped to 1..200 for both velocity and position; then bodies whose
    // shapes have all left the world box are disabled.
    void step(float dt, int32_t iterations);
    // True while a step runs: nothing may be created, destroyed or moved.
    bool isLocked() const;

    // A dynamic body, or null while the world is locked.
    Body* createBody(const BodyDef& def);
    // Removes the body and its shapes; its joints go first, each gear before
    // the joints it couples (releaseJoints, PhysicsJoints.h), and its
    // touching contacts are reported removed. Refused (false) while locked,
    // for null and for the ground body.
    bool destroyBody(Body* body);
    // A shape on the body, or null: refused while locked, for a polygon of
    // fewer than 3 or more than 8 vertices or one whose hull has no area,
    // for a circle whose radius is negative or not finite, and for a shape
    // that would leave a moving body without rotational inertia (a small
    // shape far from the body's origin cancels out in float).
    Shape* createShape(Body* body, const PolygonDef& def);
    Shape* createShape(Body* body, const CircleDef& def);
    // Mass, centre and inertia from the shapes (as Box2D 2.4 keeps them
    // anyway); a body whose shapes all have density 0, or that has none,
    // becomes static. Refused while locked.
    void setMassFromShapes(Body* body);

    int32_t bodyCount() const;
    // Every body, newest first as the library lists them; the ground body,
    // made with the world, comes last.
    Body* firstBody() const;
    static Body* nextBody(const Body& body);

private:
    class Bridge;
    void disableBodiesOutside();

    Bounds m_bounds;
    std::unique_ptr<b2World> m_world;
    std::unique_ptr<Bridge> m_bridge;
    Body* m_ground = nullptr;
};

// Whether the points make a polygon the library accepts: 3 to 8 points
// whose hull, after merging points closer than the library's tolerance,
// keeps at least 3 corners and a positive area.
bool isUsablePolygon(const Point2F* points, int32_t count);

// --- bodies (SetXForm, ApplyImpulse, WakeUp, PutToSleep of the older
// interface). Positions are of the body's origin, in metres; angles in
// radians. Moving operations are ignored while the world is locked.

Point2F bodyPosition(const Body& body);
float bodyAngle(const Body& body);
Point2F worldCenter(const Body& body);
float bodyMass(const Body& body);
bool isStatic(const Body& body);
// Not enabled any more: it left the world box.
bool isFrozen(const Body& body);
Point2F linearVelocity(const Body& body);
void setLinearVelocity(Body& body, Point2F velocity);
float angularVelocity(const Body& body);
void setAngularVelocity(Body& body, float omega);
void setTransform(Body& body, Point2F position, float angle);
// Both wake the body.
void applyImpulse(Body& body, Point2F impulse, Point2F point);
void applyForce(Body& body, Point2F force, Point2F point);
// Continuous collision against other moving bodies (a jump's impulse sets
// it so that a fast creature does not pass through thin shapes).
void setBullet(Body& body, bool on);
bool isBullet(const Body& body);
bool isSleeping(const Body& body);
void wakeUp(Body& body);
void putToSleep(Body& body);
void* bodyUserData(const Body& body);
// The joints of the body, in the library's order: how many, and the body at
// the other end of joint `index` (null outside).
int32_t jointCount(const Body& body);
Body* jointPeer(const Body& body, int32_t index);

Shape* firstShape(const Body& body);
Shape* nextShape(const Shape& shape);
Body* shapeBody(const Shape& shape);
void* shapeUserData(const Shape& shape);
bool isSensor(const Shape& shape);

} // namespace Physics
