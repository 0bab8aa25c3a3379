// MD5 over 64 MiB fed in 8 KiB updates: ours beside OpenSSL's EVP digest.
#include "foundation/Md5Digest.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

// 64 MiB of input per iteration.
constexpr size_t kTotal = 64u << 20;
// Fed in 8 KiB pieces: 2^26 / 2^13 = 8192 update calls per iteration.
constexpr size_t kPiece = 8u << 10;

const std::vector<unsigned char>& message()
{
    // The buffer is built once, on the first call, which is checkAgreement's call before any
    // timing. Every benchmark then reads the same bytes.
    static std::vector<unsigned char> data = [] {
        std::vector<unsigned char> d(kTotal);
        uint32_t x = 12345;
        for (auto& b : d) {
            x = x * 1103515245u + 12345u;
            // Each byte takes bits 16 to 23 of the generator's state.
            b = static_cast<unsigned char>(x >> 16);
        }
        return d;
    }();
    return data;
}

void BM_Md5_64MiB_8KiB_Vorla(benchmark::State& state)
{
    const auto& data = message();
    unsigned char first = 0;
    for (auto _ : state) {
        Md5Digest d;
        for (size_t at = 0; at < kTotal; at += kPiece)
            d.update(data.data() + at, static_cast<int32_t>(kPiece));
        // Reading a digest byte into DoNotOptimize keeps the whole hashing loop from being
        // optimised away.
        first = d.digest()[0];
        benchmark::DoNotOptimize(first);
    }
    // Throughput counts input bytes: iterations × 64 MiB.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTotal));
}

void BM_Md5_64MiB_8KiB_OpenSSL(benchmark::State& state)
{
    const auto& data = message();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    for (auto _ : state) {
        // The context is created and freed inside the loop, just as Md5Digest is constructed each
        // iteration, so setup cost is timed on both sides.
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        EVP_DigestInit_ex(context, EVP_md5(), nullptr);
        for (size_t at = 0; at < kTotal; at += kPiece)
            EVP_DigestUpdate(context, data.data() + at, kPiece);
        EVP_DigestFinal_ex(context, digest, &length);
        EVP_MD_CTX_free(context);
        benchmark::DoNotOptimize(digest[0]);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTotal));
}

// Both sides must agree before their speeds mean anything.
void checkAgreement()
{
    const auto& data = message();
    // Only the first 1 MiB is compared, using the one-shot constructor on one side and EVP_Digest
    // on the other.
    Md5Digest ours(data.data(), 1 << 20);
    unsigned char theirs[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), 1 << 20, theirs, &length, EVP_md5(), nullptr);
    if (length != 16 || std::memcmp(ours.digest(), theirs, 16) != 0)
        throw std::runtime_error("MD5 digests differ");
}

} // namespace

BENCHMARK(BM_Md5_64MiB_8KiB_Vorla)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Md5_64MiB_8KiB_OpenSSL)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // This runs before Initialize, so a mismatch throws and ends the program before any benchmark
    // runs.
    checkAgreement();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
