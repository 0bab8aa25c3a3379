// 16 MiB through the DES block container (enciphering into memory, and
// deciphering back), beside OpenSSL's DES-ECB from its legacy provider over
// the same 16 MiB.
#include "bench/Summary.h"
#include "foundation/DesIO.h"
#include "foundation/SBufIO.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstdio>
#include <vector>

namespace {

// 16 << 20 is 16,777,216 bytes, a multiple of 8, so OpenSSL's unpadded ECB takes it whole.
constexpr int32_t kTotal = 16 << 20;
// The same eight bytes key both sides.
const uint8_t kKey[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};

const std::vector<uint8_t>& message()
{
    // Built once, on the first call, and shared by all four benchmarks. The fixed seed makes the
    // bytes identical on every run, and each byte is bits 16 to 23 of the state.
    static const std::vector<uint8_t> data = [] {
        std::vector<uint8_t> d(kTotal);
        uint32_t x = 12345;
        for (auto& b : d) {
            x = x * 1103515245u + 12345u;
            b = uint8_t(x >> 16);
        }
        return d;
    }();
    return data;
}

// Container bytes of 16 MiB: every block full but the last.
int32_t containerSize()
{
    // payload is what one block carries after its header, and full counts the blocks filled
    // entirely. The last block holds its header plus rest, rounded up to a multiple of 8 by adding
    // 7 and clearing the low three bits: 13 becomes 20 & ~7 = 16.
    const int32_t payload = DES_BLOCK_SIZE - DES_HEADER_SIZE;
    const int32_t full = kTotal / payload;
    const int32_t rest = kTotal % payload;
    return full * DES_BLOCK_SIZE + ((DES_HEADER_SIZE + rest + 7) & ~7);
}

// Single DES from the legacy provider; null (with a note) when it cannot load.
EVP_CIPHER* peerCipher()
{
    // Loaded and fetched once per process. Loading any provider explicitly stops OpenSSL from
    // loading the default one on its own, so default is loaded here as well.
    static EVP_CIPHER* cipher = [] {
        OSSL_PROVIDER_load(nullptr, "default");
        if (!OSSL_PROVIDER_load(nullptr, "legacy"))
            std::fprintf(stderr, "OpenSSL legacy provider unavailable: no DES-ECB peer\n");
        // Fetched even when legacy failed to load; peerRun turns a null cipher into a skip.
        return EVP_CIPHER_fetch(nullptr, "DES-ECB", nullptr);
    }();
    return cipher;
}

void BM_Des_16MiB_Encipher_Vorla(benchmark::State& state)
{
    const std::vector<uint8_t>& data = message();
    // Sized exactly to the container, so out.tell() matching its size after finish shows the
    // container came out at the computed length.
    std::vector<uint8_t> block(static_cast<size_t>(containerSize()));
    for (auto _ : state) {
        SBufIO out(block.data(), int32_t(block.size()));
        O_DES_IO des(&out, kKey);
        if (des.write(data.data(), kTotal) != kTotal)
            state.SkipWithError("write failed");
        des.finish();
        if (!des.isOpen() || out.tell() != int64_t(block.size()))
            state.SkipWithError("finish failed");
        benchmark::DoNotOptimize(block.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kTotal));
}

void BM_Des_16MiB_Decipher_Vorla(benchmark::State& state)
{
    std::vector<uint8_t> block(static_cast<size_t>(containerSize()));
    {
        SBufIO out(block.data(), int32_t(block.size()));
        O_DES_IO des(&out, kKey);
        des.write(message().data(), kTotal);
    }
    std::vector<uint8_t> plain(static_cast<size_t>(kTotal));
    for (auto _ : state) {
        SBufIO in(block.data(), int32_t(block.size()));
        I_DES_IO des(&in, kKey);
        if (des.read(plain.data(), kTotal) != kTotal)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(plain.data());
    }
    // Checked once, after the loop, on the last pass's output, so the comparison stays out of the
    // timing.
    if (plain != message())
        state.SkipWithError("round trip differs");
    state.SetBytesProcessed(state.iterations() * int64_t(kTotal));
}

void peerRun(benchmark::State& state, bool encrypt)
{
    EVP_CIPHER* cipher = peerCipher();
    if (!cipher) {
        state.SkipWithError("DES-ECB unavailable");
        return;
    }
    const std::vector<uint8_t>& data = message();
    // The eight spare bytes are there because EVP_CipherUpdate may write up to one block more than
    // its input.
    std::vector<uint8_t> out(size_t(kTotal) + 8);
    for (auto _ : state) {
        // A new context is made on every pass, as the container side builds its O_DES_IO per pass,
        // so setup is timed on both sides.
        EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
        EVP_CipherInit_ex2(context, cipher, kKey, nullptr, encrypt ? 1 : 0, nullptr);
        // Without padding, and with the input a whole number of blocks, the output must be exactly
        // kTotal, which the check below requires.
        EVP_CIPHER_CTX_set_padding(context, 0);
        int length = 0;
        if (!EVP_CipherUpdate(context, out.data(), &length, data.data(), kTotal) || length != kTotal)
            state.SkipWithError("cipher failed");
        EVP_CIPHER_CTX_free(context);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kTotal));
}

void BM_Des_16MiB_Encipher_OpenSSL(benchmark::State& state) { peerRun(state, true); }
void BM_Des_16MiB_Decipher_OpenSSL(benchmark::State& state) { peerRun(state, false); }

} // namespace

BENCHMARK(BM_Des_16MiB_Encipher_Vorla)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Des_16MiB_Encipher_OpenSSL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Des_16MiB_Decipher_Vorla)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Des_16MiB_Decipher_OpenSSL)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Only deciphering is judged, as OpenSSL's time over ours, holding at 0.95 or more. The
    // encipher results appear in the console report only.
    return bench::runWithSummary(argc, argv,
                                 {{"DES container decipher, throughput vs OpenSSL DES-ECB",
                                   "BM_Des_16MiB_Decipher_Vorla", "BM_Des_16MiB_Decipher_OpenSSL",
                                   bench::Figure::SpeedRatio, 0.95}});
}
