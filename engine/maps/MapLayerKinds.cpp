/*
 * Gives each of the four layer kinds a constant table of attribute rows and registers one
 * prototype per kind, with item flags, editor icon, chunk tag and its table. A row whose
 * controller is null opens a named group, and the rows after it act on the layer's current
 * element. The row whose name is empty ends the table. The two scenery kinds also start with rows
 * bound to the MapLayer origin and Z, which act on the layer itself. Rows flagged kEntry or
 * kReadOnlyEntry are not saved with the item, because their values live in the layer or its map
 * file.
 */
#include <initializer_list>

#include "bindings/AC_Method_Scalar.h"
#include "bindings/AC_Method_Vector.h"
#include "bindings/AttributeRows.h"
#include "engine/maps/ActorMapLayer.h"
#include "engine/maps/ImageMapLayer.h"
#include "engine/maps/MapLayerProto.h"
#include "engine/maps/PathMapLayer.h"
#include "engine/maps/ShapeMapLayer.h"

namespace G2 {

namespace {

using namespace TollbeckScript;

// Values held by the layer or its map file, not by the item.
constexpr uint32_t kEntry = ATTR_NOT_SAVED;
// Used on the Z row and on every row bound to a getter-only controller; it adds bit 0x1 to the
// not-saved flag that kEntry carries.
constexpr uint32_t kReadOnlyEntry = ATTR_NOT_SAVED | 0x1;

// The origin and depth of the scenery layers, one controller each for both
// kinds that declare them.
using LayerPosition = AC_Method_Vector<int, 2, &MapLayer::setOrg2, &MapLayer::getOrg2>;
using LayerZ = AC_Method_Scalar<&MapLayer::setZ, &MapLayer::getZ>;

using Image = ImageMapLayer;
// "scroll_v" is the only row in all four tables with no entry flag, so it is the one value saved
// with the item. "position" and "Z" reach the layer through the shared MapLayer controllers, and
// the rows after "current image" go to the current element.
constexpr AttributeRow kImage[] = {
    {"position", &sharedController<LayerPosition>, "VectorPad", nullptr, kEntry},
    {"scroll_v", &sharedController<AC_Method_Vector<float, 2, &Image::setScrollVel, &Image::getScrollVel>>,
     "Vector"},
    {"Z", &sharedController<LayerZ>, "Number", nullptr, kReadOnlyEntry},
    {"current image", nullptr},
    {"index", &sharedController<AC_Method_Scalar_RO<&Image::current>>, "Number", nullptr, kReadOnlyEntry},
    {"selected", accessor<&Image::setElementSelected, &Image::elementSelected>, "Bool", nullptr, kEntry},
    {"pos", &sharedController<AC_Method_Vector<short, 2, &Image::setElementPosition, &Image::getElementPosition>>,
     "VectorPad", nullptr, kEntry},
    {"angle", accessor<&Image::setElementAngle, &Image::elementAngle>, "NumberPad", "step=0.01; min=-1; max=1",
     kEntry},
    {"scale", &sharedController<AC_Method_Vector<float, 2, &Image::setElementScale, &Image::getElementScale>>,
     "VectorPad", "step=0.1; min=-5000; max=5000", kEntry},
    {"tile", &sharedController<AC_Method_Vector<float, 2, &Image::setElementTile, &Image::getElementTile>>,
     "Vector", nullptr, kEntry},
    {"fixorg", accessor<&Image::setElementFixedOrg, &Image::elementFixedOrg>, "Bool", nullptr, kEntry},
    {"alpha", accessor<&Image::setElementAlpha, &Image::elementAlpha>, "NumberPad", "step=0.01; min=0; max=1",
     kEntry},
    {"filtro", accessor<&Image::setElementFilter, &Image::elementFilter>, "Color", nullptr, kEntry},
    {"veladura", accessor<&Image::setElementVeil, &Image::elementVeil>, "Color", nullptr, kEntry},
    {"", nullptr},
};

using Actor = ActorMapLayer;
// "label" and "scenes" are token rows resolved against the LABELS and SCENES symbol folders: label
// holds one enumerated value and scenes a set of flags. KindProto::create looks these folders up
// before anything else.
constexpr AttributeRow kActor[] = {
    {"position", &sharedController<LayerPosition>, "VectorPad", nullptr, kEntry},
    {"Z", &sharedController<LayerZ>, "Number", nullptr, kReadOnlyEntry},
    {"current actor", nullptr},
    {"selected", &sharedController<AC_Method_Scalar_RO<&Actor::selected>>, "Number", nullptr, kReadOnlyEntry},
    tokenRow<AC_Method_Token_Enum<&Actor::setEntryLabel, &Actor::entryLabel>>("label", symbols::LABELS, kEntry),
    tokenRow<AC_Method_Token_Flags<&Actor::setEntryScenes, &Actor::entryScenes>>("scenes", symbols::SCENES, kEntry),
    {"easy", accessor<&Actor::setEntryEasy, &Actor::entryEasy>, "Bool", nullptr, kEntry},
    {"hard", accessor<&Actor::setEntryHard, &Actor::entryHard>, "Bool", nullptr, kEntry},
    {"", nullptr},
};

using Shape = ShapeMapLayer;
// No position or Z rows: shape layers are data layers, whose Z the stack's renumbering leaves
// alone. "selected" and "type" are read-only, and every other row edits the current shape.
constexpr AttributeRow kShape[] = {
    {"current shape", nullptr},
    {"selected", &sharedController<AC_Method_Scalar_RO<&Shape::selected>>, "Number", nullptr, kReadOnlyEntry},
    {"type", &sharedController<AC_Method_Scalar_RO<&Shape::shapeType>>, "Number", nullptr, kReadOnlyEntry},
    tokenRow<AC_Method_Token_Flags<&Shape::setShapeFlags, &Shape::shapeFlags>>("flags", symbols::MAP_FLAGS, kEntry),
    tokenRow<AC_Method_Token_Enum<&Shape::setShapeLabel, &Shape::shapeLabel>>("label", symbols::LABELS, kEntry),
    {"sensor", accessor<&Shape::setShapeSensor, &Shape::shapeSensor>, "Bool", nullptr, kEntry},
    {"portal", accessor<&Shape::setShapePortal, &Shape::shapePortal>, "Bool", nullptr, kEntry},
    {"water", accessor<&Shape::setShapeWater, &Shape::shapeWater>, "Bool", nullptr, kEntry},
    {"field", accessor<&Shape::setShapeField, &Shape::shapeField>, "Bool", nullptr, kEntry},
    {"density", accessor<&Shape::setShapeDensity, &Shape::shapeDensity>, "Number", nullptr, kEntry},
    {"friction", accessor<&Shape::setShapeFriction, &Shape::shapeFriction>, "Number", nullptr, kEntry},
    {"restitution", accessor<&Shape::setShapeRestitution, &Shape::shapeRestitution>, "Number", nullptr, kEntry},
    {"", nullptr},
};

using Path = PathMapLayer;
// Path rows edit the current node's position and flags; the MAP_FLAGS symbols are the same set the
// shape table's "flags" row uses.
constexpr AttributeRow kPath[] = {
    {"current node", nullptr},
    {"selected", &sharedController<AC_Method_Scalar_RO<&Path::selected>>, "Number", nullptr, kReadOnlyEntry},
    {"position", &sharedController<AC_Method_Vector<int, 2, &Path::setNodePos, &Path::nodePos>>, "Vector", nullptr,
     kEntry},
    tokenRow<AC_Method_Token_Flags<&Path::setNodeFlags, &Path::nodeFlags>>("flags", symbols::MAP_FLAGS, kEntry),
    {"", nullptr},
};

} // namespace

void registerLayerKindPrototypes()
{
    // Item flags of the scenery kinds; 0x15, used for shape and path, equals the base MapLayer
    // prototype's item flags.
    constexpr uint32_t kSceneryItemFlags = 0x1f;
    // One-per-subtree class flag: a stack's item may hold at most one shape layer and one path
    // layer.
    constexpr uint32_t kOnePerStack = PROTO_ONE_PER_SUBTREE;
    constexpr uint32_t kOnePerStackItemFlags = 0x15;
    // Function-local statics, built on the first call only, so the registry is handed the same
    // objects on every call.
    static LayerKindProto<ImageMapLayer> image("ImageMapLayer", 0, kSceneryItemFlags, ":image", IMAGE_LAYER_TYPE_ID,
                                               attributeRows(kImage));
    static LayerKindProto<ActorMapLayer> actor("ActorMapLayer", 0, kSceneryItemFlags, ":personal",
                                               ACTOR_LAYER_TYPE_ID, attributeRows(kActor));
    static LayerKindProto<ShapeMapLayer> shape("ShapeMapLayer", kOnePerStack, kOnePerStackItemFlags, ":rectangle",
                                               SHAPE_LAYER_TYPE_ID, attributeRows(kShape));
    static LayerKindProto<PathMapLayer> path("PathMapLayer", kOnePerStack, kOnePerStackItemFlags, ":chain",
                                             PATH_LAYER_TYPE_ID, attributeRows(kPath));
    // Registered in the order image, actor, shape, path, through their common Prototype base.
    for (Prototype* prototype : std::initializer_list<Prototype*>{&image, &actor, &shape, &path})
        Prototype::registerPrototype(*prototype);
}

} // namespace G2
