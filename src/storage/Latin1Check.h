#pragma once

// The hot check of whole-file scans, kept inline so that it costs no call
// per field. Internal to the storage layer.

#include <QtGlobal>

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#define VELANDRA_SSE2
#include <emmintrin.h>
#endif

namespace Latin1Check {

// True when a byte 80..9F is among the length bytes: only there does
// Windows-1252 differ from Latin-1, so a text without one reads as Latin-1
// as it is. Looks at 16 bytes at a time and may read up to 15 bytes past
// the text, which the buffer must have.
inline bool needsConversion(const char* bytes, qsizetype length)
{
    const auto* src = reinterpret_cast<const unsigned char*>(bytes);
#ifdef VELANDRA_SSE2
    const __m128i mask = _mm_set1_epi8(char(0xE0));
    const __m128i c1 = _mm_set1_epi8(char(0x80));
    int found = 0;
    for (qsizetype i = 0; i < length; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        int seen = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, mask), c1));
        if (length - i < 16)
            seen &= (1 << (length - i)) - 1; // bytes past the text do not count
        found |= seen;
    }
    return found != 0;
#else
    for (qsizetype i = 0; i < length; ++i) {
        if ((src[i] & 0xE0) == 0x80)
            return true;
    }
    return false;
#endif
}

} // namespace Latin1Check
