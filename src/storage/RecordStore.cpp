#include "RecordStore.h"

#include "RecordFile.h"
#include "StorageError.h"

#include <algorithm>
#include <vector>

namespace RecordStore {
namespace {

using Mode = RecordFile::Mode;

} // namespace

qint64 count(const QString& path, int recordSize)
{
    return RecordFile(path, recordSize, Mode::Read).count();
}

void read(const QString& path, qint64 position, Record& into)
{
    RecordFile file(path, into.size(), Mode::Read);
    file.seek(position - 1);
    file.read(into.data());
}

void overwrite(const QString& path, qint64 position, const Record& record)
{
    RecordFile file(path, record.size(), Mode::Write);
    // Overwriting never extends the file: position count + 1 would be an append.
    if (position < 1 || position > file.count())
        throw StorageError(path, QStringLiteral("no record at position %1").arg(position));
    file.seek(position - 1);
    file.write(record.data());
}

qint64 append(const QString& path, const Record& record)
{
    // Counting and writing under one exclusive lock: two workstations
    // appending at once each get their own position.
    RecordFile file(path, record.size(), Mode::Write);
    file.seek(file.count());
    file.write(record.data());
    return file.position();
}

void scan(const QString& path, Record& buffer, const std::function<bool(qint64)>& visit)
{
    RecordFile file(path, buffer.size(), Mode::Read);
    // Many records per system call, through a block of fixed size: memory
    // stays the same whatever the size of the file. The visitor sees each
    // record where it lies in the block, with the file unlocked: a save from
    // another workstation waits for one block at most, however long the scan
    // or whatever the visitor does.
    const auto size = std::size_t(buffer.size());
    const qint64 perBlock = RecordFile::recordsPerBlock(buffer.size());
    std::vector<char> block(std::size_t(perBlock) * size + Record::Padding);
    RecordScanView view(buffer);
    qint64 position = 0;
    while (const qint64 n = file.readBlock(block.data(), perBlock)) {
        for (qint64 i = 0; i < n; ++i) {
            view.show(block.data() + std::size_t(i) * size);
            if (!visit(++position))
                return;
        }
    }
}

} // namespace RecordStore
