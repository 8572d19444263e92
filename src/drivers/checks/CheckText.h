#pragma once

#include "ShortText.h"

#include <QString>
#include <QStringView>

// The few text rules the checks share: the record fields' own trimming and
// upper-casing, so that a check sees a value as the editor stores it.
namespace Checks::Text {

bool isBlank(QChar c);
using ShortText::asciiUpper;
using ShortText::trimmed;
// "0" to "9" only: other scripts' digits are not part of any identifier.
bool isDigit(QChar c);
int digitValue(QChar c);

} // namespace Checks::Text
