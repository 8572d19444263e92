#pragma once

#include "CheckResult.h"

#include <QString>
#include <QStringView>

namespace Checks {

// The Luhn check over the digits among the first 20 characters of the text,
// the last of them being the check digit. Other characters are skipped.
bool luhnValid(QStringView text);

// First digit minus 2 when the Luhn check passes, otherwise 0. So 1 to 4
// are the named types (3, 4, 5, 6), 0 is a failed check or a leading 2.
int cartaTypeCode(QStringView text);

// The card type's name for a type code and the trimmed number; empty for
// codes that name no type and for the 3-prefixes 32 and 39.
QString cartaTypeName(int typeCode, QStringView number);

// MasterCard also issues numbers from 2221 to 2720, which the type code
// does not tell apart from other numbers beginning with 2.
bool isMasterCardTwoSeries(QStringView number);

// "Controlla" of the credit-card dialog, on the edit's text.
CheckResult checkCarta(const QString& text);

} // namespace Checks
