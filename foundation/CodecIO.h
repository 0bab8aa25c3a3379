#pragma once

#include "foundation/BasicIO.h"

#include <cstdint>

// Names up to four codecs by one-byte id, byte 0 (least significant) first; a
// byte of 0 names none. Stored data is decoded by byte 0's decoder first,
// then byte 1's over that result, and so on.
typedef uint32_t CodecWord;

// A stream that encodes what is written to it into an inner stream, or
// decodes what it reads from one. Codec streams do not seek (seek and tell
// give -1).
class CodecIO : public BasicIO {
public:
    // inner may be null; a fixed size other than 0 is what size() reports;
    // with ownsInner the inner stream is deleted with this one.
    explicit CodecIO(BasicIO* inner = nullptr, uint64_t fixedSize = 0, bool ownsInner = false);
    ~CodecIO() override;

    CodecIO(const CodecIO&) = delete;
    CodecIO& operator=(const CodecIO&) = delete;

    // The fixed size when not 0, else the inner stream's, 0 without one.
    int64_t size() override;

    // Bytes consumed and produced by the codec; 0 here.
    virtual uint32_t totalIn();
    virtual uint32_t totalOut();
    // Ends an encoding: writes what is still buffered and any trailer. Must
    // run before the inner stream is used or closed. Nothing here.
    virtual void finish();

    BasicIO* inner() const { return m_inner; }
    bool ownsInner() const { return m_owns_inner; }
    void setOwnsInner(bool owns) { m_owns_inner = owns; }

protected:
    BasicIO* m_inner;
    uint64_t m_fixed_size;
    bool m_owns_inner;
};

// Makes the encoder and decoder streams of one codec id. Constructing a
// factory registers it under its id, replacing an earlier one; factories live
// for the rest of the process (create them with new, never delete them).
class CodecFactory {
public:
    explicit CodecFactory(char id);
    virtual ~CodecFactory();

    CodecFactory(const CodecFactory&) = delete;
    CodecFactory& operator=(const CodecFactory&) = delete;

    // A new stream encoding into out; size is the content's byte count where
    // the codec records it. owns becomes the stream's ownsInner.
    virtual CodecIO* newEncoder(BasicIO* out, uint64_t size, bool owns) = 0;
    // A new stream decoding from in; size is the decoded content's size
    // (0 when unknown).
    virtual CodecIO* newDecoder(BasicIO* in, uint64_t size, bool owns) = 0;

    char id() const { return m_id; }

    // The factory registered under id; null for 0 or an unknown id.
    static CodecFactory* find(int id);
    // Every registered id once, ordered as signed bytes, zero-terminated.
    static const char* idList();

    // For each byte 0..3 of word that names a registered codec, the stream
    // becomes that codec's decoder over it (owning it); every decoder gets
    // the same size. Unregistered ids are skipped; a word of 0 gives the
    // stream itself. Deleting the result deletes the whole chain.
    static BasicIO* wrapDecoders(BasicIO* stream, CodecWord word, uint64_t size);
    // The encoding counterpart, in the same byte order, so that what is
    // written to the result reads back unchanged through wrapDecoders with the
    // same word. Each encoder owns what it wraps, stream included; deleting
    // the result finishes and deletes the chain, innermost last.
    static BasicIO* wrapEncoders(BasicIO* stream, CodecWord word, uint64_t size);

private:
    char m_id;
};
