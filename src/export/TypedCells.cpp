#include "TypedCells.h"

namespace TypedCells {
namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool allDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        if (!isDigit(c))
            return false;
    }
    return true;
}

} // namespace

std::optional<double> number(QStringView text, bool amount)
{
    QStringView s = text.trimmed();
    if (amount && s.startsWith(u'\u20AC'))
        s = s.sliced(1).trimmed();
    const qsizetype comma = s.indexOf(u',');
    const QStringView whole = comma < 0 ? s : s.first(comma);
    const QStringView decimals = comma < 0 ? QStringView() : s.sliced(comma + 1);
    if (comma >= 0 && !allDigits(decimals))
        return std::nullopt;
    // The whole part: plain digits, or groups of three after the first.
    QString digits;
    if (whole.contains(u'.')) {
        const auto groups = whole.split(u'.');
        for (qsizetype i = 0; i < groups.size(); ++i) {
            const QStringView g = groups[i];
            if (!allDigits(g) || (i == 0 ? g.size() > 3 : g.size() != 3))
                return std::nullopt;
            digits += g;
        }
    } else {
        if (!allDigits(whole))
            return std::nullopt;
        digits = whole.toString();
    }
    bool ok = false;
    const double value =
        (digits + (decimals.isEmpty() ? QString() : u'.' + decimals.toString())).toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<QDate> date(QStringView text)
{
    const QStringView s = text.trimmed();
    if (s.size() != 10 || s[2] != u'/' || s[5] != u'/' || !allDigits(s.first(2)) ||
        !allDigits(s.sliced(3, 2)) || !allDigits(s.sliced(6)))
        return std::nullopt;
    const QDate d(s.sliced(6).toInt(), s.sliced(3, 2).toInt(), s.first(2).toInt());
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

std::optional<QTime> time(QStringView text)
{
    const QStringView s = text.trimmed();
    if (s.size() != 5 || s[2] != u':' || !allDigits(s.first(2)) || !allDigits(s.sliced(3)))
        return std::nullopt;
    const QTime t(s.first(2).toInt(), s.sliced(3).toInt());
    return t.isValid() ? std::optional<QTime>(t) : std::nullopt;
}

} // namespace TypedCells
