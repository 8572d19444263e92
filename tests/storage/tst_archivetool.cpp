// velandra-archive, run as support staff run it.
#include "ArchiveTool.h"
#include "Backup.h"
#include "DriverRegistry.h"
#include "Fixtures.h"
#include "Journal.h"
#include "RecordFile.h"
#include "StorageFaults.h"
#include "TripSheetArchive.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

// Qt Test suite that runs the archive tool either as a separate process, through run and
// runHeadless, or inside this process, through ArchiveTool::run. It then checks the exit code,
// what the tool printed, and that every file it only read stays byte for byte as it was. Exit code
// 0 means done with nothing found, 1 means problems were reported, and 2 means the tool refused or
// failed.
class TestArchiveTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function and gives each one a fresh, empty temporary folder;
    // assigning the new QTemporaryDir destroys the previous one, which removes the last test's
    // files.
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
    void pdfShowsTheRecordAsPrinted_data();
    void pdfShowsTheRecordAsPrinted();
    void pdfRefusesBadPositionsAndFiles_data();
    void pdfRefusesBadPositionsAndFiles();
    void pdfLeavesAnUnwritableOutAlone_data();
    void pdfLeavesAnUnwritableOutAlone();
    void pdfNeedsTheGraphicalApplication();
    void pdfWarnsOfAnUnfinishedSaveAndLeavesIt();
    void exportSetsAnUnfinishedSaveAside();
    void outThatIsTheInputIsRefused_data();
    void outThatIsTheInputIsRefused();
    void checkReportsJournalsThatDoNotBelong();
    void messagesAreItalian_data();
    void messagesAreItalian();
    void repairUndoesAnUnfinishedSaveInTheCopy();
    void repairLeavesOutAPartialRecordAndListsSuspects();
    void repairOfASoundFileIsTheFile();
    void repairNeverLeavesAHalfCopy();
    void backupAndRestoreFromTheCommandLine();
    void restoreRefusesWhileTheProgramHasTheArchive();

private:
    using Result = Fixtures::Run;
    // Starts the tool binary at ARCHIVE_TOOL with this process's environment; the Result carries
    // the exit code and the standard output and standard error as bytes.
    static Result run(const QStringList& args)
    {
        return Fixtures::run(QStringLiteral(ARCHIVE_TOOL), args);
    }
    // As on a server: no display, and no platform chosen by the caller.
    static Result runHeadless(const QStringList& args);
    // An archive of three sheets, or a registry of three drivers, whose
    // second record holds the given "Field=text" pairs.
    QString makeRecords(const QString& name, const QStringList& second) const;
    // The names in the test folder; tests compare listings taken before and after a run to prove
    // the tool created or left behind nothing.
    QStringList entries() const { return Fixtures::entries(m_dir->path()); }
    // The sheets of makeRecords, the second numbered 2468, and a save of
    // sheet 9753 over it cut short by a crash after 100 bytes.
    QString archiveWithASaveCutShort();
    // Returns an empty string when pdftotext cannot start, takes over 60 seconds or exits
    // non-zero, so callers fail on a plain contains check instead of hanging.
    static QString pdfText(const QString& pdf);

    // Replaced in init before each test; every path a test uses is built with m_dir->filePath, so
    // no test touches another's files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

TestArchiveTool::Result TestArchiveTool::runHeadless(const QStringList& args)
{
    // A copy of the environment with the platform choice and both display variables removed, so
    // the tool has no display to reach, as on a server; the pdf runs use it so rendering must work
    // without one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : {u"QT_QPA_PLATFORM"_s, u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s})
        env.remove(name);
    return Fixtures::run(QStringLiteral(ARCHIVE_TOOL), args, env);
}

QString TestArchiveTool::makeRecords(const QString& name, const QStringList& second) const
{
    const QString path = m_dir->filePath(name);
    // The record type is chosen by extension alone: ".pro" builds a driver registry and any other
    // name a trip sheet archive, matching the names the tool is run on.
    const bool drivers = name.endsWith(u".pro"_s);
    for (int i = 1; i <= 3; ++i) {
        Record r(drivers ? DriverFields::layout() : TripSheetFields::layout());
        // Each record's driver field gets "Altro1 Nessuno", "Altro2 Nessuno" and so on, so "Altro"
        // in a printed page means a record was shown, and for the second record it is overwritten
        // only if the pairs set that field.
        r.setText(drivers ? u"Conducente"_s : u"Conduttore"_s, u"Altro%1 Nessuno"_s.arg(i));
        if (i == 2) {
            for (const QString& pair : second) {
                // The pair is split at its first '=', so the text after it may hold further '='
                // signs.
                const qsizetype eq = pair.indexOf(u'=');
                r.setText(pair.first(eq), pair.sliced(eq + 1));
            }
        }
        // Records are appended in the order of i, so positions 1 to 3 in the file are the records
        // built for i = 1, 2, 3.
        if (drivers)
            DriverRegistry::append(path, static_cast<const DriverRecord&>(r));
        else
            TripSheetArchive::append(path, static_cast<const TripSheetRecord&>(r));
    }
    return path;
}

QString TestArchiveTool::archiveWithASaveCutShort()
{
    // Three sheets with the second numbered 2468, the value the tests look for as the sheet before
    // the unfinished save.
    const QString path = makeRecords(u"2024.fdm"_s, {u"NumFoglio=2468"_s});
    TripSheetRecord r;
    r.setText(u"NumFoglio", u"9753");
    // Twenty '8' characters fall past the 100-byte cut, so "88888888" in any output would mean
    // bytes of the unfinished save were read as data.
    r.setText(u"KmPercorsi", QString(20, u'8')); // beyond the cut
    // crashDuring stops the overwrite of position 2 at the record-write stage after 100 bytes; a
    // false result means no crash happened, and qFatal ends the run because every caller depends
    // on the half-written file and its journal.
    if (!Fixtures::crashDuring(StorageFaults::Stage::WriteRecord, 100,
                               [&] { TripSheetArchive::overwrite(path, 2, r); }))
        qFatal("the save was not cut short");
    return path;
}

QString TestArchiveTool::pdfText(const QString& pdf)
{
    QProcess p;
    p.start(u"pdftotext"_s, {pdf, u"-"_s});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    // simplified collapses runs of blanks and line breaks to one space, the form the contains
    // checks are written in.
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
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
    // A non-ASCII letter and double quotes in one field check that the dump escapes quotes and
    // writes the text as UTF-8.
    r.setText(u"LuogoPar01", u"Citt\u00E0 \"nuova\"");
    TripSheetArchive::append(path, r);
    // The same record object is appended twice with only NumFoglio changed, so the two lines
    // differ in that field alone.
    r.setText(u"NumFoglio", u"13");
    TripSheetArchive::append(path, r);

    const Result res = run({u"dump"_s, path});
    QCOMPARE(res.exitCode, 0);
    // trimmed drops the final line break, so split yields exactly one element per record, each a
    // whole JSON object.
    const QList<QByteArray> lines = res.out.trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    const QJsonObject second = QJsonDocument::fromJson(lines[1]).object();
    // The key count shows every field is written, empty ones too; KmPercorsi below comes out as an
    // empty string rather than being left out.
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
    // A tab inside the name checks that control characters survive as escaped JSON text.
    d.setText(u"Conducente", u"Rossi\tMario");
    // Flags come out as Italian words, not as booleans: a set Ferie reads "Sì".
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
    QVERIFY(res.out.contains("1 record completi"));
}

void TestArchiveTool::checkReportsDamage()
{
    const QString path = m_dir->filePath(u"2024.fdm"_s);
    TripSheetRecord r;
    // Records are built from raw bytes so the file can hold field lengths the record API would
    // never write.
    QByteArray bytes(r.data(), r.size());
    bytes[0] = char(25);     // NumFoglio holds at most 20
    bytes[3326] = char(200); // KmPartenza holds at most 12
    // The second record is copied unchanged, so only record 1 is damaged; the 100 bytes of 'x'
    // after it are shorter than a record.
    bytes.append(QByteArray(r.data(), r.size()));
    bytes.append(QByteArray(100, 'x'));
    Fixtures::writeAll(path, bytes);

    const Result res = run({u"check"_s, path});
    // Exit code 1: the file was read to the end and problems were listed.
    QCOMPARE(res.exitCode, 1);
    // The trailing 100 bytes are not counted as a record; they are reported on their own line.
    QVERIFY(res.out.contains("2 record completi"));
    QVERIFY(res.out.contains("record incompleto in fondo: 100 byte"));
    QVERIFY(res.out.contains("record 1, campo NumFoglio: lunghezza 25 oltre la capienza 20"));
    QVERIFY(res.out.contains("record 1, campo KmPartenza: lunghezza 200 oltre la capienza 12"));
    // check only reads: the damaged bytes are still exactly those written.
    QCOMPARE(Fixtures::readAll(path), bytes); // looking changes nothing

    // The dump still reads the damaged record, cut to the capacity.
    const Result dump = run({u"dump"_s, path});
    QCOMPARE(dump.exitCode, 0);
    const QJsonObject first = QJsonDocument::fromJson(dump.out.split('\n').first()).object();
    // A length over its capacity does not stop the dump; it exits 0, and this damaged field comes
    // out with no text.
    QCOMPARE(first[u"NumFoglio"].toString(), QString());
}

void TestArchiveTool::refusesBadCommandLinesAndMissingFiles_data()
{
    QTest::addColumn<QStringList>("args");
    // With no arguments at all the tool must print its usage and exit 2.
    QTest::newRow("nothing") << QStringList();
    // repair given a single file lacks the OUT that the repair tests below always pass.
    QTest::newRow("unknown command") << QStringList{u"repair"_s, u"x.fdm"_s};
    QTest::newRow("no file") << QStringList{u"dump"_s};
    // MISSING is replaced by a path in the test folder where nothing exists.
    QTest::newRow("missing file") << QStringList{u"check"_s, u"MISSING"_s};
    QTest::newRow("pdf without OUT") << QStringList{u"pdf"_s, u"MISSING"_s, u"1"_s};
    // Here the position argument is a file path, not a number.
    QTest::newRow("pdf without position") << QStringList{u"pdf"_s, u"MISSING"_s, u"MISSING"_s};
}

void TestArchiveTool::refusesBadCommandLinesAndMissingFiles()
{
    QFETCH(QStringList, args);
    for (QString& a : args) {
        if (a == u"MISSING")
            a = m_dir->filePath(u"1999.fdm"_s);
    }
    const Result res = run(args);
    // Every row is refused with exit code 2 and a message on standard error.
    QCOMPARE(res.exitCode, 2);
    QVERIFY(!res.err.isEmpty());
    // Refusing must never create the file the tool was asked to read.
    QVERIFY(!QFile::exists(m_dir->filePath(u"1999.fdm"_s)));
}

void TestArchiveTool::refusesWhatIsNotARegularFile_data()
{
    QTest::addColumn<QString>("path");
#ifdef Q_OS_LINUX
    QTest::newRow("a named pipe") << u"FIFO"_s;
    // /dev/zero never reaches end of file, so reading it as records would never finish.
    QTest::newRow("a device that never ends") << u"/dev/zero"_s;
    // Files under /proc report a size of zero yet have content, so a read based on size would take
    // it for an empty archive.
    QTest::newRow("a file the system makes up") << u"/proc/self/status"_s;
#endif
    // Placeholders in these rows are turned into real objects in the test, all at the path of an
    // archive name.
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
        // A named pipe with mode 0600 under the archive's name; opening it for reading waits for a
        // writer, so the tool must check the file type before reading.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
    } else if (path == u"FOLDER") {
        path = m_dir->filePath(u"2024.fdm"_s);
        // A folder under an archive's name must be refused like the other objects, not read as an
        // empty file.
        QVERIFY(QDir(m_dir->path()).mkdir(u"2024.fdm"_s));
    }
    // Both read-only commands must refuse with exit code 2 and a message, and never print the
    // complete-records summary.
    for (const QString& command : {u"dump"_s, u"check"_s}) {
        const Result res = run({command, path});
        QCOMPARE(res.exitCode, 2);
        QVERIFY(!res.err.isEmpty());
        QVERIFY(!res.out.contains("record completi"));
    }
}

void TestArchiveTool::lostOutputIsAFailure()
{
#ifdef Q_OS_LINUX
    const QString path = m_dir->filePath(u"2024.fdm"_s);
    // Three blank sheets give the tool something to print, so its writes reach the output.
    for (int i = 0; i < 3; ++i)
        TripSheetArchive::append(path, TripSheetRecord());
    for (const QString& command : {u"dump"_s, u"check"_s}) {
        QProcess p;
        // Every write to /dev/full fails with a full-disk error, so standard output is lost while
        // standard error still works.
        p.setStandardOutputFile(u"/dev/full"_s);
        p.start(QStringLiteral(ARCHIVE_TOOL), {command, path});
        QVERIFY(p.waitForFinished(60000));
        // Output that cannot be written is a failure, exit code 2, not a success with nothing
        // printed.
        QCOMPARE(p.exitCode(), 2);
        QVERIFY(p.readAllStandardError().contains("l'uscita non può essere scritta"));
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
    // The name ends in two bytes that are not valid UTF-8, so it cannot pass unchanged through a
    // QString; NativeFile writes the file by its bytes.
    const NativeFile::Path name =
        RecordFile::nativePath(m_dir->path()) + std::string("/anno \xE0\xFF.fdm");
    {
        NativeFile::File f;
        QVERIFY(!f.open(name, NativeFile::Open::WriteTruncate).failed());
        TripSheetRecord r;
        r.setText(u"NumFoglio", u"77");
        std::size_t written = 0;
        // One record is written at offset 0; written receives the number of bytes stored.
        QVERIFY(!f.writeAt(0, r.data(), std::size_t(r.size()), written).failed());
    }
    // ArchiveTool::run writes to the FILE streams it is given; anonymous temporary files catch
    // them, and fclose deletes each when its unique_ptr is destroyed.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), &std::fclose);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> err(std::tmpfile(), &std::fclose);
    // The arguments go in as native byte strings, so the name reaches the tool's open call without
    // any conversion.
    QCOMPARE(ArchiveTool::run({"dump", name}, out.get(), err.get()), 0);
    // Back to the start of the stream before reading what the tool wrote.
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
    // NumFoglio holds only blanks while another field holds a city, so the record is not empty yet
    // still lacks its number.
    blanks.setText(u"NumFoglio", u"   ");
    blanks.setText(u"LuogoPar01", u"Milano");
    TripSheetArchive::append(path, blanks);

    const Result res = run({u"check"_s, path});
    QCOMPARE(res.exitCode, 1);
    // A record whose only filled field is NumFoglio is not suspect.
    QVERIFY(!res.out.contains("record 1: sospetto"));
    QVERIFY(res.out.contains("record 2: sospetto"));
    QVERIFY(res.out.contains("record 3: sospetto"));
    // Records 2 and 3 make the 2 problems; record 1 adds none.
    QVERIFY(res.out.contains("2 problemi trovati"));

    const QString drivers = m_dir->filePath(u"Conducenti.pro"_s);
    DriverRecord d;
    // The same rule on the registry: a record with only a plate filled passes, and an empty one is
    // listed.
    d.setText(u"Targa", u"AB123CD");
    DriverRegistry::append(drivers, d);
    DriverRegistry::append(drivers, DriverRecord());
    const Result reg = run({u"check"_s, drivers});
    QVERIFY(!reg.out.contains("record 1: sospetto"));
    QVERIFY(reg.out.contains("record 2: sospetto"));
}

// The tool looks, it never repairs: a save cut short by a crash is reported
// and left for the program, which puts the record back on its next operation.
void TestArchiveTool::checkReportsAnUnfinishedSaveAndLeavesIt()
{
    const QString path = m_dir->filePath(u"2024.fdm"_s);
    TripSheetRecord r;
    r.setText(u"NumFoglio", u"1");
    TripSheetArchive::append(path, r);
    // The fault is armed by hand here: the next record write stops after 100 bytes by throwing
    // SimulatedCrash.
    StorageFaults::arm(StorageFaults::Stage::WriteRecord, 100, StorageFaults::Effect::Crash);
    r.setText(u"NumFoglio", u"2");
    r.setText(u"KmPercorsi", u"1000"); // beyond the cut
    QVERIFY_THROWS_EXCEPTION(StorageFaults::SimulatedCrash,
                             TripSheetArchive::overwrite(path, 1, r));
    // The half-written file and its journal as the crash left them, compared after check to prove
    // it put nothing back.
    const QByteArray file = Fixtures::readAll(path);
    const QByteArray journal = Fixtures::readAll(path + u".jnl"_s);

    const Result res = run({u"check"_s, path});
    QCOMPARE(res.exitCode, 1);
    QVERIFY(res.out.contains("salvataggio non finito"));
    QCOMPARE(Fixtures::readAll(path), file);
    QCOMPARE(Fixtures::readAll(path + u".jnl"_s), journal);
}

void TestArchiveTool::pdfShowsTheRecordAsPrinted_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("shown");
    // Strings that must not appear, including the names of the other two records.
    QTest::addColumn<QStringList>("hidden"); // the other records among them

    // Each row's fields go into the second record, and the shown strings are what must appear once
    // the PDF text is simplified.
    QTest::newRow("trip sheet") << u"2024.fdm"_s << QStringList{u"NumFoglio=  13/B "_s,
                                                                u"DataApertura=02/03/2024"_s,
                                                                u"Ufficio=Sede di Parma"_s,
                                                                u"Conduttore=Rossi Mario"_s,
                                                                u"LuogoPar01=Citt\u00E0 alta"_s,
                                                                u"KmArr08=45210"_s,
                                                                u"Stazione03=Q8 Fidenza"_s,
                                                                u"DataChiusura=05/03/2024"_s,
                                                                u"KmPercorsi=812"_s}
                                << QStringList{u"FOGLIO DI MARCIA N. 13/B"_s,
                                               u"02/03/2024"_s,
                                               u"Sede di Parma"_s,
                                               u"Rossi Mario"_s,
                                               u"Citt\u00E0 alta"_s,
                                               u"45210"_s,
                                               u"Q8 Fidenza"_s,
                                               u"DATA CHIUSURA: 05/03/2024"_s,
                                               u"812"_s}
                                << QStringList{u"Altro"_s};
    // The PEC in the row the editor shows it in, the province beside the
    // city, the card with its expiry; flags and attachments are not printed.
    QTest::newRow("driver card") << u"Conducenti.pro"_s
                                 << QStringList{u"Conducente=Bianchi Anna"_s,
                                                u"Citta=Torino"_s,
                                                u"Prov=TO"_s,
                                                u"Pec=anna@pec.example.it"_s,
                                                u"Carta=4111 1111"_s,
                                                u"ScadeCarta=09/27"_s,
                                                u"Targa=AB123CD"_s,
                                                u"File01=/srv/patente.pdf"_s,
                                                u"Desc01=Patente scansionata"_s}
                                 << QStringList{u"SCHEDA ANAGRAFICA CONDUTTORE"_s,
                                                u"Bianchi Anna"_s,
                                                u"Torino TO"_s,
                                                u"PEC:"_s,
                                                u"anna@pec.example.it"_s,
                                                u"4111 1111 Scadenza: 09/27"_s,
                                                u"AB123CD"_s,
                                                u"Stampa eseguita in data"_s}
                                 << QStringList{u"Altro"_s, u"patente.pdf"_s, u"scansionata"_s};
}

// The document the program prints, read back from the PDF as text: the
// chosen record only, and the record file just as it was.
void TestArchiveTool::pdfShowsTheRecordAsPrinted()
{
    QFETCH(QString, file);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    // Records 1 and 3 keep their "Altro" names, so any of them showing up on the page would match
    // a hidden string.
    const QString path = makeRecords(file, fields);
    const QByteArray before = Fixtures::readAll(path);
    const QString pdf = m_dir->filePath(u"out.pdf"_s);

    // Times taken just before and after the run bracket the footer's stamp, so a run across
    // midnight matches either day.
    const QDateTime start = QDateTime::currentDateTime();
#ifdef Q_OS_WIN
    QSKIP("pdftotext reads the result back: a Linux program, which the Windows build cannot start");
#endif
    // Position 2 selects the second record, the one holding the row's fields.
    const Result res = runHeadless({u"pdf"_s, path, u"2"_s, pdf});
    const QDateTime end = QDateTime::currentDateTime();
    QCOMPARE(res.exitCode, 0);
    // The output must begin with the PDF header, not an error page or an empty file.
    QVERIFY(Fixtures::readAll(pdf).startsWith("%PDF-"));

    QProcess p;
    p.start(u"pdftotext"_s, {pdf, u"-"_s});
    QVERIFY2(p.waitForFinished(60000) && p.exitCode() == 0, "pdftotext (poppler-utils) is needed");
    // Words as pdftotext spaces them: runs of blanks count as one.
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    for (const QString& s : shown)
        QVERIFY2(text.contains(s), qPrintable(s + u" missing from: "_s + text));
    for (const QString& s : hidden)
        QVERIFY2(!text.contains(s), qPrintable(s + u" shown in: "_s + text));
    if (file.endsWith(u".pro"_s)) {
        // The footer carries the moment of the run.
        const auto stamp = [](const QDateTime& t) {
            return u"Stampa eseguita in data "_s + t.toString(u"dd/MM/yyyy"_s) + u" alle ore "_s;
        };
        // Only the driver card shows the stamp, which reads day/month/year with the time after
        // "alle ore".
        QVERIFY(text.contains(stamp(start)) || text.contains(stamp(end)));
    }

    // The record file is unchanged, no journal was made, and out.pdf is the only new entry.
    QCOMPARE(Fixtures::readAll(path), before);
    QVERIFY(!QFile::exists(path + u".jnl"_s));
    QCOMPARE(entries(), QStringList({file, u"out.pdf"_s}));
}

void TestArchiveTool::pdfRefusesBadPositionsAndFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("position");
    QTest::addColumn<QByteArray>("said");
    // Rows share their messages: anything that is not plain decimal digits naming a record gets
    // the same refusal, while a well-formed position past the end is told the record count.
    QTest::newRow("position 0") << u"2024.fdm"_s << u"0"_s
                                << QByteArray("non è la posizione di un record");
    QTest::newRow("beyond the end")
        << u"2024.fdm"_s << u"4"_s << QByteArray("non c'è il record 4: il file ne contiene 3");
    QTest::newRow("beyond the registry's end")
        << u"Conducenti.pro"_s << u"4"_s
        << QByteArray("non c'è il record 4: il file ne contiene 3");
    // Twenty nines is about 1e20, more than the largest 64-bit unsigned value of about 1.8e19, so
    // the number overflows before it can be compared with the count.
    QTest::newRow("too large to be a position") << u"Conducenti.pro"_s << u"99999999999999999999"_s
                                                << QByteArray("non è la posizione di un record");
    QTest::newRow("not a number") << u"2024.fdm"_s << u"due"_s
                                  << QByteArray("non è la posizione di un record");
    QTest::newRow("negative") << u"2024.fdm"_s << u"-1"_s
                              << QByteArray("non è la posizione di un record");
    QTest::newRow("signed") << u"2024.fdm"_s << u"+1"_s
                            << QByteArray("non è la posizione di un record");
    QTest::newRow("fraction") << u"2024.fdm"_s << u"1.0"_s
                              << QByteArray("non è la posizione di un record");
    // A leading blank is refused, not skipped, as are signs and fractions in the rows above.
    QTest::newRow("blanks") << u"2024.fdm"_s << u" 1"_s
                            << QByteArray("non è la posizione di un record");
    QTest::newRow("empty") << u"2024.fdm"_s << QString()
                           << QByteArray("non è la posizione di un record");
    // For files that cannot be read, the message must name the file.
    QTest::newRow("missing file") << u"MISSING"_s << u"1"_s << QByteArray("1999.fdm");
    QTest::newRow("a folder") << u"FOLDER"_s << u"1"_s << QByteArray("2025.fdm");
    // An empty archive holds no records, so position 1 is past its end, with the count given as 0.
    QTest::newRow("an empty archive")
        << u"EMPTY"_s << u"1"_s << QByteArray("non c'è il record 1: il file ne contiene 0");
}

// A mistake on the command line writes nothing: no OUT where there was
// none, an earlier OUT as it was, the record file untouched.
void TestArchiveTool::pdfRefusesBadPositionsAndFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, position);
    QFETCH(QByteArray, said);
    QString path;
    if (file == u"MISSING") {
        path = m_dir->filePath(u"1999.fdm"_s);
    } else if (file == u"FOLDER") {
        path = m_dir->filePath(u"2025.fdm"_s);
        QVERIFY(QDir(m_dir->path()).mkdir(u"2025.fdm"_s));
    } else if (file == u"EMPTY") {
        path = m_dir->filePath(u"2026.fdm"_s);
        Fixtures::writeAll(path, QByteArray());
    } else {
        path = makeRecords(file, {});
    }
    // Only a regular file has contents to compare afterwards.
    const QByteArray before = QFileInfo(path).isFile() ? Fixtures::readAll(path) : QByteArray();
    const QString pdf = m_dir->filePath(u"out.pdf"_s);
    const QStringList listing = entries();

    // First run with no OUT present: nothing may be created.
    Result res = runHeadless({u"pdf"_s, path, position, pdf});
    QCOMPARE(res.exitCode, 2);
    QVERIFY2(res.err.contains(said), res.err.constData());
    QCOMPARE(entries(), listing);

    // Second run with an earlier OUT in place: the refusal must leave its bytes as they were.
    Fixtures::writeAll(pdf, "an earlier sheet");
    res = runHeadless({u"pdf"_s, path, position, pdf});
    QCOMPARE(res.exitCode, 2);
    QVERIFY2(res.err.contains(said), res.err.constData());
    QCOMPARE(Fixtures::readAll(pdf), QByteArray("an earlier sheet"));
    QCOMPARE(entries(), QStringList(listing) << u"out.pdf"_s);

    // The archive was only read, and no journal appears beside it.
    if (QFileInfo(path).isFile())
        QCOMPARE(Fixtures::readAll(path), before);
    QVERIFY(!QFile::exists(path + u".jnl"_s));
}

void TestArchiveTool::pdfLeavesAnUnwritableOutAlone_data()
{
    QTest::addColumn<QString>("out");
    QTest::newRow("a read-only file") << u"READONLY"_s;
    QTest::newRow("a folder") << u"folder.pdf"_s;
    QTest::newRow("in a missing folder") << u"missing/out.pdf"_s;
    QTest::newRow("under a file") << u"2024.fdm/out.pdf"_s;
    QTest::newRow("in a read-only folder") << u"locked/out.pdf"_s;
}

void TestArchiveTool::pdfLeavesAnUnwritableOutAlone()
{
    QFETCH(QString, out);
    const QString path = makeRecords(u"2024.fdm"_s, {u"NumFoglio=7"_s});
    const QByteArray before = Fixtures::readAll(path);
    QDir dir(m_dir->path());
    QByteArray earlier;
    if (out == u"READONLY") {
        out = u"out.pdf"_s;
        earlier = "an earlier sheet";
        Fixtures::writeAll(m_dir->filePath(out), earlier);
        // Read permission only, so the earlier OUT cannot be replaced.
        QVERIFY(QFile::setPermissions(m_dir->filePath(out), QFile::ReadOwner | QFile::ReadUser));
    } else if (out == u"folder.pdf") {
        QVERIFY(dir.mkdir(out));
    } else if (out.startsWith(u"locked/"_s)) {
        QVERIFY(dir.mkdir(u"locked"_s));
        // Read and search only, so no file can be created inside the folder.
        QVERIFY(QFile::setPermissions(m_dir->filePath(u"locked"_s),
                                      QFile::ReadOwner | QFile::ExeOwner));
        // An administrator writes in any folder.
        if (QFileInfo(m_dir->filePath(u"locked"_s)).isWritable())
            QSKIP("the folder stays writable to this user");
    }
    const QString target = m_dir->filePath(out);
    // Lists every entry under the test folder, subfolders and system entries included, and sorts
    // the list, so a file left inside a subfolder such as locked is caught, which entries alone
    // would miss.
    const auto everything = [&] {
        QStringList all;
        QDirIterator it(m_dir->path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            all.append(it.next());
        all.sort();
        return all;
    };
    const QStringList listing = everything();

    // Position 1 is valid, so only the unwritable target can cause the refusal.
    const Result res = runHeadless({u"pdf"_s, path, u"1"_s, target});
    QCOMPARE(res.exitCode, 2);
    // The message names the target in native separators, encoded as the system's file-name bytes.
    QVERIFY(res.err.contains(QFile::encodeName(QDir::toNativeSeparators(target))));
    QCOMPARE(everything(), listing);
    if (!earlier.isEmpty())
        QCOMPARE(Fixtures::readAll(target), earlier);
    QCOMPARE(Fixtures::readAll(path), before);
    // Write permission is restored so QTemporaryDir can delete the folder; on rows without a
    // locked folder the call fails and changes nothing.
    QFile::setPermissions(m_dir->filePath(u"locked"_s),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The tool's run in a process that has no graphical application, such as
// this one: a message, never a crash, and no OUT.
void TestArchiveTool::pdfNeedsTheGraphicalApplication()
{
    const QString path = makeRecords(u"2024.fdm"_s, {});
    const QString pdf = m_dir->filePath(u"out.pdf"_s);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), &std::fclose);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> err(std::tmpfile(), &std::fclose);
    // This process starts with QTEST_GUILESS_MAIN, so it has no graphical application, and the
    // in-process pdf run must refuse with exit code 2.
    QCOMPARE(ArchiveTool::run({RecordFile::nativePath(u"pdf"_s), RecordFile::nativePath(path),
                               RecordFile::nativePath(u"1"_s), RecordFile::nativePath(pdf)},
                              out.get(), err.get()),
             2);
    std::rewind(err.get());
    char line[512] = {};
    QVERIFY(std::fgets(line, sizeof line, err.get()) != nullptr);
    // The message is read from the first line of standard error.
    QVERIFY2(QByteArray(line).contains("applicazione grafica"), line);
    // No OUT is written when rendering is impossible.
    QVERIFY(!QFile::exists(pdf));
}

// The sheet is written as it was before the save that did not finish, as
// the program will put it back, with a warning; the files stay as they are.
void TestArchiveTool::pdfWarnsOfAnUnfinishedSaveAndLeavesIt()
{
#ifdef Q_OS_WIN
    QSKIP("pdftotext reads the result back: a Linux program, which the Windows build cannot start");
#endif
    // The half-written save and its journal from archiveWithASaveCutShort.
    const QString path = archiveWithASaveCutShort();
    const QByteArray file = Fixtures::readAll(path);
    const QByteArray journal = Fixtures::readAll(path + u".jnl"_s);
    const QString pdf = m_dir->filePath(u"out.pdf"_s);

    const Result res = runHeadless({u"pdf"_s, path, u"2"_s, pdf});
    QCOMPARE(res.exitCode, 0);
    // The tool still exits 0 but warns on standard error.
    QVERIFY(res.err.contains("un salvataggio non è finito"));
    const QString text = pdfText(pdf);
    // 2468 is the sheet from before the save and 9753 the one being saved, so the page must show
    // the first and not the second.
    QVERIFY2(text.contains(u"2468"_s) && !text.contains(u"9753"_s), qPrintable(text));
    // The tool puts the record back only in what it prints; the file and journal stay as the crash
    // left them.
    QCOMPARE(Fixtures::readAll(path), file);
    QCOMPARE(Fixtures::readAll(path + u".jnl"_s), journal);
}

void TestArchiveTool::exportSetsAnUnfinishedSaveAside()
{
    const QString path = archiveWithASaveCutShort();
    const QByteArray file = Fixtures::readAll(path);
    const QByteArray journal = Fixtures::readAll(path + u".jnl"_s);
    const QString xls = m_dir->filePath(u"out.xls"_s);

    // export takes the archive and the path to write, with no position.
    const Result res = run({u"export"_s, path, xls});
    QCOMPARE(res.exitCode, 0);
    QVERIFY2(res.err.contains("un salvataggio non è finito"), res.err.constData());
    const QByteArray written = Fixtures::readAll(xls);
    // The written file holds table cells, and the sheet from before the save is in one.
    QVERIFY(written.contains(">2468</td>"));
    QVERIFY(!written.contains("9753"));
    // Neither the unfinished sheet's number nor its KmPercorsi digits may appear.
    QVERIFY(!written.contains("88888888"));
    QCOMPARE(Fixtures::readAll(path), file);
    QCOMPARE(Fixtures::readAll(path + u".jnl"_s), journal);
}

void TestArchiveTool::outThatIsTheInputIsRefused_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("out");
    // Each command that writes an OUT gets a row for each way of naming the input, so the refusal
    // must not depend on the path being spelled the same.
    for (const QString& command : {u"export"_s, u"pdf"_s, u"repair"_s}) {
        QTest::addRow("%s to the same name", qPrintable(command)) << command << u"SAME"_s;
        QTest::addRow("%s to the same file by another way", qPrintable(command))
            << command << u"DOTDOT"_s;
#ifdef Q_OS_UNIX
        // Link rows need Unix calls, so they exist only there.
        QTest::addRow("%s to a link to it", qPrintable(command)) << command << u"LINK"_s;
        QTest::addRow("%s to another name of it", qPrintable(command)) << command << u"HARD"_s;
#endif
    }
}

// Support staff who swap or repeat a name must not lose the archive.
void TestArchiveTool::outThatIsTheInputIsRefused()
{
    QFETCH(QString, command);
    QFETCH(QString, out);
    const QString path = makeRecords(u"2024.fdm"_s, {u"NumFoglio=7"_s});
    const QByteArray before = Fixtures::readAll(path);
    if (out == u"SAME") {
        out = path;
    } else if (out == u"DOTDOT") {
        QVERIFY(QDir(m_dir->path()).mkdir(u"sub"_s));
        out = m_dir->filePath(u"sub/../2024.fdm"_s);
    } else if (out == u"LINK") {
        out = m_dir->filePath(u"link.xls"_s);
        // On Unix QFile::link makes a symbolic link pointing at the archive.
        QVERIFY(QFile::link(path, out));
    } else if (out == u"HARD") {
#ifdef Q_OS_UNIX
        out = m_dir->filePath(u"hard.xls"_s);
        // A hard link: a second name for the same file, which shares nothing in its spelling with
        // the first.
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(out).constData()),
                 0);
#endif
    }
    const QStringList listing = entries();
    // pdf needs a position between the archive and OUT; export and repair take the archive then
    // OUT.
    const Result res =
        command == u"pdf" ? runHeadless({command, path, u"1"_s, out}) : run({command, path, out});
    QCOMPARE(res.exitCode, 2);
    // The message says the OUT is the file to be read.
    QVERIFY2(res.err.contains("è il file da leggere"), res.err.constData());
    QCOMPARE(Fixtures::readAll(path), before);
    // The archive is unchanged and no partial or temporary file appears.
    QCOMPARE(entries(), listing);
}

// A journal that does not belong to the archive, then the same journal
// once the program has set it aside: both are reported, neither touched.
void TestArchiveTool::checkReportsJournalsThatDoNotBelong()
{
    const QString path = makeRecords(u"2024.fdm"_s, {});
    const QString journal = path + u".jnl"_s;
    // A text note with CRLF endings in the journal's place, which the tool must call foreign.
    Fixtures::writeAll(journal, "Appunti: chiamare il meccanico\r\n");
    const QByteArray before = Fixtures::readAll(path);

    // check reports it with exit code 1 and leaves it byte for byte.
    Result res = run({u"check"_s, path});
    QCOMPARE(res.exitCode, 1);
    QVERIFY2(res.out.contains("diario estraneo"), res.out.constData());
    QCOMPARE(Fixtures::readAll(journal), QByteArray("Appunti: chiamare il meccanico\r\n"));

    // Opening the archive as the program does sets the foreign journal aside, and the count of 3
    // shows the records are intact.
    QCOMPARE(TripSheetArchive::count(path), 3); // the program sets it aside
    res = run({u"check"_s, path});
    QCOMPARE(res.exitCode, 1);
    // After that, check reports the set-aside journal by its full native path with ".scartato"
    // added, and no longer calls it foreign.
    QVERIFY2(res.out.contains("diario messo da parte: " +
                              QFile::encodeName(QDir::toNativeSeparators(journal)) + ".scartato"),
             res.out.constData());
    QVERIFY(!res.out.contains("diario estraneo"));
    QCOMPARE(Fixtures::readAll(path), before);
    // The set-aside journal is left in place.
    QCOMPARE(entries(), QStringList({u"2024.fdm"_s, u"2024.fdm.jnl.scartato"_s}));
}

void TestArchiveTool::messagesAreItalian_data()
{
    // What the tool says on Linux, and the error whose system text it gives
    // on Windows (0: the tool's own words there too).
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("said");
    QTest::addColumn<int>("windowsError");
    // export given no file must print the usage line.
    QTest::newRow("usage") << QStringList{u"export"_s} << QByteArray("uso: velandra-archive") << 0;
    QTest::newRow("dump of a missing file")
        << QStringList{u"dump"_s, u"MISSING"_s} << QByteArray("file o cartella inesistente")
        << 2; // ERROR_FILE_NOT_FOUND
    QTest::newRow("check of a folder")
        << QStringList{u"check"_s, u"FOLDER"_s} << QByteArray("non è un file normale")
        << 5; // ERROR_ACCESS_DENIED
    QTest::newRow("export of a missing file") << QStringList{u"export"_s, u"MISSING"_s, u"o.xls"_s}
                                              << QByteArray("file o cartella inesistente") << 2;
    // A folder as OUT gives a message of the tool's own, with no system error text on Windows.
    QTest::newRow("export into a folder")
        << QStringList{u"export"_s, u"ARCHIVE"_s, u"FOLDER"_s} << QByteArray("non scritto") << 0;
    QTest::newRow("export into a missing folder")
        << QStringList{u"export"_s, u"ARCHIVE"_s, u"no/o.xls"_s}
        << QByteArray("file o cartella inesistente") << 3; // ERROR_PATH_NOT_FOUND
    QTest::newRow("pdf of a missing file")
        << QStringList{u"pdf"_s, u"MISSING"_s, u"1"_s, u"o.pdf"_s}
        << QByteArray("file o cartella inesistente") << 2;
}

// One language for all the tool says, as for the program: on Windows the
// system's own text of the error, in the system's language.
void TestArchiveTool::messagesAreItalian()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, said);
    QFETCH(int, windowsError);
#ifdef Q_OS_WIN
    // On Windows the expected text is the system's description of that error code.
    if (windowsError != 0)
        said = QByteArray::fromStdString(NativeFile::systemText(std::uint32_t(windowsError)));
#else
    Q_UNUSED(windowsError);
#endif
    // The "cartella" folder stands behind every FOLDER argument.
    QVERIFY(QDir(m_dir->path()).mkdir(u"cartella"_s));
    const QString archive = makeRecords(u"2024.fdm"_s, {});
    for (QString& a : args) {
        if (a == u"MISSING")
            a = m_dir->filePath(u"1999.fdm"_s);
        else if (a == u"FOLDER")
            a = m_dir->filePath(u"cartella"_s);
        else if (a == u"ARCHIVE")
            a = archive;
        else if (a.contains(u'.'))
            a = m_dir->filePath(a);
    }
    // Only pdf needs the environment without a display.
    const Result res = args.first() == u"pdf" ? runHeadless(args) : run(args);
    QCOMPARE(res.exitCode, 2);
    QVERIFY2(res.err.contains(said), res.err.constData());
    // English words and system error phrases that must never appear, whatever the command.
    for (const char* english : {"usage", " not ", " the ", "No such", "Is a directory", "file is"})
        QVERIFY2(!res.err.contains(english), res.err.constData());
}

void TestArchiveTool::repairUndoesAnUnfinishedSaveInTheCopy()
{
    const QString path = archiveWithASaveCutShort();
    const QByteArray file = Fixtures::readAll(path);
    const QByteArray journal = Fixtures::readAll(path + u".jnl"_s);
    const QString out = m_dir->filePath(u"riparato.fdm"_s);

    // Exit code 1: problems were found, and a repaired copy was written.
    const Result res = run({u"repair"_s, path, out});
    QCOMPARE(res.exitCode, 1);
    QVERIFY2(res.out.contains("salvataggio non finito"), res.out.constData());
    QVERIFY(res.out.contains("copia scritta"));
    // The copy holds the sheet as it was before the save; the damaged file
    // and its journal are as they were.
    QCOMPARE(TripSheetArchive::count(out), 3);
    QCOMPARE(TripSheetArchive::read(out, 2).text(u"NumFoglio"), u"2468"_s);
    // The first record is carried over byte for byte.
    QCOMPARE(Fixtures::readAll(out).left(TripSheetFields::RecordSize),
             file.left(TripSheetFields::RecordSize));
    // repair writes only its OUT; the damaged file and its journal are untouched.
    QCOMPARE(Fixtures::readAll(path), file);
    QCOMPARE(Fixtures::readAll(path + u".jnl"_s), journal);
    // The copy reads as a sound archive.
    const Result again = run({u"check"_s, out});
    // A copy that checks with exit code 0 has no unfinished save and no suspect record.
    QCOMPARE(again.exitCode, 0);
}

void TestArchiveTool::repairLeavesOutAPartialRecordAndListsSuspects()
{
    // A non-ASCII city shows the records pass through repair unchanged.
    const QString path = makeRecords(u"Conducenti.pro"_s, {u"Citta=Forlì"_s});
    QByteArray bytes = Fixtures::readAll(path);
    // Three records plus one of zeros, RecordSize bytes long, make four whole records; the 100
    // bytes of 'x' after them are left over.
    const QByteArray sound = bytes + QByteArray(DriverFields::RecordSize, '\0');
    // A zero-filled record, as a crash leaves on some file systems, then 100
    // bytes of a record never finished.
    Fixtures::writeAll(path, sound + QByteArray(100, 'x'));
    const QString out = m_dir->filePath(u"copia.pro"_s);
    const Result res = run({u"repair"_s, path, out});
    QCOMPARE(res.exitCode, 1);
    QVERIFY2(res.out.contains("record incompleto in fondo: 100 byte"), res.out.constData());
    // The zero-filled record is the fourth, and it makes the second problem with the leftover
    // bytes.
    QVERIFY2(res.out.contains("record 4: sospetto"), res.out.constData());
    QVERIFY(res.out.contains("2 problemi trovati"));
    // The copy keeps the suspect record and drops only the partial bytes: suspects are listed, not
    // removed.
    QCOMPARE(Fixtures::readAll(out), sound);
    // The source keeps its partial bytes.
    QCOMPARE(Fixtures::readAll(path), sound + QByteArray(100, 'x'));
}

void TestArchiveTool::repairOfASoundFileIsTheFile()
{
    const QString path = makeRecords(u"2024.fdm"_s, {u"NumFoglio=12"_s});
    const QString out = m_dir->filePath(u"copia.fdm"_s);
    const Result res = run({u"repair"_s, path, out});
    QCOMPARE(res.exitCode, 0);
    QVERIFY(res.out.contains("nessun problema trovato"));
    QCOMPARE(Fixtures::readAll(out), Fixtures::readAll(path));
}

// A full disk half way, or a file that cannot be read: OUT stays as it was,
// and no temporary file is left beside it.
void TestArchiveTool::repairNeverLeavesAHalfCopy()
{
    const QString path = makeRecords(u"2024.fdm"_s, {});
    QByteArray big = Fixtures::readAll(path);
    // Doubling whole files of three records keeps the size a multiple of the record size, and
    // stops at 2 MiB or more, enough for writing to be cut short.
    while (big.size() < 2 * 1024 * 1024)
        big += big;
    Fixtures::writeAll(path, big);
    const QString out = m_dir->filePath(u"copia.fdm"_s);
    // An earlier OUT whose contents must survive the failure.
    Fixtures::writeAll(out, "precedente");
    const QStringList listing = entries();
    // A write failure is armed at the temporary-file stage after 1000 bytes; the faults live in
    // this process, which is why the tool is run in process here.
    StorageFaults::arm(StorageFaults::Stage::WriteTemp, 1000, StorageFaults::Effect::Fail, 1);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> o(std::tmpfile(), &std::fclose);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> e(std::tmpfile(), &std::fclose);
    const int code = ArchiveTool::run({RecordFile::nativePath(u"repair"_s),
                                       RecordFile::nativePath(path), RecordFile::nativePath(out)},
                                      o.get(), e.get());
    // Disarmed before any check, because a failing QCOMPARE returns at once and would leave the
    // fault armed for later tests.
    StorageFaults::disarm();
    QCOMPARE(code, 2);
    // OUT keeps its earlier contents and no temporary file is left, so the copy replaces OUT only
    // once it is complete.
    QCOMPARE(Fixtures::readAll(out), "precedente");
    QCOMPARE(entries(), listing);

    // An input that does not exist is refused with the same guarantees.
    const Result missing = run({u"repair"_s, m_dir->filePath(u"2099.fdm"_s), out});
    QCOMPARE(missing.exitCode, 2);
    QCOMPARE(Fixtures::readAll(out), "precedente");
    QCOMPARE(entries(), listing);
}

void TestArchiveTool::backupAndRestoreFromTheCommandLine()
{
    const QString program = m_dir->filePath(u"Velandra"_s);
    // The program's folder, with one archive in it.
    QVERIFY(QDir().mkpath(program));
    const QString archive = program + u"/2024.fdm"_s;
    TripSheetArchive::append(archive, TripSheetRecord());
    const QByteArray saved = Fixtures::readAll(archive);
    const QString dest = m_dir->filePath(u"copie"_s);

    // backup takes the program's folder and the folder where copies go.
    const Result made = run({u"backup"_s, program, dest});
    QCOMPARE(made.exitCode, 0);
    QVERIFY2(made.out.contains("copia di sicurezza fatta"), made.out.constData());
    // Backup::list finds exactly one copy, holding the archive's bytes.
    const std::vector<Backup::Found> found = Backup::list(dest);
    QCOMPARE(found.size(), 1u);
    QCOMPARE(Fixtures::readAll(found[0].folder + u"/2024.fdm"_s), saved);

    // The archive's contents are replaced so the restore can be seen to bring them back.
    Fixtures::writeAll(archive, "perso");
    const Result back = run({u"restore"_s, found[0].folder, program});
    QCOMPARE(back.exitCode, 0);
    QVERIFY2(back.out.contains("ripristinato: 2024.fdm"), back.out.constData());
    QCOMPARE(Fixtures::readAll(archive), saved);
    // restore first sets the current files aside in a folder under Backup whose name ends in "
    // prima del ripristino".
    const QStringList kept =
        QDir(program + u"/Backup"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(kept.size(), 1);
    QVERIFY(kept[0].endsWith(u" prima del ripristino"));
    // The set-aside copy holds the replaced contents.
    QCOMPARE(Fixtures::readAll(program + u"/Backup/"_s + kept[0] + u"/2024.fdm"_s), "perso");
}

void TestArchiveTool::restoreRefusesWhileTheProgramHasTheArchive()
{
    const QString program = m_dir->filePath(u"Velandra"_s);
    QVERIFY(QDir().mkpath(program));
    const QString archive = program + u"/2024.fdm"_s;
    TripSheetArchive::append(archive, TripSheetRecord());
    const QString dest = m_dir->filePath(u"copie"_s);
    // A copy to restore from, made while nothing has the archive open.
    QCOMPARE(run({u"backup"_s, program, dest}).exitCode, 0);
    Fixtures::writeAll(archive, "oggi");
    // This process is the program, running on the folder.
    const Backup::Running velandra(program);
    const Result res = run({u"restore"_s, Backup::list(dest).at(0).folder, program});
    // restore refuses with exit code 2 and says the program is open on the folder.
    QCOMPARE(res.exitCode, 2);
    QVERIFY2(res.err.contains("Velandra è aperto su questa cartella"), res.err.constData());
    QCOMPARE(Fixtures::readAll(archive), "oggi");
    // No Backup folder was created, so the refusal came before anything was set aside.
    QVERIFY(!QFileInfo::exists(program + u"/Backup"_s));
}

// Creates a QCoreApplication rather than a graphical one, which pdfNeedsTheGraphicalApplication
// relies on.
QTEST_GUILESS_MAIN(TestArchiveTool)
#include "tst_archivetool.moc"
