#pragma once

#include "foundation/SBufIO.h"

#include <algorithm>

// A growing memory stream that takes at most piece bytes per write call, as
// the stream contract allows; writers must loop until their data is taken.
class PieceSink : public SBufIO {
public:
    explicit PieceSink(int32_t piece = 1000) : m_piece(piece) {}
    int32_t write(const void* data, int32_t n) override { return SBufIO::write(data, std::min(n, m_piece)); }

private:
    int32_t m_piece;
};
