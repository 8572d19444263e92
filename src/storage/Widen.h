#pragma once

// Widening of Latin-1 bytes to UTF-16, 16 at a time where the processor
// allows: the hot loop of whole-file scans, kept inline so that it costs no
// call per field. Internal to the storage layer.

#include <QtGlobal>

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#define VELANDRA_SSE2
#include <emmintrin.h>
#endif

namespace Widen {

// Copies length bytes into dst as UTF-16 code units, reading up to 15 bytes
// past the text and writing up to 15 units past it (both buffers must have
// the room). Returns true when a byte 80..9F was met: there Windows-1252
// differs from Latin-1 and the caller must convert properly.
inline bool latin1Padded(const char* bytes, qsizetype length, char16_t* dst)
{
    const auto* src = reinterpret_cast<const unsigned char*>(bytes);
#ifdef VELANDRA_SSE2
    const __m128i zero = _mm_setzero_si128();
    const __m128i mask = _mm_set1_epi8(char(0xE0));
    const __m128i c1 = _mm_set1_epi8(char(0x80));
    int high = 0;
    for (qsizetype i = 0; i < length; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 8), _mm_unpackhi_epi8(v, zero));
        int seen = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, mask), c1));
        if (length - i < 16)
            seen &= (1 << (length - i)) - 1; // bytes past the text do not count
        high |= seen;
    }
    return high != 0;
#else
    bool high = false;
    for (qsizetype i = 0; i < length; ++i) {
        dst[i] = src[i];
        high |= (src[i] & 0xE0) == 0x80;
    }
    return high;
#endif
}

} // namespace Widen
