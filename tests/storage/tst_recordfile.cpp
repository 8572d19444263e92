// The record-file operations on real files: counting, reading, writing,
// appending over an incomplete record, and every failure as StorageError.
#include "DriverRegistry.h"
#include "Fixtures.h"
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
    void scanDoesNotHoldTheFileWhileVisiting();
    void scanVisitsEveryRecordInOrder();
    void scanStopsWhenAsked();
    void duplicateNumbersAreKeptApart();
    void archivePathForYear();

private:
    static TripSheetRecord sheet(const QString& number);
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
    using S = StorageFaults::Stage;
    using E = StorageFaults::Effect;
    struct Step
    {
        const char* name;
        S stage;
        int bytes;
    };
    // 723 bytes: where the record at offset 3373 crosses a 4096-byte page,
    // the split seen in real kills.
    const Step steps[] = {
        {"journal not begun", S::WriteJournal, 0},
        {"journal half written", S::WriteJournal, 100},
        {"journal written, not flushed", S::SyncJournal, 0},
        {"journal flushed, folder not", S::SyncFolder, 0},
        {"record not begun", S::WriteRecord, 0},
        {"record cut at a page", S::WriteRecord, 723},
        {"record short of one byte", S::WriteRecord, 3372},
        {"record written, not flushed", S::SyncRecord, 0},
        {"record flushed, journal kept", S::RemoveJournal, 0},
    };
    for (bool append : {false, true}) {
        for (const Step& st : steps) {
            for (E effect : {E::Crash, E::Fail}) {
                QTest::addRow("%s, %s, %s", append ? "append" : "overwrite", st.name,
                              effect == E::Crash ? "crash" : "full disk")
                    << append << st.stage << st.bytes << effect;
            }
        }
    }
}

// A save stopped at any step, by a crash or by a full disk: the file is
// exactly as it was, with nothing beside it, once the next operation has
// run; a full disk is reported with the system's own reason.
void TestRecordFile::interruptedSaveLeavesTheOldRecord()
{
    QFETCH(bool, append);
    QFETCH(StorageFaults::Stage, stage);
    QFETCH(int, bytes);
    QFETCH(StorageFaults::Effect, effect);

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

    // The next operation, whatever it is, finds the file as it was.
    QCOMPARE(TripSheetArchive::count(p), 3);
    QCOMPARE(Fixtures::readAll(p), before);
    QVERIFY(!QFile::exists(p + u".jnl"_s));
    // And the save can be made again.
    if (append)
        QCOMPARE(TripSheetArchive::append(p, next), 4);
    else
        TripSheetArchive::overwrite(p, 2, next);
    QCOMPARE(TripSheetArchive::read(p, append ? 4 : 2).text(u"Ufficio"), QString(120, u'N'));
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

    StorageFaults::arm(StorageFaults::Stage::WriteRecord, 723, StorageFaults::Effect::Crash);
    QVERIFY_THROWS_EXCEPTION(StorageFaults::SimulatedCrash,
                             TripSheetArchive::overwrite(p, 2, sheet(u"new"_s)));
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
