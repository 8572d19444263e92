#include "RecordFile.h"

#include "Journal.h"
#include "StorageError.h"
#include "StorageFaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <string>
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

// Writers waiting for the turn byte are served oldest first, as near as
// locks allow without shared memory between workstations: a writer that
// has waited past each of these marks holds the next seniority byte
// (shared, so that any number may), and tries for the turn only while no
// other writer holds a higher one. A newcomer thus never takes the turn
// from a writer that has waited longer, and no save fails after the
// longest wait while others keep going through.
constexpr std::chrono::milliseconds SeniorityMarks[] = {
    std::chrono::milliseconds(20), std::chrono::milliseconds(100), std::chrono::milliseconds(500),
    std::chrono::milliseconds(2000)};
constexpr int Seniorities = int(std::size(SeniorityMarks));
constexpr std::int64_t seniorityByte(int level)
{
    return TurnByte + level; // level 1..Seniorities
}

std::atomic<std::int64_t> lockWaitMs{5000};

QString textOf(const Error& e)
{
    return QString::fromUtf8(e.text.data(), qsizetype(e.text.size()));
}

Error undo(NativeFile::File& file, const Journal::Entry& j)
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

// The journal's bytes, never through a link: a link planted at its name is
// reported as not a regular file.
Error readWhole(const NativeFile::Path& path, std::vector<char>& out)
{
    NativeFile::File f;
    if (Error e = f.open(path, NativeFile::Open::ReadExisting, NativeFile::Links::Refuse);
        e.failed())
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

// Moves a journal that does not belong to the file out of the way, under a
// name of its own: it is never deleted, as it may tell what happened.
Error setAside(const NativeFile::Path& journal)
{
    NativeFile::Path base = journal;
    for (const char* c = Journal::SetAsideSuffix; *c; ++c)
        base.push_back(NativeFile::PathChar(*c));
    NativeFile::Path target = base;
    for (int n = 2; NativeFile::entryExists(target); ++n) {
        target = base;
        for (char c : std::to_string(n))
            target.push_back(NativeFile::PathChar(c));
    }
    if (Error e = NativeFile::replace(journal, target); e.failed())
        return e;
    return NativeFile::syncFolderOf(journal);
}

} // namespace

RecordFile::JournalState RecordFile::judgeJournal(const NativeFile::File& file,
                                                  Journal::Entry& entry, Error& error) const
{
    error = {};
    if (!NativeFile::entryExists(m_journal))
        return JournalState::None;
    if (NativeFile::isLink(m_journal))
        return JournalState::Foreign;
    std::vector<char> bytes;
    if (Error e = readWhole(m_journal, bytes); e.failed()) {
        if (e.kind == Error::NotFound)
            return JournalState::None;
        if (e.kind == Error::NotRegular)
            return JournalState::Foreign;
        error = e;
        return JournalState::Unreadable;
    }
    switch (Journal::decode(bytes, entry)) {
    case Journal::Decoded::NotAJournal:
        return JournalState::Foreign;
    case Journal::Decoded::CutShort:
        return JournalState::CutShort;
    case Journal::Decoded::Whole:
        break;
    }
    std::int64_t size = 0;
    if (Error e = file.size(size); e.failed()) {
        error = e;
        return JournalState::Unreadable;
    }
    std::vector<char> present(static_cast<std::size_t>(m_recordSize));
    std::size_t got = 0;
    if (entry.offset >= 0 && entry.offset < size) {
        if (Error e = file.readAt(entry.offset, present.data(), present.size(), got); e.failed()) {
            error = e;
            return JournalState::Unreadable;
        }
    }
    switch (Journal::assess(entry, m_recordSize, size, present.data(), got)) {
    case Journal::Verdict::Undo:
        return JournalState::Unfinished;
    case Journal::Verdict::Finished:
        return JournalState::Finished;
    case Journal::Verdict::Foreign:
        break;
    }
    return JournalState::Foreign;
}

// Under the writer's lock: a save cut short is undone, a finished one kept,
// and the journal removed; one that does not belong is set aside.
Error RecordFile::settleJournal(NativeFile::File& file, JournalState& state) const
{
    Journal::Entry entry;
    Error error;
    state = judgeJournal(file, entry, error);
    switch (state) {
    case JournalState::None:
        return {};
    case JournalState::Unreadable:
        return error;
    case JournalState::Unfinished:
        if (Error e = undo(file, entry); e.failed())
            return e;
        [[fallthrough]];
    case JournalState::Finished:
    case JournalState::CutShort:
        return NativeFile::remove(m_journal);
    case JournalState::Foreign:
        return setAside(m_journal);
    }
    return {};
}

void RecordFile::failOnJournal(const Error& error, JournalState state) const
{
    if (state == JournalState::Foreign)
        throw StorageError(
            displayPath(m_journal),
            QStringLiteral("questo diario di salvataggio non appartiene all'archivio com'è ora e "
                           "non può essere messo da parte: %1. L'archivio non è stato toccato; "
                           "serve il permesso di scrivere nella sua cartella")
                .arg(textOf(error)));
    throw StorageError(
        displayPath(m_journal),
        QStringLiteral("un salvataggio interrotto non può essere completato: %1. Serve il permesso "
                       "di scrivere nella cartella dell'archivio e sul file: chi lo ha, apra "
                       "l'archivio con il programma e il salvataggio sarà rimesso a posto")
            .arg(textOf(error)));
}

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
    // Short pauses first, as most locks are held for one block read; never
    // long ones, so that a waiter is there soon after the lock is free.
    std::int64_t pause = 50;
    for (;;) {
        if (attempt())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        NativeFile::sleepMicroseconds(pause);
        pause = std::min<std::int64_t>(pause * 2, 2000);
    }
}

QString RecordFile::busy()
{
    return QStringLiteral("il file è in uso da un'altra postazione (attesa di %1 ms)")
        .arg(lockWaitMs.load());
}

bool RecordFile::inUse(const QString& path)
{
    NativeFile::File file;
    if (file.open(nativePath(path), NativeFile::Open::ReadExisting).failed())
        return false;
    for (const std::int64_t byte : {DataByte, TurnByte}) {
        bool held = false;
        if (!file.heldByOthers(byte, held).failed() && held)
            return true;
    }
    return false;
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
            fail(QStringLiteral("il file è di sola lettura"));
        lockExclusive(m_file);
        if (NativeFile::entryExists(m_journal)) {
            if (Error e = settleJournal(m_file, m_journalState); e.failed())
                failOnJournal(e, m_journalState);
            m_journalState = JournalState::None;
        }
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
        break;
    }
    refreshSize();
}

void RecordFile::takeShared()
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
}

void RecordFile::lockShared()
{
    takeShared();
    if (!NativeFile::entryExists(m_journal)) {
        m_journalState = JournalState::None;
        m_overlay = {};
        return;
    }
    // A journal seen under the lock belongs to a writer that died: where
    // this workstation may write, it settles it for everybody.
    if (m_mode == Mode::Read) {
        m_file.unlock(DataByte);
        m_locked = false;
        {
            NativeFile::File writer;
            if (!writer.open(m_native, NativeFile::Open::ReadWriteOrCreate).failed() &&
                writer.writable()) {
                lockExclusive(writer);
                // Where it cannot (a read-only folder), the reading goes on
                // with the old record put back in memory, below.
                JournalState settled = JournalState::None;
                settleJournal(writer, settled);
                writer.unlock(DataByte);
                writer.unlock(TurnByte);
            }
        }
        takeShared();
    }
    Journal::Entry entry;
    Error error;
    m_journalState = judgeJournal(m_file, entry, error);
    m_overlay = {};
    if (m_journalState == JournalState::Unfinished) {
        m_overlay.active = true;
        m_overlay.offset = entry.offset;
        m_overlay.size = entry.oldSize;
        m_overlay.bytes = std::move(entry.oldBytes);
    } else if (m_journalState == JournalState::Unreadable && m_mode == Mode::Read) {
        // The record may be half written and the old bytes cannot be had.
        unlockAll();
        failOnJournal(error, m_journalState);
    }
}

void RecordFile::lockExclusive(NativeFile::File& file)
{
    const auto start = std::chrono::steady_clock::now();
    const auto until = start + lockWait();
    int level = 0; // the seniority byte held, 0 for none
    const auto leaveLevel = [&] {
        if (level > 0)
            file.unlock(seniorityByte(level));
        level = 0;
    };
    const auto takeTurn = [&] {
        int due = 0;
        while (due < Seniorities && std::chrono::steady_clock::now() - start >= SeniorityMarks[due])
            ++due;
        if (due > level) {
            bool acquired = false;
            if (Error e = file.tryLock(seniorityByte(due), false, acquired); e.failed()) {
                leaveLevel();
                fail(e);
            }
            if (acquired) {
                leaveLevel();
                level = due;
            }
        }
        for (int higher = Seniorities; higher > level; --higher) {
            bool held = false;
            if (file.heldByOthers(seniorityByte(higher), held).failed() || held)
                return false; // an older writer goes first
        }
        bool acquired = false;
        if (Error e = file.tryLock(TurnByte, true, acquired); e.failed()) {
            leaveLevel();
            fail(e);
        }
        return acquired;
    };
    const bool got = retryUntil(takeTurn, until);
    leaveLevel();
    if (!got)
        fail(busy());
    // The readers inside finish their block; new ones wait behind the turn.
    const bool data = retryUntil(
        [&] {
            bool acquired = false;
            if (Error e = file.tryLock(DataByte, true, acquired); e.failed()) {
                file.unlock(TurnByte);
                fail(e);
            }
            return acquired;
        },
        until);
    if (!data) {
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
    // A save cut short is read as if it had not begun.
    m_size = m_overlay.active ? std::min<std::int64_t>(size, m_overlay.size) : size;
}

void RecordFile::seek(qint64 index)
{
    if (index < 0 || index > count())
        fail(QStringLiteral("non c'è il record %1").arg(index + 1));
    m_index = index;
}

void RecordFile::read(char* record)
{
    if (m_index >= count())
        fail(QStringLiteral("lettura oltre l'ultimo record"));
    if (readSome(record, 1) != 1)
        fail(QStringLiteral("il file finisce prima del record"));
}

qint64 RecordFile::readSome(char* records, qint64 maxRecords)
{
    const qint64 n = std::min(maxRecords, count() - m_index);
    if (n <= 0)
        return 0;
    const auto bytes = std::size_t(n * m_recordSize);
    const std::int64_t from = m_index * m_recordSize;
    std::size_t got = 0;
    if (Error e = m_file.readAt(from, records, bytes, got); e.failed())
        fail(e);
    if (got != bytes)
        fail(QStringLiteral("il file finisce prima del record"));
    if (m_overlay.active) {
        // The old bytes of a save cut short, where they meet what was read.
        const std::int64_t begin = std::max(from, m_overlay.offset);
        const std::int64_t end = std::min<std::int64_t>(
            from + std::int64_t(bytes), m_overlay.offset + std::int64_t(m_overlay.bytes.size()));
        if (begin < end)
            std::memcpy(records + (begin - from),
                        m_overlay.bytes.data() + (begin - m_overlay.offset),
                        std::size_t(end - begin));
    }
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
        fail(QStringLiteral("il file è aperto solo in lettura"));
    const std::int64_t offset = m_index * m_recordSize;

    Journal::Entry j;
    j.offset = offset;
    j.oldSize = m_size;
    j.oldBytes.resize(std::size_t(std::clamp<std::int64_t>(m_size - offset, 0, m_recordSize)));
    if (!j.oldBytes.empty()) {
        std::size_t got = 0;
        if (Error e = m_file.readAt(offset, j.oldBytes.data(), j.oldBytes.size(), got); e.failed())
            fail(e);
        j.oldBytes.resize(got);
    }
    // What the save writes, so that a journal that outlives a finished save
    // (its removal had not reached the disk when the power went) is known
    // for what it is and does not undo the save.
    j.newBytes.assign(record, record + m_recordSize);

    // 1. The journal, whole and on the disk, before the record is touched.
    {
        NativeFile::File journal;
        const std::vector<char> bytes = Journal::encode(j);
        Error e =
            journal.open(m_journal, NativeFile::Open::WriteTruncate, NativeFile::Links::Refuse);
        if (!e.failed())
            e = StorageFaults::write(journal, Stage::WriteJournal, 0, bytes.data(), bytes.size());
        if (!e.failed())
            e = StorageFaults::step(Stage::SyncJournal, [&] { return journal.sync(); });
        if (!e.failed())
            e = StorageFaults::step(Stage::SyncFolder,
                                    [&] { return NativeFile::syncFolderOf(m_journal); });
        if (e.failed()) {
            if (journal.isOpen()) {
                journal.close();
                NativeFile::remove(m_journal);
            }
            fail(e);
        }
    }

    // 2. The record. On failure the old bytes go back at once; should even
    // that fail, the journal stays and the next operation finishes the job.
    Error e =
        StorageFaults::write(m_file, Stage::WriteRecord, offset, record, std::size_t(m_recordSize));
    if (!e.failed())
        e = StorageFaults::step(Stage::SyncRecord, [&] { return m_file.sync(); });
    // 3. The save is done once the record is on the disk. The journal goes;
    // should its removal not reach the disk before a power cut, the journal
    // that comes back finds the new record whole and leaves it.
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
