// Chunk files from outside: top-level value chunks, and the same bytes as the
// content of a keyed tree store (with nested stores), which must then write
// out and read back to the same number of entries.
#include "foundation/ChunksIO.h"
#include "foundation/MappedTreeStore.h"
#include "foundation/SBufIO.h"
#include "foundation/TypeFactory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using StoreFactory = BasicTypeFactory<MappedTreeStore, MappedTreeStore::TYPE_ID, AbstractTree::interfaces>;

void release(uint32_t tag, AttributeValue& value)
{
    if (tag == CHUNK_TAG_TEXT)
        delete[] value.asText();
    else
        TypeFactory::destroyObject(value.asPointer(), int32_t(tag));
}

void readValues(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    SBufIO in(bytes.empty() ? nullptr : bytes.data(), int32_t(bytes.size()));
    ChunksReader reader(&in);
    for (;;) {
        const int64_t before = in.tell();
        uint32_t tag = 0;
        uint32_t id = 0;
        AttributeValue value;
        const bool ok = reader.readValue(tag, id, value);
        if (ok)
            release(tag, value);
        if (reader.depth() != 0)
            std::abort();
        if (!ok && in.tell() == before)
            break;
    }
}

std::unique_ptr<MappedTreeStore> readStore(std::vector<uint8_t>& bytes)
{
    SBufIO in(bytes.data(), int32_t(bytes.size()));
    ChunksReader reader(&in);
    uint32_t tag = 0;
    uint32_t id = 0;
    AttributeValue value;
    if (!reader.readValue(tag, id, value) || tag != uint32_t(MappedTreeStore::TYPE_ID))
        std::abort();  // a store chunk always reads, whatever its content
    return std::unique_ptr<MappedTreeStore>(static_cast<MappedTreeStore*>(value.asPointer()));
}

void readAsStore(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(8 + size);
    const uint32_t header[2] = {uint32_t(MappedTreeStore::TYPE_ID), uint32_t(size)};
    std::memcpy(bytes.data(), header, 8);
    if (size > 0)
        std::memcpy(bytes.data() + 8, data, size);
    std::unique_ptr<MappedTreeStore> store = readStore(bytes);

    SBufIO out;
    ChunksWriter writer(&out);
    writer.beginChunk(MappedTreeStore::TYPE_ID, 0);
    const bool written = store->write(writer);
    writer.endChunk();
    if (!written)
        return;  // nesting at the cap does not write back
    std::vector<uint8_t> again(out.data(), out.data() + out.size());
    if (readStore(again)->count() != store->count())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static StoreFactory factory;
    if (size > (1u << 20))
        return 0;
    readValues(data, size);
    readAsStore(data, size);
    return 0;
}
