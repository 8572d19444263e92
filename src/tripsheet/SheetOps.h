#pragma once

#include "RecordOps.h"
#include "TripSheetRecord.h"

#include <QString>

#include <optional>

// What the trip-sheet editor's commands do to the archive and the settings
// file, without the window: each touches the file size and at most one
// record, so it takes the same time on any size of archive. Failures throw
// StorageError (or SheetOps::BadValue for a text that is not a number).
namespace SheetOps {

// A settings value or a record position that is not the number it must be.
using BadValue = RecordOps::BadValue;

inline constexpr QStringView SettingsFile = u"Fogli_di_Marcia.ini";
inline constexpr QStringView OfficeSection = u"Fogli di Marcia";
inline constexpr QStringView OfficeKey = u"Ufficio Emittente";
inline constexpr QStringView NumberingSection = u"Numerazione Fogli di Marcia";
inline constexpr QStringView NumberingKey = u"Inizio";

QString settingsPath(const QString& programFolder);

// The numbering start as stored, "1" when the settings file has none.
QString numberingStart(const QString& settingsPath);

// The number New proposes: the numbering start plus the sheets in the
// archive. Throws BadValue when start is not an integer.
qint64 proposedNumber(const QString& start, qint64 count);

// Appends the sheet (empty position) or writes it over its record; returns
// the position it now has. Throws BadValue for a position that is not a
// number, StorageError for one that is not in the archive.
qint64 save(const QString& archivePath, const QString& position, const TripSheetRecord& sheet);

using Move = RecordOps::Move;

// The record files' browsing, with the sheet read on Load.
struct Browse : RecordOps::Browse
{
    static constexpr Outcome EmptyArchive = EmptyFile; // the archive holds no sheet
    TripSheetRecord record;
};

// One browsing command from the sheet at "position" (empty for a new sheet).
Browse browse(const QString& archivePath, Move move, const QString& position);

} // namespace SheetOps
