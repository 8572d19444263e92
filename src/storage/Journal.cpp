#include "Journal.h"

#include <algorithm>
#include <cstring>

namespace Journal {
namespace {

constexpr char MagicV1[4] = {'V', 'L', 'J', '1'};
constexpr char MagicV2[4] = {'V', 'L', 'J', '2'};
constexpr std::size_t HeaderBytes = 4 + 8 + 8 + 4;
constexpr std::size_t LengthBytes = 4;
constexpr std::size_t SumBytes = 8;
// A journal holds one record of a few kilobytes.
constexpr std::uint64_t MostBytes = 1 << 20;

std::uint64_t fnv1a(const char* data, std::size_t n)
{
    std::uint64_t h = 14695981039346656037ull;
    for (std::size_t i = 0; i < n; ++i) {
        h ^= std::uint8_t(data[i]);
        h *= 1099511628211ull;
    }
    return h;
}

void putInt(std::vector<char>& out, std::uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

std::uint64_t getInt(const char* p, int bytes)
{
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= std::uint64_t(std::uint8_t(p[i])) << (8 * i);
    return v;
}

} // namespace

std::vector<char> encode(const Entry& entry)
{
    std::vector<char> out(MagicV2, MagicV2 + 4);
    putInt(out, std::uint64_t(entry.offset), 8);
    putInt(out, std::uint64_t(entry.oldSize), 8);
    putInt(out, entry.oldBytes.size(), 4);
    out.insert(out.end(), entry.oldBytes.begin(), entry.oldBytes.end());
    putInt(out, entry.newBytes.size(), 4);
    out.insert(out.end(), entry.newBytes.begin(), entry.newBytes.end());
    putInt(out, fnv1a(out.data(), out.size()), 8);
    return out;
}

Decoded decode(const std::vector<char>& in, Entry& entry)
{
    if (in.empty())
        return Decoded::CutShort; // created, nothing written yet
    if (in.size() < 4) {
        // The first bytes of the magic: written in part.
        return std::memcmp(in.data(), MagicV2, in.size()) == 0 ? Decoded::CutShort
                                                               : Decoded::NotAJournal;
    }
    const bool v2 = std::memcmp(in.data(), MagicV2, 4) == 0;
    if (!v2 && std::memcmp(in.data(), MagicV1, 4) != 0)
        return Decoded::NotAJournal;
    if (in.size() < HeaderBytes + SumBytes)
        return Decoded::CutShort;
    const std::uint64_t oldLength = getInt(in.data() + 20, 4);
    if (oldLength > MostBytes)
        return Decoded::CutShort;
    std::size_t end = HeaderBytes + std::size_t(oldLength);
    std::uint64_t newLength = 0;
    if (v2) {
        if (in.size() < end + LengthBytes + SumBytes)
            return Decoded::CutShort;
        newLength = getInt(in.data() + end, 4);
        if (newLength > MostBytes)
            return Decoded::CutShort;
        end += LengthBytes + std::size_t(newLength);
    }
    if (in.size() != end + SumBytes || getInt(in.data() + end, 8) != fnv1a(in.data(), end))
        return Decoded::CutShort;

    entry.offset = std::int64_t(getInt(in.data() + 4, 8));
    entry.oldSize = std::int64_t(getInt(in.data() + 12, 8));
    const auto oldBegin = in.begin() + std::ptrdiff_t(HeaderBytes);
    entry.oldBytes.assign(oldBegin, oldBegin + std::ptrdiff_t(oldLength));
    entry.hasNewBytes = v2;
    entry.newBytes.clear();
    if (v2) {
        const auto newBegin = oldBegin + std::ptrdiff_t(oldLength + LengthBytes);
        entry.newBytes.assign(newBegin, newBegin + std::ptrdiff_t(newLength));
    }
    return Decoded::Whole;
}

Verdict assess(const Entry& entry, int recordSize, std::int64_t presentSize, const char* present,
               std::size_t presentLength)
{
    const std::int64_t rs = recordSize;
    // In this order, so that nothing below can overflow: the old size is
    // at most the file's present size, and the offset at most the old size.
    if (rs <= 0 || entry.offset < 0 || entry.oldSize < 0 || entry.oldSize > presentSize ||
        entry.offset > entry.oldSize || entry.offset % rs != 0)
        return Verdict::Foreign;
    // A save writes at a record's place or appends; it saved what that
    // place held, the whole record or the incomplete one at the end.
    const std::int64_t oldLength = std::min(rs, entry.oldSize - entry.offset);
    if (std::int64_t(entry.oldBytes.size()) != oldLength)
        return Verdict::Foreign;
    const std::int64_t newSize = std::max(entry.oldSize, entry.offset + rs);
    if (presentSize > newSize)
        return Verdict::Foreign;
    if (!entry.hasNewBytes)
        return Verdict::Undo;
    if (std::int64_t(entry.newBytes.size()) != rs)
        return Verdict::Foreign;

    const std::size_t n = std::min(presentLength, std::size_t(rs));
    if (presentSize == newSize && n == std::size_t(rs) &&
        std::memcmp(present, entry.newBytes.data(), n) == 0)
        return Verdict::Finished;
    // Cut short, every byte of the place holds what it held before or what
    // the save wrote (past the old end of the file: zeros where the system
    // grew the file before the data reached it).
    for (std::size_t i = 0; i < n; ++i) {
        const char now = present[i];
        const char before = i < entry.oldBytes.size() ? entry.oldBytes[i] : '\0';
        if (now != entry.newBytes[i] && now != before)
            return Verdict::Foreign;
    }
    return Verdict::Undo;
}

} // namespace Journal
