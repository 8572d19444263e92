#include "RecordFile.h"

#include "OsFile.h"
#include "StorageError.h"

#include <algorithm>

RecordFile::RecordFile(const QString& path, int recordSize, Access access, Lock lock)
    : m_file(path), m_recordSize(recordSize)
{
    // Records are read and written whole, so Qt's buffer would only add a copy.
    QIODevice::OpenMode mode = QIODevice::ReadOnly | QIODevice::Unbuffered;
    if (access == Access::OpenOrCreate) {
        // ReadWrite creates a missing file and never truncates an existing
        // one; an existing file that cannot be opened is reported, not replaced.
        mode = QIODevice::ReadWrite | QIODevice::Unbuffered;
    } else {
        mode |= QIODevice::ExistingOnly;
    }
    if (!m_file.open(mode))
        fail(m_file.errorString());
    const QString reason = OsFile::lock(m_file, lock == Lock::Exclusive);
    if (!reason.isEmpty())
        fail(reason);
    m_size = m_file.size();
}

RecordFile::~RecordFile()
{
    OsFile::unlock(m_file);
    m_file.close();
}

void RecordFile::seek(qint64 index)
{
    if (index < 0 || index > count())
        fail(QStringLiteral("no record at index %1").arg(index));
    if (!m_file.seek(index * m_recordSize))
        fail(m_file.errorString());
    m_index = index;
}

void RecordFile::read(char* record)
{
    if (m_index >= count())
        fail(QStringLiteral("read past the last record"));
    if (m_file.read(record, m_recordSize) != m_recordSize)
        fail(m_file.errorString());
    ++m_index;
}

qint64 RecordFile::readSome(char* records, qint64 maxRecords)
{
    const qint64 n = std::min(maxRecords, count() - m_index);
    if (n <= 0)
        return 0;
    const qint64 bytes = n * m_recordSize;
    if (m_file.read(records, bytes) != bytes)
        fail(m_file.errorString());
    m_index += n;
    return n;
}

void RecordFile::write(const char* record)
{
    if (m_file.write(record, m_recordSize) != m_recordSize || !m_file.flush())
        fail(m_file.errorString());
    const QString reason = OsFile::sync(m_file);
    if (!reason.isEmpty())
        fail(reason);
    ++m_index;
    m_size = std::max(m_size, m_index * m_recordSize);
}

void RecordFile::fail(const QString& reason) const
{
    throw StorageError(m_file.fileName(), reason);
}
