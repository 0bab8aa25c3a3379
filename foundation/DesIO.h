#pragma once
// The DES block container: blocks of at most 64 KiB, each an 8-byte clear
// header {u32 L = 8 + payload bytes, u32 0} followed by the payload padded
// with zeros to a multiple of 8 and enciphered with DES in ECB mode. Every
// block but the last is full (L = 65536). This is a file format, not
// protection.

#include "foundation/CodecIO.h"
#include "foundation/DesCipher.h"

#include <cstdint>
#include <memory>

// Bytes of one container block, header included.
constexpr int32_t DES_BLOCK_SIZE = 65536;
// Bytes of the clear header of a block.
constexpr int32_t DES_HEADER_SIZE = 8;

// Deciphers a container read from an inner stream that it does not own.
class I_DES_IO : public CodecIO {
public:
    // key is 8 bytes, copied into the subkeys; without a key the stream is not
    // open and reads nothing (there is no built-in key).
    I_DES_IO(BasicIO* inner, const uint8_t* key);
    ~I_DES_IO() override;

    // Deciphered payload bytes; 0 once the container has ended: at the end of
    // the inner stream, after a block shorter than 64 KiB, or at a header whose
    // L lies outside 8..65536. A block cut short by the end of the inner stream
    // delivers its whole 8-byte groups that arrived, then ends the container.
    int32_t read(void* buffer, int32_t n) override;
    // The inner stream is open and a key was given.
    bool isOpen() override;

private:
    bool loadBlock();

    std::unique_ptr<uint8_t[]> m_block;
    int32_t m_position = 0;
    uint32_t m_block_length = 0;
    DesSubkeys m_subkeys;
    bool m_has_key;
    bool m_ended = false;
};

// Enciphers what is written into a container on an inner stream that it does
// not own. finish() (or the destructor) writes the last block.
class O_DES_IO : public CodecIO {
public:
    // key is 8 bytes, copied into the subkeys; without a key the stream is not
    // open and takes nothing (there is no built-in key).
    O_DES_IO(BasicIO* inner, const uint8_t* key);
    // Finishes when finish() was not called.
    ~O_DES_IO() override;

    // Collects payload, writing each full block to the inner stream. Returns n;
    // when a block cannot be written in full, the stream stops (isOpen() turns
    // false) and the result counts only the bytes of this call that went out
    // in blocks written before it. 0 after finish() or for n <= 0 (a write of
    // nothing still gives the container its one, empty, block).
    int32_t write(const void* data, int32_t n) override;
    // Writes the last block (nothing when write was never called); only the
    // first call acts. A failed write shows as isOpen() false.
    void finish() override;
    // The inner stream is open, a key was given and no block write failed.
    bool isOpen() override;

private:
    bool writeBlock();

    std::unique_ptr<uint8_t[]> m_block;
    int32_t m_position = 0;
    DesSubkeys m_subkeys;
    bool m_has_key;
    bool m_finished = false;
    bool m_failed = false;
};
