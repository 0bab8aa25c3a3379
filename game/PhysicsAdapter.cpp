/*
 * Maps the game's older-style physics calls onto Box2D 2.4. Each entry that could trip one of the
 * library's assertions is checked first. Locked worlds, non-finite placements, degenerate polygons
 * and shapes that would leave a dynamic body without positive inertia are refused with null or
 * false. World owns the b2World, a static ground body and a Bridge that forwards begin, end and
 * post-solve callbacks to the installed ContactListener. Each step ends by disabling awake bodies
 * whose shapes have all left the world bounds; the free functions below wrap b2Body and b2Fixture.
 */
#include "game/PhysicsAdapter.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "foundation/Contract.h"
#include "game/Box2DConversions.h"
#include "game/PhysicsJoints.h"

namespace Physics {

namespace {

// The middle of the first boxes of both shapes: where a sensor pair, which
// has no contact points, is said to touch.
Point2F boxesMiddle(const b2Fixture& a, const b2Fixture& b)
{
    // A disabled body's fixtures hold no broad-phase proxies, so their boxes cannot be read, and
    // the two body origins are averaged instead. Centres (0, 0) and (2, 4) give (1, 2).
    if (a.GetBody()->IsEnabled() && b.GetBody()->IsEnabled()) {
        const b2Vec2 ca = a.GetAABB(0).GetCenter();
        const b2Vec2 cb = b.GetAABB(0).GetCenter();
        return {(ca.x + cb.x) * 0.5f, (ca.y + cb.y) * 0.5f};
    }
    const b2Vec2 pa = a.GetBody()->GetPosition();
    const b2Vec2 pb = b.GetBody()->GetPosition();
    return {(pa.x + pb.x) * 0.5f, (pa.y + pb.y) * 0.5f};
}

ContactPoint contactPointOf(b2Contact& contact)
{
    ContactPoint point{contact.GetFixtureA(), contact.GetFixtureB(), {0.0f, 0.0f}, {0.0f, 0.0f}};
    // Sensor pairs have no manifold points, and there the normal stays (0, 0). Otherwise only the
    // first manifold point is reported.
    if (contact.GetManifold()->pointCount > 0) {
        b2WorldManifold manifold;
        contact.GetWorldManifold(&manifold);
        point.position = fromB2(manifold.points[0]);
        point.normal = fromB2(manifold.normal);
    } else {
        point.position = boxesMiddle(*point.shape1, *point.shape2);
    }
    return point;
}

void copyShapeDef(const ShapeDef& def, b2FixtureDef& out)
{
    out.friction = def.friction;
    out.restitution = def.restitution;
    out.density = def.density;
    out.isSensor = def.isSensor;
    out.filter.categoryBits = def.categoryBits;
    out.filter.maskBits = def.maskBits;
    out.filter.groupIndex = def.groupIndex;
    // The game's pointer travels in the library's integer user-data slot and is cast back by
    // shapeUserData.
    out.userData.pointer = reinterpret_cast<uintptr_t>(def.userData);
}

bool outside(const b2AABB& box, const Bounds& bounds)
{
    // A box counts as outside only when it lies wholly past one side; touching an edge counts as
    // inside. With bounds x 0..10, a box spanning x 10..12 is inside, while one spanning 10.1..12
    // is outside.
    return box.upperBound.x < bounds.lower.x || box.lowerBound.x > bounds.upper.x ||
           box.upperBound.y < bounds.lower.y || box.lowerBound.y > bounds.upper.y;
}

bool allShapesOutside(const b2Body& body, const Bounds& bounds)
{
    const b2Fixture* fixture = body.GetFixtureList();
    // A body with no shapes is never counted as outside, so the bounds check never disables it.
    if (!fixture)
        return false;
    for (; fixture; fixture = fixture->GetNext())
        for (int32 child = 0; child < fixture->GetShape()->GetChildCount(); ++child)
            if (!outside(fixture->GetAABB(child), bounds))
                return false;
    return true;
}

// Whether adding `shape` with `density` to `body` keeps the inertia about the
// centre of mass positive, which b2Body::ResetMassData asserts (and which
// creating a fixture with density runs): in float, a small shape far from
// the body's origin can cancel out. The library's sums in its own order: the
// new fixture comes first in the list.
bool keepsPositiveInertia(const b2Body& body, const b2Shape& shape, float density)
{
    // Non-dynamic bodies and zero-density shapes do not feed the mass sums, so they always pass.
    if (body.GetType() != b2_dynamicBody || density == 0.0f)
        return true;
    float mass = 0.0f;
    float inertia = 0.0f;
    b2Vec2 centre = b2Vec2_zero;
    b2MassData data;
    // The sums follow ResetMassData's order so that the float rounding matches: the new shape
    // first, then the existing fixtures, skipping zero densities as the library does.
    shape.ComputeMass(&data, density);
    mass += data.mass;
    centre += data.mass * data.center;
    inertia += data.I;
    for (const b2Fixture* fixture = body.GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        if (fixture->GetDensity() == 0.0f)
            continue;
        fixture->GetMassData(&data);
        mass += data.mass;
        centre += data.mass * data.center;
        inertia += data.I;
    }
    if (mass > 0.0f)
        centre *= 1.0f / mass;
    // Fixed-rotation bodies keep no rotational inertia, so the check is skipped for them.
    if (inertia > 0.0f && !body.IsFixedRotation())
        return inertia - mass * b2Dot(centre, centre) > 0.0f;
    return true;
}

b2Fixture* createFixture(b2Body& body, const b2Shape& shape, const ShapeDef& def)
{
    if (!keepsPositiveInertia(body, shape, def.density))
        return nullptr;
    b2FixtureDef fixture;
    copyShapeDef(def, fixture);
    fixture.shape = &shape;
    // The library copies the shape into the fixture, so the callers' stack-local shapes may end
    // with the call.
    return body.CreateFixture(&fixture);
}

} // namespace

// Box2D 2.4's callbacks turned into the older interface's calls.
class World::Bridge : public b2ContactListener {
public:
    ContactListener* m_listener = nullptr;

    void BeginContact(b2Contact* contact) override
    {
        // With no listener installed, contacts are simply dropped.
        if (m_listener)
            m_listener->Add(contactPointOf(*contact));
    }

    void EndContact(b2Contact* contact) override
    {
        if (m_listener)
            m_listener->Remove(contactPointOf(*contact));
    }

    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override
    {
        if (!m_listener)
            return;
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        // Each solved point gets its own Result with the shared manifold normal, so a two-point
        // contact gives two calls, each with its own normal impulse.
        ContactResult result{contact->GetFixtureA(), contact->GetFixtureB(), fromB2(manifold.normal), 0.0f};
        for (int32 i = 0; i < impulse->count; ++i) {
            result.normalImpulse = impulse->normalImpulses[i];
            m_listener->Result(result);
        }
    }
};

ContactListener::~ContactListener() = default;

// The default does nothing; the bridge never calls it.
void ContactListener::Persist(const ContactPoint&) {}

World::World(const Bounds& bounds, Point2F gravity, bool allowSleep)
    : m_bounds(bounds), m_world(std::make_unique<b2World>(toB2(gravity))), m_bridge(std::make_unique<Bridge>())
{
    m_world->SetAllowSleeping(allowSleep);
    m_world->SetContactListener(m_bridge.get());
    b2BodyDef ground;
    ground.type = b2_staticBody;
    // The ground body is created first, so it ends the library's newest-first body list.
    m_ground = m_world->CreateBody(&ground);
}

World::~World()
{
    // The world goes first: its destruction tells no listener.
    m_world->SetContactListener(nullptr);
    // The world is reset explicitly because, left to member order, m_bridge (declared later) would
    // be destroyed before the world that points to it.
    m_world.reset();
}

void World::setContactListener(ContactListener* listener)
{
    m_bridge->m_listener = listener;
}

void World::step(float dt, int32_t iterations)
{
    // The contract flags a step taken from inside a callback. The test after it still refuses the
    // step when the contract does not stop the program.
    VORLA_CONTRACT(!isLocked());
    if (isLocked())
        return;
    // Written as !(dt > 0) so that NaN, as well as negatives and zero, becomes 0.
    if (!(dt > 0.0f))
        dt = 0.0f;
    // The same count drives both velocity and position iterations: 0 becomes 1 and 500 becomes
    // 200.
    iterations = std::clamp(iterations, kMinIterations, kMaxIterations);
    m_world->Step(dt, iterations, iterations);
    // Runs after the step so that the new positions are the ones tested.
    disableBodiesOutside();
}

void World::disableBodiesOutside()
{
    for (b2Body* body = m_world->GetBodyList(); body; body = body->GetNext())
        if (body->GetType() != b2_staticBody && body->IsEnabled() && body->IsAwake() &&
            allShapesOutside(*body, m_bounds))
            body->SetEnabled(false);
}

bool World::isLocked() const
{
    return m_world->IsLocked();
}

Body* World::createBody(const BodyDef& def)
{
    // Non-finite placements are refused before they reach the library.
    if (isLocked() || !isFinite(def.position) || !std::isfinite(def.angle))
        return nullptr;
    b2BodyDef body;
    // Every body starts dynamic; setMassFromShapes later turns one whose shapes add no density
    // static.
    body.type = b2_dynamicBody;
    body.position = toB2(def.position);
    body.angle = def.angle;
    body.linearDamping = def.linearDamping;
    body.angularDamping = def.angularDamping;
    body.allowSleep = def.allowSleep;
    // awake is the inverse of the older isSleeping flag.
    body.awake = !def.isSleeping;
    body.fixedRotation = def.fixedRotation;
    body.bullet = def.isBullet;
    body.userData.pointer = reinterpret_cast<uintptr_t>(def.userData);
    return m_world->CreateBody(&body);
}

bool World::destroyBody(Body* body)
{
    if (!body || body == m_ground || isLocked())
        return false;
    // The body's joints are released first, through releaseJoints, before the library destroys the
    // body.
    releaseJoints(*body);
    m_world->DestroyBody(body);
    return true;
}

Shape* World::createShape(Body* body, const PolygonDef& def)
{
    // The polygon is validated before b2PolygonShape::Set, which asserts on degenerate input.
    // Validation also bounds vertexCount to the eight-slot array used below.
    if (!body || isLocked() || !isUsablePolygon(def.vertices, def.vertexCount))
        return nullptr;
    b2Vec2 points[kMaxPolygonVertices];
    for (int32_t i = 0; i < def.vertexCount; ++i)
        points[i] = toB2(def.vertices[i]);
    b2PolygonShape polygon;
    polygon.Set(points, def.vertexCount);
    return createFixture(*body, polygon, def);
}

Shape* World::createShape(Body* body, const CircleDef& def)
{
    // A radius of 0 passes; a negative or non-finite radius does not.
    if (!body || isLocked() || !isFinite(def.localPosition) || !std::isfinite(def.radius) || def.radius < 0.0f)
        return nullptr;
    b2CircleShape circle;
    circle.m_p = toB2(def.localPosition);
    circle.m_radius = def.radius;
    return createFixture(*body, circle, def);
}

void World::setMassFromShapes(Body* body)
{
    if (!body || body == m_ground || isLocked())
        return;
    // Densities are summed, so shapes that all have density 0, or no shapes at all, turn the body
    // static.
    float density = 0.0f;
    for (const b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
        density += fixture->GetDensity();
    if (density == 0.0f) {
        body->SetType(b2_staticBody);
        return;
    }
    // A body made static earlier goes back to dynamic once one of its shapes has density.
    if (body->GetType() != b2_dynamicBody)
        body->SetType(b2_dynamicBody);
    body->ResetMassData();
}

int32_t World::bodyCount() const
{
    return m_world->GetBodyCount();
}

Body* World::firstBody() const
{
    return m_world->GetBodyList();
}

Body* World::nextBody(const Body& body)
{
    // The non-const overload is needed to hand back a mutable Body*.
    return const_cast<b2Body&>(body).GetNext();
}

bool isUsablePolygon(const Point2F* points, int32_t count)
{
    if (!points || count < 3 || count > kMaxPolygonVertices)
        return false;
    // The library's own steps in its own arithmetic: merge near points...
    const float weld = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
    b2Vec2 ps[kMaxPolygonVertices];
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (!isFinite(points[i]))
            return false;
        const b2Vec2 v = toB2(points[i]);
        bool unique = true;
        for (int32_t j = 0; j < n && unique; ++j)
            unique = b2DistanceSquared(v, ps[j]) >= weld;
        if (unique)
            ps[n++] = v;
    }
    if (n < 3)
        return false;
    // ...wrap the hull from the rightmost point...
    int32_t i0 = 0;
    for (int32_t i = 1; i < n; ++i)
        if (ps[i].x > ps[i0].x || (ps[i].x == ps[i0].x && ps[i].y < ps[i0].y))
            i0 = i;
    b2Vec2 hull[kMaxPolygonVertices];
    int32_t m = 0;
    int32_t ih = i0;
    for (;;) {
        // A hull that has not closed within n corners is refused rather than looped on.
        if (m >= n)
            return false;
        hull[m] = ps[ih];
        int32_t ie = 0;
        for (int32_t j = 1; j < n; ++j) {
            if (ie == ih) {
                ie = j;
                continue;
            }
            const b2Vec2 r = ps[ie] - hull[m];
            const b2Vec2 v = ps[j] - hull[m];
            const float c = b2Cross(r, v);
            // Keeps the candidate that lies on the outer side of the current edge, or the farther
            // of two collinear points. Three collinear points (0,0), (1,0), (2,0) give the hull
            // (2,0), (0,0) only, so m is 2 and the polygon is refused.
            if (c < 0.0f || (c == 0.0f && v.LengthSquared() > r.LengthSquared()))
                ie = j;
        }
        ++m;
        ih = ie;
        if (ie == i0)
            break;
    }
    if (m < 3)
        return false;
    // ...then its edges and its area, which the library asserts on.
    float area = 0.0f;
    for (int32_t i = 0; i < m; ++i) {
        const b2Vec2 next = hull[i + 1 < m ? i + 1 : 0];
        // Edges no longer than epsilon are refused. The area is summed as a triangle fan from
        // hull[0], so a unit square gives 1.
        if ((next - hull[i]).LengthSquared() <= b2_epsilon * b2_epsilon)
            return false;
        area += 0.5f * b2Cross(hull[i] - hull[0], next - hull[0]);
    }
    return area > b2_epsilon;
}

Point2F bodyPosition(const Body& body)
{
    return fromB2(body.GetPosition());
}

float bodyAngle(const Body& body)
{
    return body.GetAngle();
}

Point2F worldCenter(const Body& body)
{
    return fromB2(body.GetWorldCenter());
}

float bodyMass(const Body& body)
{
    return body.GetMass();
}

bool isStatic(const Body& body)
{
    return body.GetType() == b2_staticBody;
}

bool isFrozen(const Body& body)
{
    return !body.IsEnabled();
}

Point2F linearVelocity(const Body& body)
{
    return fromB2(body.GetLinearVelocity());
}

void setLinearVelocity(Body& body, Point2F velocity)
{
    body.SetLinearVelocity(toB2(velocity));
}

float angularVelocity(const Body& body)
{
    return body.GetAngularVelocity();
}

void setAngularVelocity(Body& body, float omega)
{
    body.SetAngularVelocity(omega);
}

void setTransform(Body& body, Point2F position, float angle)
{
    // Moves are dropped while the world is locked or for non-finite input, where the library would
    // assert.
    if (body.GetWorld()->IsLocked() || !isFinite(position) || !std::isfinite(angle))
        return;
    body.SetTransform(toB2(position), angle);
}

void applyImpulse(Body& body, Point2F impulse, Point2F point)
{
    // The final true wakes a sleeping body so that the impulse takes effect.
    body.ApplyLinearImpulse(toB2(impulse), toB2(point), true);
}

void applyForce(Body& body, Point2F force, Point2F point)
{
    // The final true wakes a sleeping body so that the force takes effect.
    body.ApplyForce(toB2(force), toB2(point), true);
}

void setBullet(Body& body, bool on)
{
    body.SetBullet(on);
}

bool isBullet(const Body& body)
{
    return body.IsBullet();
}

bool isSleeping(const Body& body)
{
    return !body.IsAwake();
}

void wakeUp(Body& body)
{
    body.SetAwake(true);
}

void putToSleep(Body& body)
{
    body.SetAwake(false);
}

void* bodyUserData(const Body& body)
{
    // The integer slot is cast back to the pointer stored when the body was created.
    return reinterpret_cast<void*>(const_cast<Body&>(body).GetUserData().pointer);
}

int32_t jointCount(const Body& body)
{
    int32_t n = 0;
    // Counted by walking the edge list, so the cost grows with the number of joints.
    for (const b2JointEdge* edge = body.GetJointList(); edge; edge = edge->next)
        ++n;
    return n;
}

Body* jointPeer(const Body& body, int32_t index)
{
    if (index < 0)
        return nullptr;
    for (const b2JointEdge* edge = body.GetJointList(); edge; edge = edge->next)
        if (index-- == 0)
            return edge->other;
    return nullptr;
}

Shape* firstShape(const Body& body)
{
    return const_cast<Body&>(body).GetFixtureList();
}

Shape* nextShape(const Shape& shape)
{
    return const_cast<Shape&>(shape).GetNext();
}

Body* shapeBody(const Shape& shape)
{
    return const_cast<Shape&>(shape).GetBody();
}

void* shapeUserData(const Shape& shape)
{
    return reinterpret_cast<void*>(const_cast<Shape&>(shape).GetUserData().pointer);
}

bool isSensor(const Shape& shape)
{
    return shape.IsSensor();
}

} // namespace Physics
