// The record-file operations on real files: counting, reading, writing,
// appending over an incomplete record, and every failure as StorageError.
#include "DriverRegistry.h"
#include "Fixtures.h"
#include "Journal.h"
#include "RecordFile.h"
#include "StorageError.h"
#include "StorageFaults.h"
#include "TripSheetArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(StorageFaults::Stage)
Q_DECLARE_METATYPE(StorageFaults::Effect)

class TestRecordFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void missingFileIsCreatedEmpty();
    void countsWholeRecordsOnly_data();
    void countsWholeRecordsOnly();
    void appendThenReadBack();
    void appendWritesOverAnIncompleteRecord();
    void overwriteChangesOneRecordInPlace();
    void trailingBytesAreNeverRead();
    void badPositionsFail_data();
    void badPositionsFail();
    void fileThatCannotBeOpenedIsNotReplaced();
    void missingFolderFails();
    void failedWriteIsReported();
    void readOnlyAccessNeitherCreatesNorWrites();
    void readOnlyArchiveIsReadNotWritten();
    void missingArchiveInReadOnlyFolderReadsEmpty();
    void interruptedSaveLeavesTheOldRecord_data();
    void interruptedSaveLeavesTheOldRecord();
    void unfinishedSaveIsPutBackByAnyOperation_data();
    void unfinishedSaveIsPutBackByAnyOperation();
    void journalBroughtBackAfterASaveDoesNotUndoIt_data();
    void journalBroughtBackAfterASaveDoesNotUndoIt();
    void journalThatDoesNotBelongLeavesTheFileAlone_data();
    void journalThatDoesNotBelongLeavesTheFileAlone();
    void unfinishedSaveIsReadWhereItCannotBePutBack_data();
    void unfinishedSaveIsReadWhereItCannotBePutBack();
    void unreadableJournalIsNamedInTheError();
    void linkAtTheJournalIsNeverFollowed_data();
    void linkAtTheJournalIsNeverFollowed();
    void scanDoesNotHoldTheFileWhileVisiting();
    void scanVisitsEveryRecordInOrder();
    void scanStopsWhenAsked();
    void duplicateNumbersAreKeptApart();
    void archivePathForYear();

private:
    static TripSheetRecord sheet(const QString& number);
    // Three sheets, and record 2 cut short by a crash at 723 bytes while
    // it was being replaced by a sheet that differs to its last byte; the
    // file's bytes before that save.
    QByteArray threeSheetsAndASaveCutShort(const QString& p);
    QString path(const QString& name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

TripSheetRecord TestRecordFile::sheet(const QString& number)
{
    TripSheetRecord r;
    r.setText(u"NumFoglio", number);
    r.setText(u"Conduttore", u"  Rossi Mario  ");
    r.setText(u"LuogoPar01", u"Milano");
    return r;
}

QByteArray TestRecordFile::threeSheetsAndASaveCutShort(const QString& p)
{
    for (int i = 1; i <= 3; ++i)
        TripSheetArchive::append(p, sheet(QString::number(i)));
    const QByteArray before = Fixtures::readAll(p);
    TripSheetRecord next = sheet(u"new"_s);
    next.setText(u"KmPercorsi", QString(20, u'9'));
    if (!Fixtures::crashDuring(StorageFaults::Stage::WriteRecord, 723,
                               [&] { TripSheetArchive::overwrite(p, 2, next); }))
        qFatal("the save was not cut short");
    return before;
}

void TestRecordFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestRecordFile::missingFileIsCreatedEmpty()
{
    const QString p = path(u"2024.fdm"_s);
    QCOMPARE(TripSheetArchive::count(p), 0);
    QVERIFY(QFile::exists(p));
    QCOMPARE(QFileInfo(p).size(), 0);
    // Reading from an empty archive is an error, not an empty record.
    QVERIFY_THROWS_EXCEPTION(StorageError, TripSheetArchive::read(p, 1));
}

void TestRecordFile::countsWholeRecordsOnly_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("recordSize");
    QTest::addColumn<int>("count");
    QTest::newRow("empty") << 0 << 3373 << 0;
    QTest::newRow("partial only") << 3372 << 3373 << 0;
    QTest::newRow("five and 100 bytes") << 3373 * 5 + 100 << 3373 << 5;
    QTest::newRow("registry three and 100") << 3206 * 3 + 100 << 3206 << 3;
    QTest::newRow("registry exact") << 3206 * 2 << 3206 << 2;
}

void TestRecordFile::countsWholeRecordsOnly()
{
    QFETCH(int, bytes);
    QFETCH(int, recordSize);
    const QString p = path(u"f.bin"_s);
    Fixtures::writeAll(p, QByteArray(bytes, 'x'));
    QTEST(int(RecordStore::count(p, recordSize)), "count");
    QCOMPARE(QFileInfo(p).size(), bytes); // counting changes nothing
}

void TestRecordFile::appendThenReadBack()
{
    const QString p = path(u"2024.fdm"_s);
    QCOMPARE(TripSheetArchive::append(p, sheet(u"1"_s)), 1);
    QCOMPARE(TripSheetArchive::append(p, sheet(u"2"_s)), 2);
    QCOMPARE(QFileInfo(p).size(), 2 * 3373);

    const TripSheetRecord second = TripSheetArchive::read(p, 2);
    QCOMPARE(second.text(u"NumFoglio"), u"2"_s);
    QCOMPARE(second.text(u"Conduttore"), u"Rossi Mario"_s);
    // On disk: the length byte counts only the stored characters.
    const QByteArray bytes = Fixtures::readAll(p);
    QCOMPARE(bytes.mid(3373 + 176, 12), QByteArray("\x0BRossi Mario"));
}

void TestRecordFile::appendWritesOverAnIncompleteRecord()
{
    const QString p = path(u"2024.fdm"_s);
    TripSheetRecord filler;
    QByteArray bytes;
    for (int i = 0; i < 5; ++i)
        bytes.append(filler.data(), filler.size());
    bytes.append(QByteArray(100, '\x7F'));
    Fixtures::writeAll(p, bytes);

    QCOMPARE(TripSheetArchive::append(p, sheet(u"6"_s)), 6);
    const QByteArray after = Fixtures::readAll(p);
    QCOMPARE(after.size(), 6 * 3373);
    QCOMPARE(after.mid(16865, 2), QByteArray("\x01"
                                             "6"));
}

void TestRecordFile::overwriteChangesOneRecordInPlace()
{
    const QString p = path(u"Conducenti.pro"_s);
    DriverRecord a;
    a.setText(u"Conducente", u"Bianchi");
    DriverRecord b;
    b.setText(u"Conducente", u"Verdi Giuseppe");
    DriverRegistry::append(p, a);
    DriverRegistry::append(p, b);
    const QByteArray before = Fixtures::readAll(p);

    DriverRecord shorter;
    shorter.setText(u"Conducente", u"Neri");
    DriverRegistry::overwrite(p, 2, shorter);

    const QByteArray after = Fixtures::readAll(p);
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after.left(3206), before.left(3206));
    QCOMPARE(DriverRegistry::read(p, 2).text(u"Conducente"), u"Neri"_s);
    QCOMPARE(DriverRegistry::count(p), 2);
}

void TestRecordFile::trailingBytesAreNeverRead()
{
    const QString p = path(u"2024.fdm"_s);
    TripSheetArchive::append(p, sheet(u"1"_s));
    QFile f(p);
    QVERIFY(f.open(QIODevice::Append));
    f.write(QByteArray(3000, 'z'));
    f.close();
    QVERIFY_THROWS_EXCEPTION(StorageError, TripSheetArchive::read(p, 2));
    RecordFile file(p, 3373, RecordFile::Mode::Inspect);
    QCOMPARE(file.count(), 1);
    QCOMPARE(file.trailingBytes(), 3000);
}

void TestRecordFile::badPositionsFail_data()
{
    QTest::addColumn<qint64>("position");
    QTest::newRow("zero") << qint64(0);
    QTest::newRow("negative") << qint64(-1);
    QTest::newRow("past the end") << qint64(3);
    QTest::newRow("far past the end") << qint64(40);
}

void TestRecordFile::badPositionsFail()
{
    QFETCH(qint64, position);
    const QString p = path(u"2024.fdm"_s);
    TripSheetArchive::append(p, sheet(u"1"_s));
    TripSheetArchive::append(p, sheet(u"2"_s));
    const QByteArray before = Fixtures::readAll(p);
    QVERIFY_THROWS_EXCEPTION(StorageError, TripSheetArchive::read(p, position));
    // Overwriting a record that is not there must not grow the file.
    QVERIFY_THROWS_EXCEPTION(StorageError, TripSheetArchive::overwrite(p, position, sheet(u"x"_s)));
    QCOMPARE(Fixtures::readAll(p), before);
}

void TestRecordFile::fileThatCannotBeOpenedIsNotReplaced()
{
    // A folder where the archive should be: it exists, and cannot be opened
    // as a file, whoever runs the test.
    const QString p = path(u"2024.fdm"_s);
    QVERIFY(QDir(m_dir->path()).mkdir(u"2024.fdm"_s));
    QDir(p).mkdir(u"inside"_s);
    try {
        TripSheetArchive::append(p, sheet(u"1"_s));
        QFAIL("appending to something that is not a file succeeded");
    } catch (const StorageError& e) {
        QCOMPARE(e.file(), p);
        QVERIFY(!e.reason().isEmpty());
    }
    QVERIFY(QFileInfo(p).isDir());
    QVERIFY(QDir(p).exists(u"inside"_s));
}

void TestRecordFile::missingFolderFails()
{
    const QString p = path(u"no-such-folder/2024.fdm"_s);
    QVERIFY_THROWS_EXCEPTION(StorageError, TripSheetArchive::count(p));
    QVERIFY(!QFile::exists(p));
}

void TestRecordFile::failedWriteIsReported()
{
#ifdef Q_OS_LINUX
    // /dev/full accepts the open and refuses every write with "no space".
    try {
        TripSheetArchive::append(u"/dev/full"_s, sheet(u"1"_s));
        QFAIL("a write to a full device reported success");
    } catch (const StorageError& e) {
        QCOMPARE(e.file(), u"/dev/full"_s);
    }
#else
    QSKIP("needs /dev/full");
#endif
}

void TestRecordFile::readOnlyAccessNeitherCreatesNorWrites()
{
    const QString p = path(u"2023.fdm"_s);
    QVERIFY_THROWS_EXCEPTION(StorageError, RecordFile(p, 3373, RecordFile::Mode::Inspect));
    QVERIFY(!QFile::exists(p));

    TripSheetArchive::append(p, sheet(u"1"_s));
    for (auto mode : {RecordFile::Mode::Inspect, RecordFile::Mode::Read}) {
        RecordFile file(p, 3373, mode);
        file.seek(file.count());
        TripSheetRecord r;
        QVERIFY_THROWS_EXCEPTION(StorageError, file.write(r.data()));
    }
    QCOMPARE(QFileInfo(p).size(), 3373);
}

// A past year kept read-only (or on a read-only share) is browsed and
// searched as any other; saving into it fails and changes nothing.
void TestRecordFile::readOnlyArchiveIsReadNotWritten()
{
    const QString p = path(u"2020.fdm"_s);
    TripSheetArchive::append(p, sheet(u"1"_s));
    TripSheetArchive::append(p, sheet(u"2"_s));
    const QByteArray before = Fixtures::readAll(p);
    QVERIFY(QFile::setPermissions(p, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    QCOMPARE(TripSheetArchive::count(p), 2);
    QCOMPARE(TripSheetArchive::read(p, 2).text(u"NumFoglio"), u"2"_s);
    int seen = 0;
    TripSheetArchive::scan(p, [&](qint64, const TripSheetRecord&) { return ++seen > 0; });
    QCOMPARE(seen, 2);

    QVERIFY_THROWS_EXCEPTION(StorageError, TripSheetArchive::overwrite(p, 1, sheet(u"9"_s)));
    QVERIFY_THROWS_EXCEPTION(StorageError, TripSheetArchive::append(p, sheet(u"9"_s)));
    QCOMPARE(Fixtures::readAll(p), before);
    QVERIFY(!QFile::exists(p + u".jnl"_s));
}

void TestRecordFile::missingArchiveInReadOnlyFolderReadsEmpty()
{
#ifdef Q_OS_UNIX
    if (::geteuid() == 0)
        QSKIP("the administrator may create files in any folder");
#else
    QSKIP("a folder marked read-only still takes new files on Windows: only an access list "
          "forbids them");
#endif
    const QString folder = path(u"past"_s);
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    const QString p = folder + u"/2019.fdm"_s;
    QCOMPARE(TripSheetArchive::count(p), 0);
    int seen = 0;
    TripSheetArchive::scan(p, [&](qint64, const TripSheetRecord&) { return ++seen > 0; });
    QCOMPARE(seen, 0);
    QVERIFY_THROWS_EXCEPTION(StorageError, TripSheetArchive::read(p, 1));
    QVERIFY_THROWS_EXCEPTION(StorageError, TripSheetArchive::append(p, sheet(u"1"_s)));
    QVERIFY(!QFile::exists(p));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestRecordFile::interruptedSaveLeavesTheOldRecord_data()
{
    QTest::addColumn<bool>("append");
    QTest::addColumn<StorageFaults::Stage>("stage");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<StorageFaults::Effect>("effect");
    QTest::addColumn<bool>("kept");
    using S = StorageFaults::Stage;
    using E = StorageFaults::Effect;
    struct Step
    {
        const char* name;
        S stage;
        int bytes;
        bool whole; // the record holds every new byte when the step is reached
    };
    // 723 bytes: where the record at offset 3373 crosses a 4096-byte page,
    // the split seen in real kills.
    const Step steps[] = {
        {"journal not begun", S::WriteJournal, 0, false},
        {"journal half written", S::WriteJournal, 100, false},
        {"journal written, not flushed", S::SyncJournal, 0, false},
        {"journal flushed, folder not", S::SyncFolder, 0, false},
        {"record not begun", S::WriteRecord, 0, false},
        {"record cut at a page", S::WriteRecord, 723, false},
        {"record short of one byte", S::WriteRecord, 3372, false},
        {"record written, not flushed", S::SyncRecord, 0, true},
        {"record flushed, journal kept", S::RemoveJournal, 0, true},
    };
    for (bool append : {false, true}) {
        for (const Step& st : steps) {
            for (E effect : {E::Crash, E::Fail}) {
                // A full disk is undone at once; after a crash, a record
                // already whole on the disk is the save's, and stands.
                QTest::addRow("%s, %s, %s", append ? "append" : "overwrite", st.name,
                              effect == E::Crash ? "crash" : "full disk")
                    << append << st.stage << st.bytes << effect << (effect == E::Crash && st.whole);
            }
        }
    }
}

// A save stopped at any step, by a crash or by a full disk: once the next
// operation has run, the file is exactly as it was, or exactly as the save
// made it where the crash came after the record was whole; nothing is left
// beside it; a full disk is reported with the system's own reason.
void TestRecordFile::interruptedSaveLeavesTheOldRecord()
{
    QFETCH(bool, append);
    QFETCH(StorageFaults::Stage, stage);
    QFETCH(int, bytes);
    QFETCH(StorageFaults::Effect, effect);
    QFETCH(bool, kept);

    const QString p = path(u"2024.fdm"_s);
    for (int i = 1; i <= 3; ++i)
        TripSheetArchive::append(p, sheet(QString::number(i)));
    // An earlier incomplete record, which an append writes over.
    if (append) {
        QFile f(p);
        QVERIFY(f.open(QIODevice::Append));
        f.write(QByteArray(500, 'z'));
    }
    const QByteArray before = Fixtures::readAll(p);
    TripSheetRecord next = sheet(u"new"_s);
    next.setText(u"Ufficio", QString(120, u'N'));
    // New bytes up to the record's end, so that a record cut anywhere is
    // neither the old one nor the new one.
    next.setText(u"KmPercorsi", QString(20, u'9'));
    QByteArray saved = before.left(append ? 3 * 3373 : before.size());
    saved.replace(append ? 3 * 3373 : 3373, 3373, QByteArray(next.data(), next.size()));

    StorageFaults::arm(stage, std::size_t(bytes), effect);
    bool crashed = false;
    try {
        if (append)
            TripSheetArchive::append(p, next);
        else
            TripSheetArchive::overwrite(p, 2, next);
        QFAIL("the save reported success");
    } catch (const StorageFaults::SimulatedCrash&) {
        crashed = true;
    } catch (const StorageError& e) {
        QCOMPARE(e.reason(), QString::fromUtf8(NativeFile::noSpace().text.c_str()));
    }
    StorageFaults::disarm();
    QCOMPARE(crashed, effect == StorageFaults::Effect::Crash);
    if (!crashed)
        QCOMPARE(Fixtures::readAll(p), before);

    // The next operation, whatever it is, finds the file as it was, or
    // as the save made it.
    QCOMPARE(TripSheetArchive::count(p), kept && append ? 4 : 3);
    QCOMPARE(Fixtures::readAll(p), kept ? saved : before);
    QVERIFY(!QFile::exists(p + u".jnl"_s));
    // And the save can be made again.
    const qint64 at = append ? (kept ? 5 : 4) : 2;
    if (append)
        QCOMPARE(TripSheetArchive::append(p, next), at);
    else
        TripSheetArchive::overwrite(p, 2, next);
    QCOMPARE(TripSheetArchive::read(p, at).text(u"Ufficio"), QString(120, u'N'));
}

// A journal left by another workstation's crash is put back by whichever
// operation comes first, reading ones included; one that a crash cut short
// is simply dropped, as its save never touched the record.
void TestRecordFile::unfinishedSaveIsPutBackByAnyOperation_data()
{
    QTest::addColumn<int>("operation");
    QTest::newRow("count") << 0;
    QTest::newRow("read") << 1;
    QTest::newRow("scan") << 2;
    QTest::newRow("overwrite") << 3;
}

void TestRecordFile::unfinishedSaveIsPutBackByAnyOperation()
{
    QFETCH(int, operation);
    const QString p = path(u"2024.fdm"_s);
    TripSheetArchive::append(p, sheet(u"1"_s));
    TripSheetArchive::append(p, sheet(u"2"_s));
    const QByteArray before = Fixtures::readAll(p);

    TripSheetRecord next = sheet(u"new"_s);
    next.setText(u"KmPercorsi", u"12345"_s); // beyond the cut
    QVERIFY(Fixtures::crashDuring(StorageFaults::Stage::WriteRecord, 723,
                                  [&] { TripSheetArchive::overwrite(p, 2, next); }));
    QVERIFY(Fixtures::readAll(p) != before); // half new, half old, until put back
    QVERIFY(QFile::exists(p + u".jnl"_s));

    switch (operation) {
    case 0:
        QCOMPARE(TripSheetArchive::count(p), 2);
        break;
    case 1:
        QCOMPARE(TripSheetArchive::read(p, 2).text(u"NumFoglio"), u"2"_s);
        break;
    case 2:
        TripSheetArchive::scan(p, [](qint64, const TripSheetRecord&) { return true; });
        break;
    case 3:
        TripSheetArchive::overwrite(p, 1, sheet(u"1"_s));
        break;
    }
    QCOMPARE(Fixtures::readAll(p), before);
    QVERIFY(!QFile::exists(p + u".jnl"_s));
}

void TestRecordFile::journalBroughtBackAfterASaveDoesNotUndoIt_data()
{
    QTest::addColumn<int>("partial");     // bytes of an incomplete record at the end
    QTest::addColumn<qint64>("position"); // 0: an append
    QTest::addColumn<int>("operation");
    QTest::newRow("overwrite, then a read") << 0 << qint64(2) << 1;
    QTest::newRow("overwrite, then a save elsewhere") << 0 << qint64(2) << 3;
    QTest::newRow("append, then a count") << 0 << qint64(0) << 0;
    QTest::newRow("append over an incomplete record, then a scan") << 700 << qint64(0) << 2;
}

// A power cut soon after a save returned can bring its journal back: its
// removal had not reached the disk. The save stands all the same.
void TestRecordFile::journalBroughtBackAfterASaveDoesNotUndoIt()
{
    QFETCH(int, partial);
    QFETCH(qint64, position);
    QFETCH(int, operation);
    const QString p = path(u"2024.fdm"_s);
    const QString journal = p + u".jnl"_s;
    for (int i = 1; i <= 3; ++i)
        TripSheetArchive::append(p, sheet(QString::number(i)));
    if (partial > 0) {
        QFile f(p);
        QVERIFY(f.open(QIODevice::Append));
        f.write(QByteArray(partial, 'z'));
    }
    TripSheetRecord saved = sheet(u"saved"_s);
    saved.setText(u"KmPercorsi", QString(20, u'7'));

    // The state a power cut leaves: the record on the disk, its journal too.
    QVERIFY(Fixtures::crashDuring(StorageFaults::Stage::RemoveJournal, 0, [&] {
        if (position)
            TripSheetArchive::overwrite(p, position, saved);
        else
            TripSheetArchive::append(p, saved);
    }));
    const QByteArray journalBytes = Fixtures::readAll(journal);
    QVERIFY(!journalBytes.isEmpty());
    QCOMPARE(TripSheetArchive::count(p), position ? 3 : 4);
    QVERIFY(!QFile::exists(journal));
    const QByteArray afterSave = Fixtures::readAll(p);

    // The same journal again, beside the saved record.
    Fixtures::writeAll(journal, journalBytes);
    const qint64 at = position ? position : 4;
    switch (operation) {
    case 0:
        QCOMPARE(TripSheetArchive::count(p), 4);
        break;
    case 1:
        QCOMPARE(TripSheetArchive::read(p, at).text(u"NumFoglio"), u"saved"_s);
        break;
    case 2:
        TripSheetArchive::scan(p, [](qint64, const TripSheetRecord&) { return true; });
        break;
    case 3:
        TripSheetArchive::overwrite(p, 1, sheet(u"1"_s));
        break;
    }
    QCOMPARE(Fixtures::readAll(p), afterSave);
    QCOMPARE(TripSheetArchive::read(p, at).text(u"KmPercorsi"), QString(20, u'7'));
    QVERIFY(!QFile::exists(journal));
    QVERIFY(!QFile::exists(journal + u".scartato"_s));
}

void TestRecordFile::journalThatDoesNotBelongLeavesTheFileAlone_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("stale, beside an archive restored from a backup") << 0;
    QTest::newRow("from another archive of the same size") << 1;
    QTest::newRow("from the driver registry") << 2;
    QTest::newRow("old size beyond the file") << 3;
    QTest::newRow("old size of 1 TiB") << 4;
    QTest::newRow("offset not on a record boundary") << 5;
    QTest::newRow("offset beyond any file") << 6;
    QTest::newRow("old bytes shorter than the record") << 7;
    QTest::newRow("not a journal at all") << 8;
}

// A journal that cannot belong to the file as it is now is never applied:
// the file is left to the byte, the journal kept aside under a name of its
// own (never deleted: it may tell what happened), and saves go on.
void TestRecordFile::journalThatDoesNotBelongLeavesTheFileAlone()
{
    QFETCH(int, kind);
    const QString p = path(u"2024.fdm"_s);
    const QString journal = p + u".jnl"_s;
    constexpr int Size = 3373;

    // A real journal, from a save into another file cut short.
    auto cutShortJournal = [&](const QString& other, auto save) {
        save(other);
        if (!Fixtures::crashDuring(StorageFaults::Stage::WriteRecord, 723, [&] { save(other); }))
            return QByteArray();
        return Fixtures::readAll(other + u".jnl"_s);
    };
    auto crafted = [](std::int64_t offset, std::int64_t oldSize, int oldLength) {
        Journal::Entry e;
        e.offset = offset;
        e.oldSize = oldSize;
        e.oldBytes.assign(std::size_t(oldLength), 'o');
        e.newBytes.assign(std::size_t(Size), 'n');
        const std::vector<char> bytes = Journal::encode(e);
        return QByteArray(bytes.data(), qsizetype(bytes.size()));
    };

    QByteArray foreign;
    switch (kind) {
    case 0: {
        // The journal of an append to a 3-sheet archive; the archive was
        // then restored from a backup of 103 sheets.
        for (int i = 1; i <= 3; ++i)
            TripSheetArchive::append(p, sheet(QString::number(i)));
        QVERIFY(Fixtures::crashDuring(StorageFaults::Stage::WriteRecord, 723,
                                      [&] { TripSheetArchive::append(p, sheet(u"4"_s)); }));
        foreign = Fixtures::readAll(journal);
        QFile::remove(journal);
        QByteArray restored;
        for (int i = 1; i <= 103; ++i) {
            const TripSheetRecord r = sheet(QString::number(i));
            restored.append(r.data(), r.size());
        }
        Fixtures::writeAll(p, restored);
        break;
    }
    case 1: {
        const QString other = path(u"2023.fdm"_s);
        for (int i = 1; i <= 3; ++i)
            TripSheetArchive::append(other, sheet(u"altro"_s));
        foreign = cutShortJournal(other, [](const QString& f) {
            TripSheetRecord r = sheet(u"altro 2"_s);
            r.setText(u"KmPercorsi", QString(20, u'5'));
            TripSheetArchive::overwrite(f, 2, r);
        });
        break;
    }
    case 2: {
        foreign = cutShortJournal(path(u"Conducenti.pro"_s), [](const QString& f) {
            DriverRecord d;
            d.setText(u"Conducente", u"Bianchi");
            DriverRegistry::append(f, d);
        });
        break;
    }
    default:
        break;
    }
    if (kind != 0) {
        for (int i = 1; i <= 3; ++i)
            TripSheetArchive::append(p, sheet(QString::number(i)));
    }
    switch (kind) {
    case 3:
        foreign = crafted(3 * Size, 1000 * qint64(Size), 0);
        break;
    case 4:
        foreign = crafted(3 * Size, qint64(1) << 40, Size);
        break;
    case 5:
        foreign = crafted(100, 3 * Size, Size);
        break;
    case 6:
        foreign = crafted(qint64(1) << 62, 3 * Size, 0);
        break;
    case 7:
        foreign = crafted(Size, 3 * Size, 100);
        break;
    case 8:
        foreign = QByteArray("Appunti: chiamare il meccanico\r\n");
        break;
    default:
        break;
    }
    QVERIFY(!foreign.isEmpty());
    const QByteArray before = Fixtures::readAll(p);
    const qint64 records = before.size() / Size;
    Fixtures::writeAll(journal, foreign);

    QCOMPARE(TripSheetArchive::count(p), records);
    QCOMPARE(TripSheetArchive::read(p, 2).text(u"NumFoglio"), u"2"_s);
    QCOMPARE(Fixtures::readAll(p), before);
    QVERIFY(!QFile::exists(journal));
    QCOMPARE(Fixtures::readAll(journal + u".scartato"_s), foreign);

    // Saves go on as usual; a second stray journal takes the next name.
    QCOMPARE(TripSheetArchive::append(p, sheet(u"dopo"_s)), records + 1);
    Fixtures::writeAll(journal, foreign);
    TripSheetArchive::overwrite(p, 1, sheet(u"primo"_s));
    QCOMPARE(TripSheetArchive::count(p), records + 1);
    QCOMPARE(Fixtures::readAll(journal + u".scartato2"_s), foreign);
    QCOMPARE(Fixtures::readAll(p).mid(Size, qsizetype(records - 1) * Size),
             before.mid(Size, qsizetype(records - 1) * Size));
}

void TestRecordFile::unfinishedSaveIsReadWhereItCannotBePutBack_data()
{
    QTest::addColumn<bool>("readOnlyFolder"); // else the archive is read-only
    QTest::newRow("read-only archive") << false;
    QTest::newRow("read-only folder") << true;
}

// Where this workstation may not write, a save cut short by another one is
// read as it was before that save, and nothing fails but a save, which says
// what to do.
void TestRecordFile::unfinishedSaveIsReadWhereItCannotBePutBack()
{
    QFETCH(bool, readOnlyFolder);
#ifdef Q_OS_UNIX
    if (readOnlyFolder && ::geteuid() == 0)
        QSKIP("the administrator may write in any folder");
#else
    if (readOnlyFolder)
        QSKIP("a folder marked read-only still takes new files on Windows: only an access "
              "list forbids them");
#endif
    const QString folder = path(u"past"_s);
    QVERIFY(QDir().mkpath(folder));
    const QString p = folder + u"/2020.fdm"_s;
    const QByteArray before = threeSheetsAndASaveCutShort(p);
    const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    if (readOnlyFolder)
        QVERIFY(QFile::setPermissions(folder, readOnly | QFile::ExeOwner));
    else
        QVERIFY(QFile::setPermissions(p, readOnly));

    QCOMPARE(TripSheetArchive::count(p), 3);
    QCOMPARE(TripSheetArchive::read(p, 2).text(u"NumFoglio"), u"2"_s);
    QByteArray scanned;
    TripSheetArchive::scan(p, [&](qint64, const TripSheetRecord& r) {
        scanned.append(r.data(), r.size());
        return true;
    });
    QCOMPARE(scanned, before);
    RecordFile inspected(p, 3373, RecordFile::Mode::Inspect);
    QVERIFY(inspected.unfinishedSave());
    std::vector<char> all(3 * 3373);
    QCOMPARE(inspected.readBlock(all.data(), 3), 3);
    QCOMPARE(QByteArray(all.data(), qsizetype(all.size())), before);

    try {
        TripSheetArchive::overwrite(p, 1, sheet(u"x"_s));
        QFAIL("a save where the journal cannot be settled succeeded");
    } catch (const StorageError& e) {
        if (readOnlyFolder) {
            QCOMPARE(e.file(), p + u".jnl"_s);
            QVERIFY2(
                e.reason().startsWith(u"un salvataggio interrotto non può essere completato: "_s),
                qPrintable(e.reason()));
        }
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner);
    // Once it may, the next operation puts the record back on the disk.
    QCOMPARE(TripSheetArchive::count(p), 3);
    QCOMPARE(Fixtures::readAll(p), before);
    QVERIFY(!QFile::exists(p + u".jnl"_s));
}

void TestRecordFile::unreadableJournalIsNamedInTheError()
{
#ifdef Q_OS_UNIX
    if (::geteuid() == 0)
        QSKIP("the administrator reads any file");
#else
    QSKIP("Windows has no mark that makes a file unreadable: only an access list does");
#endif
    const QString p = path(u"2024.fdm"_s);
    threeSheetsAndASaveCutShort(p);
    const QString journal = p + u".jnl"_s;
    QVERIFY(QFile::setPermissions(journal, QFileDevice::Permissions()));
    for (int operation = 0; operation < 2; ++operation) {
        try {
            if (operation == 0)
                TripSheetArchive::read(p, 2);
            else
                TripSheetArchive::overwrite(p, 2, sheet(u"x"_s));
            QFAIL("a record that may be half written was used");
        } catch (const StorageError& e) {
            QCOMPARE(e.file(), journal);
            QVERIFY(
                e.reason().startsWith(u"un salvataggio interrotto non può essere completato: "_s));
        }
    }
    QFile::setPermissions(journal, QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(TripSheetArchive::read(p, 2).text(u"NumFoglio"), u"2"_s);
}

void TestRecordFile::linkAtTheJournalIsNeverFollowed_data()
{
    QTest::addColumn<bool>("dangling");
    QTest::newRow("dangling link") << true;
    QTest::newRow("link to another file") << false;
}

// A link planted where the journal goes never makes a save write elsewhere.
void TestRecordFile::linkAtTheJournalIsNeverFollowed()
{
#ifdef Q_OS_UNIX
    QFETCH(bool, dangling);
    const QString p = path(u"2024.fdm"_s);
    const QString journal = p + u".jnl"_s;
    const QString target = path(u"altrove.txt"_s);
    TripSheetArchive::append(p, sheet(u"1"_s));
    if (!dangling)
        Fixtures::writeAll(target, "da non toccare");
    QVERIFY(QFile::link(target, journal));

    QCOMPARE(TripSheetArchive::append(p, sheet(u"2"_s)), 2);
    TripSheetArchive::overwrite(p, 1, sheet(u"uno"_s));
    QCOMPARE(TripSheetArchive::read(p, 1).text(u"NumFoglio"), u"uno"_s);
    if (dangling)
        QVERIFY(!QFile::exists(target));
    else
        QCOMPARE(Fixtures::readAll(target), QByteArray("da non toccare"));
    QVERIFY(!QFileInfo(journal).isSymLink());
    QVERIFY(QFileInfo(journal + u".scartato"_s).isSymLink());
#else
    QSKIP("links are made by the administrator only");
#endif
}

// The visitor of a scan may take its time, or save into the same file: the
// file is not held while it runs.
void TestRecordFile::scanDoesNotHoldTheFileWhileVisiting()
{
    const QString p = path(u"2024.fdm"_s);
    for (int i = 1; i <= 40; ++i)
        TripSheetArchive::append(p, sheet(QString::number(i)));
    RecordFile::setLockWait(std::chrono::milliseconds(300));
    qint64 appended = 0;
    TripSheetArchive::scan(p, [&](qint64 position, const TripSheetRecord&) {
        if (position == 1)
            appended = TripSheetArchive::append(p, sheet(u"during"_s));
        return true;
    });
    RecordFile::setLockWait(std::chrono::milliseconds(5000));
    QCOMPARE(appended, 41);
}

void TestRecordFile::scanVisitsEveryRecordInOrder()
{
    const QString p = path(u"2024.fdm"_s);
    for (int i = 1; i <= 4; ++i)
        TripSheetArchive::append(p, sheet(QString::number(i * 10)));
    QStringList seen;
    std::vector<TripSheetRecord> kept;
    TripSheetArchive::scan(p, [&](qint64 position, const TripSheetRecord& r) {
        seen << QString::number(position) + u':' + r.text(u"NumFoglio");
        kept.push_back(r);
        return true;
    });
    QCOMPARE(seen, QStringList({u"1:10"_s, u"2:20"_s, u"3:30"_s, u"4:40"_s}));
    // A record kept from a scan is a copy of its own, valid after the scan.
    QCOMPARE(kept.size(), 4u);
    QCOMPARE(kept[0].text(u"NumFoglio"), u"10"_s);
    QCOMPARE(kept[3].text(u"NumFoglio"), u"40"_s);

    // The scan's buffer shows its own bytes again afterwards.
    TripSheetRecord buffer;
    buffer.setText(u"NumFoglio", u"mine");
    RecordStore::scan(p, buffer, [](qint64) { return true; });
    QCOMPARE(buffer.text(u"NumFoglio"), u"mine"_s);
}

void TestRecordFile::scanStopsWhenAsked()
{
    const QString p = path(u"2024.fdm"_s);
    for (int i = 1; i <= 4; ++i)
        TripSheetArchive::append(p, sheet(QString::number(i)));
    int visits = 0;
    TripSheetArchive::scan(p, [&](qint64 position, const TripSheetRecord&) {
        ++visits;
        return position < 2;
    });
    QCOMPARE(visits, 2);
}

void TestRecordFile::duplicateNumbersAreKeptApart()
{
    const QString p = path(u"2024.fdm"_s);
    QCOMPARE(TripSheetArchive::append(p, sheet(u"7"_s)), 1);
    QCOMPARE(TripSheetArchive::append(p, sheet(u"7"_s)), 2);
    QCOMPARE(TripSheetArchive::count(p), 2);
}

void TestRecordFile::archivePathForYear()
{
    QCOMPARE(TripSheetArchive::pathFor(u"C:/Velandra/"_s, 2024), u"C:/Velandra/2024.fdm"_s);
    QCOMPARE(DriverRegistry::pathIn(u"/opt/v/"_s), u"/opt/v/Conducenti.pro"_s);
}

QTEST_GUILESS_MAIN(TestRecordFile)
#include "tst_recordfile.moc"
