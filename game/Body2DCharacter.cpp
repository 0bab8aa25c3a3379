/*
 * Implements the body character: actors that rotate with their body, the spawning of Body2DActor
 * instances into a physics scene, the Box2D category taken from the filter group, and the editor
 * rows for the selected shape and the collision filter. The shape layer is stored in the item's
 * properties as the bytes of one shape-layer chunk. saveExtra writes those bytes through
 * characterShapesBytes, and loadExtra reads them back through readCharacterShapes. Proto::create
 * points the group and mask controllers at the filter-group enumeration before the movie
 * character's own creation runs. registerBodyCharacter registers the prototype once, after the
 * base character prototypes.
 */
#include "game/Body2DCharacter.h"

#include "bindings/AC_Method_Scalar.h"
#include "bindings/AC_Token.h"
#include "bindings/AttributeRows.h"
#include "engine/Actor.h"
#include "foundation/ChunksIO.h"
#include "foundation/Properties.h"
#include "foundation/SBufIO.h"
#include "foundation/TypeTag.h"
#include "game/Body2DActor.h"
#include "game/PhysicsScene.h"
#include "script/Item.h"

namespace {

using C = Body2DCharacter;
using GroupController = TollbeckScript::AC_Method_Token_Enum<&C::setFilterGroup, &C::filterGroup>;
using MaskController = TollbeckScript::AC_Method_Token_Flags<&C::setFilterMask, &C::filterMask>;

// Entry flags of the rows: the current-shape group is edited, not saved.
constexpr uint32_t kNotSaved = 0x200;
// kNotSaved plus bit 0x1, used only for the two rows bound to read-only accessors ("selected" and
// "type").
constexpr uint32_t kNotSavedReadOnly = 0x201;

} // namespace

Body2DCharacter::Body2DCharacter()
{
    // With this flag Body2DActor::draw turns the movie frame by the body's angle.
    setActorFlags(G2::ACTOR_ROTATING);
}

Body2DCharacter::~Body2DCharacter() = default;

DEFINE_TYPE_TAG(Body2DCharacter, G2::MovieCharacter, "Body2DCharacter")

G2::Actor* Body2DCharacter::createActor(G2::World* world, G2::Actor* owner, const float* position, int32_t label)
{
    // The scene is an interface without a tag of its own.
    auto* scene = dynamic_cast<PhysicsScene*>(world);
    // Any world that is not a PhysicsScene gets no actor, and the caller receives null.
    if (!scene)
        return nullptr;
    int32_t x = 0, y = 0;
    G2::spawnPixels(position, x, y);
    return new Body2DActor(scene, this, owner, x, y, label);
}

uint16_t Body2DCharacter::categoryBits() const
{
    // Groups outside 0 to 15 give category 0, which no Box2D mask can match, so those shapes
    // collide with nothing; for example, group 3 gives 0x0008.
    return m_group >= 0 && m_group < 16 ? static_cast<uint16_t>(1u << m_group) : 0;
}

bool Body2DCharacter::shapeVisible() const
{
    return !m_shapes.isHidden();
}

void Body2DCharacter::setShapeVisible(bool visible)
{
    if (visible)
        m_shapes.clearFlags(G2::MapLayer::HIDDEN);
    else
        m_shapes.setFlags(G2::MapLayer::HIDDEN);
}

// --- shapes data --------------------------------------------------------------------------------

std::string characterShapesBytes(G2::ShapeMapLayer& layer)
{
    SBufIO buffer;
    bool written = false;
    {
        // The writer lives in its own block, so it is gone before the buffer is inspected.
        ChunksWriter writer(&buffer);
        writer.beginChunk(G2::SHAPE_LAYER_TYPE_ID, 0);
        written = layer.write(writer);
        writer.endChunk();
        // The result is true only when the layer wrote itself and the writer is still open after
        // the chunk was closed.
        written = written && writer.isOpen();
    }
    // A failed or empty write yields an empty string, and saveExtra skips empty strings.
    if (!written || !buffer.data())
        return std::string();
    // Uses the length-taking constructor because the record is binary and may contain zero bytes.
    return std::string(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(buffer.size()));
}

bool readCharacterShapes(const std::string& bytes, G2::ShapeMapLayer& layer)
{
    if (bytes.empty())
        return false;
    SBufIO buffer(const_cast<char*>(bytes.data()), static_cast<int32_t>(bytes.size()));
    ChunksReader reader(&buffer);
    uint32_t tag = 0, id = 0;
    // Only the first chunk header is checked: a read result of 0 or below, or a tag other than the
    // shape-layer type, rejects the bytes; the chunk id is ignored.
    if (reader.beginChunk(tag, id) <= 0 || tag != uint32_t(G2::SHAPE_LAYER_TYPE_ID))
        return false;
    return layer.read(reader);
}

// --- prototype ----------------------------------------------------------------------------------

Body2DCharacter::Proto::Proto() : Proto("CharacterBody") {}

Body2DCharacter::Proto::Proto(const char* name) : G2::MovieCharacter::Proto(name) {}

void Body2DCharacter::Proto::declareAttributes()
{
    using namespace TollbeckScript;
    // The controllers are function-local statics, so the rows that addAttribute gives their
    // addresses can use them for the whole program.
    static AC_Method_Scalar<&C::setProtagonist, &C::isProtagonist> protagonist("Bool");
    static AC_Method_Scalar<&C::setShapeVisible, &C::shapeVisible> shapeVisible("Bool");
    static AC_Method_Scalar_RO<&C::selectedShape> selected("Number");
    static AC_Method_Scalar_RO<&C::shapeType> type("Number");
    static AC_Method_Scalar<&C::setShapeFlags, &C::shapeFlags> flags("Number");
    static AC_Method_Scalar<&C::setShapeSensor, &C::shapeSensor> sensor("Bool");
    static AC_Method_Scalar<&C::setShapeGroundSensor, &C::shapeGroundSensor> groundSensor("Bool");
    static AC_Method_Scalar<&C::setShapeDensity, &C::shapeDensity> density("Number");
    static AC_Method_Scalar<&C::setShapeFriction, &C::shapeFriction> friction("Number");
    static AC_Method_Scalar<&C::setShapeRestitution, &C::shapeRestitution> restitution("Number");
    // The movie character's rows are declared first, so the body rows follow them.
    G2::MovieCharacter::Proto::declareAttributes();
    addAttribute("protagonista", &protagonist, 0, nullptr);
    addAttribute("vshape", &shapeVisible, 0, nullptr);
    // A row without a controller heads the "current shape" group; the empty row at the end closes
    // it.
    addAttribute("current shape", nullptr, 0, nullptr);
    addAttribute("selected", &selected, kNotSavedReadOnly, nullptr);
    addAttribute("type", &type, kNotSavedReadOnly, nullptr);
    addAttribute("flags", &flags, kNotSaved, nullptr);
    addAttribute("sensor", &sensor, kNotSaved, nullptr);
    addAttribute("ground_sensor", &groundSensor, kNotSaved, nullptr);
    addAttribute("density", &density, kNotSaved, nullptr);
    addAttribute("friction", &friction, kNotSaved, nullptr);
    addAttribute("restitution", &restitution, kNotSaved, nullptr);
    addAttribute("", nullptr, 0, nullptr);
    addAttribute("Colisiones", nullptr, 0, nullptr);
    // These are the same shared instances that create() looks up the enumeration for.
    addAttribute("group", &TollbeckScript::sharedController<GroupController>(), 0, nullptr);
    addAttribute("mask", &TollbeckScript::sharedController<MaskController>(), 0, nullptr);
    addAttribute("", nullptr, 0, nullptr);
}

bool Body2DCharacter::Proto::create(TollbeckScript::Item& item)
{
    // Group and mask both use the FILTER_GROUPS symbol: the group as one value of it, the mask as
    // a set of its flags.
    TollbeckScript::sharedController<GroupController>().findEnumeration(item, TollbeckScript::symbols::FILTER_GROUPS);
    TollbeckScript::sharedController<MaskController>().findEnumeration(item, TollbeckScript::symbols::FILTER_GROUPS);
    return G2::MovieCharacter::Proto::create(item);
}

bool Body2DCharacter::Proto::loadExtra(TollbeckScript::Item& item, const Properties& node,
                                       TollbeckScript::FSContext*)
{
    // For an item whose object is not a body character, nothing is read, and the load still
    // succeeds.
    if (Body2DCharacter* character = TollbeckScript::tagCast<Body2DCharacter>(item.object()))
        readCharacterShapes(node.getBinary(kCharacterShapesProperty), character->shapeLayer());
    return true;
}

bool Body2DCharacter::Proto::saveExtra(TollbeckScript::Item& item, Properties& node, TollbeckScript::FSContext*)
{
    if (Body2DCharacter* character = TollbeckScript::tagCast<Body2DCharacter>(item.object())) {
        const std::string bytes = characterShapesBytes(character->shapeLayer());
        // When the layer cannot be written whole, no property is set at all.
        if (!bytes.empty())
            node.setBinary(kCharacterShapesProperty, bytes);
    }
    return true;
}

G2::Character* Body2DCharacter::Proto::newCharacter()
{
    return new Body2DCharacter;
}

// --- registration ---------------------------------------------------------------------------

void registerBodyCharacter()
{
    // The flag is set before registration starts, so a nested call made from
    // registerCharacterPrototypes also returns at once.
    static bool done = false;
    if (done)
        return;
    done = true;
    G2::registerCharacterPrototypes();
    // The prototype is static, so the registered object lives for the whole program.
    static Body2DCharacter::Proto prototype;
    TollbeckScript::Prototype::registerPrototype(prototype);
}
