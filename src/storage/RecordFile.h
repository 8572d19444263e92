#pragma once

#include "Journal.h"
#include "NativeFile.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

// A file of fixed-size records, open for one operation. Positions are 0-based
// record indexes; every failure throws StorageError.
//
// Workstations share the program folder, so every operation holds an
// operating-system lock on the file: shared for reading, exclusive for
// writing. A writer that waits keeps new readers out, so it gets the file
// as soon as the readers already inside are done; no wait lasts longer than
// lockWait(), after which the operation fails as any other.
//
// Every write is all-or-nothing, even when the process dies or the power
// goes half way: before the record is touched, what it held is put in a
// small journal beside the file ("2024.fdm.jnl"), flushed to the disk, and
// removed once the record has reached the disk. A journal found later is
// judged against the file (see Journal.h): a save cut short is undone by the
// next operation, a finished one kept, and a journal that does not belong to
// the file is set aside without touching it. The record file itself keeps
// its exact format; a program that does not know the journal sees a file that
// is complete at all times but the moment of a crash.
class RecordFile
{
public:
    enum class Mode
    {
        // Reading only. A missing file is created empty where the folder
        // allows it, and reads as empty where it does not.
        Read,
        // Reading and writing; a missing file is created empty. A file marked
        // read-only is refused, even to an administrator.
        Write,
        // For support tools: an existing file only, never created, never
        // changed, an unfinished save left as it is (see unfinishedSave()).
        Inspect,
    };

    RecordFile(const QString& path, int recordSize, Mode mode);
    RecordFile(const NativeFile::Path& path, int recordSize, Mode mode);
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
    // The same for long reads, such as a scan: the lock is held for this
    // block only, so that writers get their turn between two blocks; the
    // count is taken anew each time.
    qint64 readBlock(char* records, qint64 maxRecords);
    // Writes at the current index (replacing or appending), moves on by one,
    // and returns only once the bytes have reached the device. On failure
    // the file is as it was, to the byte.
    void write(const char* record);

    // Right after reading or writing record i this is i + 1: its 1-based position.
    qint64 position() const { return m_index; }
    bool atEnd() const { return m_index == count(); }

    QString path() const { return m_name; }

    // What the journal beside the file says, as last seen under the lock.
    enum class JournalState
    {
        None,
        // A save cut short: its record is read as it was before the save
        // (put back on the disk where this workstation may write, in memory
        // where it may not, and always in memory for Inspect).
        Unfinished,
        // A journal whose save is whole on the disk (kept), or cut short
        // before the record was touched: nothing to put back.
        Finished,
        CutShort,
        // A journal that does not belong to the file as it is now (left
        // beside a restored archive, copied from another file, a link): the
        // file is left alone, and the journal set aside where it may be.
        Foreign,
        // A journal that could not be read (permissions).
        Unreadable,
    };
    JournalState journalState() const { return m_journalState; }
    // Inspect: a save that did not finish left its journal beside the file.
    bool unfinishedSave() const { return m_journalState == JournalState::Unfinished; }

    // The longest wait for another workstation's lock (a few seconds).
    static std::chrono::milliseconds lockWait();
    static void setLockWait(std::chrono::milliseconds wait);
    // Now plus the longest wait.
    using Deadline = std::chrono::steady_clock::time_point;
    static Deadline lockDeadline();
    // Tries again, with short pauses, until attempt succeeds (true) or the
    // deadline passes (false): how every lock of the storage layer is waited for.
    static bool retryUntil(const std::function<bool()>& attempt, Deadline deadline);
    // The reason given when the wait ends.
    static QString busy();

    // A scan reads this many bytes of whole records at a time, holding the
    // lock for one block only.
    static constexpr qint64 ScanBlockBytes = 256 * 1024;
    static qint64 recordsPerBlock(int recordSize)
    {
        return std::max<qint64>(1, ScanBlockBytes / recordSize);
    }
    // Whether an existing file has every write permission off (on Windows:
    // the read-only attribute), which counts even for an administrator.
    static bool markedReadOnly(const QString& path);
    static NativeFile::Path nativePath(const QString& path);
    static QString displayPath(const NativeFile::Path& path);
    static NativeFile::Path journalPath(const NativeFile::Path& path);

    // Whether any workstation is reading or saving the file right now.
    static bool inUse(const QString& path);

private:
    void open();
    void takeShared();
    void lockShared();
    void lockExclusive(NativeFile::File& file);
    void unlockAll();
    void refreshSize();
    JournalState judgeJournal(const NativeFile::File& file, Journal::Entry& entry,
                              NativeFile::Error& error) const;
    NativeFile::Error settleJournal(NativeFile::File& file, JournalState& state) const;
    [[noreturn]] void failOnJournal(const NativeFile::Error& error, JournalState state) const;
    [[noreturn]] void fail(const QString& reason) const;
    [[noreturn]] void fail(const NativeFile::Error& error) const;

    NativeFile::Path m_native;
    NativeFile::Path m_journal;
    QString m_name;
    NativeFile::File m_file;
    int m_recordSize;
    Mode m_mode;
    bool m_absent = false; // Read of a missing file in a folder that is read-only
    bool m_locked = false;
    JournalState m_journalState = JournalState::None;
    // The old bytes of a save cut short, read in place of the record's.
    struct Overlay
    {
        bool active = false;
        std::int64_t offset = 0;
        std::int64_t size = 0; // the file's length before the save
        std::vector<char> bytes;
    } m_overlay;
    // Known once the lock is held: nobody else changes the file while we do.
    qint64 m_size = 0;
    qint64 m_index = 0;
};
