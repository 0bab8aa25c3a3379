/*
 * Runs a movie actor on a physics body. The constructor places the body at the spawn point times
 * the world scale and gives it the character's map shapes. Between frames the contact and impulse
 * callbacks add to counters and sensor entries. preUpdate clears the per-frame impulse tallies and
 * ages the sensor entries. update turns those records into ground and water state, applies field,
 * floating, follow and water forces, and ends in MovieActor::update. Body positions are in physics
 * units. position, waterLevel and draw divide them by PhysicsScene::kScale to get pixels.
 */
#include "game/Body2DActor.h"

#include <algorithm>
#include <cmath>

#include "engine/AttachOffset.h"
#include "engine/DisplayLayer.h"
#include "engine/Game.h"
#include "engine/maps/MapStack.h"
#include "foundation/Matrix.h"
#include "foundation/Truncation.h"
#include "foundation/TypeTag.h"
#include "game/Body2DCharacter.h"
#include "game/GameMachine.h"
#include "game/MapShapes.h"
#include "game/PhysicsScene.h"
#include "platform/Canvas.h"

namespace {

// setAttachment multiplies its angle by this, so the angle is taken in turns: 0.25 becomes about
// 1.5708 radians.
constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kAngularDamping = 0.1f;
// A push whose normal points up more steeply than this stands the actor on
// ground; a vertical speed beyond 1 m/s takes it off again.
constexpr float kGroundNormalY = -0.75f;
constexpr float kAirborneSpeed = 1.0f;
// Horizontal speeds beyond which the actor faces a side.
constexpr float kFacingSpeed = 0.5f;
// findNearest starts from this distance and reports it when no actor is closer. An actor this far
// away or farther is never chosen.
constexpr float kNoActorDistance = 1e8f;
// Passed as the tint to drawImageEx when the actor draws rotated.
constexpr uint32_t kNoTint = 0xFFFFFF;

bool hasSensorBits(const Shape* shape)
{
    return shape && shape->isSensor();
}

// This tests the actor's own shape for the SHAPE_WATER bit. Only contacts made through such a
// shape change m_ground_contacts or m_ground_releases.
bool isGroundSensor(const Shape* shape)
{
    return shape && (shape->kindBits & SHAPE_WATER) != 0;
}

} // namespace

Body2DActor::Body2DActor(PhysicsScene* world, Body2DCharacter* character, G2::Actor* owner, int32_t x, int32_t y,
                         int32_t label)
    : MovieActor(world, character, owner, label),
      m_body_character(character),
      m_physics_world(world),
      m_spawn{static_cast<float>(x), static_cast<float>(y)},
      m_is_prota(character && character->isProtagonist())
{
    // Without a physics world no body is made. position and distanceTo then work from m_spawn.
    Physics::World* physics = world ? world->physics() : nullptr;
    if (physics) {
        const float scale = world->scale();
        Physics::BodyDef def;
        def.position = {static_cast<float>(x) * scale, static_cast<float>(y) * scale};
        def.angularDamping = kAngularDamping;
        def.userData = this;
        m_body = physics->createBody(def);
        if (m_body && character) {
            const PixelBox bounds = world->levelBounds();
            // The level bounds are shifted into the body's pixel frame by subtracting the spawn
            // point. For example, x0 = 0 with a spawn x of 100 gives clip.x0 = -100.
            const PixelBox clip{bounds.x0 - x, bounds.y0 - y, bounds.x1 - x, bounds.y1 - y};
            addMapShapes(*physics, m_body, character->shapeLayer(), scale, 0.0f, 0, &clip,
                         character->categoryBits(), static_cast<uint16_t>(character->filterMask()));
        }
        // The mass is computed after the shapes are added, so it comes from them.
        physics->setMassFromShapes(m_body);
    }
    setCurrentView(BODY_VIEW_FRONT);
    if (character)
        setName(character->itemName());
    takeProtagonistSlot();
}

Body2DActor::~Body2DActor()
{
    // The body is destroyed only while the physics world still exists.
    if (m_body && m_physics_world && m_physics_world->physics())
        m_physics_world->physics()->destroyBody(m_body);
    m_body = nullptr;
    if (m_physics_world)
        m_physics_world->leaveProtagonistSlot(*this);
}

DEFINE_TYPE_TAG(Body2DActor, G2::MovieActor, "Body2DActor")

void Body2DActor::takeProtagonistSlot()
{
    if (!m_is_prota)
        return;
    // An owned protagonist copies the slot of its owner, when the owner is a Body2DActor, and
    // never takes a slot of its own.
    if (G2::Actor* owner = this->owner()) {
        if (Body2DActor* body = TollbeckScript::tagCast<Body2DActor>(owner))
            m_player_slot = body->m_player_slot;
        return;
    }
    if (!m_physics_world)
        return;
    // A negative answer from the world leaves m_player_slot unchanged.
    if (const int32_t slot = m_physics_world->takeProtagonistSlot(*this); slot >= 0)
        m_player_slot = slot;
}

// --- contact routing ------------------------------------------------------------------------

SensorEntry* Body2DActor::findSensor(const Shape* shape)
{
    return const_cast<SensorEntry*>(sensorEntry(shape));
}

const SensorEntry* Body2DActor::sensorEntry(const Shape* shape) const
{
    // m_sensor_index maps a shape to its position in m_sensors. Lookups here return a pointer into
    // that vector, so it is valid only until the next push_back.
    auto found = m_sensor_index.find(shape);
    return found == m_sensor_index.end() ? nullptr : &m_sensors[found->second];
}

void Body2DActor::addWorldContact(const Shape* own, const Shape* other)
{
    // Each contact with a sensor shape adds one to its entry. The first contact creates the entry
    // with one contact and zero touched frames.
    if (hasSensorBits(other)) {
        if (SensorEntry* entry = findSensor(other)) {
            ++entry->contacts;
        } else {
            m_sensor_index.emplace(other, m_sensors.size());
            m_sensors.push_back({other, 1, 0});
        }
    } else if (isGroundSensor(own)) {
        ++m_ground_contacts;
    }
}

void Body2DActor::removeWorldContact(const Shape* own, const Shape* other)
{
    if (hasSensorBits(other)) {
        // The contact count is kept at zero or more, even when removals outnumber additions.
        SensorEntry* entry = findSensor(other);
        if (entry && entry->contacts > 0)
            --entry->contacts;
    } else if (isGroundSensor(own)) {
        // Releases are only counted here. update subtracts them after it has set
        // BODY_TOUCHING_GROUND.
        ++m_ground_releases;
    }
}

void Body2DActor::addActorContact(Body2DActor* actor, const Shape* own, const Shape* other, Point2F)
{
    // One pointer is pushed per contact, so an actor touching through several shapes appears
    // several times. Each removal erases one copy.
    m_touching.push_back(actor);
    if (isGroundSensor(own) && !hasSensorBits(other))
        ++m_ground_contacts;
}

void Body2DActor::removeActorContact(Body2DActor* actor, const Shape* own, const Shape* other)
{
    auto found = std::find(m_touching.begin(), m_touching.end(), actor);
    if (found != m_touching.end())
        m_touching.erase(found);
    if (isGroundSensor(own) && !hasSensorBits(other))
        ++m_ground_releases;
}

void Body2DActor::addWorldImpulse(const Shape*, float, float ny, float impulse)
{
    ++m_world_contacts;
    m_max_world_impulse = std::max(m_max_world_impulse, impulse);
    // Only steep normals count as ground. A normal of (0, -1) passes; (0.7, -0.7) does not, since
    // -0.7 is not below -0.75.
    if (ny < kGroundNormalY)
        m_contact_flags |= BODY_ON_GROUND;
}

void Body2DActor::addActorImpulse(Body2DActor*, float, float ny, float)
{
    if (ny < kGroundNormalY)
        m_contact_flags |= BODY_ON_GROUND;
}

// --- frame ----------------------------------------------------------------------------------

void Body2DActor::preUpdate()
{
    MovieActor::preUpdate();
    m_max_world_impulse = 0.0f;
    m_world_contacts = 0;
    // touchedFrames counts consecutive frames with at least one contact. It reads 3 after three
    // such frames and drops to 0 on the first frame without one.
    for (SensorEntry& entry : m_sensors)
        entry.touchedFrames = entry.contacts > 0 ? entry.touchedFrames + 1 : 0;
}

void Body2DActor::update()
{
    // The count is read before this frame's releases are taken off. A contact that began and ended
    // within the same step still shows as touching for one frame.
    if (m_ground_contacts != 0)
        m_contact_flags |= BODY_TOUCHING_GROUND;
    else
        m_contact_flags &= ~uint32_t(BODY_TOUCHING_GROUND);
    if (m_is_prota)
        writeContactMarks();
    m_ground_contacts -= m_ground_releases;
    m_ground_releases = 0;

    // The water and zone state is rebuilt from the sensor entries every frame. The previous values
    // are kept so that entering the water can be detected.
    m_was_under_water = m_under_water;
    m_under_water = false;
    m_water_level = kNoWaterLevel;
    m_was_in_water = m_in_water;
    m_in_water = false;
    m_zone_level = nullptr;

    Point2F fieldSum{0.0f, 0.0f};
    int32_t fields = 0;
    applySensorRecords(fieldSum, fields);

    if (m_body) {
        const float vy = Physics::linearVelocity(*m_body).y;
        // BODY_ON_GROUND is set by impulses and cleared here once |vy| exceeds 1. A vy of 1.5
        // clears it; a vy of 0.8 keeps it.
        if (vy < -kAirborneSpeed || vy > kAirborneSpeed)
            m_contact_flags &= ~uint32_t(BODY_ON_GROUND);
        if (!hasActorFlags(G2::ACTOR_HARD_MODE) && fields > 0) {
            // The forces of all touched fields are averaged. Fields pushing (10, 0) and (30, 0)
            // give one force of (20, 0).
            const float n = static_cast<float>(fields);
            Physics::applyForce(*m_body, {fieldSum.x / n, fieldSum.y / n}, Physics::worldCenter(*m_body));
        }
        // Floating wins over following the owner, and following wins over water. The push of mass
        // times gravedad is along -y, the up direction that kGroundNormalY also uses.
        if (hasActorFlags(G2::ACTOR_FLOATING)) {
            const float weight = Physics::bodyMass(*m_body) * static_cast<float>(gameParameters().gravedad);
            Physics::applyForce(*m_body, {0.0f, -weight}, Physics::worldCenter(*m_body));
        } else if (hasActorFlags(G2::ACTOR_FOLLOW_OWNER)) {
            placeOnOwner();
        } else if (m_in_water) {
            applyWater();
        }
        if (hasActorFlags(G2::ACTOR_ANTI_ROTATE))
            setUpright();
    }
    // The time is stamped only on the frame the body becomes fully submerged.
    if (m_under_water && !m_was_under_water)
        m_submerged_since = G2::Game::m_game_time;
    MovieActor::update();
}

void Body2DActor::writeContactMarks() const
{
    G2::DisplayLayer::setFpsTextChar(0, (m_contact_flags & BODY_TOUCHING_GROUND) ? '#' : '-');
    G2::DisplayLayer::setFpsTextChar(1, (m_contact_flags & BODY_ON_GROUND) ? '#' : '-');
}

void Body2DActor::applySensorRecords(Point2F& fieldSum, int32_t& fields)
{
    const float scale = m_physics_world ? m_physics_world->scale() : PhysicsScene::kScale;
    for (const SensorEntry& entry : m_sensors) {
        if (entry.contacts <= 0)
            continue;
        const Shape& shape = *entry.shape;
        if (shape.kindBits & SHAPE_FIELD) {
            // Each byte maps linearly onto a force component from +50 down to -50: 0 gives 50, 255
            // gives -50, and 128 gives about -0.2.
            fieldSum.x += 50.0f - 100.0f * static_cast<float>(shape.friction) / 255.0f;
            fieldSum.y += 50.0f - 100.0f * static_cast<float>(shape.restitution) / 255.0f;
            ++fields;
        }
        if (shape.kindBits & SHAPE_WATER) {
            ShapePoint min{0, 0}, max{0, 0};
            shapeBounds(shape, min, max);
            // The smallest top y among the water shapes touched is kept, in physics units, since
            // smaller y lies higher.
            m_water_level = std::min(m_water_level, static_cast<float>(min.y) * scale);
            m_in_water = true;
            // A shape that is both water and a portal sets the zone as well. When several portals
            // are touched, the last entry in m_sensors wins.
            if (shape.kindBits & SHAPE_PORTAL)
                m_zone_level = G2::MapStack::findByLabel(shape.label);
        } else if (shape.kindBits & SHAPE_PORTAL) {
            m_zone_level = G2::MapStack::findByLabel(shape.label);
        }
    }
}

// Buoyancy equals water_density times the submerged area and acts at the submerged centroid. After
// that, both velocities are multiplied by water_viscosity, so 0.9 takes 10% off each frame.
void Body2DActor::applyWater()
{
    if (hasActorFlags(G2::ACTOR_SWIMMING)) {
        Physics::setTransform(*m_body, Physics::bodyPosition(*m_body), 0.0f);
        Physics::wakeUp(*m_body);
    }
    Point2F centroid = Physics::worldCenter(*m_body);
    bool full = false;
    const float area = submergedArea(m_water_level, &centroid, &full);
    // With nothing under the level, no buoyancy and no drag are applied.
    if (area == 0.0f)
        return;
    if (full)
        m_under_water = true;
    const GameParameters& parameters = gameParameters();
    Physics::applyForce(*m_body, {0.0f, -parameters.water_density * area}, centroid);
    const float drag = parameters.water_viscosity;
    const Point2F v = Physics::linearVelocity(*m_body);
    Physics::setAngularVelocity(*m_body, Physics::angularVelocity(*m_body) * drag);
    Physics::setLinearVelocity(*m_body, {v.x * drag, v.y * drag});
}

void Body2DActor::placeOnOwner()
{
    Body2DActor* owner = TollbeckScript::tagCast<Body2DActor>(this->owner());
    if (owner && owner->m_body)
        Physics::setTransform(*m_body, Physics::bodyPosition(*owner->m_body), Physics::bodyAngle(*owner->m_body));
}

void Body2DActor::setUpright()
{
    Physics::setTransform(*m_body, Physics::bodyPosition(*m_body), 0.0f);
}

// --- measures -------------------------------------------------------------------------------

float Body2DActor::submergedArea(float level, Point2F* centroid, bool* fullySubmerged) const
{
    if (fullySubmerged)
        *fullySubmerged = false;
    if (!m_body)
        return 0.0f;
    const float scale = m_physics_world ? m_physics_world->scale() : PhysicsScene::kScale;
    const Point2F at = Physics::bodyPosition(*m_body);
    Matrix3 transform;
    transform.setIdentity();
    transform.translate(at.x, at.y);
    transform.rotate(Physics::bodyAngle(*m_body));
    // The transform maps shape coordinates in pixels into the world: first scale, then rotate by
    // the body angle, then move to the body position.
    transform.scale(scale, scale);

    float total = 0.0f;
    Point2F weighted{0.0f, 0.0f};
    bool every = true;
    bool any = false;
    for (Physics::Shape* s = Physics::firstShape(*m_body); s; s = Physics::nextShape(*s)) {
        const auto* record = static_cast<const Shape*>(Physics::shapeUserData(*s));
        // Physics shapes without a map shape record are ignored both in the area and in the full
        // test.
        if (!record)
            continue;
        any = true;
        Point2F part{0.0f, 0.0f};
        int32_t full = 0;
        const float area = shapeSubmergedArea(*record, transform, level, &part, &full);
        // A shape that is only partly under the level, or not under it at all, stops the body from
        // counting as fully submerged.
        if (area == 0.0f || full == 0)
            every = false;
        total += area;
        weighted.x += part.x * area;
        weighted.y += part.y * area;
    }
    // The centroid is the area-weighted mean of the parts. It is left untouched when nothing is
    // submerged.
    if (total != 0.0f && centroid)
        *centroid = {weighted.x / total, weighted.y / total};
    if (fullySubmerged)
        *fullySubmerged = any && every;
    return total;
}

float Body2DActor::distanceTo(const Body2DActor* other) const
{
    if (!other)
        return 0.0f;
    // An actor without a body is measured from its spawn point times kScale, so both points are in
    // physics units.
    const Point2F a = m_body ? Physics::bodyPosition(*m_body) : Point2F{m_spawn.x * PhysicsScene::kScale,
                                                                         m_spawn.y * PhysicsScene::kScale};
    const Point2F b = other->m_body ? Physics::bodyPosition(*other->m_body)
                                    : Point2F{other->m_spawn.x * PhysicsScene::kScale, other->m_spawn.y * PhysicsScene::kScale};
    return std::hypot(a.x - b.x, a.y - b.y);
}

Body2DActor* Body2DActor::findNearest(const G2::Character* character, float* distance) const
{
    Body2DActor* nearest = nullptr;
    float best = kNoActorDistance;
    if (G2::World* world = this->world()) {
        for (G2::Actor* actor = world->firstActor(character); actor; actor = world->nextActor(actor, character)) {
            Body2DActor* body = TollbeckScript::tagCast<Body2DActor>(actor);
            if (!body)
                continue;
            const float d = distanceTo(body);
            // The comparison is strict, so among equally distant actors the first one found is
            // kept.
            if (d < best) {
                best = d;
                nearest = body;
            }
        }
    }
    if (distance)
        *distance = best;
    return nearest;
}

// --- placement and looks ------------------------------------------------------------------------

Point2F Body2DActor::position() const
{
    if (!m_body)
        return m_spawn;
    const Point2F p = Physics::bodyPosition(*m_body);
    return {p.x / PhysicsScene::kScale, p.y / PhysicsScene::kScale};
}

float Body2DActor::angle() const
{
    return m_body ? Physics::bodyAngle(*m_body) : 0.0f;
}

float Body2DActor::waterLevel() const
{
    return m_water_level / PhysicsScene::kScale;
}

void Body2DActor::setAttachment(float x, float y, float angle, int32_t mode)
{
    Body2DActor* owner = TollbeckScript::tagCast<Body2DActor>(this->owner());
    if (!owner || !m_body || !owner->m_body)
        return;
    angle *= kTwoPi;
    // With ATTACH_VIEW, the x offset is mirrored when the owner faces left and dropped when the
    // owner faces front.
    if (mode & G2::ATTACH_VIEW) {
        if (owner->view() == BODY_VIEW_LEFT)
            x = -x;
        else if (owner->view() == BODY_VIEW_FRONT)
            x = 0.0f;
    }
    if (mode & G2::ATTACH_ORIENTATION)
        angle += Physics::bodyAngle(*owner->m_body);
    const Point2F at = Physics::bodyPosition(*owner->m_body);
    // The offsets are given in pixels and turned into physics units with kScale before they are
    // added to the owner's position.
    Physics::setTransform(*m_body, {at.x + x * PhysicsScene::kScale, at.y + y * PhysicsScene::kScale}, angle);
    if (mode & G2::ATTACH_FOLLOW)
        setActorFlags(actorFlags() | G2::ACTOR_FOLLOW_OWNER);
}

void Body2DActor::setMovie(int32_t action, int32_t view, bool restart)
{
    if (view > 0) {
        MovieActor::setMovie(action, view, restart);
        return;
    }
    const float vx = m_body ? Physics::linearVelocity(*m_body).x : 0.0f;
    // The view comes from the horizontal speed. A vx of -0.6 faces left, 0.3 faces front and 0.6
    // faces right.
    const int32_t facing = vx < -kFacingSpeed ? BODY_VIEW_LEFT : vx > kFacingSpeed ? BODY_VIEW_RIGHT : BODY_VIEW_FRONT;
    const bool sameAction = action < 0 || action == this->action();
    // When a restart of the same action reverses the facing, the turn movie is started and the new
    // side view is then set without a restart.
    if (restart && sameAction) {
        if (this->view() == BODY_VIEW_RIGHT && facing == BODY_VIEW_LEFT) {
            MovieActor::setMovie(action, BODY_VIEW_TURN_LEFT, true);
            MovieActor::setMovie(action, BODY_VIEW_LEFT, false);
            return;
        }
        if (this->view() == BODY_VIEW_LEFT && facing == BODY_VIEW_RIGHT) {
            MovieActor::setMovie(action, BODY_VIEW_TURN_RIGHT, true);
            MovieActor::setMovie(action, BODY_VIEW_RIGHT, false);
            return;
        }
    }
    MovieActor::setMovie(action, facing, restart);
}

void Body2DActor::draw(TKAL::Canvas* canvas, int x, int y, int)
{
    TKAL::Image* frame = currentImage();
    if (!frame || !canvas)
        return;
    const Point2F at = position();
    // The pixel position is truncated toward zero, not rounded.
    const int32_t px = truncToInt(static_cast<float>(x) + at.x);
    const int32_t py = truncToInt(static_cast<float>(y) + at.y);
    if (hasActorFlags(G2::ACTOR_ROTATING))
        canvas->drawImageEx(px, py, 0, frame, angle(), 1.0, 1.0, 1.0, kNoTint, 0);
    else
        canvas->drawImage(px, py, 0, frame);
}
