#pragma once

#include <QString>
#include <QStringView>

// The few text rules the checks share. They mirror the editor's fields:
// a blank is any character up to U+0020, and only a-z are upper-cased.
namespace Checks::Text {

bool isBlank(QChar c);
QStringView trimmed(QStringView text);
QString asciiUpper(QStringView text);
// "0" to "9" only: other scripts' digits are not part of any identifier.
bool isDigit(QChar c);
int digitValue(QChar c);

} // namespace Checks::Text
