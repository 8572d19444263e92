#pragma once

#include "Record.h"

#include <QString>

#include <functional>

// The operations of a record file that the windows use. Each one opens the
// file (creating it when missing), does its work under the file's lock and
// closes it before returning; positions are 1-based. Failures throw
// StorageError.
namespace RecordStore {

qint64 count(const QString& path, int recordSize);
// Reads record "position" into the given record (1 <= position <= count).
void read(const QString& path, qint64 position, Record& into);
void overwrite(const QString& path, qint64 position, const Record& record);
// Writes at the end, over any incomplete last record; returns the new position.
qint64 append(const QString& path, const Record& record);
// Reads every record in file order into the one buffer and calls visit with
// its position; visit returns false to stop early. Memory does not grow with
// the file.
void scan(const QString& path, Record& buffer, const std::function<bool(qint64)>& visit);

} // namespace RecordStore

// The same operations for one record type, as the archive and the registry
// offer them.
template <class R> struct RecordFileOf
{
    static qint64 count(const QString& path) { return RecordStore::count(path, R().size()); }
    static R read(const QString& path, qint64 position)
    {
        R r;
        RecordStore::read(path, position, r);
        return r;
    }
    static void overwrite(const QString& path, qint64 position, const R& record)
    {
        RecordStore::overwrite(path, position, record);
    }
    static qint64 append(const QString& path, const R& record)
    {
        return RecordStore::append(path, record);
    }
    static void scan(const QString& path,
                     const std::function<bool(qint64 position, const R&)>& visit)
    {
        R buffer;
        RecordStore::scan(path, buffer, [&](qint64 position) { return visit(position, buffer); });
    }
};
