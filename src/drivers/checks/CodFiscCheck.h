#pragma once

#include "CheckResult.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace Checks {

// The check character of a codice fiscale, from its first 15 characters
// (upper case) through the odd- and even-position tables. Nothing when the
// text is shorter or one of those characters lies outside "0"-"Z".
std::optional<QChar> codFiscCheckChar(QStringView code);

// "Controlla" of the fiscal-code dialog, on the edit's text. Only the check
// character is verified, not the meaning of the other positions.
CheckResult checkCodFisc(const QString& text);

} // namespace Checks
