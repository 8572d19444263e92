// velandra-archive, run as support staff run it.
#include "ArchiveTool.h"
#include "DriverRegistry.h"
#include "Fixtures.h"
#include "RecordFile.h"
#include "StorageFaults.h"
#include "TripSheetArchive.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

class TestArchiveTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void dumpsTripSheetsAsJsonLines();
    void dumpsTheDriverRegistryByItsName();
    void checkOfASoundFilePasses();
    void checkReportsDamage();
    void refusesBadCommandLinesAndMissingFiles_data();
    void refusesBadCommandLinesAndMissingFiles();
    void refusesWhatIsNotARegularFile_data();
    void refusesWhatIsNotARegularFile();
    void lostOutputIsAFailure();
    void opensAnyNameTheSystemCan();
    void checkListsRecordsTheProgramCannotHaveSaved();
    void checkReportsAnUnfinishedSaveAndLeavesIt();

private:
    struct Result
    {
        int exitCode;
        QByteArray out;
        QByteArray err;
    };
    static Result run(const QStringList& args);

    std::unique_ptr<QTemporaryDir> m_dir;
};

TestArchiveTool::Result TestArchiveTool::run(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(ARCHIVE_TOOL), args);
    if (!p.waitForFinished(60000))
        return {-1, {}, {}};
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

void TestArchiveTool::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestArchiveTool::dumpsTripSheetsAsJsonLines()
{
    const QString path = m_dir->filePath(u"2024.fdm"_s);
    TripSheetRecord r;
    r.setText(u"NumFoglio", u"12");
    r.setText(u"LuogoPar01", u"Citt\u00E0 \"nuova\"");
    TripSheetArchive::append(path, r);
    r.setText(u"NumFoglio", u"13");
    TripSheetArchive::append(path, r);

    const Result res = run({u"dump"_s, path});
    QCOMPARE(res.exitCode, 0);
    const QList<QByteArray> lines = res.out.trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    const QJsonObject second = QJsonDocument::fromJson(lines[1]).object();
    QCOMPARE(second.size(), 95);
    QCOMPARE(second[u"_position"].toInt(), 2);
    QCOMPARE(second[u"NumFoglio"].toString(), u"13"_s);
    QCOMPARE(second[u"LuogoPar01"].toString(), u"Citt\u00E0 \"nuova\""_s);
    QCOMPARE(second[u"KmPercorsi"].toString(), QString());
    // Fields in record order, position first.
    QVERIFY(lines[0].startsWith("{\"_position\":1,\"NumFoglio\":\"12\",\"DataApertura\":"));
}

void TestArchiveTool::dumpsTheDriverRegistryByItsName()
{
    const QString path = m_dir->filePath(u"Conducenti.pro"_s);
    DriverRecord d;
    d.setText(u"Conducente", u"Rossi\tMario");
    d.setFlag(DriverFields::Ferie, true);
    DriverRegistry::append(path, d);

    const Result res = run({u"dump"_s, path});
    QCOMPARE(res.exitCode, 0);
    const QJsonObject first = QJsonDocument::fromJson(res.out).object();
    QCOMPARE(first.size(), 35);
    QCOMPARE(first[u"Conducente"].toString(), u"Rossi\tMario"_s);
    QCOMPARE(first[u"Ferie"].toString(), u"S\u00EC"_s);
}

void TestArchiveTool::checkOfASoundFilePasses()
{
    const QString path = m_dir->filePath(u"2024.fdm"_s);
    TripSheetRecord r;
    r.setText(u"NumFoglio", u"1");
    TripSheetArchive::append(path, r);
    const Result res = run({u"check"_s, path});
    QCOMPARE(res.exitCode, 0);
    QVERIFY(res.out.contains("1 whole records"));
}

void TestArchiveTool::checkReportsDamage()
{
    const QString path = m_dir->filePath(u"2024.fdm"_s);
    TripSheetRecord r;
    QByteArray bytes(r.data(), r.size());
    bytes[0] = char(25);     // NumFoglio holds at most 20
    bytes[3326] = char(200); // KmPartenza holds at most 12
    bytes.append(QByteArray(r.data(), r.size()));
    bytes.append(QByteArray(100, 'x'));
    Fixtures::writeAll(path, bytes);

    const Result res = run({u"check"_s, path});
    QCOMPARE(res.exitCode, 1);
    QVERIFY(res.out.contains("2 whole records"));
    QVERIFY(res.out.contains("trailing partial record: 100 bytes"));
    QVERIFY(res.out.contains("record 1, field NumFoglio: length 25 exceeds capacity 20"));
    QVERIFY(res.out.contains("record 1, field KmPartenza: length 200 exceeds capacity 12"));
    QCOMPARE(Fixtures::readAll(path), bytes); // looking changes nothing

    // The dump still reads the damaged record, cut to the capacity.
    const Result dump = run({u"dump"_s, path});
    QCOMPARE(dump.exitCode, 0);
    const QJsonObject first = QJsonDocument::fromJson(dump.out.split('\n').first()).object();
    QCOMPARE(first[u"NumFoglio"].toString(), QString());
}

void TestArchiveTool::refusesBadCommandLinesAndMissingFiles_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("nothing") << QStringList();
    QTest::newRow("unknown command") << QStringList{u"repair"_s, u"x.fdm"_s};
    QTest::newRow("no file") << QStringList{u"dump"_s};
    QTest::newRow("missing file") << QStringList{u"check"_s, u"MISSING"_s};
}

void TestArchiveTool::refusesBadCommandLinesAndMissingFiles()
{
    QFETCH(QStringList, args);
    for (QString& a : args) {
        if (a == u"MISSING")
            a = m_dir->filePath(u"1999.fdm"_s);
    }
    const Result res = run(args);
    QCOMPARE(res.exitCode, 2);
    QVERIFY(!res.err.isEmpty());
    QVERIFY(!QFile::exists(m_dir->filePath(u"1999.fdm"_s)));
}

void TestArchiveTool::refusesWhatIsNotARegularFile_data()
{
    QTest::addColumn<QString>("path");
#ifdef Q_OS_LINUX
    QTest::newRow("a named pipe") << u"FIFO"_s;
    QTest::newRow("a device that never ends") << u"/dev/zero"_s;
    QTest::newRow("a file the system makes up") << u"/proc/self/status"_s;
#endif
    QTest::newRow("a folder") << u"FOLDER"_s;
}

// Support staff point the tool at the wrong thing: it says so at once, and
// never hangs on a pipe or reads a device as an empty archive.
void TestArchiveTool::refusesWhatIsNotARegularFile()
{
    QFETCH(QString, path);
    if (path == u"FIFO") {
        path = m_dir->filePath(u"2024.fdm"_s);
#ifdef Q_OS_UNIX
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
    } else if (path == u"FOLDER") {
        path = m_dir->filePath(u"2024.fdm"_s);
        QVERIFY(QDir(m_dir->path()).mkdir(u"2024.fdm"_s));
    }
    for (const QString& command : {u"dump"_s, u"check"_s}) {
        const Result res = run({command, path});
        QCOMPARE(res.exitCode, 2);
        QVERIFY(!res.err.isEmpty());
        QVERIFY(!res.out.contains("whole records"));
    }
}

void TestArchiveTool::lostOutputIsAFailure()
{
#ifdef Q_OS_LINUX
    const QString path = m_dir->filePath(u"2024.fdm"_s);
    for (int i = 0; i < 3; ++i)
        TripSheetArchive::append(path, TripSheetRecord());
    for (const QString& command : {u"dump"_s, u"check"_s}) {
        QProcess p;
        p.setStandardOutputFile(u"/dev/full"_s);
        p.start(QStringLiteral(ARCHIVE_TOOL), {command, path});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 2);
        QVERIFY(p.readAllStandardError().contains("output could not be written"));
    }
#else
    QSKIP("needs /dev/full");
#endif
}

// A name in another encoding than the system's (copied from an old disk):
// the tool gets the bytes of its command line and opens the file by them.
void TestArchiveTool::opensAnyNameTheSystemCan()
{
#ifdef Q_OS_UNIX
    const NativeFile::Path name =
        RecordFile::nativePath(m_dir->path()) + std::string("/anno \xE0\xFF.fdm");
    {
        NativeFile::File f;
        QVERIFY(!f.open(name, NativeFile::Open::WriteTruncate).failed());
        TripSheetRecord r;
        r.setText(u"NumFoglio", u"77");
        std::size_t written = 0;
        QVERIFY(!f.writeAt(0, r.data(), std::size_t(r.size()), written).failed());
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), &std::fclose);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> err(std::tmpfile(), &std::fclose);
    QCOMPARE(ArchiveTool::run({"dump", name}, out.get(), err.get()), 0);
    std::rewind(out.get());
    char line[256] = {};
    QVERIFY(std::fgets(line, sizeof line, out.get()) != nullptr);
    QVERIFY(QByteArray(line).startsWith("{\"_position\":1,\"NumFoglio\":\"77\""));
    NativeFile::remove(name); // a name Qt could not remove when cleaning up
#else
    QSKIP("Windows names are UTF-16 throughout");
#endif
}

void TestArchiveTool::checkListsRecordsTheProgramCannotHaveSaved()
{
    const QString path = m_dir->filePath(u"2024.fdm"_s);
    TripSheetRecord r;
    r.setText(u"NumFoglio", u"1");
    TripSheetArchive::append(path, r);
    // A record of zeros, as a crash can leave on some file systems, and one
    // whose required fields hold only blanks.
    TripSheetArchive::append(path, TripSheetRecord());
    TripSheetRecord blanks;
    blanks.setText(u"NumFoglio", u"   ");
    blanks.setText(u"LuogoPar01", u"Milano");
    TripSheetArchive::append(path, blanks);

    const Result res = run({u"check"_s, path});
    QCOMPARE(res.exitCode, 1);
    QVERIFY(!res.out.contains("record 1: suspicious"));
    QVERIFY(res.out.contains("record 2: suspicious"));
    QVERIFY(res.out.contains("record 3: suspicious"));
    QVERIFY(res.out.contains("2 problems found"));

    const QString drivers = m_dir->filePath(u"Conducenti.pro"_s);
    DriverRecord d;
    d.setText(u"Targa", u"AB123CD");
    DriverRegistry::append(drivers, d);
    DriverRegistry::append(drivers, DriverRecord());
    const Result reg = run({u"check"_s, drivers});
    QVERIFY(!reg.out.contains("record 1: suspicious"));
    QVERIFY(reg.out.contains("record 2: suspicious"));
}

// The tool looks, it never repairs: a save cut short by a crash is reported
// and left for the program, which puts the record back on its next operation.
void TestArchiveTool::checkReportsAnUnfinishedSaveAndLeavesIt()
{
    const QString path = m_dir->filePath(u"2024.fdm"_s);
    TripSheetRecord r;
    r.setText(u"NumFoglio", u"1");
    TripSheetArchive::append(path, r);
    StorageFaults::arm(StorageFaults::Stage::WriteRecord, 100, StorageFaults::Effect::Crash);
    r.setText(u"NumFoglio", u"2");
    QVERIFY_THROWS_EXCEPTION(StorageFaults::SimulatedCrash,
                             TripSheetArchive::overwrite(path, 1, r));
    const QByteArray file = Fixtures::readAll(path);
    const QByteArray journal = Fixtures::readAll(path + u".jnl"_s);

    const Result res = run({u"check"_s, path});
    QCOMPARE(res.exitCode, 1);
    QVERIFY(res.out.contains("unfinished save"));
    QCOMPARE(Fixtures::readAll(path), file);
    QCOMPARE(Fixtures::readAll(path + u".jnl"_s), journal);
}

QTEST_GUILESS_MAIN(TestArchiveTool)
#include "tst_archivetool.moc"
