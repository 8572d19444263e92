/*
 * Implements SheetOps on top of IniFile and RecordOps: it builds the settings path, reads the
 * numbering start, and passes save and browse through to the record layer for trip sheets.
 */
#include "SheetOps.h"

#include "IniFile.h"
#include "RecordOps.h"
#include "ShortText.h"
#include "StorageError.h"
#include "TripSheetArchive.h"

#include <QtNumeric>

namespace SheetOps {
using RecordOps::integer;

QString settingsPath(const QString& programFolder)
{
    // Plain concatenation, so programFolder must already end in a separator, as
    // DesktopPlatform::programFolder does with its trailing '/'.
    return programFolder + SettingsFile.toString();
}

QString numberingStart(const QString& settingsPath)
{
    const QString start = IniFile::read(settingsPath, NumberingSection, NumberingKey);
    return ShortText::trimmed(start).isEmpty() ? QStringLiteral("1") : start;
}

qint64 proposedNumber(const QString& start, qint64 count)
{
    qint64 number = 0;
    // For example, a start of "9" with 3 sheets gives 12. A sum beyond qint64 throws instead of
    // wrapping.
    if (qAddOverflow(integer(start, "numbering start"), count, &number))
        throw BadValue("numbering start too large");
    return number;
}

qint64 save(const QString& archivePath, const QString& position, const TripSheetRecord& sheet)
{
    return RecordOps::save(archivePath, position, sheet);
}

Browse browse(const QString& archivePath, Move move, const QString& position)
{
    Browse result;
    // RecordOps::browse fills result.record in place, so only the base part of result is assigned
    // and the record it read is kept.
    static_cast<RecordOps::Browse&>(result) =
        RecordOps::browse(archivePath, move, position, result.record);
    return result;
}

} // namespace SheetOps
