#pragma once

#include "CheckResult.h"

#include <QString>
#include <QStringView>

namespace Checks {

// The IBAN as the decimal text whose remainder is taken: blanks removed,
// upper-cased, a first "IBAN" deleted, the first four characters moved to
// the end and each letter A-Z replaced by its number (A = 10 ... Z = 35).
// Any other character stays where it is.
QString ibanNumeric(QStringView iban);

// The remainder mod 97 of a decimal text, in pieces of at most 9 digits,
// each carrying the previous remainder's digits, so that no piece overflows.
// A text with anything other than "0"-"9" gives 0, as does an empty one.
int ibanRemainder(QStringView digits);

// "Controlla" of the IBAN dialog, on the edit's text. The country code and
// the national part are not examined.
CheckResult checkIban(const QString& text);

} // namespace Checks
