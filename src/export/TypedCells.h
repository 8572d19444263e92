#pragma once

#include <QByteArrayView>

#include <optional>

// The values of cells as the users type them, read from the stored
// Windows-1252 bytes without guessing: a text that does not read cleanly
// gives nothing, and stays a text.
namespace TypedCells {

// Digits, with "." between groups of three and "," before the decimals:
// "60", "60,5", "1.234,50", "123456". An amount may begin with the euro
// sign ("€ 60,50"). No sign, no unit, no blank inside: "12,3,4", "1.2.3",
// "60 l" and "-5" read as nothing; nor do more than 15 significant digits,
// which a spreadsheet would round.
std::optional<double> number(QByteArrayView text, bool amount);

// "dd/mm/yyyy", a real day from 1 March 1900 on, as a spreadsheet's serial
// day (days since 30 December 1899): spreadsheets count the days before it
// differently, or not at all.
std::optional<int> serialDay(QByteArrayView text);
// The same day with its year and month.
struct Day
{
    int serial;
    int year;
    int month;
};
std::optional<Day> day(QByteArrayView text);

// "hh:mm", a real time of day, as the part of a day past midnight.
std::optional<double> dayFraction(QByteArrayView text);

} // namespace TypedCells
