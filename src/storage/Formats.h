#pragma once

#include <QDate>
#include <QString>
#include <QStringView>
#include <QTime>

#include <optional>

// The formats every date and number of the program is written and read in:
// dates "dd/mm/yyyy", numbers with "," as decimal separator and no
// thousands separator, whatever the system's own settings are.
namespace Formats {

QString date(QDate d); // 05/03/2024
std::optional<QDate> parseDate(QStringView text);
QString time(QTime t); // 09:07

// A number as a user can type or paste it into a numeric field: optional
// sign, digits with at most one ",", and the exponent that number() itself
// writes for very large or very small values. Blanks around it are ignored.
// Anything else (two commas, "," alone, letters, thousands separators) is
// not a number.
std::optional<double> parseNumber(QStringView text);

// The shortest text that reads back as the value, up to 15 significant
// digits: 2,5; 373; 0,3 (for 0.1 + 0.2); -150. Beyond 15 integer digits or
// below 0,00001 the exponent form is used (1E15, 1,5E-6).
QString number(double value);

} // namespace Formats
