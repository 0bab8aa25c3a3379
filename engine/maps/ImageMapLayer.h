#pragma once
// The scenery layer of a level map: placed images with position, rotation,
// scale, tint, veil and texture tiling, drawn in list order with a parallax
// shift that follows the view.

#include <cstdint>
#include <vector>

#include "engine/maps/ImageSlotLayer.h"
#include "foundation/TypeTag.h"

class ChunksReader;
class ChunksWriter;

namespace G2 {

class ImageStore;

// Elements refer to images by image-store slot; a map file stores the image
// items' ids instead, which relinkImages turns into slots once the data is
// loaded. The store belongs to the owning stack. Main thread only.
class ImageMapLayer : public ImageSlotLayer {
public:
    // Element flag bits; others are carried unchanged.
    enum ElementFlags : int32_t {
        ELEMENT_SELECTED = 0x1,
        ELEMENT_FIXED_ORIGIN = 0x2, // the texture pattern stays aligned to the layer
        ELEMENT_TILED = 0x4,        // set by the cache refresh
    };
    // Layer flag: every element's cached part is valid.
    static constexpr uint32_t CACHE_VALID = 0x20;

    // The stored part of an element: the version-2 record of the file.
    struct ElementData {
        int16_t x = 0, y = 0;        // the image's hot spot, relative to the layer origin
        int32_t image = 0;           // image-store slot (an item id in the file)
        int32_t flags = 0;
        uint32_t tint = 0xFFFFFFFF;  // 0xAARRGGBB; the top byte is the opacity
        uint32_t veil = 0;           // background colour drawn with the image
        float scaleX = 1, scaleY = 1;
        float angle = 0;             // turns
        float tileX = 0, tileY = 0;  // one repetition, in multiples of the image's size
    };
    // An element with its cached drawing data.
    struct Element : ElementData {
        int16_t bounds[4] = {};      // min x, min y, max x, max y relative to the layer origin
        float transform[16] = {};    // column-major drawing matrix
        float texture[4] = {};       // s0, t0, s1, t1 when tiled
    };

    ImageMapLayer();
    ~ImageMapLayer() override;

    DECLARE_TYPE_TAG();

    // The element the accessors below act on; -1 for none.
    int32_t current() const { return m_current; }
    // Stores the index, or -1 when out of range.
    void setCurrent(int32_t index);

    // Current-element accessors; without a current element the getters
    // answer the neutral value and the setters do nothing.
    bool elementSelected() const;
    void setElementSelected(bool selected);
    bool elementFixedOrg() const;
    void setElementFixedOrg(bool fixed);
    void getElementPosition(int16_t out[2]) const;
    void setElementPosition(const int16_t position[2]);
    void getElementScale(float out[2]) const;
    void setElementScale(const float scale[2]);
    void getElementTile(float out[2]) const;
    void setElementTile(const float tile[2]);
    float elementAngle() const;
    void setElementAngle(float turns);
    float elementAlpha() const;
    void setElementAlpha(float alpha);
    // The getters read the current element; the setters change every
    // selected element.
    uint32_t elementFilter() const;
    void setElementFilter(uint32_t tint);
    uint32_t elementVeil() const;
    void setElementVeil(uint32_t veil);

    // Elements.
    int32_t count() const { return int32_t(m_elements.size()); }
    // Allocated elements; grows by 8 at a time.
    int32_t capacity() const { return int32_t(m_elements.capacity()); }
    // Null out of range.
    const Element* elementAt(int32_t index) const;
    // Appends a new element (tint 0xFFFFFFFF, scale 1) at (x, y) showing the
    // slot; its index.
    int32_t addElement(int16_t x, int16_t y, int32_t slot);
    int32_t appendElement(const ElementData& data);
    // Inserts at 0..count; the index, or -1 for another index.
    int32_t insertElement(int32_t index, const ElementData& data);
    // Appends copies of n elements (stored and cached parts); the new count.
    int32_t appendElements(const Element* elements, int32_t n);
    // Appends every selected element to `other`; the number copied.
    int32_t copySelectedTo(ImageMapLayer& other) const;
    bool setElement(int32_t index, const ElementData& data);
    bool getElement(int32_t index, ElementData& out) const;
    bool removeElement(int32_t index);
    void clearElements();
    void moveElement(int32_t index, int32_t dx, int32_t dy);
    void moveSelected(int32_t dx, int32_t dy);
    // To index 0 (drawn first) / to the last index.
    void moveToBack(int32_t index);
    void moveToFront(int32_t index);
    // Each selected element changes places with its neighbour behind /
    // in front, unless the first / last element is selected.
    void moveSelectedBack();
    void moveSelectedForward();
    // Unselected then selected / selected then unselected, each group in
    // its old order.
    void raiseSelected();
    void lowerSelected();
    // Keeps the unselected elements; the number removed.
    int32_t deleteSelected();

    // Selection by index; never marks the layer modified.
    void setElementSelectedAt(int32_t index, bool selected);
    bool isElementSelected(int32_t index) const;
    void deselectAll();
    void selectedIndices(std::vector<int32_t>& out) const;
    // Sets or clears the selection of every element whose bounds lie inside
    // the rectangle (parent coordinates, edges included); the number.
    int32_t selectInRect(int32_t x, int32_t y, int32_t w, int32_t h, bool select);
    // The union of the listed elements' bounds, from (32767, 32767) and
    // (-32767, -32767).
    void selectionBounds(const std::vector<int32_t>& indices, int16_t min[2], int16_t max[2]);
    // The element's bounds, computed afresh.
    void elementBounds(const ElementData& element, int16_t min[2], int16_t max[2]);
    // The last element at (x, y) (parent coordinates), or -1.
    int32_t hitTest(int32_t x, int32_t y, ImageStore* store);

    // Uses `store` (not owned) and refreshes every element.
    void setImageStore(ImageStore* store);
    // Refreshes the cached part of n elements from `first`.
    void updateElements(int32_t first, int32_t n);

    // The record of the map file; read takes versions other than 0 and 1 as
    // 2 and answers false for a count the chunk cannot hold or a record cut
    // short.
    bool read(ChunksReader& reader);
    bool write(ChunksWriter& writer);
    // One element as the record stores it (version 2), with `imageId` in the
    // place of its slot.
    static void writeElementRecord(FieldWriter& out, const ElementData& e, int32_t imageId);

    // MapLayer.
    int32_t typeId() const override;
    void dump(BasicIO* stream) override;
    uint32_t renderSurface() override;
    uint32_t renderItems() override;
    std::unique_ptr<MapLayer> clone() override;
    void relinkImages() override;
    int32_t countImageUses(const TKAL::ImageItem* item) override;
    // Parallax placement from the view offset and the screen rectangle.
    void draw(TKAL::Canvas& canvas, int x, int y, bool withSelection) override;
    // Called after each element drawn; nothing here.
    virtual void drawElementHook(int x, int y, const Element& element);

    // Its kind prototype (engine/maps/MapLayerProto.h).
    using Proto = LayerKindProto<ImageMapLayer>;

protected:
    // Refreshes every element's cached part.
    void storeTaken() override;

private:
    Element* currentElement();
    const Element* currentElement() const;
    void refresh(Element& element);
    // Makes room for one more element, growing by 8.
    void reserveOne();
    // Two fields of the current element, or `none` for both without one.
    template <class T> void getPair(T ElementData::*first, T ElementData::*second, T out[2], T none) const;
    template <class T> void setPair(T ElementData::*first, T ElementData::*second, const T in[2]);
    // Changes the current element and refreshes it; marks the layer modified.
    template <class Edit> void editCurrent(Edit edit);
    // Selected elements after (false) or before (true) the others.
    void partitionSelected(bool selectedFirst);
    // Sets a colour field of every selected element.
    void setSelectedColour(uint32_t ElementData::*field, uint32_t colour);

    int32_t m_current = -1;
    std::vector<Element> m_elements;
};

} // namespace G2
