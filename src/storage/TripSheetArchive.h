#pragma once

#include "RecordStore.h"
#include "TripSheetRecord.h"

// The yearly archive of trip sheets ("2024.fdm"): TripSheetRecord after
// TripSheetRecord, no header.
struct TripSheetArchive : RecordFileOf<TripSheetRecord>
{
    // The archive of a year in the program folder (which ends with a separator).
    static QString pathFor(const QString& programFolder, int year);
};
