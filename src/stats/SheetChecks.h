#pragma once

#include "ArchiveHistory.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The plausibility of a trip sheet as typed: kilometres that go backwards,
// dates out of the sheet's period, a price per litre no pump asks, a start
// that does not follow the vehicle's previous sheet, a number used twice.
// They only inform: the editor shows them beside the sheet and never stops
// a save for them. Pure functions on the sheet's record bytes, read as the
// statistics read them.
namespace SheetChecks {

struct Notice
{
    QString text;       // what the user reads, naming the fields as the editor heads them
    QStringList fields; // the record fields concerned ("KmArr02")
    QString otherSheet; // the number of the other sheet involved, if any
};

// More unrecorded kilometres than this between two sheets of one vehicle
// are worth a look; offices may set their own figure.
inline constexpr double DefaultUnrecordedKm = 2000;

// A refuelling's price per litre, to the cent, outside these limits is a
// comma or a digit typed wrong.
inline constexpr double LowestPrice = 0.50;
inline constexpr double HighestPrice = 5.00;

// The sheet against itself: legs, start and return, opening and closing,
// the dates of legs and refuelling stops, prices per litre. Empty fields
// and fields that do not read as numbers or dates trip nothing.
std::vector<Notice> withinSheet(const char* record);

// The sheet against the rest of its archive: its start against the return
// of the vehicle's previous sheet (by opening date and time), and its number
// against every other sheet's. `position` is where the sheet is stored
// (nothing for a sheet not saved yet, which would go last).
std::vector<Notice> acrossArchive(const char* record, std::optional<qint64> position,
                                  const ArchiveHistory& history,
                                  double unrecordedKm = DefaultUnrecordedKm);

// A driver imported onto the sheet while the registry says on holiday.
Notice onHoliday(const QString& driver);

} // namespace SheetChecks
