/*
 * Registers the map classes in three steps that registerMapTypes runs in order: the type tags,
 * then one chunk factory for the stack and for each layer kind plus one for the property store,
 * then the script prototypes. MapLayerFactory adapts each class's own read and write to the
 * TypeFactory interface. The factories and the stack prototype are function-local statics,
 * constructed on the first call and kept for the life of the process.
 */
#include "engine/maps/MapTypes.h"

#include <memory>

#include "engine/maps/ActorMapLayer.h"
#include "engine/maps/ImageMapLayer.h"
#include "engine/maps/MapLayerProto.h"
#include "engine/maps/MapStackProto.h"
#include "engine/maps/PathMapLayer.h"
#include "engine/maps/ShapeMapLayer.h"
#include "foundation/AbstractTree.h"
#include "foundation/ChunksIO.h"
#include "foundation/MappedTreeStore.h"
#include "foundation/TypeFactory.h"

namespace G2 {

namespace {

// Layers travel through the factory as MapLayer pointers (layerPayload), so
// that a reader that only knows the interface can take any kind.
template <class T, int32_t Id>
class MapLayerFactory : public TypeFactory {
public:
    MapLayerFactory() : TypeFactory(Id) {}

    const int32_t* interfaces() const override { return layer_interfaces; }
    // Both create and read hand back a payload rather than a raw T*, and destroy expects the same
    // payload form back.
    void* create() override { return layerPayload(new T()); }
    void destroy(void* object) override { delete layerFromPayload(object); }
    // A layer whose record cannot be read is deleted.
    void* read(ChunksReader& reader) override
    {
        auto layer = std::make_unique<T>();
        return layer->read(reader) ? layerPayload(layer.release()) : nullptr;
    }
    bool write(ChunksWriter& writer, void* object) override
    {
        // A null object answers false without writing anything; so does a payload that tagCast
        // does not resolve to T.
        T* layer = object ? TollbeckScript::tagCast<T>(layerFromPayload(object)) : nullptr;
        return layer && layer->write(writer);
    }
};

void registerFactories()
{
    static MapLayerFactory<MapStack, MAP_STACK_TYPE_ID> stack;
    static MapLayerFactory<ImageMapLayer, IMAGE_LAYER_TYPE_ID> image;
    static MapLayerFactory<ActorMapLayer, ACTOR_LAYER_TYPE_ID> actor;
    static MapLayerFactory<ShapeMapLayer, SHAPE_LAYER_TYPE_ID> shape;
    static MapLayerFactory<ZoneMapLayer, ZONE_LAYER_TYPE_ID> zone;
    static MapLayerFactory<PathMapLayer, PATH_LAYER_TYPE_ID> path;
    // The store factory is registered only when none exists, so one installed elsewhere is kept;
    // in that case the static inside the if is never constructed.
    if (!TypeFactory::find(MappedTreeStore::TYPE_ID)) {
        static BasicTypeFactory<MappedTreeStore, MappedTreeStore::TYPE_ID, AbstractTree::interfaces> store;
        TypeFactory::registerFactory(MappedTreeStore::TYPE_ID, &store);
    }
}

void registerPrototypes()
{
    static MapStack::Proto stack;
    // The base MapLayer prototype is registered first, then MapStack, and the layer-kind
    // prototypes come after both.
    TollbeckScript::Prototype::registerPrototype(mapLayerPrototype());
    TollbeckScript::Prototype::registerPrototype(stack);
    registerLayerKindPrototypes();
}

} // namespace

void registerMapTypeTags()
{
    // The answers are not used. The base tag MapLayer comes first, ahead of the classes derived
    // from it.
    MapLayer::staticTypeTag();
    MapStack::staticTypeTag();
    ImageMapLayer::staticTypeTag();
    ActorMapLayer::staticTypeTag();
    ShapeMapLayer::staticTypeTag();
    ZoneMapLayer::staticTypeTag();
    PathMapLayer::staticTypeTag();
}

void registerMapTypes()
{
    registerMapTypeTags();
    registerFactories();
    registerPrototypes();
}

} // namespace G2
