#include "Cp1252.h"

#include <array>

#include "Latin1Check.h" // VELANDRA_SSE2 and the SSE2 intrinsics

namespace Cp1252 {
namespace {

// Code points of the bytes 80..9F; 00..7F and A0..FF are the same as Latin-1.
constexpr std::array<char16_t, 32> High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

constexpr char16_t toUnicode(unsigned char b)
{
    return (b >= 0x80 && b < 0xA0) ? High[b - 0x80] : char16_t(b);
}

char fromUnicode(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (std::size_t i = 0; i < High.size(); ++i) {
        if (High[i] == c)
            return char(0x80 + i);
    }
    return Replacement;
}

} // namespace

QString decode(const char* bytes, qsizetype length)
{
    QString out;
    decodeInto(bytes, length, out);
    return out;
}

void decodeTo(const char* bytes, qsizetype length, char16_t* dst)
{
    const auto* src = reinterpret_cast<const unsigned char*>(bytes);
    // Most text is Latin-1 already: widen it, 16 bytes at a time where the
    // processor allows, then mend the few bytes 80..9F where the code pages
    // differ.
    qsizetype i = 0;
    bool high = false;
#ifdef VELANDRA_SSE2
    const __m128i zero = _mm_setzero_si128();
    const __m128i mask = _mm_set1_epi8(char(0xE0));
    const __m128i c1 = _mm_set1_epi8(char(0x80));
    __m128i seen = zero;
    for (; i + 16 <= length; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 8), _mm_unpackhi_epi8(v, zero));
        seen = _mm_or_si128(seen, _mm_cmpeq_epi8(_mm_and_si128(v, mask), c1));
    }
    high = _mm_movemask_epi8(seen) != 0;
#endif
    for (; i < length; ++i) {
        dst[i] = src[i];
        high |= (src[i] & 0xE0) == 0x80;
    }
    if (high) {
        for (i = 0; i < length; ++i)
            dst[i] = toUnicode(src[i]);
    }
}

void decodeInto(const char* bytes, qsizetype length, QString& out)
{
    if (length == 0) {
        // Keeps the buffer for the next field; a null string would be
        // reallocated on every call.
        out.truncate(0);
        return;
    }
    out.resize(length);
    decodeTo(bytes, length, reinterpret_cast<char16_t*>(out.data()));
}

QByteArray encode(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i; // one character, one replacement
            out.append(Replacement);
            continue;
        }
        out.append(fromUnicode(c));
    }
    return out;
}

} // namespace Cp1252
