// The .xlsx workbook: cells read as the users type them, and the file read
// back by LibreOffice in the Italian locale as numbers, dates, times and
// texts.
#include "DriverRegistry.h"
#include "Fixtures.h"
#include "SpreadsheetExport.h"
#include "StorageError.h"
#include "TripSheetArchive.h"
#include "TypedCells.h"
#include "WorkbookExport.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A cell as LibreOffice read it: its type and its value.
struct ReadCell
{
    QString type; // float, currency, date, time, string, or empty for an empty cell
    QString value;
};

} // namespace

Q_DECLARE_METATYPE(std::optional<double>)

class TestWorkbook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void numbersAsTyped_data();
    void numbersAsTyped();
    void datesAndTimes_data();
    void datesAndTimes();
    void readByLibreOffice();
    void emptyArchiveGivesTheHeader();
    void failingTargetKeepsTheOldFile();

private:
    // The workbook converted by LibreOffice to its flat XML, row by row.
    QList<QList<ReadCell>> readBack(const QString& workbook);

    QTemporaryDir m_dir;
};

void TestWorkbook::initTestCase()
{
    QVERIFY(m_dir.isValid());
    if (QStandardPaths::findExecutable(u"soffice"_s).isEmpty())
        QFAIL("LibreOffice (soffice) is not installed: run tools/install-deps");
}

void TestWorkbook::numbersAsTyped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("amount");
    QTest::addColumn<std::optional<double>>("value");
    const std::optional<double> none;
    QTest::newRow("whole") << u"60"_s << false << std::optional<double>(60);
    QTest::newRow("decimal comma") << u"60,5"_s << false << std::optional<double>(60.5);
    QTest::newRow("thousands and decimals")
        << u"1.234,50"_s << false << std::optional<double>(1234.5);
    QTest::newRow("kilometres") << u"123456"_s << false << std::optional<double>(123456);
    QTest::newRow("thousands only") << u"1.234"_s << false << std::optional<double>(1234);
    QTest::newRow("millions") << u"1.234.567"_s << false << std::optional<double>(1234567);
    QTest::newRow("blanks around") << u"  60,50 "_s << false << std::optional<double>(60.5);
    QTest::newRow("euro, an amount") << u"\u20AC 60,50"_s << true << std::optional<double>(60.5);
    QTest::newRow("euro, not an amount") << u"\u20AC 60,50"_s << false << none;
    QTest::newRow("two commas") << u"12,3,4"_s << false << none;
    QTest::newRow("groups not of three") << u"1.2.3"_s << false << none;
    QTest::newRow("a unit") << u"60 l"_s << false << none;
    QTest::newRow("a sign") << u"-5"_s << false << none;
    QTest::newRow("English") << u"1,234.50"_s << false << none;
    QTest::newRow("a long first group") << u"1234.567"_s << false << none;
    QTest::newRow("no decimals after the comma") << u"60,"_s << false << none;
    QTest::newRow("no digits before the comma") << u",5"_s << false << none;
    QTest::newRow("empty") << QString() << false << none;
    QTest::newRow("euro alone") << u"\u20AC"_s << true << none;
}

void TestWorkbook::numbersAsTyped()
{
    QFETCH(QString, text);
    QFETCH(bool, amount);
    QFETCH(std::optional<double>, value);
    QCOMPARE(TypedCells::number(text, amount), value);
}

void TestWorkbook::datesAndTimes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::newRow("a date") << u"05/03/2024"_s << QDate(2024, 3, 5) << QTime();
    QTest::newRow("no such day") << u"31/02/2024"_s << QDate() << QTime();
    QTest::newRow("short year") << u"05/03/24"_s << QDate() << QTime();
    QTest::newRow("one digit day") << u"5/3/2024"_s << QDate() << QTime();
    QTest::newRow("a time") << u"08:30"_s << QDate() << QTime(8, 30);
    QTest::newRow("no such time") << u"24:00"_s << QDate() << QTime();
    QTest::newRow("a dot") << u"08.30"_s << QDate() << QTime();
}

void TestWorkbook::datesAndTimes()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QCOMPARE(TypedCells::date(text).value_or(QDate()), date);
    QCOMPARE(TypedCells::time(text).value_or(QTime()), time);
}

QList<QList<ReadCell>> TestWorkbook::readBack(const QString& workbook)
{
    QByteArray log;
    QFile fods(Fixtures::convertWithLibreOffice(workbook, u"fods"_s, u"fods"_s, m_dir.path(), log));
    if (!fods.open(QIODevice::ReadOnly))
        qFatal("LibreOffice did not convert the workbook: %s", log.constData());
    QXmlStreamReader xml(&fods);
    QList<QList<ReadCell>> rows;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"table-row") {
            rows.append(QList<ReadCell>());
        } else if (xml.name() == u"table-cell" && !rows.isEmpty()) {
            const auto a = xml.attributes();
            ReadCell cell{a.value(u"office:value-type"_s).toString(), {}};
            if (cell.type == u"float" || cell.type == u"currency")
                cell.value = a.value(u"office:value"_s).toString();
            else if (cell.type == u"date")
                cell.value = a.value(u"office:date-value"_s).toString();
            else if (cell.type == u"time")
                cell.value = a.value(u"office:time-value"_s).toString();
            const int repeated = a.value(u"table:number-columns-repeated"_s).toInt();
            if (cell.type == u"string") {
                // The text is in the cell's paragraphs.
                QString text;
                while (xml.readNextStartElement()) {
                    if (xml.name() == u"p")
                        text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
                    else
                        xml.skipCurrentElement();
                }
                cell.value = text;
            }
            for (int i = 0; i < std::max(1, std::min(repeated, 64)); ++i)
                rows.last().append(cell);
        }
    }
    return rows;
}

// Every typed column of the trip sheets, and texts that must come back exact.
void TestWorkbook::readByLibreOffice()
{
    const QString archive = m_dir.filePath(u"2024.fdm"_s);
    QFile::remove(archive);
    const Fixtures::Fields fields = {
        {u"NumFoglio"_s, u"007"_s},
        {u"DataApertura"_s, u"05/03/2024"_s},
        {u"OraApertura"_s, u"08:30"_s},
        {u"DataChiusura"_s, u"31/02/2024"_s},
        {u"Ufficio"_s, u"Rossi & figli <Forl\u00EC> \u20AC"_s},
        {u"TelCel"_s, u"0612345678"_s},
        {u"KmPar01"_s, u"123456"_s},
        {u"KmArr01"_s, u"123.789"_s},
        {u"LitriTot"_s, u"60,5"_s},
        {u"ImportoTot"_s, u"\u20AC 1.234,50"_s},
        {u"KmPercorsi"_s, u"60 km"_s},
        {u"OraArr01"_s, u"8.30"_s},
        {u"LuogoPar01"_s, u"12,3,4"_s},
    };
    TripSheetRecord sheet;
    for (const auto& [name, text] : fields)
        sheet.setText(name, text); // in Windows-1252, the euro sign included
    TripSheetArchive::append(archive, sheet);
    const SpreadsheetExport::Kind& kind = SpreadsheetExport::tripSheets();
    SpreadsheetExport::CellTable table = kind.newTable();
    SpreadsheetExport::load(archive, kind, table);
    const QString workbook = m_dir.filePath(u"Fogli_di_Marcia.xlsx"_s);
    WorkbookExport::save(workbook, kind, table);
    QVERIFY(Fixtures::readAll(workbook).startsWith("PK"));

    const QList<QList<ReadCell>> rows = readBack(workbook);
    QVERIFY(rows.size() >= 2);
    const auto column = [&](const char16_t* header) {
        for (std::size_t i = 0; i < kind.columns.size(); ++i) {
            if (QStringView(kind.columns[i].header) == QStringView(header))
                return int(i);
        }
        qFatal("no column");
    };
    const auto cell = [&](const char16_t* header) { return rows[1].value(column(header)); };
    QCOMPARE(rows[0].value(0).value, u"Foglio di Marcia n."_s);
    const struct
    {
        const char16_t* header;
        const char16_t* type;
        const char16_t* value;
    } expected[] = {
        {u"Foglio di Marcia n.", u"string", u"007"},
        {u"Data apertura", u"date", u"2024-03-05"},
        {u"Ora apertura", u"time", u"PT08H30M00S"},
        {u"Data chiusura", u"string", u"31/02/2024"},
        {u"Ufficio emittente", u"string", u"Rossi & figli <Forl\u00EC> \u20AC"},
        {u"Tel. cel.", u"string", u"0612345678"},
        {u"Km partenza", u"float", u"123456"},
        {u"Km arrivo", u"float", u"123789"},
        {u"Tot. litri carburante", u"float", u"60.5"},
        {u"Tot. spesa carburante", u"currency", u"1234.5"}, // a number, in euro
        {u"Tot. km percorsi", u"string", u"60 km"},
        {u"Ora arrivo", u"string", u"8.30"},
        {u"Luogo partenza", u"string", u"12,3,4"},
    };
    for (const auto& e : expected) {
        const ReadCell c = cell(e.header);
        QVERIFY2(c.type == QStringView(e.type) && c.value == QStringView(e.value),
                 qPrintable(QString::fromUtf16(e.header) + u": "_s + c.type + u" "_s + c.value));
    }
}

void TestWorkbook::emptyArchiveGivesTheHeader()
{
    const QString registry = m_dir.filePath(u"Conducenti.pro"_s);
    Fixtures::writeAll(registry, {});
    const SpreadsheetExport::Kind& kind = SpreadsheetExport::drivers();
    SpreadsheetExport::CellTable table = kind.newTable();
    SpreadsheetExport::load(registry, kind, table);
    const QString workbook = m_dir.filePath(u"Conducenti.xlsx"_s);
    WorkbookExport::save(workbook, kind, table);
    const QList<QList<ReadCell>> rows = readBack(workbook);
    QVERIFY(!rows.isEmpty());
    QCOMPARE(rows[0].value(0).value, u"Cognome e nome"_s);
    QCOMPARE(rows[0].value(int(kind.columns.size()) - 1).value, u"Trasferte"_s);
    for (int r = 1; r < rows.size(); ++r) {
        for (const ReadCell& c : rows[r])
            QVERIFY(c.value.isEmpty());
    }
}

void TestWorkbook::failingTargetKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"Fogli_di_Marcia.xlsx"_s);
    Fixtures::writeAll(target, "an earlier workbook");
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner));
    const SpreadsheetExport::Kind& kind = SpreadsheetExport::tripSheets();
    QVERIFY_THROWS_EXCEPTION(StorageError, WorkbookExport::save(target, kind, kind.newTable()));
    QCOMPARE(Fixtures::readAll(target), QByteArray("an earlier workbook"));
    // A folder where the file should be: nothing written, nothing left.
    const QString folder = dir.filePath(u"cartella.xlsx"_s);
    QVERIFY(QDir().mkpath(folder));
    QVERIFY_THROWS_EXCEPTION(StorageError, WorkbookExport::save(folder, kind, kind.newTable()));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"Fogli_di_Marcia.xlsx"_s});
}

QTEST_GUILESS_MAIN(TestWorkbook)
#include "tst_workbook.moc"
