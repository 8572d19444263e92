/*
 * Validates a credit-card number with the Luhn check and names its type from its leading digits.
 * checkCarta trims the text and gives no verdict when it is empty. It then gets a type code from
 * cartaTypeCode; a code of 0 still counts as valid when the Luhn check passes and the first four
 * characters fall in 2221–2720. Any other code outside 1–4 is reported wrong. Otherwise the number
 * is reported valid, with the type's name added when one is found.
 */
#include "CartaCheck.h"

#include "CheckText.h"

#include <QList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Checks {
namespace {

constexpr qsizetype MaxConsidered = 20;

QList<int> consideredDigits(QStringView text)
{
    QList<int> digits;
    // Only the first 20 characters are looked at and non-digits are skipped, so "4111 1111 1111
    // 1111" yields 16 digits.
    for (QChar c : text.first(std::min(text.size(), MaxConsidered))) {
        if (Text::isDigit(c))
            digits.append(Text::digitValue(c));
    }
    return digits;
}

bool startsWithAnyOf(QStringView number, std::initializer_list<QStringView> prefixes)
{
    for (QStringView p : prefixes) {
        if (number.startsWith(p))
            return true;
    }
    return false;
}

} // namespace

bool luhnValid(QStringView text)
{
    const QList<int> d = consideredDigits(text);
    const qsizetype n = d.size();
    if (n == 0)
        return false;
    int sum = 0;
    // The loop starts at n - 2 so the check digit itself is left out of the sum.
    for (qsizetype k = n - 2; k >= 0; --k) {
        int v = d[k];
        // Every second digit going left from the check digit is doubled.
        if ((n - 1 - k) % 2 == 1) {
            v *= 2;
            if (v >= 10)
                v -= 9;
        }
        sum += v;
    }
    // For 79927398713 the ten digits before the final 3 sum to 67, and (10 - 7) % 10 = 3 matches.
    // The outer % 10 turns a sum ending in 0 into an expected digit of 0.
    return d[n - 1] == (10 - sum % 10) % 10;
}

int cartaTypeCode(QStringView text)
{
    if (!luhnValid(text))
        return 0;
    // Calling first() is safe here: a passing Luhn check means at least one digit was found. A
    // number beginning with 4 gives code 2.
    return consideredDigits(text).first() - 2;
}

QString cartaTypeName(int typeCode, QStringView number)
{
    switch (typeCode) {
    case 1:
        if (startsWithAnyOf(number, {u"30", u"36", u"38"}))
            return u"Diner's Club / Carte Blanche"_s;
        if (startsWithAnyOf(number, {u"34", u"37"}))
            return u"American Express"_s;
        if (startsWithAnyOf(number, {u"31", u"33", u"35"}))
            return u"JCB"_s;
        return {};
    case 2:
        return u"Visa"_s;
    case 3:
        return u"MasterCard"_s;
    case 4:
        return u"Discover"_s;
    default:
        return {};
    }
}

bool isMasterCardTwoSeries(QStringView number)
{
    if (number.size() < 4)
        return false;
    int prefix = 0;
    // All four leading characters must be digits, so "2221…" qualifies but "22 21…" does not.
    for (QChar c : number.first(4)) {
        if (!Text::isDigit(c))
            return false;
        prefix = prefix * 10 + Text::digitValue(c);
    }
    return prefix >= 2221 && prefix <= 2720;
}

CheckResult checkCarta(const QString& text)
{
    const QStringView number = Text::trimmed(text);
    if (number.isEmpty()) {
        return {CheckResult::Outcome::NoVerdict, CheckResult::Box::Warning,
                u"Attenzione: immettere il numero di carta di credito prima di premere il pulsante "
                u"di controllo."_s};
    }
    const int typeCode = cartaTypeCode(text);
    const bool twoSeries = typeCode == 0 && luhnValid(text) && isMasterCardTwoSeries(number);
    if (!twoSeries && (typeCode < 1 || typeCode > 4)) {
        return {CheckResult::Outcome::Wrong, CheckResult::Box::Warning,
                u"Attenzione: il numero digitato risulta ERRATO!\r\n\r\n"
                u"Non è quindi possibile fornire informazioni relative al tipo di carta di "
                u"credito."_s};
    }
    const QString name = twoSeries ? u"MasterCard"_s : cartaTypeName(typeCode, number);
    QString message =
        u"Il numero di carta di credito "_s + number.toString() + u" risulta valido."_s;
    // A valid number whose prefix names no type is still reported valid.
    if (!name.isEmpty())
        message += u"\r\n\r\nLa carta di credito è del tipo "_s + name + u'.';
    return {CheckResult::Outcome::Valid, CheckResult::Box::Information, message};
}

} // namespace Checks
