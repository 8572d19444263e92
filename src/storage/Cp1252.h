#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Windows-1252, the code page of every stored text, the INI files and the
// spreadsheet exports. The five bytes the code page leaves unassigned (81, 8D,
// 8F, 90, 9D) map to the code points of the same value, as Windows does, so
// every byte survives a round trip.
namespace Cp1252 {

// The byte stored for a character the code page cannot represent.
inline constexpr char Replacement = '?';

QString decode(const char* bytes, qsizetype length);
inline QString decode(const QByteArray& bytes)
{
    return decode(bytes.constData(), bytes.size());
}

// A character outside the code page (a surrogate pair counts as one) becomes "?".
QByteArray encode(QStringView text);

// Decodes into an existing string, reusing its buffer: the record scan decodes
// millions of fields and must not allocate for each one.
void decodeInto(const char* bytes, qsizetype length, QString& out);
// Converts length bytes into dst, which has room for length characters.
void decodeTo(const char* bytes, qsizetype length, char16_t* dst);

} // namespace Cp1252
