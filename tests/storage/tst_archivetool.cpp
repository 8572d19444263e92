// velandra-archive, run as support staff run it.
#include "DriverRegistry.h"
#include "Fixtures.h"
#include "TripSheetArchive.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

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
    TripSheetArchive::append(path, TripSheetRecord());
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

QTEST_GUILESS_MAIN(TestArchiveTool)
#include "tst_archivetool.moc"
