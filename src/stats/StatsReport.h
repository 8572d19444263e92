#pragma once

#include "FleetTables.h"
#include "Report.h"

#include <QImage>
#include <QString>

#include <vector>

// The print of the statistics: landscape A4 pages with a title, the period
// and the archives, how the figures are computed, the tables as the window
// shows them, and the charts drawn as pictures.
namespace StatsReport {

// A chart band's height on the page, in mm.
inline constexpr double ChartHeightMm = 92;

Report make(const QString& heading, const std::vector<FleetTables::Table>& tables,
            const std::vector<QImage>& charts);

} // namespace StatsReport
