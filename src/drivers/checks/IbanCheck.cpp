/*
 * Checks an IBAN typed in a dialog. The trimmed text must be exactly 27 characters long.
 * ibanNumeric then turns it into a decimal string, and ibanRemainder takes that string mod 97. The
 * IBAN counts as valid only when the remainder is 1, and each path returns a CheckResult pairing
 * an outcome, a message box kind and its text.
 */
#include "IbanCheck.h"

#include "CheckText.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Checks {
namespace {

constexpr qsizetype IbanLength = 27;
constexpr qsizetype PieceLength = 9;

} // namespace

QString ibanNumeric(QStringView iban)
{
    QString compact;
    for (QChar c : iban) {
        if (!Text::isBlank(c))
            compact += c;
    }
    QString s = Text::asciiUpper(compact);
    const qsizetype marker = s.indexOf(u"IBAN"_s);
    if (marker >= 0)
        s.remove(marker, 4);
    // With any marker gone, "IT60X..." becomes "X...IT60": the country code and check digits move
    // to the end.
    s = s.mid(4) + s.left(4);

    QString out;
    for (QChar c : s) {
        if (c.unicode() >= u'A' && c.unicode() <= u'Z')
            out += QString::number(c.unicode() - u'A' + 10);
        else
            out += c;
    }
    return out;
}

int ibanRemainder(QStringView digits)
{
    qsizetype pos = 0;
    qsizetype len = PieceLength;
    int r = 0;
    QString rs;
    while (pos < digits.size()) {
        len = std::min(len, digits.size() - pos);
        rs += digits.sliced(pos, len);
        // At most 9 digits: the value always fits an int.
        int value = 0;
        for (QChar c : rs) {
            if (!Text::isDigit(c))
                return 0;
            value = value * 10 + Text::digitValue(c);
        }
        r = value % 97;
        pos += len;
        rs = QString::number(r);
        // Example: a remainder of 42 leaves room for 7 new digits, so the next piece is again 9
        // digits long and its value stays below 10^9.
        len = PieceLength - rs.size();
    }
    return r;
}

CheckResult checkIban(const QString& text)
{
    const QStringView t = Text::trimmed(text);
    // The length is taken before blanks are removed, so blanks inside the text count toward the
    // 27.
    if (t.size() != IbanLength) {
        return {CheckResult::Outcome::NoVerdict, CheckResult::Box::Warning,
                u"Attenzione: l'IBAN deve essere composto da 27 caratteri alfanumerici."_s};
    }
    if (ibanRemainder(ibanNumeric(t)) == 1)
        return {CheckResult::Outcome::Valid, CheckResult::Box::Information,
                u"L'IBAN digitato è VALIDO."_s};
    return {CheckResult::Outcome::Wrong, CheckResult::Box::Warning,
            u"Attenzione: l'IBAN digitato è ERRATO!"_s};
}

} // namespace Checks
