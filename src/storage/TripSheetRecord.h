/*
 * Describes the trip-sheet record for the generic Record code. Table gives each field's name,
 * offset and capacity; layout() bundles it with RecordSize and Required; TripSheetRecord hands
 * that layout to Record. Compile-time checks guard the table: isContiguous must hold over the
 * whole record, and offsetOf pins one field per group to its archive offset. Each field takes its
 * capacity plus one length byte, so the next field starts at offset + capacity + 1.
 */
#pragma once

#include "Record.h"

#include <array>

// One trip sheet: 94 ShortText fields, 3373 bytes, stored one after another in
// a yearly archive. The legs and the refuelling stops are stored column by
// column (eight departure dates, then eight departure times, ...).
namespace TripSheetFields {

// The sum over all 94 fields of capacity + 1: the last field, KmPercorsi at 3352 with 20, ends at
// 3352 + 21 = 3373.
inline constexpr int RecordSize = 3373;

// Entries run in offset order, each starting right after the previous field's length byte and
// characters: NumFoglio at 0 with 20 ends before 21, where DataApertura starts. Widening a field
// shifts every later offset and RecordSize, and archives hold records back to back with no header,
// so existing files would no longer split at record boundaries.
inline constexpr std::array<FieldSpec, 94> Table = {
    FieldSpec{"NumFoglio", 0, 20},      FieldSpec{"DataApertura", 21, 10},
    FieldSpec{"OraApertura", 32, 5},    FieldSpec{"DataChiusura", 38, 10},
    FieldSpec{"OraChiusura", 49, 5},    FieldSpec{"Ufficio", 55, 120},
    FieldSpec{"Conduttore", 176, 50},   FieldSpec{"TelCel", 227, 30},
    FieldSpec{"Veicolo", 258, 120},     FieldSpec{"Targa", 379, 30},
    FieldSpec{"DataPar01", 410, 10},    FieldSpec{"DataPar02", 421, 10},
    FieldSpec{"DataPar03", 432, 10},    FieldSpec{"DataPar04", 443, 10},
    FieldSpec{"DataPar05", 454, 10},    FieldSpec{"DataPar06", 465, 10},
    FieldSpec{"DataPar07", 476, 10},    FieldSpec{"DataPar08", 487, 10},
    FieldSpec{"OraPar01", 498, 5},      FieldSpec{"OraPar02", 504, 5},
    FieldSpec{"OraPar03", 510, 5},      FieldSpec{"OraPar04", 516, 5},
    FieldSpec{"OraPar05", 522, 5},      FieldSpec{"OraPar06", 528, 5},
    FieldSpec{"OraPar07", 534, 5},      FieldSpec{"OraPar08", 540, 5},
    FieldSpec{"KmPar01", 546, 12},      FieldSpec{"KmPar02", 559, 12},
    FieldSpec{"KmPar03", 572, 12},      FieldSpec{"KmPar04", 585, 12},
    FieldSpec{"KmPar05", 598, 12},      FieldSpec{"KmPar06", 611, 12},
    FieldSpec{"KmPar07", 624, 12},      FieldSpec{"KmPar08", 637, 12},
    FieldSpec{"LuogoPar01", 650, 120},  FieldSpec{"LuogoPar02", 771, 120},
    FieldSpec{"LuogoPar03", 892, 120},  FieldSpec{"LuogoPar04", 1013, 120},
    FieldSpec{"LuogoPar05", 1134, 120}, FieldSpec{"LuogoPar06", 1255, 120},
    FieldSpec{"LuogoPar07", 1376, 120}, FieldSpec{"LuogoPar08", 1497, 120},
    FieldSpec{"DataArr01", 1618, 10},   FieldSpec{"DataArr02", 1629, 10},
    FieldSpec{"DataArr03", 1640, 10},   FieldSpec{"DataArr04", 1651, 10},
    FieldSpec{"DataArr05", 1662, 10},   FieldSpec{"DataArr06", 1673, 10},
    FieldSpec{"DataArr07", 1684, 10},   FieldSpec{"DataArr08", 1695, 10},
    FieldSpec{"OraArr01", 1706, 5},     FieldSpec{"OraArr02", 1712, 5},
    FieldSpec{"OraArr03", 1718, 5},     FieldSpec{"OraArr04", 1724, 5},
    FieldSpec{"OraArr05", 1730, 5},     FieldSpec{"OraArr06", 1736, 5},
    FieldSpec{"OraArr07", 1742, 5},     FieldSpec{"OraArr08", 1748, 5},
    FieldSpec{"KmArr01", 1754, 12},     FieldSpec{"KmArr02", 1767, 12},
    FieldSpec{"KmArr03", 1780, 12},     FieldSpec{"KmArr04", 1793, 12},
    FieldSpec{"KmArr05", 1806, 12},     FieldSpec{"KmArr06", 1819, 12},
    FieldSpec{"KmArr07", 1832, 12},     FieldSpec{"KmArr08", 1845, 12},
    FieldSpec{"LuogoArr01", 1858, 120}, FieldSpec{"LuogoArr02", 1979, 120},
    FieldSpec{"LuogoArr03", 2100, 120}, FieldSpec{"LuogoArr04", 2221, 120},
    FieldSpec{"LuogoArr05", 2342, 120}, FieldSpec{"LuogoArr06", 2463, 120},
    FieldSpec{"LuogoArr07", 2584, 120}, FieldSpec{"LuogoArr08", 2705, 120},
    FieldSpec{"DataRif01", 2826, 10},   FieldSpec{"DataRif02", 2837, 10},
    FieldSpec{"DataRif03", 2848, 10},   FieldSpec{"OraRif01", 2859, 5},
    FieldSpec{"OraRif02", 2865, 5},     FieldSpec{"OraRif03", 2871, 5},
    FieldSpec{"Stazione01", 2877, 120}, FieldSpec{"Stazione02", 2998, 120},
    FieldSpec{"Stazione03", 3119, 120}, FieldSpec{"Litri01", 3240, 4},
    FieldSpec{"Litri02", 3245, 4},      FieldSpec{"Litri03", 3250, 4},
    FieldSpec{"Importo01", 3255, 12},   FieldSpec{"Importo02", 3268, 12},
    FieldSpec{"Importo03", 3281, 12},   FieldSpec{"LitriTot", 3294, 10},
    FieldSpec{"ImportoTot", 3305, 20},  FieldSpec{"KmPartenza", 3326, 12},
    FieldSpec{"KmRientro", 3339, 12},   FieldSpec{"KmPercorsi", 3352, 20},
};

// Any change to a capacity must be matched by every later offset and by RecordSize, or this stops
// the build.
static_assert(isContiguous(Table, RecordSize),
              "trip-sheet fields must fill 3373 bytes without gaps");

// Usable in constant expressions, which is what lets the anchor checks below run at compile time.
constexpr int offsetOf(std::string_view name)
{
    return Table[std::size_t(indexOfField(Table, name))].offset;
}
// Anchors taken from the archive format, one per group, so that a field put
// in the wrong group cannot hide behind a total that still adds up.
static_assert(offsetOf("Ufficio") == 55 && offsetOf("Targa") == 379);
// Dates take 11 bytes each: 410 + 8 × 11 = 498, where the departure times begin.
static_assert(offsetOf("DataPar01") == 410 && offsetOf("OraPar01") == 498);
// Times take 6 bytes each, so 498 + 48 = 546 for KmPar01. Kilometres take 13 each, so places begin
// at 650, and at 121 bytes each LuogoPar08 sits at 650 + 7 × 121 = 1497.
static_assert(offsetOf("KmPar01") == 546 && offsetOf("LuogoPar08") == 1497);
static_assert(offsetOf("DataArr01") == 1618 && offsetOf("KmArr08") == 1845);
// LuogoArr08 at 2705 with 120 ends at 2826, where DataRif01 starts: this is where the arrival
// columns meet the refuelling columns.
static_assert(offsetOf("LuogoArr08") == 2705 && offsetOf("DataRif01") == 2826);
static_assert(offsetOf("Stazione03") == 3119 && offsetOf("Litri01") == 3240);
static_assert(offsetOf("Importo03") == 3281 && offsetOf("LitriTot") == 3294);
// KmPercorsi, the last field, pins the end: 3352 + 20 + 1 = 3373, which is RecordSize.
static_assert(offsetOf("ImportoTot") == 3305 && offsetOf("KmPercorsi") == 3352);

// Required on saving, in the order the editor checks them.
inline constexpr std::array<std::string_view, 8> Required = {
    "NumFoglio",  "DataApertura", "OraApertura", "Ufficio",
    "Conduttore", "TelCel",       "Veicolo",     "Targa"};

// Returns the same object on every call, built from Table, RecordSize and Required the first time.
const RecordLayout& layout();

// The field of a leg or refuelling stop: ("DataPar", 3) -> "DataPar03".
QString numbered(QStringView group, int n);

} // namespace TripSheetFields

// A Record bound to the trip-sheet layout, with no state or behaviour of its own.
class TripSheetRecord : public Record
{
public:
    TripSheetRecord() : Record(TripSheetFields::layout()) {}
};
