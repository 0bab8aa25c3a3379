#pragma once
// The MD5 message digest (RFC 1321).

#include <cstdint>
#include <memory>

// The running state of one digest.
struct Md5Context {
    uint32_t state[4];
    uint32_t count[2];  // message length in bits, low word first
    unsigned char buffer[64];
};

void md5Init(Md5Context* context);
// Adds length bytes to the message.
void md5Update(Md5Context* context, const unsigned char* input, uint32_t length);
// Folds one 64-byte block into the state.
void md5Transform(uint32_t state[4], const unsigned char block[64]);
// Pads, writes the 16-byte digest and wipes the context.
void md5Final(unsigned char digest[16], Md5Context* context);

// A digest over bytes given in pieces; open for updates until the first digest() or
// hexDigest(), which finish it. Later updates change nothing.
class Md5Digest {
public:
    // A fresh digest, fed with data when given (length 0: data is a NUL-terminated text).
    explicit Md5Digest(const void* data = nullptr, int32_t length = 0);
    ~Md5Digest();
    Md5Digest(const Md5Digest&) = delete;
    Md5Digest& operator=(const Md5Digest&) = delete;

    // Adds length bytes (0: up to the NUL of a text); null data or a negative length adds nothing.
    void update(const void* data, int32_t length);
    // The 16 digest bytes, owned by this object.
    const unsigned char* digest();
    // The digest as 32 lower-case hex digits, owned by this object.
    const char* hexDigest();
    bool isFinished() const { return m_finished; }

private:
    char m_hex[33] = {};
    unsigned char m_digest[16] = {};
    std::unique_ptr<Md5Context> m_context;
    bool m_finished = false;
};
