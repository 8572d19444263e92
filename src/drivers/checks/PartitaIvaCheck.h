#pragma once

#include "CheckResult.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace Checks {

// The check digit of a partita IVA from its first 10 digits; nothing when
// the text is shorter or one of them is not a digit "0"-"9".
std::optional<int> partitaIvaCheckDigit(QStringView number);

// The place of the provincial VAT office for a three-digit office code
// (characters 8 to 10 of the number), or an empty text for a code without
// an office.
QString ufficioIva(QStringView code);

// "Controlla" of the VAT dialog, on the edit's text.
CheckResult checkPartitaIva(const QString& text);

} // namespace Checks
