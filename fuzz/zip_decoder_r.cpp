// The 'r' decoder (size header, then content). Even first byte: the rest is
// decoded as it stands. Odd first byte: the rest is encoded with its size
// and must decode back to itself with that size.
#include "foundation/SBufIO.h"
#include "foundation/ZipCodecs.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

std::string decode(const uint8_t* bytes, size_t size, int64_t& reported) {
    SBufIO in(const_cast<uint8_t*>(bytes), static_cast<int32_t>(size));
    IRZipIO reader(&in);
    reported = reader.size();
    if (reported < 0 || reported > 0xFFFFFFFFll)
        __builtin_trap();
    std::string out;
    char buffer[8192];
    while (out.size() < (4u << 20)) {
        const int32_t got = reader.read(buffer, sizeof buffer);
        if (got <= 0)
            break;
        out.append(buffer, static_cast<size_t>(got));
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20))
        return 0;
    int64_t reported = 0;
    if (!(data[0] & 1)) {
        decode(data + 1, size - 1, reported);
        return 0;
    }
    const std::string plain(reinterpret_cast<const char*>(data) + 1, size - 1);
    SBufIO sink;
    {
        ORZipIO writer(&sink, plain.size());
        writer.write(plain.data(), static_cast<int32_t>(plain.size()));
    }
    if (decode(sink.data(), static_cast<size_t>(sink.size()), reported) != plain ||
        reported != static_cast<int64_t>(plain.size()))
        __builtin_trap();
    return 0;
}
