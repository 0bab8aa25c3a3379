#pragma once
// Body characters ("CharacterBody"): movie characters with their own
// collision shapes, whose actors are physics bodies in the game's world.

#include <cstdint>

#include "engine/MovieCharacterProto.h"
#include "engine/maps/ShapeMapLayer.h"
#include "foundation/TypeTag.h"

// The shapes are in pixels relative to the actor's position, owned by the
// character's embedded shape layer; the bodies of its actors keep pointers to
// those records, so the character must outlive its actors (it does: it is an
// item of the data). Its actors rotate with their body unless the data says
// otherwise. Main thread only.
class Body2DCharacter : public G2::MovieCharacter {
public:
    class Proto;

    // Actor flags ACTOR_ROTATING, no shapes, filter group 0, mask every bit.
    Body2DCharacter();
    ~Body2DCharacter() override;

    DECLARE_TYPE_TAG();

    // A Body2DActor at `position` truncated to whole pixels; null when
    // `world` is not a physics scene (the World2D).
    G2::Actor* createActor(G2::World* world, G2::Actor* owner, const float* position, int32_t label) override;

    G2::ShapeMapLayer& shapeLayer() { return m_shapes; }
    const G2::ShapeMapLayer& shapeLayer() const { return m_shapes; }

    // The Box2D category of the shapes is 1 << group (0 outside 0 to 15).
    int32_t filterGroup() const { return m_group; }
    void setFilterGroup(int32_t group) { m_group = static_cast<int16_t>(group); }
    uint16_t categoryBits() const;
    // Box2D mask bits (the low 16 bits).
    int32_t filterMask() const { return m_mask; }
    void setFilterMask(int32_t mask) { m_mask = static_cast<int16_t>(mask); }
    // Its actors are player actors and take a protagonist slot.
    bool isProtagonist() const { return m_is_prota; }
    void setProtagonist(bool on) { m_is_prota = on; }

    // The editor's view of the shapes: shown unless the layer is hidden.
    bool shapeVisible() const;
    void setShapeVisible(bool visible);

    // The current shape of the layer (the editor selects it), through the
    // layer's accessors: without one the getters answer 0 or false and the
    // setters do nothing; a setter marks the layer modified only when the
    // stored value changes.
    int32_t selectedShape() const { return m_shapes.selected(); }
    int32_t shapeType() const { return m_shapes.shapeType(); }
    int32_t shapeFlags() const { return m_shapes.shapeFlags(); }
    void setShapeFlags(int32_t flags) { m_shapes.setShapeFlags(flags); }
    // Any of the sensor bits reads true; true sets 0x08, false clears 0x08.
    bool shapeSensor() const { return m_shapes.shapeSensor(); }
    void setShapeSensor(bool on) { m_shapes.setShapeSensor(on); }
    // Bit 0x20, which on a character's own shape marks a ground sensor.
    bool shapeGroundSensor() const { return m_shapes.shapeWater(); }
    void setShapeGroundSensor(bool on) { m_shapes.setShapeWater(on); }
    float shapeDensity() const { return m_shapes.shapeDensity(); }
    void setShapeDensity(float density) { m_shapes.setShapeDensity(density); }
    float shapeFriction() const { return m_shapes.shapeFriction(); }
    void setShapeFriction(float friction) { m_shapes.setShapeFriction(friction); }
    float shapeRestitution() const { return m_shapes.shapeRestitution(); }
    void setShapeRestitution(float restitution) { m_shapes.setShapeRestitution(restitution); }

private:
    G2::ShapeMapLayer m_shapes;
    int16_t m_group = 0;
    int16_t m_mask = -1;
    bool m_is_prota = false;
};

// The movie characters' rows, then "protagonista", "vshape", the "current
// shape" group ("selected", "type", "flags", "sensor", "ground_sensor",
// "density", "friction", "restitution"; not saved) and the "Colisiones"
// group ("group", a "Filter groups" symbol, and "mask", a set of them). The
// shapes are saved as "__shapes__": the upper-case hexadecimal of one chunk
// 0x3EA00 holding the shape layer's record.
class Body2DCharacter::Proto : public G2::MovieCharacter::Proto {
public:
    Proto();

    void declareAttributes() override;
    // The "Filter groups" enumeration is looked up below the item's root
    // (until found), then the movie character's creation.
    bool create(TollbeckScript::Item& item) override;
    // Appends the shapes of "__shapes__" when it holds a shape-layer chunk;
    // anything else leaves the layer as it is. True.
    bool loadExtra(TollbeckScript::Item& item, const Properties& node, TollbeckScript::FSContext* context) override;
    // Writes "__shapes__" when the whole layer could be written. True.
    bool saveExtra(TollbeckScript::Item& item, Properties& node, TollbeckScript::FSContext* context) override;

protected:
    // A prototype of a body character class (the joint characters), which
    // declares these attributes first.
    explicit Proto(const char* name);
    G2::Character* newCharacter() override;
};

// The property that holds a body character's shapes.
constexpr const char* kCharacterShapesProperty = "__shapes__";

// The bytes of "__shapes__" for `layer`: one chunk 0x3EA00 holding its
// record; empty when the record could not be written whole.
std::string characterShapesBytes(G2::ShapeMapLayer& layer);
// Appends to `layer` the shapes of such bytes; false, with `layer` as it
// was or holding the shapes read before the fault, for bytes that are not
// a shape-layer chunk.
bool readCharacterShapes(const std::string& bytes, G2::ShapeMapLayer& layer);

// Registers "CharacterBody" (the character prototypes first when missing).
// Part of the game's type registration; later calls do nothing.
void registerBodyCharacter();
