/*
 * Builds the trip-sheet layout once, on first use, and names numbered fields, so that 3 becomes
 * "03".
 */
#include "TripSheetRecord.h"

const RecordLayout& TripSheetFields::layout()
{
    static const RecordLayout l{Table, RecordSize, Required};
    return l;
}

QString TripSheetFields::numbered(QStringView group, int n)
{
    return group.toString() + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}
