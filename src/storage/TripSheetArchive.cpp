/*
 * Year 7 gives "0007.fdm", padded to four digits and appended directly to the folder.
 */
#include "TripSheetArchive.h"

QString TripSheetArchive::pathFor(const QString& programFolder, int year)
{
    return programFolder + QStringLiteral("%1.fdm").arg(year, 4, 10, QLatin1Char('0'));
}
