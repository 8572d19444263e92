#include "RecordOps.h"

#include "RecordFile.h"
#include "RecordStore.h"
#include "ShortText.h"
#include "StorageError.h"

namespace RecordOps {

qint64 integer(const QString& text, const char* what)
{
    bool ok = false;
    const qint64 v = ShortText::trimmed(text).toLongLong(&ok);
    if (!ok)
        throw BadValue(std::string(what) + " is not a number: " + text.toStdString());
    return v;
}

qint64 save(const QString& path, const QString& position, const Record& record)
{
    if (ShortText::trimmed(position).isEmpty())
        return RecordStore::append(path, record);
    const qint64 p = integer(position, "record position");
    RecordStore::overwrite(path, p, record);
    return p;
}

Browse browse(const QString& path, Move move, const QString& position, Record& into)
{
    Browse result;
    const QStringView pos = ShortText::trimmed(position);
    // On the first record, Previous has nowhere to go and looks at nothing else.
    RecordFile file(path, into.size(), RecordFile::Mode::Read);
    if (move == Move::Previous && pos == u"1")
        return result;

    // Next reads the position before it counts: a new record stands before
    // the first one.
    const qint64 nextFrom =
        move == Move::Next && !pos.isEmpty() ? integer(pos.toString(), "record position") : 0;
    const qint64 n = file.count();
    if (n == 0) {
        result.outcome = Browse::EmptyFile;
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
    // Outside the file (a position from a file shortened since): the
    // seek reports it.
    file.seek(index);
    file.read(into.data());
    result.outcome = Browse::Load;
    result.position = file.position();
    return result;
}

} // namespace RecordOps
