#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// A stored text field of capacity N: one length byte, then N bytes of
// Windows-1252 characters, of which only the first "length" count.
namespace ShortText {

// Characters with a code of U+0020 or lower are removed at both ends.
QStringView trimmed(QStringView text);
// Only the ASCII letters a-z change; accented letters stay as they are.
QString asciiUpper(QStringView text);
// The text as stored in a field that keeps it trimmed, in capitals or as typed.
inline QString upperTrimmed(QStringView text)
{
    return trimmed(asciiUpper(text)).toString();
}
inline QString trimmedString(QStringView text)
{
    return trimmed(text).toString();
}
// "0" to "9" only (an empty text too): other scripts' digits are not digits here.
bool allDigits(QStringView text);

// Line breaks, tabs and the other control characters have no place in a
// field of one line: pasted from a text of several lines, or written by
// another program, each shows, prints and exports as one blank.
constexpr bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}
// The same for a Windows-1252 byte: the C0 controls, DEL, and the five
// bytes the code page leaves undefined (read as C1 controls).
constexpr bool isControlByte(unsigned char b)
{
    return b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}
bool hasControl(QStringView text);
// The text with each control character made a blank: as long as the text,
// so that a cursor keeps its place.
QString oneLine(QStringView text);

// Stores the trimmed text into field (N + 1 bytes): at most 255 characters are
// converted, the result is cut to N bytes, the bytes after it are zeroed.
void store(char* field, int capacity, QStringView text);

// The significant bytes of a field: a length byte beyond the capacity counts
// as the capacity, so a damaged field never reads past its own bytes.
inline int length(const char* field, int capacity)
{
    const int stored = static_cast<unsigned char>(field[0]);
    return stored < capacity ? stored : capacity;
}

// Bytes up to 0x20 dropped at both ends: the same as trimming the text, as
// Windows-1252 has the same characters there.
inline QByteArrayView trimmedBytes(QByteArrayView bytes)
{
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && static_cast<unsigned char>(bytes[begin]) <= 0x20)
        ++begin;
    while (end > begin && static_cast<unsigned char>(bytes[end - 1]) <= 0x20)
        --end;
    return bytes.sliced(begin, end - begin);
}

// The significant bytes of a field, trimmed, without converting them.
inline QByteArrayView trimmedBytes(const char* field, int capacity)
{
    return trimmedBytes(QByteArrayView(field + 1, length(field, capacity)));
}

// The field's text, converted and trimmed.
QString read(const char* field, int capacity);
void readInto(const char* field, int capacity, QString& out);

} // namespace ShortText
