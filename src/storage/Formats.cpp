/*
 * Writes and reads dates, times and numbers in the program's fixed forms, whatever the locale.
 * parseNumber checks the text by hand and rebuilds it as C-style text for std::from_chars. number
 * lets snprintf round to 15 significant digits, then lays those digits out with "," as the decimal
 * separator.
 */
#include "Formats.h"

#include "ShortText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace Formats {

QString date(QDate d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

std::optional<QDate> parseDate(QStringView text)
{
    const QDate d =
        QDate::fromString(ShortText::trimmed(text).toString(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QString time(QTime t)
{
    return t.toString(QStringLiteral("HH:mm"));
}

std::optional<double> parseNumber(QStringView text)
{
    const QStringView t = ShortText::trimmed(text);
    std::string s;
    s.reserve(std::size_t(t.size()));
    qsizetype i = 0;
    auto digits = [&] {
        const qsizetype from = i;
        while (i < t.size() && t[i] >= u'0' && t[i] <= u'9')
            s.push_back(char(t[i++].unicode()));
        return i - from;
    };
    // A "+" is checked but not copied, because std::from_chars does not accept a leading plus.
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        if (t[i] == u'-')
            s.push_back('-');
        ++i;
    }
    qsizetype mantissa = digits();
    if (i < t.size() && t[i] == u',') {
        s.push_back('.');
        ++i;
        mantissa += digits();
    }
    // The count covers digits on both sides of the ",", so ",5" and "5," are numbers, while ","
    // alone or "-" alone is not.
    if (mantissa == 0)
        return std::nullopt;
    if (i < t.size() && (t[i] == u'E' || t[i] == u'e')) {
        s.push_back('e');
        ++i;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
            s.push_back(char(t[i++].unicode()));
        if (digits() == 0)
            return std::nullopt;
    }
    if (i != t.size())
        return std::nullopt;

    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // An out-of-range value such as "1E999" fails here as well as a malformed one.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString number(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0");

    // 15 significant digits, rounded by the C library: d.dddddddddddddde+XX
    char buf[32];
    // "%.14e" always gives one digit, the point, 14 digits, "e" and the exponent: 123.45 becomes
    // "1.23450000000000e+02", so digits is "12345" and the exponent is 2.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    std::string digits{buf[0]};
    digits.append(buf + 2, 14);
    const int exponent = std::atoi(buf + 17);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    QString out;
    if (value < 0)
        out += u'-';
    if (exponent >= 15 || exponent < -5) {
        out += QLatin1Char(digits[0]);
        if (digits.size() > 1)
            out += u',' + QString::fromLatin1(digits.substr(1));
        out += u'E' + QString::number(exponent);
    } else if (exponent >= 0) {
        const std::size_t intDigits = std::size_t(exponent) + 1;
        // For 1500, digits "15" and exponent 3 give four integer places, so two zeros are
        // appended.
        if (digits.size() <= intDigits) {
            out +=
                QString::fromLatin1(digits) + QString(qsizetype(intDigits - digits.size()), u'0');
        } else {
            out += QString::fromLatin1(digits.substr(0, intDigits)) + u',' +
                   QString::fromLatin1(digits.substr(intDigits));
        }
    } else {
        // For 0.0015, the exponent is -3, so "0," is followed by two zeros and then "15".
        out += QStringLiteral("0,") + QString(qsizetype(-exponent - 1), u'0') +
               QString::fromLatin1(digits);
    }
    return out;
}

} // namespace Formats
