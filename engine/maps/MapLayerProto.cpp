/*
 * Binds script items to layers inside a MapStack, through the base "MapLayer" prototype and the
 * KindProto operations that all four kinds share. An item's object is a layer owned by the stack
 * that is its parent item's object. create appends a new layer, destroy takes it back out and
 * frees it, and moveItem reorders it inside that stack. saveExtra stores the layer's index under
 * "__index__" and loadExtra uses it to reattach the item to the layer the map file produced. The
 * free helpers pass layer events on to the current Game.
 */
#include "engine/maps/MapLayerProto.h"

#include "engine/Game.h"
#include "engine/ImageStore.h"
#include "engine/maps/MapStack.h"
#include "foundation/Properties.h"
#include "platform/ImageItem.h"
#include "script/Item.h"

namespace G2 {

namespace {

constexpr uint32_t kBaseItemFlags = 0x15;
// The index is written only for layers inside a stack. A node without it reads as -1, layerAt
// returns null, and loadExtra then fails.
constexpr const char* kIndexKey = "__index__";

// Null when the item has no object or its object is not tagged as a MapLayer.
MapLayer* layerOf(const TollbeckScript::Item& item)
{
    return TollbeckScript::tagCast<MapLayer>(item.object());
}

} // namespace

MapLayer::Proto::Proto() : Prototype("MapLayer", nullptr, 0)
{
    addItemFlags(kBaseItemFlags);
}

MapLayer::Proto& mapLayerPrototype()
{
    static MapLayer::Proto prototype;
    return prototype;
}

MapStack* parentStackOf(const TollbeckScript::Item& item)
{
    // Null when the item has no parent or the parent's object is not a MapStack.
    return item.parent() ? TollbeckScript::tagCast<MapStack>(item.parent()->object()) : nullptr;
}

void notifyMapLayerDeleted(MapLayer* layer)
{
    // Without a current game the notice is dropped.
    if (Game* game = Game::current())
        game->mapLayerDeleted(layer);
}

void editMapLayerInGame(MapLayer* layer)
{
    if (Game* game = Game::current())
        game->editMapLayer(layer);
}

MapLayer::KindProto::KindProto(const char* name, uint32_t classFlags, uint32_t itemFlags, const char* icon,
                               int32_t typeId, TollbeckScript::AttributeRows attributes)
    : Prototype(name, &mapLayerPrototype(), classFlags), m_icon(icon), m_type_id(typeId), m_attributes(attributes)
{
    addItemFlags(itemFlags);
}

void MapLayer::KindProto::declareAttributes()
{
    TollbeckScript::declareAttributeRows(*this, m_attributes);
}

const char* MapLayer::KindProto::editorIcon(const TollbeckScript::Item*) const { return m_icon; }

bool MapLayer::KindProto::create(TollbeckScript::Item& item)
{
    // Done before the early returns, so items still loading also get their symbol folders.
    TollbeckScript::findRowEnumerations(item, m_attributes);
    TollbeckScript::Item* parent = item.parent();
    // While the stack's item loads, its layers come from the map file.
    if (parent && (parent->flags() & TollbeckScript::ITEM_LOADING))
        return true;
    MapStack* stack = parentStackOf(item);
    // Outside a stack the item keeps no object; no layer is made.
    if (!stack)
        return true;
    std::unique_ptr<MapLayer> layer = newLayer();
    // Taken before the move, because the unique_ptr is empty afterwards; the stack owns the layer
    // from then on.
    MapLayer* added = layer.get();
    stack->addLayer(std::move(layer));
    item.attachObject(added);
    return true;
}

void MapLayer::KindProto::destroy(TollbeckScript::Item& item)
{
    MapLayer* layer = TollbeckScript::tagCast<MapLayer>(item.detachObjects());
    if (!layer)
        return;
    // Sent while the layer still exists, before it is freed below.
    notifyMapLayerDeleted(layer);
    // The stack owns the layer; one outside any stack is the item's.
    std::unique_ptr<MapLayer> owned = layer->parentStack() ? layer->parentStack()->removeLayer(layer) : nullptr;
    // Reached when the layer has no parent or its parent does not hold it: the item owned it, so
    // it is deleted here.
    if (!owned)
        owned.reset(layer);
}

void MapLayer::KindProto::edit(TollbeckScript::Item& item)
{
    if (MapLayer* layer = layerOf(item))
        editMapLayerInGame(layer);
}

bool MapLayer::KindProto::moveItem(TollbeckScript::Item& item, TollbeckScript::Item* newParent, int32_t index)
{
    MapLayer* layer = layerOf(item);
    MapStack* stack = newParent ? TollbeckScript::tagCast<MapStack>(newParent->object()) : nullptr;
    if (!layer)
        return true;
    // Also -1 when the new parent is no stack or holds the layer elsewhere, which refuses the
    // move. An item with no layer moves freely (true above).
    const int32_t from = stack ? stack->indexOfLayer(layer) : -1;
    if (from < 0)
        return false;
    std::unique_ptr<MapLayer> moved = stack->removeLayerAt(from);
    // Item indices run past the layers where items have no layer, and -1
    // asks for the end: both move the layer to the end.
    const int32_t last = stack->layerCount();
    // `index` counts positions before the removal. With [A,B,C,D], moving A (from 0) to index 3
    // gives to 2 in [B,C,D], so the result is [B,C,A,D]. Moving D (from 3) to 0 gives [D,A,B,C].
    const int32_t to = from < index ? index - 1 : index;
    stack->insertLayer(index < 0 || to > last ? last : to, std::move(moved));
    return true;
}

bool MapLayer::KindProto::loadExtra(TollbeckScript::Item& item, const Properties& node, TollbeckScript::FSContext*)
{
    MapStack* stack = parentStackOf(item);
    MapLayer* layer = stack ? stack->layerAt(node.getInt(kIndexKey, -1)) : nullptr;
    // The type check keeps an item from taking a layer of another kind that now sits at its saved
    // index.
    if (!layer || layer->typeId() != m_type_id)
        return false;
    item.attachObject(layer);
    return true;
}

bool MapLayer::KindProto::saveExtra(TollbeckScript::Item& item, Properties& node, TollbeckScript::FSContext*)
{
    MapLayer* layer = layerOf(item);
    if (layer && layer->parentStack())
        node.setInt(kIndexKey, layer->parentStack()->indexOfLayer(layer));
    // Always succeeds; an item whose layer has no stack saves no index.
    return true;
}

int32_t MapLayer::KindProto::countReferencesTo(TollbeckScript::Item& item, TollbeckScript::Item* target)
{
    MapLayer* layer = layerOf(item);
    // Only targets whose prototype is an "ImageStoreItem" count; their object is passed to the
    // layer as an ImageItem.
    if (!layer || !target || !target->prototype().isA("ImageStoreItem"))
        return 0;
    return layer->countImageUses(TollbeckScript::tagCast<TKAL::ImageItem>(target->object()));
}

} // namespace G2
