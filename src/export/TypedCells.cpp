#include "TypedCells.h"

#include "ShortText.h"

#include <QDate>

#include <algorithm>
#include <charconv>

namespace TypedCells {
namespace {

// The euro sign in Windows-1252.
constexpr char Euro = '\x80';
// The most digits a spreadsheet keeps exactly.
constexpr int Significant = 15;
// 30 December 1899, the spreadsheets' day zero.
constexpr qint64 DayZero = 2415019;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool allDigits(QByteArrayView s)
{
    if (s.isEmpty())
        return false;
    for (char c : s) {
        if (!isDigit(c))
            return false;
    }
    return true;
}

int twoDigits(QByteArrayView s)
{
    return (s[0] - '0') * 10 + (s[1] - '0');
}

} // namespace

std::optional<double> number(QByteArrayView text, bool amount)
{
    QByteArrayView s = ShortText::trimmedBytes(text);
    if (amount && s.startsWith(Euro))
        s = ShortText::trimmedBytes(s.sliced(1));
    const qsizetype comma = s.indexOf(',');
    const QByteArrayView whole = comma < 0 ? s : s.first(comma);
    const QByteArrayView decimals = comma < 0 ? QByteArrayView() : s.sliced(comma + 1);
    if (comma >= 0 && !allDigits(decimals))
        return std::nullopt;
    // The digits as a plain decimal number: "1234.50". A field holds at
    // most 255 bytes.
    char plain[260];
    if (s.size() >= qsizetype(sizeof plain))
        return std::nullopt;
    int n = 0;
    // The whole part: plain digits, or groups of three after the first.
    qsizetype groupStart = 0;
    for (qsizetype i = 0; i <= whole.size(); ++i) {
        if (i < whole.size() && whole[i] != '.')
            continue;
        const QByteArrayView group = whole.sliced(groupStart, i - groupStart);
        const bool first = groupStart == 0;
        const bool grouped = first ? i < whole.size() : true;
        if (!allDigits(group) || (grouped && (first ? group.size() > 3 : group.size() != 3)))
            return std::nullopt;
        for (char c : group)
            plain[n++] = c;
        groupStart = i + 1;
    }
    // The decimals without their trailing zeros; the significant digits run
    // from the first digit that is not a zero to the end.
    qsizetype kept = decimals.size();
    while (kept > 0 && decimals[kept - 1] == '0')
        --kept;
    const int wholeDigits = n;
    for (qsizetype i = 0; i < kept; ++i)
        plain[n++] = decimals[i];
    int lead = 0;
    while (lead < n && plain[lead] == '0')
        ++lead;
    if (n - lead > Significant)
        return std::nullopt;
    if (kept > 0) {
        std::copy_backward(plain + wholeDigits, plain + n, plain + n + 1);
        plain[wholeDigits] = '.';
        ++n;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(plain, plain + n, value);
    if (error != std::errc() || end != plain + n)
        return std::nullopt;
    return value;
}

std::optional<int> serialDay(QByteArrayView text)
{
    const QByteArrayView s = ShortText::trimmedBytes(text);
    if (s.size() != 10 || s[2] != '/' || s[5] != '/' || !allDigits(s.first(2)) ||
        !allDigits(s.sliced(3, 2)) || !allDigits(s.sliced(6)))
        return std::nullopt;
    const int year = twoDigits(s.sliced(6)) * 100 + twoDigits(s.sliced(8));
    const QDate day(year, twoDigits(s.sliced(3)), twoDigits(s));
    if (!day.isValid() || day < QDate(1900, 3, 1))
        return std::nullopt;
    return int(day.toJulianDay() - DayZero);
}

std::optional<double> dayFraction(QByteArrayView text)
{
    const QByteArrayView s = ShortText::trimmedBytes(text);
    if (s.size() != 5 || s[2] != ':' || !allDigits(s.first(2)) || !allDigits(s.sliced(3)))
        return std::nullopt;
    const int hour = twoDigits(s);
    const int minute = twoDigits(s.sliced(3));
    if (hour > 23 || minute > 59)
        return std::nullopt;
    return double(hour * 60 + minute) / (24 * 60);
}

} // namespace TypedCells
