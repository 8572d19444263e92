#pragma once

#include "Record.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

// How the result lists show records: one line of text a record, in fixed
// columns, and the text rules the lists share (only the letters A-Z fold).
namespace ResultLines {

// The stored text trimmed, padded with blanks and cut to exactly width.
QString column(QStringView text, int width);

// "Foglio n. ..." from a trip sheet.
QString tripSheetLine(const Record& sheet);
// A driver with "Note" last, name and vehicle 30 wide.
QString driverLine(const Record& driver);
// A driver with "Programma" last, name and vehicle 26 wide.
QString holidayDriverLine(const Record& driver);

// A list line and its first column as the line begins with it, from which
// a record that cannot give a chosen line is known without building it.
struct Layout
{
    QString (*line)(const Record&);
    QString (*first)(const Record&);
};
extern const Layout TripSheet;
extern const Layout Driver;
extern const Layout HolidayDriver;

// The letters A-Z as a-z; every other character as it is.
QString foldAZ(QStringView text);
// Whether needle, folded, occurs in haystack, folded; an empty needle never does.
bool containsFolded(QStringView haystack, QStringView foldedNeedle);
// The driver lists' order: character by character with a-z taken as A-Z, a
// text that begins another first.
bool before(const QString& a, const QString& b);
void sortForList(std::vector<QString>& lines);
// From this many lines the sort uses a second thread.
inline constexpr std::size_t ParallelSortFrom = 20000;

} // namespace ResultLines
