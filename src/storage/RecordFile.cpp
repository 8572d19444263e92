#include "RecordFile.h"

#include "StorageError.h"
#include "StorageFaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

using NativeFile::Error;
using StorageFaults::Stage;

namespace {

// Two bytes far beyond any data: locking them stops nobody from reading or
// writing the records, which matters where locks are mandatory (Windows).
// Readers share the data byte; a writer holds both, and takes the turn byte
// first, which new readers respect, so that a stream of readers cannot keep
// it out.
constexpr std::int64_t DataByte = std::int64_t(1) << 62;
constexpr std::int64_t TurnByte = DataByte + 1;

std::atomic<std::int64_t> lockWaitMs{5000};

QString textOf(const Error& e)
{
    return QString::fromUtf8(e.text.data(), qsizetype(e.text.size()));
}

// The journal: what the bytes of the record's place held before the save,
// and how long the file was. Undoing puts them back and cuts the file to its
// old length, which also takes back an append.
//   "VLJ1", offset (8), old size (8), length of old bytes (4), old bytes,
//   FNV-1a 64 of all that (8). Integers little-endian.
struct Journal
{
    std::int64_t offset = 0;
    std::int64_t oldSize = 0;
    std::vector<char> oldBytes;
};

constexpr char Magic[4] = {'V', 'L', 'J', '1'};

std::uint64_t fnv1a(const char* data, std::size_t n)
{
    std::uint64_t h = 14695981039346656037ull;
    for (std::size_t i = 0; i < n; ++i) {
        h ^= std::uint8_t(data[i]);
        h *= 1099511628211ull;
    }
    return h;
}

void putInt(std::vector<char>& out, std::uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

std::uint64_t getInt(const char* p, int bytes)
{
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= std::uint64_t(std::uint8_t(p[i])) << (8 * i);
    return v;
}

std::vector<char> encode(const Journal& j)
{
    std::vector<char> out(Magic, Magic + 4);
    putInt(out, std::uint64_t(j.offset), 8);
    putInt(out, std::uint64_t(j.oldSize), 8);
    putInt(out, j.oldBytes.size(), 4);
    out.insert(out.end(), j.oldBytes.begin(), j.oldBytes.end());
    putInt(out, fnv1a(out.data(), out.size()), 8);
    return out;
}

constexpr std::size_t HeaderBytes = 4 + 8 + 8 + 4;

// False for anything but a whole journal: one cut short by a crash was
// written before the record was touched, so there is nothing to undo.
bool decode(const std::vector<char>& in, int recordSize, Journal& j)
{
    if (in.size() < HeaderBytes + 8 || std::memcmp(in.data(), Magic, 4) != 0)
        return false;
    const std::uint64_t oldLength = getInt(in.data() + 20, 4);
    if (oldLength > std::uint64_t(recordSize) || in.size() != HeaderBytes + oldLength + 8)
        return false;
    if (getInt(in.data() + HeaderBytes + oldLength, 8) != fnv1a(in.data(), HeaderBytes + oldLength))
        return false;
    j.offset = std::int64_t(getInt(in.data() + 4, 8));
    j.oldSize = std::int64_t(getInt(in.data() + 12, 8));
    j.oldBytes.assign(in.begin() + std::ptrdiff_t(HeaderBytes),
                      in.begin() + std::ptrdiff_t(HeaderBytes + oldLength));
    return j.offset >= 0 && j.oldSize >= 0;
}

Error undo(NativeFile::File& file, const Journal& j)
{
    std::size_t written = 0;
    if (!j.oldBytes.empty()) {
        if (Error e = file.writeAt(j.offset, j.oldBytes.data(), j.oldBytes.size(), written);
            e.failed())
            return e;
    }
    if (Error e = file.truncate(j.oldSize); e.failed())
        return e;
    return file.sync();
}

Error readWhole(const NativeFile::Path& path, std::vector<char>& out)
{
    NativeFile::File f;
    if (Error e = f.open(path, NativeFile::Open::ReadExisting); e.failed())
        return e;
    std::int64_t size = 0;
    if (Error e = f.size(size); e.failed())
        return e;
    // A journal holds one record; anything much larger is not ours.
    out.resize(std::size_t(std::min<std::int64_t>(size, 1 << 20)));
    std::size_t got = 0;
    if (Error e = f.readAt(0, out.data(), out.size(), got); e.failed())
        return e;
    out.resize(got);
    return {};
}

// Under the writer's lock: undoes the save a journal speaks of, if it is
// whole, and removes it. An error leaves the journal for the next try.
Error completeUnfinished(NativeFile::File& file, const NativeFile::Path& journalPath,
                         int recordSize)
{
    std::vector<char> bytes;
    Error e = readWhole(journalPath, bytes);
    if (e.kind == Error::NotFound)
        return {};
    if (e.failed())
        return e;
    Journal j;
    if (decode(bytes, recordSize, j)) {
        if (Error u = undo(file, j); u.failed())
            return u;
    }
    return NativeFile::remove(journalPath);
}

} // namespace

std::chrono::milliseconds RecordFile::lockWait()
{
    return std::chrono::milliseconds(lockWaitMs.load());
}

void RecordFile::setLockWait(std::chrono::milliseconds wait)
{
    lockWaitMs.store(wait.count());
}

RecordFile::Deadline RecordFile::lockDeadline()
{
    return std::chrono::steady_clock::now() + lockWait();
}

bool RecordFile::retryUntil(const std::function<bool()>& attempt, Deadline deadline)
{
    // Short pauses first, as most locks are held for one block read.
    std::int64_t pause = 50;
    for (;;) {
        if (attempt())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        NativeFile::sleepMicroseconds(pause);
        pause = std::min<std::int64_t>(pause * 2, 5000);
    }
}

QString RecordFile::busy()
{
    return QStringLiteral("the file is in use by another workstation (waited %1 ms)")
        .arg(lockWaitMs.load());
}

bool RecordFile::markedReadOnly(const QString& path)
{
    constexpr auto anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    const QFileInfo info(path);
    return info.exists() && !(info.permissions() & anyWrite);
}

NativeFile::Path RecordFile::nativePath(const QString& path)
{
#ifdef _WIN32
    return QDir::toNativeSeparators(path).toStdWString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}

QString RecordFile::displayPath(const NativeFile::Path& path)
{
#ifdef _WIN32
    return QString::fromStdWString(path);
#else
    return QFile::decodeName(QByteArray(path.data(), qsizetype(path.size())));
#endif
}

NativeFile::Path RecordFile::journalPath(const NativeFile::Path& path)
{
    NativeFile::Path journal = path;
    for (char c : {'.', 'j', 'n', 'l'})
        journal.push_back(NativeFile::PathChar(c));
    return journal;
}

RecordFile::RecordFile(const QString& path, int recordSize, Mode mode)
    : m_native(nativePath(path)), m_journal(journalPath(m_native)), m_name(path),
      m_recordSize(recordSize), m_mode(mode)
{
    open();
}

RecordFile::RecordFile(const NativeFile::Path& path, int recordSize, Mode mode)
    : m_native(path), m_journal(journalPath(path)), m_name(displayPath(path)),
      m_recordSize(recordSize), m_mode(mode)
{
    open();
}

RecordFile::~RecordFile()
{
    unlockAll();
}

void RecordFile::open()
{
    switch (m_mode) {
    case Mode::Write:
        if (Error e = m_file.open(m_native, NativeFile::Open::ReadWriteOrCreate); e.failed())
            fail(e);
        // The read-only mark counts even for an administrator, as on Windows.
        if (!m_file.writable())
            fail(QStringLiteral("the file is read-only"));
        lockExclusive(m_file);
        if (NativeFile::exists(m_journal))
            completeUnfinishedSave();
        break;
    case Mode::Read:
        if (Error e = m_file.open(m_native, NativeFile::Open::ReadOrCreate); e.failed()) {
            // A past year on a read-only share: nothing to read, nothing to create.
            if (e.kind == Error::AccessDenied && !NativeFile::exists(m_native)) {
                m_absent = true;
                return;
            }
            fail(e);
        }
        lockShared();
        break;
    case Mode::Inspect:
        if (Error e = m_file.open(m_native, NativeFile::Open::ReadExisting); e.failed())
            fail(e);
        lockShared();
        m_unfinished = NativeFile::exists(m_journal);
        break;
    }
    refreshSize();
}

void RecordFile::lockShared()
{
    // A writer that holds the turn byte is waiting for the readers inside to
    // finish; newcomers wait behind it.
    const bool got = retryUntil(
        [&] {
            bool writerWaiting = false;
            if (m_file.heldExclusively(TurnByte, writerWaiting).failed() || writerWaiting)
                return false;
            bool acquired = false;
            if (Error e = m_file.tryLock(DataByte, false, acquired); e.failed())
                fail(e);
            return acquired;
        },
        lockDeadline());
    if (!got)
        fail(busy());
    m_locked = true;
    // A journal seen under the lock belongs to a writer that died: put the
    // record back before reading it, where this workstation may write.
    if (m_mode == Mode::Read && NativeFile::exists(m_journal)) {
        m_file.unlock(DataByte);
        m_locked = false;
        {
            NativeFile::File writer;
            if (!writer.open(m_native, NativeFile::Open::ReadWriteOrCreate).failed() &&
                writer.writable()) {
                lockExclusive(writer);
                const Error e = completeUnfinished(writer, m_journal, m_recordSize);
                writer.unlock(DataByte);
                writer.unlock(TurnByte);
                if (e.failed())
                    fail(e);
            }
        }
        const bool again = retryUntil(
            [&] {
                bool acquired = false;
                if (Error e = m_file.tryLock(DataByte, false, acquired); e.failed())
                    fail(e);
                return acquired;
            },
            lockDeadline());
        if (!again)
            fail(busy());
        m_locked = true;
    }
}

void RecordFile::lockExclusive(NativeFile::File& file)
{
    const auto until = lockDeadline();
    auto attempt = [&](std::int64_t byte) {
        return [&file, byte, this] {
            bool acquired = false;
            if (Error e = file.tryLock(byte, true, acquired); e.failed())
                fail(e);
            return acquired;
        };
    };
    if (!retryUntil(attempt(TurnByte), until))
        fail(busy());
    if (!retryUntil(attempt(DataByte), until)) {
        file.unlock(TurnByte);
        fail(busy());
    }
    if (&file == &m_file)
        m_locked = true;
}

void RecordFile::unlockAll()
{
    if (m_locked) {
        m_file.unlock(DataByte);
        if (m_mode == Mode::Write)
            m_file.unlock(TurnByte);
        m_locked = false;
    }
}

void RecordFile::refreshSize()
{
    std::int64_t size = 0;
    if (Error e = m_file.size(size); e.failed())
        fail(e);
    m_size = size;
}

void RecordFile::completeUnfinishedSave()
{
    if (Error e = completeUnfinished(m_file, m_journal, m_recordSize); e.failed())
        fail(e);
}

void RecordFile::seek(qint64 index)
{
    if (index < 0 || index > count())
        fail(QStringLiteral("no record at index %1").arg(index));
    m_index = index;
}

void RecordFile::read(char* record)
{
    if (m_index >= count())
        fail(QStringLiteral("read past the last record"));
    if (readSome(record, 1) != 1)
        fail(QStringLiteral("the file ended before the record"));
}

qint64 RecordFile::readSome(char* records, qint64 maxRecords)
{
    const qint64 n = std::min(maxRecords, count() - m_index);
    if (n <= 0)
        return 0;
    const auto bytes = std::size_t(n * m_recordSize);
    std::size_t got = 0;
    if (Error e = m_file.readAt(m_index * m_recordSize, records, bytes, got); e.failed())
        fail(e);
    if (got != bytes)
        fail(QStringLiteral("the file ended before the record"));
    m_index += n;
    return n;
}

qint64 RecordFile::readBlock(char* records, qint64 maxRecords)
{
    if (m_absent)
        return 0;
    if (!m_locked) {
        lockShared();
        refreshSize();
    }
    const qint64 n = readSome(records, maxRecords);
    unlockAll();
    return n;
}

void RecordFile::write(const char* record)
{
    if (m_mode != Mode::Write)
        fail(QStringLiteral("the file is open for reading only"));
    const std::int64_t offset = m_index * m_recordSize;

    Journal j;
    j.offset = offset;
    j.oldSize = m_size;
    j.oldBytes.resize(std::size_t(std::clamp<std::int64_t>(m_size - offset, 0, m_recordSize)));
    if (!j.oldBytes.empty()) {
        std::size_t got = 0;
        if (Error e = m_file.readAt(offset, j.oldBytes.data(), j.oldBytes.size(), got); e.failed())
            fail(e);
        j.oldBytes.resize(got);
    }

    // 1. The journal, whole and on the disk, before the record is touched.
    {
        NativeFile::File journal;
        const std::vector<char> bytes = encode(j);
        Error e = journal.open(m_journal, NativeFile::Open::WriteTruncate);
        if (!e.failed())
            e = StorageFaults::write(journal, Stage::WriteJournal, 0, bytes.data(), bytes.size());
        if (!e.failed())
            e = StorageFaults::step(Stage::SyncJournal, [&] { return journal.sync(); });
        if (!e.failed())
            e = StorageFaults::step(Stage::SyncFolder,
                                    [&] { return NativeFile::syncFolderOf(m_journal); });
        if (e.failed()) {
            journal.close();
            NativeFile::remove(m_journal);
            fail(e);
        }
    }

    // 2. The record. On failure the old bytes go back at once; should even
    // that fail, the journal stays and the next operation finishes the job.
    Error e =
        StorageFaults::write(m_file, Stage::WriteRecord, offset, record, std::size_t(m_recordSize));
    if (!e.failed())
        e = StorageFaults::step(Stage::SyncRecord, [&] { return m_file.sync(); });
    // 3. The save is done once its journal is gone.
    if (!e.failed())
        e = StorageFaults::step(Stage::RemoveJournal,
                                [&] { return NativeFile::remove(m_journal); });
    if (e.failed()) {
        if (!undo(m_file, j).failed())
            NativeFile::remove(m_journal);
        fail(e);
    }
    ++m_index;
    m_size = std::max<qint64>(m_size, m_index * m_recordSize);
}

void RecordFile::fail(const QString& reason) const
{
    throw StorageError(m_name, reason);
}

void RecordFile::fail(const NativeFile::Error& error) const
{
    fail(textOf(error));
}
