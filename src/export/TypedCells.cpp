#include "TypedCells.h"

#include "ShortText.h"

#include <algorithm>
#include <charconv>

namespace TypedCells {
namespace {

// The euro sign in Windows-1252.
constexpr char Euro = '\x80';
// The most digits a spreadsheet keeps exactly.
constexpr int Significant = 15;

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

// Days since 1 March of year 0 in the proleptic Gregorian calendar, without
// a calendar object: a scan of 100k sheets reads one date from each.
constexpr qint64 civilDays(int y, int m, int d)
{
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = int(y - era * 400);
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}
static_assert(civilDays(1900, 3, 1) - civilDays(1899, 12, 30) == 61);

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

std::optional<Day> day(QByteArrayView text)
{
    const QByteArrayView s = ShortText::trimmedBytes(text);
    if (s.size() != 10 || s[2] != '/' || s[5] != '/' || !allDigits(s.first(2)) ||
        !allDigits(s.sliced(3, 2)) || !allDigits(s.sliced(6)))
        return std::nullopt;
    const int d = twoDigits(s);
    const int m = twoDigits(s.sliced(3));
    const int y = twoDigits(s.sliced(6)) * 100 + twoDigits(s.sliced(8));
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (m < 1 || m > 12 || d < 1 || d > days[m - 1] + (m == 2 && leap) || y * 100 + m < 190003)
        return std::nullopt;
    return Day{int(civilDays(y, m, d) - civilDays(1899, 12, 30)), y, m};
}

std::optional<int> serialDay(QByteArrayView text)
{
    const std::optional<Day> d = day(text);
    return d ? std::optional<int>(d->serial) : std::nullopt;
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
