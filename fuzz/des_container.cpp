// DES block containers from outside, deciphered with a fixed test key in
// pieces whose size the first byte picks; what comes out must encipher and
// decipher back to itself.
#include "foundation/DesIO.h"
#include "foundation/SBufIO.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

const uint8_t kTestKey[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};

std::vector<uint8_t> decipher(std::vector<uint8_t>& stored, int32_t piece)
{
    SBufIO in(stored.empty() ? nullptr : stored.data(), int32_t(stored.size()));
    I_DES_IO des(&in, kTestKey);
    std::vector<uint8_t> plain;
    std::vector<uint8_t> buffer(static_cast<size_t>(piece));
    for (;;) {
        const int32_t got = des.read(buffer.data(), piece);
        if (got < 0 || got > piece)
            std::abort();
        if (got == 0)
            break;
        plain.insert(plain.end(), buffer.begin(), buffer.begin() + got);
    }
    return plain;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    const int32_t piece = 1 + data[0] * 37;
    std::vector<uint8_t> stored(data + 1, data + size);
    const std::vector<uint8_t> plain = decipher(stored, piece);
    if (plain.size() > stored.size())
        std::abort();

    SBufIO out;
    {
        O_DES_IO des(&out, kTestKey);
        if (!plain.empty() && des.write(plain.data(), int32_t(plain.size())) != int32_t(plain.size()))
            std::abort();
    }
    std::vector<uint8_t> again(out.data(), out.data() + out.size());
    if (decipher(again, 4096) != plain)
        std::abort();
    return 0;
}
