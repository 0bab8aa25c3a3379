// The 'z' decoder. Even first byte: the rest is decoded as it stands, in
// pieces whose size the second byte picks. Odd first byte: the rest is
// encoded, the stream cut or one byte of it flipped where bytes 1-2 say,
// then decoded: whatever comes out must be a prefix of what went in, and a
// stream left whole must give it all back.
#include "foundation/SBufIO.h"
#include "foundation/ZipCodecs.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string decode(const uint8_t* bytes, size_t size, int32_t piece, int32_t& error) {
    SBufIO in(const_cast<uint8_t*>(bytes), static_cast<int32_t>(size));
    IZZipIO reader(&in, 0);
    std::vector<char> buffer(static_cast<size_t>(piece));
    std::string out;
    while (out.size() < (4u << 20)) {
        const int32_t got = reader.read(buffer.data(), piece);
        if (got < 0 || got > piece)
            __builtin_trap();
        if (got == 0)
            break;
        out.append(buffer.data(), static_cast<size_t>(got));
    }
    if (reader.isOpen() != (reader.error() == 0))
        __builtin_trap();
    error = reader.error();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3 || size > (1u << 20))
        return 0;
    const int32_t piece = 1 + data[1] * 257;
    int32_t error = 0;
    if (!(data[0] & 1)) {
        decode(data + 3, size - 3, piece, error);
        return 0;
    }
    const std::string plain(reinterpret_cast<const char*>(data) + 3, size - 3);
    SBufIO sink;
    {
        OZZipIO writer(&sink, 0);
        writer.write(plain.data(), static_cast<int32_t>(plain.size()));
    }
    std::vector<uint8_t> stream(sink.data(), sink.data() + sink.size());
    const size_t full = stream.size();
    const size_t at = (static_cast<size_t>(data[1]) << 8 | data[2]) % (full + 1);
    const bool cut = data[0] & 2;
    if (cut)
        stream.resize(at);
    else if (at < full)
        stream[at] ^= 0x5A;
    const std::string out = decode(stream.data(), stream.size(), 1 + data[2] * 31, error);
    // A flipped byte may slip past zlib's checks until the trailer; a cut
    // never changes what came before it.
    if (cut && (out.size() > plain.size() || std::memcmp(out.data(), plain.data(), out.size()) != 0))
        __builtin_trap();
    if (at == full && (error != 0 || out != plain))
        __builtin_trap(); // the stream was left whole
    if (cut && at > 0 && at < full && error == 0)
        __builtin_trap(); // a cut stream must be reported
    return 0;
}
