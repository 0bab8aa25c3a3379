/*
 * MapStack is itself a MapLayer. It owns an ordered vector of layers, plus a uid, title, random
 * seed, level label, an optional properties store and the image store it draws from. Layers enter
 * through insertLayer, which adopts them: it sets their parent, marks the stack modified and
 * renumbers the Z of scenery layers. They leave through removeLayer, which hands ownership back.
 * In a map file the root chunk, tagged MAP_STACK_TYPE_ID, holds a fixed header, one properties
 * value and one factory-made value per layer. setPath reloads from such a file and reattaches
 * existing script items. saveFile writes a temporary file and then replaces the target with it.
 * Process-wide statics hold the uid source, the creation counter and the registry from level label
 * to stack.
 */
#include "engine/maps/MapStack.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>

#include "engine/ImageStore.h"
#include "engine/maps/MapDump.h"
#include "engine/maps/RecordFields.h"
#include "foundation/BasicIO.h"
#include "foundation/ChunksIO.h"
#include "foundation/Contract.h"
#include "foundation/DiskIODomain.h"
#include "foundation/IODomain.h"
#include "foundation/MappedTreeStore.h"
#include "foundation/PropertiesParser.h"
#include "foundation/TypeFactory.h"
#include "foundation/TypeTag.h"
#include "foundation/XLog2.h"
#include "script/Item.h"

namespace G2 {

namespace {

// Header of the stack's chunk body: uid, flags word, seed, three triples and
// the layer count.
constexpr int32_t kHeaderBytes = 36;
// IODomain::exists mode: a file, read-only or writable.
constexpr uint32_t kAnyFile = 0x2;

// The source used when none is installed: wall-clock seconds and std::rand bits.
class StandardUidSource : public MapUidSource {
public:
    uint32_t seconds() override { return uint32_t(std::time(nullptr)); }
    uint32_t randomBits() override { return uint32_t(std::rand()); }
};

// Null until setMapUidSource installs a source, which is not owned here.
MapUidSource*& installedUidSource()
{
    static MapUidSource* source = nullptr;
    return source;
}

MapUidSource& uidSource()
{
    static StandardUidSource standard;
    MapUidSource* installed = installedUidSource();
    return installed ? *installed : standard;
}

// One step per stack constructed in the process; the first stack gets 1.
uint8_t nextCreationCount()
{
    // uint8_t wraps, so the 256th stack gets 0 and the 257th gets 1 again.
    static uint8_t counter = 0;
    return ++counter;
}

// At most one stack per label: the last setLevelLabel call for a label wins, and a stack's
// destructor erases its entries.
std::map<uint32_t, MapStack*>& labelRegistry()
{
    static std::map<uint32_t, MapStack*> registry;
    return registry;
}

// Frees what a chunk value read but not kept owns.
void discardValue(uint32_t tag, AttributeValue& value)
{
    // Text values are arrays freed with delete[]. A tag whose low three bits are zero, as every
    // MapTypeId value has, names a factory object and is destroyed through TypeFactory. Other tags
    // own nothing.
    if (tag == CHUNK_TAG_TEXT)
        delete[] value.asText();
    else if ((tag & 7) == 0)
        TypeFactory::destroyObject(value.asPointer(), int32_t(tag));
    value.clearPayload();
}

void readTriple(FieldReader& in, int32_t& x, int32_t& y, int32_t& z)
{
    // Each coordinate is an i16 in the file, widened to int32 on read.
    x = in.i16();
    y = in.i16();
    z = in.i16();
}

void writeTriple(FieldWriter& out, int32_t x, int32_t y, int32_t z)
{
    // Written as i16 to match readTriple; only values within i16 range read back unchanged.
    out.i16(lowI16(x));
    out.i16(lowI16(y));
    out.i16(lowI16(z));
}

// A map file opened through the current I/O domain, standing inside its root
// chunk.
class MapFileReader {
public:
    explicit MapFileReader(const char* path) : m_stream(currentIODomain()->openRead(path ? path : ""))
    {
        if (!m_stream)
            return;
        m_reader = std::make_unique<ChunksReader>(m_stream.get());
        uint32_t tag = 0;
        uint32_t id = 0;
        // Inside only when the first chunk begins and carries the stack tag; a file that opens but
        // fails this gives isMap false and exists true.
        m_inside = m_reader->beginChunk(tag, id) >= 1 && tag == uint32_t(MAP_STACK_TYPE_ID);
    }

    // False when the file cannot be read or its first chunk is no map stack.
    bool isMap() const { return m_inside; }
    // False when no file could be opened at the path.
    bool exists() const { return m_stream != nullptr; }
    // False once the stream failed (a damaged packed file): what was read
    // may be cut short or wrong.
    bool intact() const { return m_stream && m_stream->isOpen(); }
    // m_reader is null when the stream did not open; the callers in this file use it only after
    // isMap() is true.
    ChunksReader& reader() { return *m_reader; }

private:
    std::unique_ptr<BasicIO> m_stream;
    std::unique_ptr<ChunksReader> m_reader;
    bool m_inside = false;
};

// The items that show a stack's layers, by layer index and kind, kept while
// the stack replaces its layers; the new layer at the same index and of the
// same kind takes each item over, as the items' saved indices would on the
// next load.
class LayerItems {
public:
    explicit LayerItems(const MapStack& stack)
    {
        for (int32_t i = 0; i < stack.layerCount(); ++i) {
            const MapLayer* layer = stack.layerAt(i);
            // Only layers shown by an item are recorded.
            if (TollbeckScript::Item* item = layer->item())
                m_links.push_back({item, i, layer->typeId()});
        }
    }

    void relink(const MapStack& stack) const
    {
        for (const Link& link : m_links) {
            MapLayer* layer = stack.layerAt(link.index);
            // Skipped when the index is now out of range, the kind changed, or the new layer
            // already has an item.
            if (layer && layer->typeId() == link.typeId && !layer->item())
                link.item->attachObject(layer);
        }
    }

private:
    struct Link {
        TollbeckScript::Item* item;
        int32_t index;
        int32_t typeId;
    };
    std::vector<Link> m_links;
};

} // namespace

MapUidSource::~MapUidSource() = default;

// Returns the previous source so the caller can restore it; null brings back the standard source.
// The source is not owned.
MapUidSource* setMapUidSource(MapUidSource* source)
{
    MapUidSource* previous = installedUidSource();
    installedUidSource() = source;
    return previous;
}

DEFINE_TYPE_TAG(MapStack, MapLayer, "MapStack")

MapStack::MapStack(ImageStore* store) : m_image_store(store ? store : &defaultImageStore())
{
    MapUidSource& source = uidSource();
    // Creation count in the top 8 bits and 24 random bits below. For example, the third stack with
    // randomBits 0x12345678 gets low word 0x03345678.
    m_uid_low = uint32_t(nextCreationCount()) << 24 | (source.randomBits() & 0xFFFFFF);
    m_uid_high = source.seconds();
}

MapStack::~MapStack()
{
    std::map<uint32_t, MapStack*>& registry = labelRegistry();
    // Every entry pointing here is erased, whatever its label.
    for (auto it = registry.begin(); it != registry.end();)
        it = it->second == this ? registry.erase(it) : std::next(it);
}

void MapStack::setUid(uint32_t low, uint32_t high)
{
    m_uid_low = low;
    m_uid_high = high;
}

const char* MapStack::uidStr() const
{
    // Sixteen hex digits, high word first: high 0x1 and low 0x03345678 give "0000000103345678".
    // The member buffer is rewritten on each call.
    std::snprintf(m_uid_text, sizeof m_uid_text, "%08X%08X", m_uid_high, m_uid_low);
    return m_uid_text;
}

const char* MapStack::title() const { return m_title.utf8(); }

void MapStack::setTitle(const char* text) { m_title.setCurrentText(text ? text : ""); }

const uint16_t* MapStack::titleText() { return m_title.text(); }

const char* MapStack::titleData() const { return m_title.toText(); }

void MapStack::setTitleData(const char* text)
{
    LangText title;
    try {
        // Parsed into a local, so a parse error is logged and leaves the current title unchanged.
        title.setFromText(text ? text : "");
    } catch (const PropertiesParser::Error& e) {
        globalLog().log(LogLevel::Error, "MapStack '%s' title: %s", m_path.c_str(), e.what());
        return;
    }
    m_title = title;
}

void MapStack::setRandSeed(int32_t seed)
{
    // Marks modified only on a real change; the level label below never marks it.
    if (seed != m_rand_seed) {
        m_rand_seed = seed;
        setModified(true);
    }
}

void MapStack::setLevelLabel(uint32_t label)
{
    if (label == m_level_label)
        return;
    std::map<uint32_t, MapStack*>& registry = labelRegistry();
    // The old entry is erased only when the old label is non-zero. Taking a label that another
    // stack holds takes the entry over from it.
    if (m_level_label != 0)
        registry.erase(m_level_label);
    registry[label] = this;
    m_level_label = label;
}

MapStack* MapStack::findByLabel(uint32_t label)
{
    const std::map<uint32_t, MapStack*>& registry = labelRegistry();
    const auto it = registry.find(label);
    return it == registry.end() ? nullptr : it->second;
}

MappedTreeStore& MapStack::properties()
{
    // Made on demand, so write always has a store to emit.
    if (!m_properties)
        m_properties = std::make_unique<MappedTreeStore>();
    return *m_properties;
}

std::unique_ptr<MappedTreeStore> MapStack::takeProperties()
{
    setModified(true);
    // Leaves the stack without a store; the next properties() call makes an empty one.
    return std::move(m_properties);
}

void MapStack::setProperties(std::unique_ptr<MappedTreeStore> store)
{
    m_properties = std::move(store);
    setModified(true);
}

ImageStore& MapStack::imageStore()
{
    if (!m_image_store)
        m_image_store = &defaultImageStore();
    return *m_image_store;
}

MapLayer* MapStack::layerAt(int32_t index) const
{
    return index >= 0 && index < layerCount() ? m_layers[size_t(index)].get() : nullptr;
}

void MapStack::adopt(MapLayer& layer)
{
    // setParent marks the old and new parents modified. The renumbering then gives the new layer a
    // Z that matches its place.
    layer.setParent(this);
    setModified(true);
    renumberLayers();
}

int32_t MapStack::addLayer(std::unique_ptr<MapLayer> layer)
{
    return insertLayer(layerCount(), std::move(layer));
}

int32_t MapStack::insertLayer(int32_t index, std::unique_ptr<MapLayer> layer)
{
    VORLA_CONTRACT(!TollbeckScript::tagCast<MapStack>(layer.get()));
    // A rejected layer is deleted when `layer` goes out of scope, and the count is returned either
    // way.
    if (!layer || index < 0 || index > layerCount() || TollbeckScript::tagCast<MapStack>(layer.get()))
        return layerCount();
    // Bound before the move empties `layer`.
    MapLayer& added = *layer;
    m_layers.insert(m_layers.begin() + index, std::move(layer));
    adopt(added);
    return layerCount();
}

std::unique_ptr<MapLayer> MapStack::removeLayer(MapLayer* layer)
{
    const int32_t index = indexOfLayer(layer);
    // A layer that is not here leaves the stack unchanged.
    if (index < 0)
        return nullptr;
    std::unique_ptr<MapLayer> removed = std::move(m_layers[size_t(index)]);
    m_layers.erase(m_layers.begin() + index);
    removed->setParent(nullptr);
    setModified(true);
    renumberLayers();
    return removed;
}

std::unique_ptr<MapLayer> MapStack::removeLayerAt(int32_t index)
{
    std::unique_ptr<MapLayer> removed = removeLayer(layerAt(index));
    if (removed)
        m_current_layer = index < layerCount() ? index : -1;
    return removed;
}

void MapStack::clear()
{
    m_properties.reset();
    // Layers are destroyed without being detached from this parent first.
    m_layers.clear();
    m_current_layer = -1;
    setModified(true);
}

int32_t MapStack::indexOfLayer(const MapLayer* layer) const
{
    if (!layer)
        return -1;
    for (size_t i = 0; i < m_layers.size(); ++i) {
        if (m_layers[i].get() == layer)
            return int32_t(i);
    }
    return -1;
}

int32_t MapStack::setCurrentLayer(int32_t index)
{
    m_current_layer = index >= 0 && index < layerCount() ? index : -1;
    return m_current_layer;
}

MapLayer* MapStack::findLayerByType(int32_t typeId, int32_t* cursor) const
{
    const int32_t count = layerCount();
    // `cursor` is the next index to search. With [image, shape, image], a search for images from
    // cursor 0 returns layer 0 and sets it to 1. The next search returns layer 2 and sets it to 3,
    // and the one after returns null and sets it to 4.
    for (int32_t i = cursor ? std::max(*cursor, 0) : 0; i < count; ++i) {
        if (m_layers[size_t(i)]->typeId() == typeId) {
            if (cursor)
                *cursor = i + 1;
            return m_layers[size_t(i)].get();
        }
    }
    if (cursor)
        *cursor = count + 1;
    return nullptr;
}

MapLayer* MapStack::addLayerObject(int32_t typeId)
{
    // The stack's own tag and any type outside the layer interface are refused before anything is
    // created.
    if (typeId == MAP_STACK_TYPE_ID || !TypeFactory::isA(typeId, MAP_LAYER_INTERFACE))
        return nullptr;
    void* object = TypeFactory::createObject(typeId);
    if (!object)
        return nullptr;
    MapLayer* layer = layerFromPayload(object);
    addLayer(std::unique_ptr<MapLayer>(layer));
    return layer;
}

void MapStack::soloCurrentLayer()
{
    setFlags(SOLO);
    for (int32_t i = 0; i < layerCount(); ++i) {
        // With no current layer (-1), every layer is hidden.
        if (i == m_current_layer)
            m_layers[size_t(i)]->clearFlags(HIDDEN);
        else
            m_layers[size_t(i)]->setFlags(HIDDEN);
    }
}

void MapStack::unsoloLayers()
{
    clearFlags(SOLO);
    // Layers that were hidden before the solo are shown as well.
    for (const std::unique_ptr<MapLayer>& layer : m_layers)
        layer->clearFlags(HIDDEN);
}

void MapStack::renumberLayers()
{
    int32_t counter = 0;
    for (const std::unique_ptr<MapLayer>& layer : m_layers) {
        // Scenery layers are numbered 1, 2, … in stack order, and data layers keep their Z:
        // [image, shape, actor] gives 1, unchanged, 2.
        if (!layer->isDataLayer())
            layer->setZ(++counter);
    }
}

void MapStack::setPath(const char* path)
{
    const char* wanted = path ? path : "";
    if (m_path == wanted)
        return;
    m_path = wanted;
    MapFileReader file(wanted);
    if (!file.isMap()) {
        // A file still to be made on the disk, where saves go: the layers
        // the stack holds go there with its next save. A file the disk holds
        // stays as it is, even where a mounted package hides it.
        m_file_damaged = file.exists();
        setModified(layerCount() > 0 && !diskIODomain()->exists(wanted, kAnyFile));
        return;
    }
    // Captured before clear() drops the layers, and relinked by index and kind once the new layers
    // are read.
    const LayerItems items(*this);
    clear();
    // Layers read before a failure stay in the stack.
    m_file_damaged = !read(file.reader()) || !file.intact();
    if (m_file_damaged)
        globalLog().log(LogLevel::Warning, "MapStack '%s': %d layers read, the rest is damaged", wanted, layerCount());
    items.relink(*this);
    // Clears only the stack's own flag; its layers keep theirs.
    setModified(false);
}

bool MapStack::saveFile(const char* path)
{
    if (!path || !*path)
        return false;
    // Saves go to the disk, never into a mounted package, and replace the
    // file only once the new one is complete.
    IODomain* disk = diskIODomain();
    // Written beside the target so the original is replaced only by a complete file.
    const std::string temporary = std::string(path) + ".tmp";
    std::unique_ptr<BasicIO> stream = disk->openWrite(temporary.c_str());
    if (!stream)
        return false;
    bool written;
    {
        ChunksWriter writer(stream.get());
        writer.beginChunk(uint32_t(MAP_STACK_TYPE_ID), 0);
        written = write(writer);
        // The chunk is closed before the writer's state is checked, and the stream is reset so the
        // file is closed before the replace.
        writer.endChunk();
        written = written && writer.isOpen();
    }
    stream.reset();
    if (!written || !disk->replaceFile(temporary.c_str(), path)) {
        // On any failure the temporary file is removed and the original is untouched.
        disk->remove(temporary.c_str());
        return false;
    }
    setModified(false);
    return true;
}

std::unique_ptr<MapStack> MapStack::loadFile(const char* path)
{
    MapFileReader file(path);
    if (!file.isMap())
        return nullptr;
    auto stack = std::make_unique<MapStack>();
    if (!stack->read(file.reader()) || !file.intact())
        return nullptr;
    // Set directly rather than through setPath, which would read the file again.
    stack->m_path = path;
    stack->setModified(false);
    return stack;
}

std::unique_ptr<MappedTreeStore> MapStack::readFileProperties(const char* path)
{
    MapFileReader file(path);
    if (!file.isMap())
        return nullptr;
    ChunksReader& reader = file.reader();
    FieldReader header(reader);
    // 36 bytes: four 32-bit words (16), three i16 triples (18) and the i16 count (2). Only the
    // value that follows is read.
    header.skip(kHeaderBytes);
    uint32_t tag = 0;
    uint32_t id = 0;
    AttributeValue value;
    if (!header.ok() || !reader.readValue(tag, id, value))
        return nullptr;
    if (tag != uint32_t(MappedTreeStore::TYPE_ID)) {
        discardValue(tag, value);
        return nullptr;
    }
    // Ownership passes to the caller.
    return std::unique_ptr<MappedTreeStore>(static_cast<MappedTreeStore*>(value.asPointer()));
}

bool MapStack::read(ChunksReader& reader)
{
    FieldReader in(reader);
    m_uid_low = in.u32();
    m_uid_high = in.u32();
    // Discarded, so the stack keeps the flags it already has.
    in.u32(); // the flags word of the writer's session
    m_rand_seed = in.i32();
    readTriple(in, m_org_x, m_org_y, m_z);
    readTriple(in, m_limits_min[0], m_limits_min[1], m_limits_min[2]);
    readTriple(in, m_limits_max[0], m_limits_max[1], m_limits_max[2]);
    // A negative count reads no layers.
    const int32_t count = in.i16();
    if (!in.ok())
        return false;

    uint32_t tag = 0;
    uint32_t id = 0;
    AttributeValue value;
    // Other tree types count as the same interface, but only the store is
    // what this pointer can hold.
    if (reader.readValue(tag, id, value)) {
        if (tag == uint32_t(MappedTreeStore::TYPE_ID))
            m_properties.reset(static_cast<MappedTreeStore*>(value.asPointer()));
        else
            discardValue(tag, value);
    }

    for (int32_t i = 0; i < count; ++i) {
        if (!reader.readValue(tag, id, value))
            return false;
        // A stack counts as a layer type too, but maps do not nest.
        if (tag == uint32_t(MAP_STACK_TYPE_ID) || !TypeFactory::isA(int32_t(tag), MAP_LAYER_INTERFACE)) {
            discardValue(tag, value);
            return false;
        }
        // addLayer renumbers, so scenery layers get Z values from their stack order in place of
        // what their records held.
        addLayer(std::unique_ptr<MapLayer>(layerFromPayload(value.asPointer())));
    }
    return true;
}

bool MapStack::write(ChunksWriter& writer)
{
    FieldWriter out(writer);
    out.u32(m_uid_low);
    out.u32(m_uid_high);
    out.u32(m_flags);
    out.i32(m_rand_seed);
    writeTriple(out, m_org_x, m_org_y, m_z);
    writeTriple(out, m_limits_min[0], m_limits_min[1], m_limits_min[2]);
    writeTriple(out, m_limits_max[0], m_limits_max[1], m_limits_max[2]);
    // The count field is 16 bits: more layers than it holds are not written.
    const int32_t count = std::min<int32_t>(layerCount(), INT16_MAX);
    out.i16(int16_t(count));

    AttributeValue value;
    // properties() creates an empty store when none exists, so every file has this value.
    value.putPointer(&properties());
    bool written = writer.writeValue(uint32_t(MappedTreeStore::TYPE_ID), 0, value);
    for (int32_t i = 0; i < count; ++i) {
        MapLayer* layer = m_layers[size_t(i)].get();
        value.putPointer(layerPayload(layer));
        // The call comes before `&&` so every layer is still written after an earlier failure.
        written = writer.writeValue(uint32_t(layer->typeId()), 0, value) && written;
    }
    return written && out.ok();
}

int32_t MapStack::typeId() const { return MAP_STACK_TYPE_ID; }

uint32_t MapStack::viewSurface()
{
    // (ymax − ymin) × (xmax − xmin), computed in 64 bits and cut to 32. The default limits 0..500
    // give 250000.
    const int64_t area = (int64_t(m_limits_max[1]) - m_limits_min[1]) * (int64_t(m_limits_max[0]) - m_limits_min[0]);
    return uint32_t(area);
}

uint32_t MapStack::renderSurface()
{
    uint32_t sum = 0;
    // Sums are taken in uint32 and wrap on overflow.
    for (const std::unique_ptr<MapLayer>& layer : m_layers)
        sum += layer->renderSurface();
    return sum;
}

uint32_t MapStack::renderItems()
{
    uint32_t sum = 0;
    for (const std::unique_ptr<MapLayer>& layer : m_layers)
        sum += layer->renderItems();
    return sum;
}

std::unique_ptr<MapLayer> MapStack::clone()
{
    // The copy shares the image store and gets a fresh uid from the constructor. Title, seed,
    // path, label and properties are not copied.
    auto copy = std::make_unique<MapStack>(m_image_store);
    copyBaseInto(*copy);
    for (const std::unique_ptr<MapLayer>& layer : m_layers)
        copy->addLayer(layer->clone());
    return copy;
}

void MapStack::relinkImages()
{
    for (const std::unique_ptr<MapLayer>& layer : m_layers)
        layer->relinkImages();
}

void MapStack::dump(BasicIO* stream)
{
    MapLayer::dump(stream);
    if (!stream)
        return;
    DumpIndent indent(stream);
    const uint32_t render = renderSurface();
    const uint32_t view = viewSurface();
    const uint32_t items = renderItems();
    stream->printf("path: '%s'\n", m_path.c_str());
    stream->printf("uid: %s\n", uidStr());
    // The ratio prints as 0 when the view surface is 0.
    stream->printf("surface(render/view): %u/%u (%f)\n", render, view, view ? double(render) / view : 0.0);
    stream->printf("render items: %u\n", items);
    // Printed only when there are items, to avoid dividing by zero.
    if (items)
        stream->printf("surface/item: %f\n", double(view) / items);
    stream->printf("layers: %d\n", layerCount());
    for (const std::unique_ptr<MapLayer>& layer : m_layers)
        layer->dump(stream);
}

} // namespace G2
