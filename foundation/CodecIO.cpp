/*
 * Keeps a process-wide table of codec factories keyed by a one-byte id, and stacks codec streams
 * over a base stream from a four-byte codec word. Each CodecFactory registers itself when
 * constructed and removes itself when destroyed; every change rebuilds the NUL-terminated id list
 * that idList returns. CodecIO, the shared base of codec streams, holds the inner stream, deletes
 * it when told to, and reports a fixed size when one was given.
 */
#include "foundation/CodecIO.h"

#include <map>

CodecIO::CodecIO(BasicIO* inner, uint64_t fixedSize, bool ownsInner)
    : m_inner(inner), m_fixed_size(fixedSize), m_owns_inner(ownsInner) {}

CodecIO::~CodecIO() {
    if (m_owns_inner)
        delete m_inner;
}

int64_t CodecIO::size() {
    // A fixed size of 0 means none was given, so the inner stream's size is used; with no inner
    // stream the size is 0.
    if (m_fixed_size != 0)
        return static_cast<int64_t>(m_fixed_size);
    return m_inner ? m_inner->size() : 0;
}

uint32_t CodecIO::totalIn() { return 0; }

uint32_t CodecIO::totalOut() { return 0; }

void CodecIO::finish() {}

namespace {

constexpr int kMaxIds = 127;

struct CodecRegistry {
    std::map<signed char, CodecFactory*> factories;
    char ids[kMaxIds + 1] = {};

    // Ids come out in ascending signed order, at most kMaxIds of them, followed by a 0 that ends
    // the list.
    void rebuildIds() {
        int count = 0;
        for (const auto& entry : factories) {
            if (count == kMaxIds)
                break;
            ids[count++] = static_cast<char>(entry.first);
        }
        ids[count] = 0;
    }
};

// Never destroyed: factories live for the whole process, and codec streams
// may still be made while static objects are being torn down.
CodecRegistry& registry() {
    static CodecRegistry* instance = new CodecRegistry;
    return *instance;
}

} // namespace

CodecFactory::CodecFactory(char id) : m_id(id) {
    CodecRegistry& reg = registry();
    // A later factory with the same id replaces the earlier one.
    reg.factories[static_cast<signed char>(id)] = this;
    reg.rebuildIds();
}

CodecFactory::~CodecFactory() {
    // A factory destroyed after all (a test's local one) must not stay
    // reachable through the registry.
    CodecRegistry& reg = registry();
    auto it = reg.factories.find(static_cast<signed char>(m_id));
    // Erased only if it is still the registered one, so destroying a replaced factory does not
    // unregister its successor.
    if (it != reg.factories.end() && it->second == this)
        reg.factories.erase(it);
    reg.rebuildIds();
}

CodecFactory* CodecFactory::find(int id) {
    const signed char key = static_cast<signed char>(id);
    // 0 ends the id list and never names a codec.
    if (key == 0)
        return nullptr;
    CodecRegistry& reg = registry();
    auto it = reg.factories.find(key);
    return it == reg.factories.end() ? nullptr : it->second;
}

const char* CodecFactory::idList() { return registry().ids; }

namespace {

BasicIO* wrapChain(BasicIO* stream, CodecWord word, uint64_t size, bool encode) {
    // Bytes are taken low first: word 0x0201 wraps codec 1 around the stream, then codec 2 around
    // that. Bytes without a factory are skipped; a factory returning null ends the loop and null
    // is returned.
    for (int i = 0; i < 4 && stream; ++i) {
        CodecFactory* factory = CodecFactory::find(static_cast<char>((word >> (8 * i)) & 0xFF));
        if (factory)
            stream = encode ? factory->newEncoder(stream, size, true)
                            : factory->newDecoder(stream, size, true);
    }
    return stream;
}

} // namespace

BasicIO* CodecFactory::wrapDecoders(BasicIO* stream, CodecWord word, uint64_t size) {
    return wrapChain(stream, word, size, false);
}

BasicIO* CodecFactory::wrapEncoders(BasicIO* stream, CodecWord word, uint64_t size) {
    return wrapChain(stream, word, size, true);
}
