#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The zip container of an office document, written in one pass and in
// order, never going back: small parts given whole, and one large part given
// as pieces that other threads compressed on their own. Every piece but the
// last ends with a flush to a byte boundary and no final mark, so that the
// pieces one after the other make a single deflate stream, as a zip reader
// expects; the large part's checksum and sizes follow its data.
namespace ZipPackage {

// A piece of a part: its bytes deflated, the checksum and the size of what
// was deflated.
struct Piece
{
    std::vector<char> deflated;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
};

// A raw deflate stream at the fastest level, reused from piece to piece.
class Compressor
{
public:
    Compressor();
    ~Compressor();
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    // Replaces piece with the bytes deflated; "last" ends the stream.
    void compress(QByteArrayView bytes, bool last, Piece& piece);

private:
    struct Stream;
    std::unique_ptr<Stream> m_stream;
};

// Receives the file's bytes in order; it throws to stop.
using Sink = std::function<void(const char* bytes, qsizetype size)>;

class Writer
{
public:
    // "shownAs" names the file in the error of a part too large for the
    // zip's 32-bit sizes (StorageError).
    Writer(Sink out, QString shownAs);

    // A part given whole, deflated here.
    void addPart(const char* name, QByteArrayView content);

    // A part given in pieces. "large" when it may pass 4 GiB: its sizes are
    // then written in the 64-bit form.
    void beginPart(const char* name, bool large);
    void addPiece(const Piece& piece);
    void endPart();

    // The directory; nothing may be added after it.
    void finish();

private:
    struct Entry
    {
        QByteArray name;
        std::uint64_t offset;
        std::uint32_t crc = 0;
        std::uint64_t compressed = 0;
        std::uint64_t size = 0;
        bool large = false;
        bool streamed = false;
    };

    void put(QByteArrayView bytes);
    QByteArray localHeader(const Entry& e, bool streamed) const;

    Sink m_out;
    QString m_shownAs;
    std::uint64_t m_at = 0;
    std::vector<Entry> m_entries;
};

} // namespace ZipPackage
