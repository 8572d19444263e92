#include "TripSheetRecord.h"

const RecordLayout& TripSheetFields::layout()
{
    static const RecordLayout l{Table, RecordSize};
    return l;
}
