#pragma once

#include <QFile>
#include <QString>

// A file of fixed-size records, open for one operation. Positions are 0-based
// record indexes; every failure throws StorageError. The file is locked for
// as long as this object lives, so that workstations sharing the program
// folder never interleave their operations, and it is closed on every path.
class RecordFile
{
public:
    enum class Access
    {
        OpenOrCreate, // read and write; a missing file is created empty
        ReadOnly,     // for readers that must not create or change anything
    };
    enum class Lock
    {
        Shared,
        Exclusive
    };

    RecordFile(const QString& path, int recordSize, Access access, Lock lock);
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Whole records only: trailing bytes of an incomplete record do not count.
    qint64 count() const { return m_size / m_recordSize; }
    // Bytes after the last whole record.
    qint64 trailingBytes() const { return m_size % m_recordSize; }

    // 0 <= index <= count(); count() positions for appending.
    void seek(qint64 index);
    // Reads the record at the current index and moves on by one.
    void read(char* record);
    // Reads up to maxRecords whole records from the current index into
    // records and moves on past them; returns how many, 0 at the end.
    qint64 readSome(char* records, qint64 maxRecords);
    // Writes at the current index (replacing or appending), moves on by one,
    // and returns only once the bytes have reached the device.
    void write(const char* record);

    // Right after reading or writing record i this is i + 1: its 1-based position.
    qint64 position() const { return m_index; }
    bool atEnd() const { return m_index == count(); }

    QString path() const { return m_file.fileName(); }

private:
    [[noreturn]] void fail(const QString& reason) const;

    QFile m_file;
    int m_recordSize;
    // Known once the lock is held: nobody else changes the file while we do.
    qint64 m_size = 0;
    qint64 m_index = 0;
};
