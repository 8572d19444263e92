#pragma once

#include "FleetTables.h"
#include "TripSheetRecord.h"

#include <QHash>

#include <QString>

#include <vector>

// A small fleet whose figures are worked out by hand (see FleetFixture.cpp),
// for the statistics tests.
namespace FleetFixture {

struct Sheet
{
    QString number, opened, time, plate, vehicle, driver, start, ret, total;
    QString litres1, amount1, litres2 = {}, amount2 = {};
};

TripSheetRecord recordOf(const Sheet& s);
void writeArchive(const QString& path, const std::vector<Sheet>& sheets);
const std::vector<Sheet>& fleet();
// The row of a table whose first cell is label, as header -> text.
QHash<QString, QString> rowOf(const FleetTables::Table& t, const QString& label);

} // namespace FleetFixture
