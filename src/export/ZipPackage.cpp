/*
 * Writes a zip archive strictly front to back through a sink. Every byte is counted in m_at, so
 * each part's offset is known when its header goes out. A whole part goes through addPart. A
 * streamed part is opened by beginPart, fed pieces by addPiece, which appends their data and folds
 * their checksums together, and closed by endPart with a data descriptor. finish then writes the
 * central directory and end record from the collected entries, with Zip64 fields wherever a size
 * or offset reaches 4 GiB. addPiece and endPart act on the last entry, so no other part may start
 * between beginPart and endPart, and finish comes once, last.
 */
#include "ZipPackage.h"

#include "StorageError.h"

#include <zlib.h>

#include <new>

namespace ZipPackage {
namespace {

// The ceiling of the format's 32-bit fields: a field holding Max32 tells a reader to take the real
// value from the Zip64 extra field.
constexpr std::uint32_t Max32 = 0xFFFFFFFFu;
// Every part carries 1 January 1980, the format's first day: the same table
// makes the same file, whenever it is written.
constexpr std::uint16_t FirstDay = (1 << 5) | 1;
constexpr std::uint16_t Deflated = 8;
constexpr std::uint16_t Version = 20;
constexpr std::uint16_t Version64 = 45;
constexpr std::uint16_t Zip64Field = 0x0001;

// Zip numbers are little-endian: put16(0x1234) appends 0x34, then 0x12.
void put16(QByteArray& out, std::uint16_t v)
{
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

void put32(QByteArray& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

void put64(QByteArray& out, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

// Both 5 GiB and exactly 0xFFFFFFFF become Max32 here, so the caller must then also give the
// 64-bit value in the extra field.
std::uint32_t field32(std::uint64_t v)
{
    return v >= Max32 ? Max32 : std::uint32_t(v);
}

} // namespace

struct Compressor::Stream
{
    z_stream z{};
};

Compressor::Compressor() : m_stream(std::make_unique<Stream>())
{
    // Raw deflate (the zip header says the rest) at the fastest level: a
    // sheet of 100k rows compresses to a fifth of its size all the same.
    if (deflateInit2(&m_stream->z, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        throw std::bad_alloc();
}

Compressor::~Compressor()
{
    deflateEnd(&m_stream->z);
}

// Each call resets the stream, so a piece owes nothing to earlier ones and any compressor can make
// any piece; the checksum is of the raw bytes, joined to the others by Writer::addPiece.
void Compressor::compress(QByteArrayView bytes, bool last, Piece& piece)
{
    z_stream& z = m_stream->z;
    deflateReset(&z);
    piece.size = std::uint64_t(bytes.size());
    piece.crc = std::uint32_t(
        crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), std::size_t(bytes.size())));
    // The bound holds a whole stream; a flush adds a few bytes more.
    piece.deflated.resize(deflateBound(&z, uLong(bytes.size())) + 64);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = uInt(bytes.size());
    std::size_t done = 0;
    // If the output fills before deflate is done, the buffer is doubled and deflate called again,
    // carrying on where it stopped.
    for (;;) {
        z.next_out = reinterpret_cast<Bytef*>(piece.deflated.data() + done);
        z.avail_out = uInt(piece.deflated.size() - done);
        const int result = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
        done = piece.deflated.size() - z.avail_out;
        // A sync flush is complete when deflate returns Z_OK with room to spare; under Z_FINISH
        // only Z_STREAM_END means done, and Z_OK means more output is waiting.
        if (result == Z_STREAM_END || (!last && result == Z_OK && z.avail_out > 0))
            break;
        if (result != Z_OK && result != Z_BUF_ERROR)
            throw std::bad_alloc();
        piece.deflated.resize(piece.deflated.size() * 2);
    }
    piece.deflated.resize(done);
}

Writer::Writer(Sink out, QString shownAs) : m_out(std::move(out)), m_shownAs(std::move(shownAs)) {}

// m_at is the count of bytes handed to the sink so far, which is the offset of whatever comes
// next.
void Writer::put(QByteArrayView bytes)
{
    m_out(bytes.data(), bytes.size());
    m_at += std::uint64_t(bytes.size());
}

// A streamed part's header leaves its checksum and sizes to the descriptor
// after its data (flag 3).
QByteArray Writer::localHeader(const Entry& e, bool streamed) const
{
    // The crc and sizes are e's at the time of the call: final for a whole part, still zero for a
    // streamed one; a large entry puts Max32 in both size fields and adds the 20-byte Zip64 field
    // (tag, length 16, two 8-byte sizes).
    QByteArray h;
    put32(h, 0x04034b50);
    put16(h, e.large ? Version64 : Version);
    put16(h, streamed ? 0x0008 : 0);
    put16(h, Deflated);
    put16(h, 0);
    put16(h, FirstDay);
    put32(h, e.crc);
    put32(h, e.large ? Max32 : std::uint32_t(e.compressed));
    put32(h, e.large ? Max32 : std::uint32_t(e.size));
    put16(h, std::uint16_t(e.name.size()));
    put16(h, e.large ? 20 : 0);
    h.append(e.name);
    if (e.large) {
        put16(h, Zip64Field);
        put16(h, 16);
        put64(h, e.size);
        put64(h, e.compressed);
    }
    return h;
}

void Writer::addPart(const char* name, QByteArrayView content)
{
    Compressor compressor;
    Piece piece;
    compressor.compress(content, true, piece);
    Entry e{QByteArray(name), m_at};
    e.crc = piece.crc;
    e.compressed = piece.deflated.size();
    e.size = piece.size;
    put(localHeader(e, false));
    put(QByteArrayView(piece.deflated.data(), qsizetype(piece.deflated.size())));
    m_entries.push_back(std::move(e));
}

void Writer::beginPart(const char* name, bool large)
{
    Entry e{QByteArray(name), m_at};
    e.large = large;
    e.streamed = true;
    put(localHeader(e, true));
    m_entries.push_back(std::move(e));
}

void Writer::addPiece(const Piece& piece)
{
    Entry& e = m_entries.back();
    put(QByteArrayView(piece.deflated.data(), qsizetype(piece.deflated.size())));
    // crc32_combine turns the checksums of pieces A and B, given B's length, into the crc32 of A
    // followed by B; the first piece is combined with 0, the checksum of no bytes, and keeps its
    // own. Pieces must come in stream order, the last compressed with "last" set.
    e.crc = std::uint32_t(crc32_combine(e.crc, piece.crc, z_off_t(piece.size)));
    e.compressed += piece.deflated.size();
    e.size += piece.size;
}

void Writer::endPart()
{
    const Entry& e = m_entries.back();
    // A part not begun as large has a 32-bit descriptor, so reaching 4 GiB in either size is
    // refused; its data has already gone to the sink, and the throw stops the archive.
    if (!e.large && (e.size >= Max32 || e.compressed >= Max32))
        throw StorageError(m_shownAs, QStringLiteral("una parte del file supera i 4 GiB"));
    QByteArray descriptor;
    put32(descriptor, 0x08074b50);
    put32(descriptor, e.crc);
    if (e.large) {
        put64(descriptor, e.compressed);
        put64(descriptor, e.size);
    } else {
        put32(descriptor, std::uint32_t(e.compressed));
        put32(descriptor, std::uint32_t(e.size));
    }
    put(descriptor);
}

void Writer::finish()
{
    const std::uint64_t start = m_at;
    QByteArray directory;
    for (const Entry& e : m_entries) {
        // A part starting at or past 4 GiB needs its offset in the extra field even when its sizes
        // fit.
        const bool farOffset = e.offset >= Max32;
        QByteArray extra;
        if (e.large || farOffset) {
            QByteArray values;
            // The 64-bit values go in a fixed order: size, compressed size, offset, each only when
            // its 32-bit field holds Max32. For example, a small part at 5 GiB carries just its
            // offset, length 8.
            if (e.large) {
                put64(values, e.size);
                put64(values, e.compressed);
            }
            if (farOffset)
                put64(values, e.offset);
            put16(extra, Zip64Field);
            put16(extra, std::uint16_t(values.size()));
            extra.append(values);
        }
        const std::uint16_t version = extra.isEmpty() ? Version : Version64;
        put32(directory, 0x02014b50);
        put16(directory, version); // made by: the same version, on MS-DOS
        put16(directory, version);
        put16(directory, e.streamed ? 0x0008 : 0);
        put16(directory, Deflated);
        put16(directory, 0);
        put16(directory, FirstDay);
        put32(directory, e.crc);
        put32(directory, e.large ? Max32 : std::uint32_t(e.compressed));
        put32(directory, e.large ? Max32 : std::uint32_t(e.size));
        put16(directory, std::uint16_t(e.name.size()));
        put16(directory, std::uint16_t(extra.size()));
        put16(directory, 0); // no comment
        put16(directory, 0); // first disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, field32(e.offset));
        directory.append(e.name);
        directory.append(extra);
    }
    put(directory);
    const std::uint64_t size = std::uint64_t(directory.size());
    QByteArray end;
    if (start >= Max32) {
        // The directory begins beyond 4 GiB: the 64-bit end record and its
        // locator come before the classic one.
        const std::uint64_t record = m_at;
        put32(end, 0x06064b50);
        // 44 is the record's length after its signature and this field: 2+2+4+4+8+8+8+8.
        put64(end, 44);
        put16(end, Version64);
        put16(end, Version64);
        put32(end, 0);
        put32(end, 0);
        put64(end, m_entries.size());
        put64(end, m_entries.size());
        put64(end, size);
        put64(end, start);
        put32(end, 0x07064b50);
        put32(end, 0);
        put64(end, record);
        put32(end, 1);
    }
    put32(end, 0x06054b50);
    put16(end, 0);
    put16(end, 0);
    put16(end, std::uint16_t(m_entries.size()));
    put16(end, std::uint16_t(m_entries.size()));
    // A directory past 4 GiB gets Max32 here, and readers then use the 64-bit record written just
    // before.
    put32(end, field32(size));
    put32(end, field32(start));
    put16(end, 0);
    put(end);
}

} // namespace ZipPackage
