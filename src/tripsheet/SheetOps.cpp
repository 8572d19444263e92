#include "SheetOps.h"

#include "IniFile.h"
#include "RecordFile.h"
#include "ShortText.h"
#include "StorageError.h"
#include "TripSheetArchive.h"

#include <QtNumeric>

namespace SheetOps {
namespace {

qint64 integer(const QString& text, const char* what)
{
    bool ok = false;
    const qint64 v = ShortText::trimmed(text).toLongLong(&ok);
    if (!ok)
        throw BadValue(std::string(what) + " is not a number: " + text.toStdString());
    return v;
}

} // namespace

QString settingsPath(const QString& programFolder)
{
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
    if (qAddOverflow(integer(start, "numbering start"), count, &number))
        throw BadValue("numbering start too large");
    return number;
}

qint64 save(const QString& archivePath, const QString& position, const TripSheetRecord& sheet)
{
    if (ShortText::trimmed(position).isEmpty())
        return TripSheetArchive::append(archivePath, sheet);
    const qint64 p = integer(position, "record position");
    TripSheetArchive::overwrite(archivePath, p, sheet);
    return p;
}

Browse browse(const QString& archivePath, Move move, const QString& position)
{
    Browse result;
    const QStringView pos = ShortText::trimmed(position);
    // On the first sheet, Previous has nowhere to go and looks at nothing else.
    RecordFile file(archivePath, TripSheetFields::RecordSize, RecordFile::Mode::Read);
    if (move == Move::Previous && pos == u"1")
        return result;

    // Next reads the position before it counts: a new sheet stands before
    // the first one.
    const qint64 nextFrom =
        move == Move::Next && !pos.isEmpty() ? integer(pos.toString(), "record position") : 0;
    const qint64 n = file.count();
    if (n == 0) {
        result.outcome = Browse::EmptyArchive;
        result.clearPosition = move == Move::Next;
        return result;
    }

    qint64 index = 0;
    switch (move) {
    case Move::First:
        index = 0;
        break;
    case Move::Last:
        index = n - 1;
        break;
    case Move::Next:
        if (nextFrom >= n)
            return result;
        index = nextFrom;
        break;
    case Move::Previous:
        index = pos.isEmpty() ? 0 : integer(pos.toString(), "record position") - 2;
        break;
    }
    // Outside the archive (a position from a file shortened since): the
    // seek reports it.
    file.seek(index);
    file.read(result.record.data());
    result.outcome = Browse::Load;
    result.position = file.position();
    return result;
}

} // namespace SheetOps
