#pragma once

#include "FleetStats.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The statistics as tables of texts, written once for the window, its print
// and export, and the support tool, so that all of them show the same
// numbers in the same Italian formats ("1.234,50").
namespace FleetTables {

enum class Kind
{
    Vehicles,
    Drivers,
    Months,
    Gaps,
    Unreadable,
};

struct Column
{
    QString header;
    // Digits after the comma of a number column; -1 for a text column.
    int decimals = -1;
    bool numeric() const { return decimals >= 0; }
};

struct Cell
{
    QString text;
    std::optional<double> value; // a number column's value, as rounded for the text
    // A consumption or cost figure over fewer than ReliableKm kilometres.
    bool unreliable = false;
};

struct Table
{
    Kind kind = Kind::Vehicles;
    QString title;
    std::vector<Column> columns;
    std::vector<std::vector<Cell>> rows;
    // The last row adds up the others (the three tables of figures).
    bool hasTotal = false;
};

// The mark after a figure that is not reliable, and what it means.
inline constexpr char16_t UnreliableMark = u'*';
QString unreliableNote();
// How the figures are computed, in one line for the window; its two
// sentences, a line each on the printed page, which does not wrap.
QString methodLine();
QStringList methodSentences();

Table table(const FleetStats::Result& result, Kind kind);

// "1.234,50": Italian groups and comma, the column's decimals.
QString number(double value, int decimals);
// "12 del 05/03/2024".
QString sheet(const FleetStats::SheetRef& ref);
// The period a filter covers, in words: "dal 01/01/2024 al 31/03/2024".
QString period(const FleetStats::Filter& filter);

// The table as text for a terminal: its title, then columns aligned
// (numbers to the right), a blank line after it.
QString asText(const Table& table);
// As comma-separated values for scripts, fields quoted as RFC 4180 says,
// lines ended as the system's text files end them (the console adds the
// carriage return on Windows): numbers with "." and no
// groups, and a last column "meno_di_1000_km" (1 or 0) in the tables of
// figures.
QString asCsv(const Table& table);

} // namespace FleetTables
