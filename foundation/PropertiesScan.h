#pragma once

// The reader's scans of properties text, sixteen bytes at a time: SSE2 where
// the target has it (every x86-64), else a loop over the bytes. The caller
// makes sure that sixteen bytes can be read at p.

#include <cstdint>

#include "foundation/PropertiesWordEnds.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Bit i set where byte i of the sixteen at p may end a word: every byte that
// does (kPropertiesWordEnds), and with them the other bytes below '(' (control
// bytes, '!', '%', '&'), rare in words, which the caller tells apart by
// looking at the byte.
inline uint32_t propertiesWordEndCandidates16(const char* p)
{
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto is = [&bytes](char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
    // Every byte up to '\'' (nine ends among them), ":;<=", and the three ends
    // above those: fewer steps than the sixteen ends one by one.
    const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8('\'')), bytes);
    const __m128i offset = _mm_sub_epi8(bytes, _mm_set1_epi8(':'));
    const __m128i separators = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8('=' - ':')), offset);
    const __m128i high = _mm_or_si128(is('\\'), _mm_or_si128(is('{'), is('}')));
    const __m128i ends = _mm_or_si128(_mm_or_si128(low, separators), high);
    return static_cast<uint32_t>(_mm_movemask_epi8(ends));
#else
    uint32_t mask = 0;
    for (unsigned i = 0; i < 16; ++i) {
        const unsigned char byte = static_cast<unsigned char>(p[i]);
        mask |= static_cast<uint32_t>(kPropertiesWordEnds.is[byte] || byte < '(') << i;
    }
    return mask;
#endif
}

// Bit i set where byte i of the sixteen at p is a space or a tab.
inline uint32_t propertiesBlankMask16(const char* p)
{
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i blanks =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')));
    return static_cast<uint32_t>(_mm_movemask_epi8(blanks));
#else
    uint32_t mask = 0;
    for (unsigned i = 0; i < 16; ++i)
        mask |= static_cast<uint32_t>(p[i] == ' ' || p[i] == '\t') << i;
    return mask;
#endif
}
