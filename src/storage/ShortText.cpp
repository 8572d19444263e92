/*
 * Converts between editor text and the length-prefixed Windows-1252 fields of a record, and tidies
 * the text editors show by trimming blanks, turning control characters into spaces, upper-casing
 * ASCII and checking digits. Both store and readInto trim, so reading a field back gives the
 * trimmed text.
 */
#include "ShortText.h"

#include "Cp1252.h"

#include <algorithm>
#include <cstring>

namespace ShortText {
namespace {

// Limits how many characters are converted, since a one-byte length can count no more than 255.
constexpr qsizetype MaxConverted = 255;

bool isBlank(char16_t c)
{
    // Every code unit up to space counts as blank, tabs and line breaks included.
    return c <= 0x20;
}

} // namespace

QStringView trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin].unicode()))
        ++begin;
    while (end > begin && isBlank(text[end - 1].unicode()))
        --end;
    // Empty or all-blank text gives an empty view; "\t 12 \n" gives "12".
    return text.sliced(begin, end - begin);
}

bool hasControl(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return isControl(c.unicode()); });
}

QString oneLine(QStringView text)
{
    QString out = text.toString();
    for (QChar& c : out) {
        if (isControl(c.unicode()))
            c = QChar(u' ');
    }
    return out;
}

QString asciiUpper(QStringView text)
{
    QString out = text.toString();
    for (QChar& c : out) {
        // Only a to z change; accented letters keep their case.
        if (c.unicode() >= u'a' && c.unicode() <= u'z')
            c = QChar(char16_t(c.unicode() - (u'a' - u'A')));
    }
    return out;
}

void store(char* field, int capacity, QStringView text)
{
    const QByteArray bytes = Cp1252::encode(trimmed(text).left(MaxConverted));
    const int n = int(std::min<qsizetype>(bytes.size(), capacity));
    // With capacity 5 and "abcdefg", n is 5, giving length byte 5 and bytes "abcde" with no zero
    // fill; "ab" would get 3 zero bytes.
    field[0] = char(static_cast<unsigned char>(n));
    std::memcpy(field + 1, bytes.constData(), std::size_t(n));
    std::memset(field + 1 + n, 0, std::size_t(capacity - n));
}

void readInto(const char* field, int capacity, QString& out)
{
    // Blanks are the same bytes in Windows-1252 and in UTF-16, so trimming
    // before converting gives the same text with less work.
    const char* begin = field + 1;
    const char* end = begin + length(field, capacity);
    while (begin < end && static_cast<unsigned char>(*begin) <= 0x20)
        ++begin;
    while (end > begin && static_cast<unsigned char>(end[-1]) <= 0x20)
        --end;
    Cp1252::decodeInto(begin, end - begin, out);
}

QString read(const char* field, int capacity)
{
    QString out;
    readInto(field, capacity, out);
    return out;
}

bool allDigits(QStringView text)
{
    // Empty text counts as all digits.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace ShortText
