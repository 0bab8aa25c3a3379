// UTF-8 <-> UTF-16 over 16 MiB of mixed text (ASCII, Latin letters, symbols of three
// bytes): ours beside glibc's iconv, in MB of UTF-8 per second.
#include "foundation/TextEncoding.h"

#include <benchmark/benchmark.h>
#include <iconv.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// 16 MiB (16 × 1,048,576 = 16,777,216 bytes) is the least the generated text reaches; it can end
// up longer by part of one piece.
constexpr size_t kTarget = 16u << 20;

const std::string& mixedText()
{
    // The static is built on the first call and shared by every benchmark here. Each benchmark
    // calls this before its timed loop, so building the text is never timed.
    static std::string text = [] {
        const char* pieces[] = {"El ping\xC3\xBC" "ino salt\xC3\xB3 ", "3 \xE2\x82\xAC por ", "\xC3\xB1" "and\xC3\xBA, ",
                                "level 12 complete; ", "\xE2\x80\x94 r\xC3\xA9" "cord ", "plain ascii words here. "};
        std::string t;
        // The index stays in 0..5 and mixes the piece order. For example, k=0 gives 0, k=1 gives 7
        // % 6 = 1, and k=5 gives (35 + 1) % 6 = 0.
        for (size_t k = 0; t.size() < kTarget; ++k)
            t += pieces[(k * 7 + k / 5) % 6];
        return t;
    }();
    return text;
}

const std::vector<uint16_t>& mixedUnits()
{
    static std::vector<uint16_t> units = [] {
        const std::string& t = mixedText();
        // One slot per UTF-8 byte is enough, because a code point never needs more UTF-16 units
        // than UTF-8 bytes. The extra slot holds the closing 0.
        std::vector<uint16_t> u(t.size() + 1);
        int32_t n = utf8ToUtf16(t.c_str(), u.data(), static_cast<int32_t>(t.size()));
        // The vector is trimmed to the n units written plus a 0. The UTF-16 to UTF-8 converter is
        // passed no count, so that 0 marks the end of its input.
        u.resize(static_cast<size_t>(n) + 1);
        u[static_cast<size_t>(n)] = 0;
        return u;
    }();
    return units;
}

// One iconv conversion of the whole input; returns the bytes written.
size_t iconvAll(iconv_t cd, const char* in, size_t inBytes, char* out, size_t outBytes)
{
    // iconv takes non-const char pointers and advances src, dst and left; inBytes is a copy, so
    // the caller's count is untouched.
    char* src = const_cast<char*>(in);
    char* dst = out;
    size_t left = outBytes;
    // Calling iconv with null buffers resets the descriptor's shift state, so each call starts
    // clean when a descriptor is reused across iterations.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &src, &inBytes, &dst, &left) == static_cast<size_t>(-1))
        throw std::runtime_error("iconv failed");
    // The bytes written equal the output capacity minus what iconv left unused.
    return outBytes - left;
}

void BM_Utf8ToUtf16_Vorla(benchmark::State& state)
{
    const std::string& text = mixedText();
    std::vector<uint16_t> out(text.size() + 1);
    for (auto _ : state) {
        int32_t n = utf8ToUtf16(text.c_str(), out.data(), static_cast<int32_t>(text.size()));
        benchmark::DoNotOptimize(n);
    }
    // Throughput is counted in UTF-8 bytes in every benchmark, so the figures for both directions
    // and both libraries compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_Utf8ToUtf16_Iconv(benchmark::State& state)
{
    const std::string& text = mixedText();
    std::vector<uint16_t> out(text.size() + 1);
    iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
    for (auto _ : state) {
        // The buffer size is passed in bytes, two per 16-bit unit.
        size_t n = iconvAll(cd, text.data(), text.size(), reinterpret_cast<char*>(out.data()), out.size() * 2);
        benchmark::DoNotOptimize(n);
    }
    iconv_close(cd);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_Utf16ToUtf8_Vorla(benchmark::State& state)
{
    const std::vector<uint16_t>& units = mixedUnits();
    std::string out;
    // Capacity is reserved at the exact UTF-8 length the conversion produces, so appends inside
    // the timed loop need not grow the string.
    out.reserve(mixedText().size());
    for (auto _ : state) {
        out.clear();
        appendUtf16AsUtf8(units.data(), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * mixedText().size()));
}

void BM_Utf16ToUtf8_Iconv(benchmark::State& state)
{
    const std::vector<uint16_t>& units = mixedUnits();
    std::string out(mixedText().size(), '\0');
    iconv_t cd = iconv_open("UTF-8", "UTF-16LE");
    for (auto _ : state) {
        // The trailing 0 unit is left out of the input so iconv emits no NUL byte. The output is
        // sized exactly to the original text.
        size_t n = iconvAll(cd, reinterpret_cast<const char*>(units.data()), (units.size() - 1) * 2, &out[0], out.size());
        benchmark::DoNotOptimize(n);
    }
    iconv_close(cd);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * mixedText().size()));
}

void BM_Utf8RoundTrip_Vorla(benchmark::State& state)
{
    const std::string& text = mixedText();
    std::vector<uint16_t> units(text.size() + 1);
    std::string back;
    back.reserve(text.size());
    for (auto _ : state) {
        int32_t n = utf8ToUtf16(text.c_str(), units.data(), static_cast<int32_t>(text.size()));
        // The 0 is written after the n converted units, just as mixedUnits does, because the next
        // call is given no length.
        units[static_cast<size_t>(n)] = 0;
        back.clear();
        appendUtf16AsUtf8(units.data(), back);
        benchmark::DoNotOptimize(back.data());
    }
    // Only the last iteration's result is compared, after the loop, so the check adds no time.
    if (back != text)
        state.SkipWithError("round trip changed the text");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_Utf8RoundTrip_Iconv(benchmark::State& state)
{
    const std::string& text = mixedText();
    std::vector<uint16_t> units(text.size() + 1);
    std::string back(text.size(), '\0');
    iconv_t there = iconv_open("UTF-16LE", "UTF-8");
    iconv_t home = iconv_open("UTF-8", "UTF-16LE");
    for (auto _ : state) {
        size_t n = iconvAll(there, text.data(), text.size(), reinterpret_cast<char*>(units.data()), units.size() * 2);
        // The second conversion reads exactly the n bytes the first one wrote.
        size_t m = iconvAll(home, reinterpret_cast<const char*>(units.data()), n, &back[0], back.size());
        benchmark::DoNotOptimize(m);
    }
    iconv_close(there);
    iconv_close(home);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

} // namespace

BENCHMARK(BM_Utf8ToUtf16_Vorla)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf8ToUtf16_Iconv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf16ToUtf8_Vorla)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf16ToUtf8_Iconv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf8RoundTrip_Vorla)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf8RoundTrip_Iconv)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
