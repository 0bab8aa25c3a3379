// Decoding a 1024 x 1024 RGBA PNG: our decoder over an engine stream beside
// a bare libpng decode of the same bytes from memory.
#include <benchmark/benchmark.h>
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "bench/Summary.h"
#include "foundation/SBufIO.h"
#include "platform/gl/Pixmap.h"
#include "platform/gl/PngDecoder.h"
#include "tests/support/PngWriter.h"

namespace {

constexpr int kSide = 1024;

// Smooth gradients with some noise, compressed at libpng's default level.
const std::vector<uint8_t>& pngFile()
{
    // The PNG is encoded once, on first use, and shared by both benchmarks.
    static const std::vector<uint8_t> file = [] {
        uint32_t seed = 7;
        // x indexes bytes within a row: x / 4 is the pixel and x % 4 is the channel. For example,
        // x = 10 is pixel 2, channel 2. Red is pixel + y, green is pixel × 3, blue is y XOR pixel
        // plus noise of 0 to 7 (seed >> 29), and alpha is always 255.
        PngPicture picture = makePngPicture(kSide, kSide, 8, PNG_COLOR_TYPE_RGB_ALPHA, [&](int x, int y) {
            seed = seed * 1103515245u + 12345u;
            const int pixel = x / 4;
            switch (x % 4) {
            case 0:
                return (pixel + y) & 0xFF;
            case 1:
                return (pixel * 3) & 0xFF;
            case 2:
                return int((y ^ pixel) + (seed >> 29)) & 0xFF;
            default:
                return 255;
            }
        });
        return encodePng(picture);
    }();
    return file;
}

void BM_PngDecode_1024_RGBA_Vorla(benchmark::State& state)
{
    std::vector<uint8_t> file = pngFile();
    for (auto _ : state) {
        // A fresh stream each iteration makes every decode start at the first byte.
        SBufIO stream(file.data(), int32_t(file.size()));
        Pixmap pixmap;
        if (!decodePng(pixmap, stream)) {
            state.SkipWithError("decode failed");
            break;
        }
        // Reading one decoded byte keeps the decode from being optimised away.
        benchmark::DoNotOptimize(pixmap.m_pixels[12345]);
    }
    // Bytes processed counts decoded pixels (4 per pixel), not the compressed file size, so both
    // benchmarks report the same figure.
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}

// Read state for libpng's callback. at is the offset of the next unread byte.
struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t at;
};

bool bareDecode(const std::vector<uint8_t>& file, std::vector<uint8_t>& pixels)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    MemoryReader reader{file.data(), file.size(), 0};
    std::vector<png_bytep> rows(kSide);
    // libpng jumps back here on any error, including a short read from the callback. The
    // structures are freed and the decode reports failure.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, [](png_structp s, png_bytep out, png_size_t n) {
        auto* r = static_cast<MemoryReader*>(png_get_io_ptr(s));
        // Subtracting keeps the check free of overflow. at never exceeds size because it only
        // grows after this check passes.
        if (r->size - r->at < n)
            png_error(s, "short");
        std::memcpy(out, r->data + r->at, n);
        r->at += n;
    });
    png_read_info(png, info);
    // No transforms are requested, so each row is written as stored. That is kSide × 4 bytes per
    // row, which fits pngFile's output.
    for (int y = 0; y < kSide; ++y)
        rows[size_t(y)] = pixels.data() + size_t(y) * kSide * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

void BM_PngDecode_1024_RGBA_BareLibpng(benchmark::State& state)
{
    const std::vector<uint8_t>& file = pngFile();
    // The output buffer is allocated once and reused by every decode.
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
    for (auto _ : state) {
        if (!bareDecode(file, pixels)) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(pixels[12345]);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}

} // namespace

BENCHMARK(BM_PngDecode_1024_RGBA_Vorla)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDecode_1024_RGBA_BareLibpng)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The two decoders are compared as a ratio of their times.
    return bench::runWithSummary(argc, argv,
                                 {{"PNG decode 1024x1024 RGBA, time vs bare libpng", "BM_PngDecode_1024_RGBA_Vorla",
                                   "BM_PngDecode_1024_RGBA_BareLibpng", bench::Figure::TimeRatio, 1.05}});
}
