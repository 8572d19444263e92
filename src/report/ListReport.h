#pragma once

#include "Report.h"

#include <QString>

#include <vector>

// The print of a result list: "Riepilogo dati", a landscape page with a
// title, the lines in one data band that runs on over the pages, a footer.
namespace ListReport {

// A list line, in 1/96 inch, as the windows size the band.
constexpr double unitsPerLine = 12.822;
// The band's room beyond its lines, in 1/96 inch.
constexpr double bandExtraUnits = 10;

Report make();
// The title, the lines in list order, the text's and the band's heights
// from the number of lines.
void fill(Report& report, const QString& title, const std::vector<QString>& lines);

} // namespace ListReport
