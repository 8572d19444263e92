// "velandra-archive export FILE OUT.xls": the program's file from a script,
// and never a half-written OUT. Run as a process, and in this process where
// a full disk is simulated.
#include "ArchiveTool.h"
#include "DriverRegistry.h"
#include "Fixtures.h"
#include "RecordFile.h"
#include "SpreadsheetExport.h"
#include "StorageFaults.h"
#include "TripSheetArchive.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

// Stage and Effect are declared as metatypes so QTest data columns can carry them in the rows of
// failureHalfWayLeavesNoPartialOutput_data.
Q_DECLARE_METATYPE(StorageFaults::Stage)
Q_DECLARE_METATYPE(StorageFaults::Effect)

class TestArchiveExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each test function gets a fresh temporary folder, so entries() lists only what that test
    // made. Replacing the unique_ptr removes the previous folder.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    // The fault switch is shared by the whole process, so it is disarmed after every test.
    // Otherwise a fault armed by one row could reach the next test's writes.
    void cleanup() { StorageFaults::disarm(); }

    void writesTheProgramsFile_data();
    void writesTheProgramsFile();
    void replacesAnEarlierFileWhole();
    void unreadableSourceWritesNothing_data();
    void unreadableSourceWritesNothing();
    void unwritableOutputIsLeftAsItWas_data();
    void unwritableOutputIsLeftAsItWas();
    void failureHalfWayLeavesNoPartialOutput_data();
    void failureHalfWayLeavesNoPartialOutput();
    void needsBothFiles();
    void workbookByItsName();

private:
    using Result = Fixtures::Run;
    // Starts the built tool as a separate process at the path ARCHIVE_TOOL, and returns its exit
    // code and its standard error.
    static Result run(const QStringList& args)
    {
        return Fixtures::run(QStringLiteral(ARCHIVE_TOOL), args);
    }
    QString path(const QString& name) const { return m_dir->filePath(name); }
    // Tests compare this listing before and after a run. An extra name would be a file left beside
    // OUT.
    QStringList entries() const { return Fixtures::entries(m_dir->path()); }
    // A trip-sheet archive of a few sheets with texts that need the code
    // page and escaping.
    QString makeArchive(int sheets);
    // Builds the reference bytes with the same writer the tool uses. OUT is then compared with it
    // byte for byte, not only by sampled cells.
    static QByteArray expected(bool drivers, const QString& source);

    std::unique_ptr<QTemporaryDir> m_dir;
};

// The name is always 2024.fdm, so a second call in one test overwrites the first archive. With 0
// sheets the archive is an empty file.
QString TestArchiveExport::makeArchive(int sheets)
{
    const QString archive = path(u"2024.fdm"_s);
    QByteArray bytes;
    for (int i = 1; i <= sheets; ++i) {
        TripSheetRecord r;
        r.setText(u"NumFoglio", QString::number(i));
        r.setText(u"Ufficio", u"Rossi & figli");
        r.setText(u"LuogoPar01", u"<Nord> Forl\u00EC");
        r.setText(u"ImportoTot", u"\u20AC 60,50");
        // The archive is the raw records back to back, with no header or separator between them.
        bytes.append(r.data(), r.size());
    }
    Fixtures::writeAll(archive, bytes);
    return archive;
}

QByteArray TestArchiveExport::expected(bool drivers, const QString& source)
{
    // The registry and the trip-sheet archive each have their own layout: newTable, load and bytes
    // all follow the chosen kind.
    const SpreadsheetExport::Kind& kind =
        drivers ? SpreadsheetExport::drivers() : SpreadsheetExport::tripSheets();
    SpreadsheetExport::CellTable table = kind.newTable();
    SpreadsheetExport::load(source, kind, table);
    return SpreadsheetExport::bytes(kind, table);
}

void TestArchiveExport::writesTheProgramsFile_data()
{
    QTest::addColumn<bool>("drivers");
    QTest::addColumn<int>("records");
    QTest::newRow("a trip-sheet archive") << false << 3;
    QTest::newRow("an empty archive") << false << 0;
    // Two drivers make a registry of two records. Only the file name tells the tool which layout
    // to read.
    QTest::newRow("the driver registry, by its name") << true << 2;
}

void TestArchiveExport::writesTheProgramsFile()
{
    QFETCH(bool, drivers);
    QFETCH(int, records);
    QString source;
    if (drivers) {
        source = path(u"Conducenti.pro"_s);
        // The registry is created empty first because DriverRegistry::append adds to whatever file
        // is already there.
        Fixtures::writeAll(source, {});
        for (int i = 0; i < records; ++i) {
            DriverRecord d;
            d.setText(u"Conducente", u"Rossi & figli %1"_s.arg(i));
            d.setText(u"Cap", u"80100");
            d.setText(u"Citta", u"Napoli");
            d.setFlag(DriverFields::Ferie, true);
            DriverRegistry::append(source, d);
        }
    } else {
        source = makeArchive(records);
    }
    // Bytes of an incomplete record at the end are no record.
    QByteArray bytes = Fixtures::readAll(source) + QByteArray(77, 'x');
    Fixtures::writeAll(source, bytes);

    const QString out = path(u"notte.xls"_s);
    const Result res = run({u"export"_s, source, out});
    QCOMPARE(res.exitCode, 0);
    QCOMPARE(res.err, QByteArray());
    const QByteArray file = Fixtures::readAll(out);
    QCOMPARE(file, expected(drivers, source));
    // One header row plus one row per record: 4 for three sheets, 1 for an empty archive.
    QCOMPARE(file.count("<tr>"), records + 1);
    if (drivers) {
        QVERIFY(file.contains("<x:Name>Anagrafica Conduttori</x:Name>"));
        QVERIFY(file.contains(">Rossi &amp; figli 1</td>"));
        QVERIFY(file.contains(">80100 Napoli</td>"));
        // The Ferie flag, set true, is written as "Sì" in the code page.
        QVERIFY(file.contains(">S\xEC</td>"));
    } else if (records > 0) {
        // The angle brackets are escaped, and the accented letter comes out as a single code-page
        // byte.
        QVERIFY(file.contains(">&lt;Nord&gt; Forl\xEC</td>"));
        QVERIFY(file.contains(">\x80 60,50</td>"));
    }
    // The source is only read; nothing but OUT is left beside it.
    QCOMPARE(Fixtures::readAll(source), bytes);
    // Exactly two names are allowed, so a leftover temporary file fails this check.
    QCOMPARE(entries(), QStringList({QFileInfo(source).fileName(), u"notte.xls"_s}));
}

void TestArchiveExport::replacesAnEarlierFileWhole()
{
    const QString source = makeArchive(1);
    const QString out = path(u"notte.xls"_s);
    // The earlier file is far longer than one sheet's export. If any tail of it stayed, the
    // whole-file comparison below would fail.
    Fixtures::writeAll(out, QByteArray(200000, 'z'));
    QCOMPARE(run({u"export"_s, source, out}).exitCode, 0);
    QCOMPARE(Fixtures::readAll(out), expected(false, source));
}

void TestArchiveExport::unreadableSourceWritesNothing_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("earlierOut");
    QTest::newRow("missing") << u"1999.fdm"_s << false;
    QTest::newRow("missing, an earlier export there") << u"1999.fdm"_s << true;
    // The folder row uses a directory that carries the archive's name, with an earlier export
    // present.
    QTest::newRow("a folder") << u"FOLDER"_s << true;
}

void TestArchiveExport::unreadableSourceWritesNothing()
{
    QFETCH(QString, source);
    QFETCH(bool, earlierOut);
    // The FOLDER marker is replaced by 2024.fdm, created as a directory.
    if (source == u"FOLDER") {
        source = u"2024.fdm"_s;
        QVERIFY(QDir(m_dir->path()).mkdir(source));
    }
    const QString out = path(u"notte.xls"_s);
    const QByteArray old = "the export of yesterday";
    if (earlierOut)
        Fixtures::writeAll(out, old);
    const QStringList before = entries();
    const Result res = run({u"export"_s, path(source), out});
    // A source that cannot be read gives exit code 2, and the message names the file.
    QCOMPARE(res.exitCode, 2);
    QVERIFY(res.err.contains(QFile::encodeName(source)));
    // An earlier OUT is neither removed nor truncated.
    QCOMPARE(entries(), before); // the missing source is not created either
    if (earlierOut)
        QCOMPARE(Fixtures::readAll(out), old);
}

void TestArchiveExport::unwritableOutputIsLeftAsItWas_data()
{
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("kind");
    QTest::newRow("in a missing folder") << u"assente/notte.xls"_s << u"missing folder"_s;
    QTest::newRow("a read-only file") << u"notte.xls"_s << u"read-only"_s;
    QTest::newRow("a folder") << u"notte.xls"_s << u"folder"_s;
}

void TestArchiveExport::unwritableOutputIsLeftAsItWas()
{
    QFETCH(QString, out);
    QFETCH(QString, kind);
    const QString source = makeArchive(2);
    const QString target = path(out);
    const QByteArray old = "the export of yesterday";
    if (kind == u"read-only") {
        Fixtures::writeAll(target, old);
        // The read-only file has no write bit for anyone.
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup));
    } else if (kind == u"folder") {
        QVERIFY(QDir(m_dir->path()).mkdir(out));
    }
    const QStringList before = entries();
    const Result res = run({u"export"_s, source, target});
    QCOMPARE(res.exitCode, 2);
    // The error names OUT as the user typed it, with native separators. This matters for the
    // missing-folder row, whose path contains a slash.
    QVERIFY(res.err.contains(QFile::encodeName(QDir::toNativeSeparators(out))));
    QVERIFY(res.err.contains("non scritto"));
    QCOMPARE(entries(), before);
    if (kind == u"read-only") {
        QCOMPARE(Fixtures::readAll(target), old);
        // Write permission is given back so the temporary folder can be removed.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
}

void TestArchiveExport::failureHalfWayLeavesNoPartialOutput_data()
{
    using StorageFaults::Effect;
    using StorageFaults::Stage;
    QTest::addColumn<Stage>("stage");
    QTest::addColumn<std::size_t>("bytes");
    QTest::addColumn<Effect>("effect");
    // Here the simulated full disk fails the temporary file after 5000 bytes. The row after it
    // fails before any byte is written.
    QTest::newRow("disk full while writing")
        << Stage::WriteTemp << std::size_t(5000) << Effect::Fail;
    QTest::newRow("disk full on the first byte")
        << Stage::WriteTemp << std::size_t(0) << Effect::Fail;
    QTest::newRow("flush fails") << Stage::SyncTemp << std::size_t(0) << Effect::Fail;
    QTest::newRow("replacing fails") << Stage::ReplaceFile << std::size_t(0) << Effect::Fail;
    // Crash rows throw SimulatedCrash out of the write instead of returning an error.
    QTest::newRow("killed while writing") << Stage::WriteTemp << std::size_t(5000) << Effect::Crash;
    QTest::newRow("killed before replacing")
        << Stage::ReplaceFile << std::size_t(0) << Effect::Crash;
}

void TestArchiveExport::failureHalfWayLeavesNoPartialOutput()
{
    QFETCH(StorageFaults::Stage, stage);
    QFETCH(std::size_t, bytes);
    QFETCH(StorageFaults::Effect, effect);
    // Enough sheets for several blocks of output.
    const QString source = makeArchive(3000);
    const QString out = path(u"notte.xls"_s);
    const QByteArray old = "the export of yesterday";
    Fixtures::writeAll(out, old);

    // The tool runs in this process, so its standard output and error go to temporary files.
    // fclose closes them when the pointers go out of scope.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> stdOut(std::tmpfile(), &std::fclose);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> stdErr(std::tmpfile(), &std::fclose);
    // The fault is armed before the run. It hits the first write at the given stage.
    StorageFaults::arm(stage, bytes, effect);
    const std::vector<NativeFile::Path> args = {RecordFile::nativePath(u"export"_s),
                                                RecordFile::nativePath(source),
                                                RecordFile::nativePath(out)};
    // After a simulated crash, only OUT's content is checked, not the folder listing.
    if (effect == StorageFaults::Effect::Crash) {
        QVERIFY_THROWS_EXCEPTION(StorageFaults::SimulatedCrash,
                                 ArchiveTool::run(args, stdOut.get(), stdErr.get()));
    } else {
        QCOMPARE(ArchiveTool::run(args, stdOut.get(), stdErr.get()), 2);
        // Nothing is left beside OUT after a failure the tool saw.
        QCOMPARE(entries(), QStringList({u"2024.fdm"_s, u"notte.xls"_s}));
    }
    // In every row OUT still holds yesterday's bytes, whole.
    QCOMPARE(Fixtures::readAll(out), old);

    // The next night's run writes it whole.
    StorageFaults::disarm();
    // The same arguments are reused once the fault is disarmed. The run must now succeed over
    // whatever the failed run left.
    QCOMPARE(ArchiveTool::run(args, stdOut.get(), stdErr.get()), 0);
    QCOMPARE(Fixtures::readAll(out), expected(false, source));
}

void TestArchiveExport::needsBothFiles()
{
    const QString source = makeArchive(1);
    // With OUT missing, the tool prints its usage and exits with 2.
    const Result res = run({u"export"_s, source});
    QCOMPARE(res.exitCode, 2);
    QVERIFY(res.err.contains("velandra-archive export FILE OUT.xls"));
    QCOMPARE(entries(), QStringList{u"2024.fdm"_s});
}

// OUT.xlsx (in any case) is the workbook, written as the program writes it;
// a read-only one is left as it was.
void TestArchiveExport::workbookByItsName()
{
    const QString source = makeArchive(3);
    const QByteArray before = Fixtures::readAll(source);
    // The upper-case extension checks that .xlsx is recognised in any case.
    const QString out = path(u"anno.XLSX"_s);
    Result res = run({u"export"_s, source, out});
    QCOMPARE(res.exitCode, 0);
    QCOMPARE(res.err, QByteArray());
    const QByteArray workbook = Fixtures::readAll(out);
    QVERIFY(workbook.startsWith("PK")); // a zip, not the HTML of the .xls
    QVERIFY(!workbook.contains("<table"));
    QCOMPARE(Fixtures::readAll(source), before);

    // With OUT made read-only, a second export must fail, keep the workbook and leave no other
    // file.
    QVERIFY(QFile::setPermissions(out, QFile::ReadOwner));
    res = run({u"export"_s, source, out});
    QCOMPARE(res.exitCode, 2);
    QVERIFY(res.err.contains("non scritto"));
    QCOMPARE(Fixtures::readAll(out), workbook);
    QCOMPARE(entries(), (QStringList{QFileInfo(source).fileName(), u"anno.XLSX"_s}));
}

// The tests need no GUI application object.
QTEST_GUILESS_MAIN(TestArchiveExport)
#include "tst_archiveexport.moc"
