#pragma once

#include <QDate>
#include <QStringView>
#include <QTime>

#include <optional>

// The values of cells as the users type them, read without guessing: a
// text that does not read cleanly gives nothing, and stays a text.
namespace TypedCells {

// Digits, with "." between groups of three and "," before the decimals:
// "60", "60,5", "1.234,50", "123456". An amount may begin with the euro
// sign ("€ 60,50"). No sign, no unit, no blank inside: "12,3,4", "1.2.3",
// "60 l" and "-5" read as nothing.
std::optional<double> number(QStringView text, bool amount);
// "dd/mm/yyyy", a real day.
std::optional<QDate> date(QStringView text);
// "hh:mm", a real time of day.
std::optional<QTime> time(QStringView text);

} // namespace TypedCells
