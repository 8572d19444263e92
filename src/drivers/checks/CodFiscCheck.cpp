/*
 * Verifies the final check character of a codice fiscale. checkCodFisc upper-cases the text and
 * gives no verdict unless it is exactly 16 characters long. It then compares the last character
 * with the one codFiscCheckChar derives from the first 15 through the position tables.
 */
#include "CodFiscCheck.h"

#include "CheckText.h"

#include <iterator>

using namespace Qt::StringLiterals;

namespace Checks {
namespace {

// Both tables run from "0" to "Z"; the seven signs between "9" and "A"
// count 0 in each.
constexpr char16_t First = u'0';
constexpr char16_t Last = u'Z';
// From "0" to "Z" is 43 code units: 10 digits, 7 signs and 26 letters.
constexpr std::size_t TableSize = Last - First + 1;

constexpr int OddValues[] = {
    1,  0,  5,  7,  9,  13, 15, 17, 19, 21,                            // 0-9
    0,  0,  0,  0,  0,  0,  0,                                         // : to @
    1,  0,  5,  7,  9,  13, 15, 17, 19, 21, 2, 4, 18, 20, 11, 3, 6, 8, // A-R
    12, 14, 16, 10, 22, 25, 24, 23,                                    // S-Z
};
static_assert(std::size(OddValues) == TableSize);

// Digits count their face value, letters count from A = 0 to Z = 25, and the signs between "9" and
// "A" count 0.
constexpr int evenValue(char16_t c)
{
    if (c <= u'9')
        return c - u'0';
    if (c < u'A')
        return 0;
    return c - u'A';
}

constexpr int CodeLength = 16;

} // namespace

std::optional<QChar> codFiscCheckChar(QStringView code)
{
    if (code.size() < CodeLength - 1)
        return std::nullopt;
    int sum = 0;
    for (int i = 0; i < CodeLength - 1; ++i) {
        const char16_t c = code[i].unicode();
        // A character outside the table range yields no check character, and checkCodFisc then
        // reports the code wrong.
        if (c < First || c > Last)
            return std::nullopt;
        // Position i + 1 counted from 1: the odd positions have even i.
        sum += i % 2 == 0 ? OddValues[c - First] : evenValue(c);
    }
    // The sum is reduced modulo 26 to a letter; a sum of 27 leaves 1 and gives "B".
    return QChar(char16_t(u'A' + sum % 26));
}

CheckResult checkCodFisc(const QString& text)
{
    const QString s = Text::asciiUpper(text);
    // Length is checked first, so a 15-character code gets the length warning rather than being
    // reported wrong.
    if (s.size() != CodeLength) {
        return {
            CheckResult::Outcome::NoVerdict, CheckResult::Box::Warning,
            u"Attenzione: il codice fiscale deve essere composto da 16 caratteri alfanumerici."_s};
    }
    const std::optional<QChar> expected = codFiscCheckChar(s);
    if (expected && *expected == s[CodeLength - 1]) {
        return {CheckResult::Outcome::Valid, CheckResult::Box::Information,
                u"Il codice fiscale digitato è VALIDO."_s};
    }
    return {CheckResult::Outcome::Wrong, CheckResult::Box::Warning,
            u"Attenzione: il codice fiscale digitato è ERRATO."_s};
}

} // namespace Checks
