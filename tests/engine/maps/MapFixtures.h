#pragma once
// Shared helpers of the map tests: chunk bytes in memory, little-endian
// record builders, a canvas that lists its draws, picture items for image
// stores and a fixed uid source.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../MediaImageFakes.h"
#include "engine/maps/MapStack.h"
#include "foundation/ChunksIO.h"
#include "foundation/SBufIO.h"
#include "platform/Canvas.h"
#include "platform/ImageItem.h"

namespace MapFixtures {

// Little-endian fields appended one by one, as a record is laid out.
class Bytes {
public:
    Bytes& u8(uint8_t v) { return raw(&v, 1); }
    Bytes& i16(int16_t v) { return le(uint16_t(v), 2); }
    Bytes& u16(uint16_t v) { return le(v, 2); }
    Bytes& i32(int32_t v) { return le(uint32_t(v), 4); }
    Bytes& u32(uint32_t v) { return le(v, 4); }
    Bytes& f32(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return le(bits, 4);
    }
    Bytes& add(const std::vector<uint8_t>& more)
    {
        data.insert(data.end(), more.begin(), more.end());
        return *this;
    }
    // A chunk of `tag` around what was built so far.
    std::vector<uint8_t> chunk(uint32_t tag) const;

    std::vector<uint8_t> data;

private:
    Bytes& raw(const void* p, size_t n)
    {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        data.insert(data.end(), b, b + n);
        return *this;
    }
    Bytes& le(uint32_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            data.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
};

// The whole chunk of `tag` whose content `body` writes.
template <class Body> std::vector<uint8_t> writeChunk(uint32_t tag, Body body)
{
    SBufIO out;
    {
        ChunksWriter writer(&out);
        writer.beginChunk(tag, 0);
        body(writer);
        writer.endChunk();
    }
    return std::vector<uint8_t>(out.data(), out.data() + out.size());
}

// `body` run inside the first chunk of the bytes; its answer.
template <class Body> auto readChunk(std::vector<uint8_t> bytes, Body body)
{
    SBufIO in(bytes.data(), int32_t(bytes.size()));
    ChunksReader reader(&in);
    uint32_t tag = 0, id = 0;
    reader.beginChunk(tag, id);
    return body(reader);
}

// The content of a chunk: the bytes after its 8-byte header.
std::vector<uint8_t> contentOf(const std::vector<uint8_t>& chunk);

// The layer's record as its write puts it into a chunk of its type.
template <class Layer> std::vector<uint8_t> recordOf(Layer& layer)
{
    bool written = false;
    auto body = [&](ChunksWriter& w) { written = layer.write(w); };
    std::vector<uint8_t> chunk = writeChunk(uint32_t(layer.typeId()), body);
    EXPECT_TRUE(written);
    return contentOf(chunk);
}

// The layer's read of a chunk of its type holding `content`.
template <class Layer> bool readRecord(Layer& layer, const std::vector<uint8_t>& content)
{
    auto body = [&](ChunksReader& r) { return layer.read(r); };
    return readChunk(Bytes().add(content).chunk(uint32_t(layer.typeId())), body);
}

// Lists every draw as text: "image(matrix)", "rect(x,y,w,h,width,colour)",
// "line(n:x,y ...,closed,width,colour)", "circle(cx,cy,r,width,colour)",
// "transformedRect", "translate(dx,dy)".
class ListingCanvas : public TKAL::Canvas {
public:
    void init(const TKAL::Rect& a) override { area = a; }
    void translate(int dx, int dy) override;
    void scale(float, float) override {}
    void setZoom(float z) override { zoomFactor = z; }
    float zoom() override { return zoomFactor; }
    bool pushMatrix() override { return true; }
    bool popMatrix() override { return true; }
    void setClip(const TKAL::Rect& c) override { area = c; }
    void getClip(TKAL::Rect& c) override { c = area; }
    bool pushClip() override { return true; }
    bool popClip() override { return true; }
    TKAL::Point toScreen(TKAL::Point p) override { return p; }
    TKAL::Point fromScreen(TKAL::Point p) override { return p; }
    void begin(bool) override {}
    void end() override {}
    void applyScissor() override {}
    void fill(uint32_t) override {}
    void drawImage(int x, int y, int z, TKAL::Image* image) override;
    void drawImageEx(int, int, int, TKAL::Image*, double, double, double, double, uint32_t, uint32_t) override {}
    void reservedDraw() override {}
    void drawGlyph(int, int, const TKAL::GlyphEntry*, int) override {}
    void drawImageMatrix(const float* matrix, TKAL::Image* image, uint32_t argb, uint32_t background,
                         const float* texCoords) override;
    void drawRect(int x, int y, int w, int h, int lineWidth, uint32_t rgb, uint16_t stipple) override;
    void drawTransformedRect() override { calls.push_back("transformedRect"); }
    void fillRect(int, int, int, int, uint32_t) override {}
    void drawPolyline(int count, const int16_t* points, bool closed, int lineWidth, uint32_t rgb,
                      uint16_t stipple) override;
    void drawCircle(int cx, int cy, int radius, int lineWidth, uint32_t rgb, uint16_t stipple) override;

    TKAL::Rect area{0, 0, 640, 480};
    float zoomFactor = 1.0f;
    std::vector<std::string> calls;
};

// An image item showing a fixed-size picture whose hot spot is its origin.
class PictureItem : public TKAL::ImageItem {
public:
    PictureItem(uint32_t id, int w, int h) : picture(w, h) { setId(id); }
    TKAL::Image* image() override { return &picture; }
    void* getPixmap() override { return nullptr; }
    void setOrg(const int org[2]) override { picture.setHotSpot(org[0], org[1]); }
    void getOrg(int org[2]) override { picture.getHotSpot(org[0], org[1]); }

    MediaImageFakes::SizedImage picture;
};

// Gives every new stack the same time and random bits while it lives.
class FixedUidSource : public G2::MapUidSource {
public:
    FixedUidSource(uint32_t seconds, uint32_t bits) : m_seconds(seconds), m_bits(bits)
    {
        m_previous = G2::setMapUidSource(this);
    }
    ~FixedUidSource() override { G2::setMapUidSource(m_previous); }
    uint32_t seconds() override { return m_seconds; }
    uint32_t randomBits() override { return m_bits; }

private:
    uint32_t m_seconds;
    uint32_t m_bits;
    G2::MapUidSource* m_previous;
};

// Registers the map types once for the suite.
void registerMapsOnce();

} // namespace MapFixtures
