#pragma once

#include "FleetStats.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <vector>

class QChart;

// The charts of the statistics window, with the values of its tables:
// consumption and cost per vehicle (bars, highest first), kilometres and
// amounts per month (bars, in time order). Italian numbers on the axes.
namespace StatsCharts {

enum class Which
{
    Consumption,
    Cost,
    KmByMonth,
    AmountByMonth,
};
inline constexpr Which All[] = {Which::Consumption, Which::Cost, Which::KmByMonth,
                                Which::AmountByMonth};

// A chart of vehicles shows the highest this many; the tables have them all.
inline constexpr int MostVehicles = 25;

QString title(const FleetStats::Result& result, Which which);
// A new chart, owned by the caller (or by the view it is given to).
QChart* make(const FleetStats::Result& result, Which which);
// The chart made anew in place, as the view that shows it keeps it.
void fill(QChart* chart, const FleetStats::Result& result, Which which);
// The chart drawn at a logical size, with ratio pixels per unit, for the print.
QImage image(QChart* chart, QSize logical, qreal ratio);

} // namespace StatsCharts
