// The .xlsx workbook: cells read as the users type them, the zip container
// checked by Info-ZIP's unzip, and the file read back by LibreOffice in the
// Italian locale as numbers, dates, times and texts.
#include "Cp1252.h"
#include "DriverRegistry.h"
#include "Fixtures.h"
#include "SpreadsheetExport.h"
#include "StorageError.h"
#include "TripSheetArchive.h"
#include "TypedCells.h"
#include "WorkbookExport.h"
#include "ZipPackage.h"

#include <QDir>
#include <QFile>
#include <QLocale>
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

// Scans the kind's columns in order and returns the index of the first whose header matches
// exactly. An unknown header stops the whole test run through qFatal, so the lookups below cannot
// go on with a bad index.
int columnOf(const SpreadsheetExport::Kind& kind, QStringView header)
{
    for (std::size_t i = 0; i < kind.columns.size(); ++i) {
        if (QStringView(kind.columns[i].header) == header)
            return int(i);
    }
    qFatal("no column");
}

// Info-ZIP's verdict on a zip: every part's data and checksum.
void checkZip(const QString& file)
{
    // unzip -t decompresses every entry and checks its CRC without writing anything. A pass needs
    // both exit code 0 and the summary line; on failure, unzip's output becomes the test message.
    const Fixtures::Run tested = Fixtures::run(u"unzip"_s, {u"-t"_s, file});
    QVERIFY2(tested.exitCode == 0 && tested.out.contains("No errors detected"),
             tested.out.constData());
}

} // namespace

// Lets QTest carry std::optional<double> as a data column, so a row can expect either a number or
// no number at all.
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
    void zipReadByUnzip_data();
    void zipReadByUnzip();
    void readByLibreOffice();
    void manyRowsInOrder();
    void emptyArchiveGivesTheHeader();
    void failingTargetKeepsTheOldFile();
    void rowsBeyondASheet_data();
    void rowsBeyondASheet();

private:
    // The workbook converted by LibreOffice to its flat XML, row by row.
    QList<QList<ReadCell>> readBack(const QString& workbook);

    // Shared by every test in the object: readBack hands its path to the LibreOffice conversion,
    // and some tests put their archives and workbooks here too.
    QTemporaryDir m_dir;
};

// Runs once before the tests. Outside Windows it stops the run early if soffice or unzip cannot be
// found on PATH, instead of letting each read-back test fail on its own.
void TestWorkbook::initTestCase()
{
    QVERIFY(m_dir.isValid());
#ifndef Q_OS_WIN
    if (QStandardPaths::findExecutable(u"soffice"_s).isEmpty())
        QFAIL("LibreOffice (soffice) is not installed: run tools/install-deps");
    if (QStandardPaths::findExecutable(u"unzip"_s).isEmpty())
        QFAIL("unzip is not installed: run tools/install-deps");
#endif
}

// Each row gives the text as typed, whether its column holds an amount, and the number expected,
// or none when the text must stay text. Accepted numbers are Italian: dots group thousands in
// threes, a comma marks decimals, and there is no sign or unit. A leading euro sign passes only in
// amount columns.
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
    // An English number, comma before dot, is refused rather than read another way.
    QTest::newRow("English") << u"1,234.50"_s << false << none;
    // A dot counts as a thousands mark only after a group of one to three digits, so four digits
    // before it are refused.
    QTest::newRow("a long first group") << u"1234.567"_s << false << none;
    QTest::newRow("no decimals after the comma") << u"60,"_s << false << none;
    QTest::newRow("no digits before the comma") << u",5"_s << false << none;
    QTest::newRow("empty") << QString() << false << none;
    QTest::newRow("euro alone") << u"\u20AC"_s << true << none;
    // Fifteen significant digits, which a double keeps exactly, are accepted. The next row's
    // sixteen would be rounded by a spreadsheet, so that text stays a string.
    QTest::newRow("15 significant digits")
        << u"123.456.789.012.345"_s << false << std::optional<double>(123456789012345);
    QTest::newRow("16 digits, rounded by a spreadsheet") << u"1234567890123456"_s << false << none;
    QTest::newRow("16 digits with decimals") << u"1.234.567.890,123456"_s << false << none;
    // Only significant digits count: without the zeros before 123 and after 45, five remain, so
    // 123,45 is taken.
    QTest::newRow("leading and trailing zeros do not count")
        << u"000000000000000123,4500000000"_s << false << std::optional<double>(123.45);
    // Three hundred digits must come back as none, not as an overflowing or rounded value.
    QTest::newRow("longer than any field") << QString(300, u'1') << false << none;
}

void TestWorkbook::numbersAsTyped()
{
    QFETCH(QString, text);
    QFETCH(bool, amount);
    // TypedCells works on the stored bytes, so each text is encoded to Windows-1252 before it is
    // parsed.
    QFETCH(std::optional<double>, value);
    // As stored: the euro sign is one Windows-1252 byte.
    QCOMPARE(TypedCells::number(Cp1252::encode(text), amount), value);
}

// Dates are dd/MM/yyyy, with a two-digit day and month and a four-digit year. Times are HH:mm,
// with a colon. Every row expects -1 in at least one of the two columns.
void TestWorkbook::datesAndTimes_data()
{
    // The spreadsheet's serial day (-1: none) and part of a day (-1: none).
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("day");
    QTest::addColumn<double>("fraction");
    // The day comes first, so this is 5 March. Its serial in the spreadsheet's 1900 count is
    // 45356, and the leap day below, five days earlier, is 45351.
    QTest::newRow("a date") << u"05/03/2024"_s << 45356 << -1.0;
    QTest::newRow("a leap day") << u"29/02/2024"_s << 45351 << -1.0;
    // The 1900 count includes a 29 February 1900 that never existed, so serials match the real
    // calendar only from 1 March 1900, serial 61. The earlier date in the next row is refused.
    QTest::newRow("the first day counted alike everywhere") << u"01/03/1900"_s << 61 << -1.0;
    QTest::newRow("before it") << u"28/02/1900"_s << -1 << -1.0;
    QTest::newRow("no such day") << u"31/02/2024"_s << -1 << -1.0;
    QTest::newRow("short year") << u"05/03/24"_s << -1 << -1.0;
    QTest::newRow("one digit day") << u"5/3/2024"_s << -1 << -1.0;
    // 08:30 is 8.5 of the 24 hours, about 0.3542 of a day.
    QTest::newRow("a time") << u"08:30"_s << -1 << 8.5 / 24;
    QTest::newRow("midnight") << u"00:00"_s << -1 << 0.0;
    // 23:59 is minute 1439 of the 1440 in a day.
    QTest::newRow("the last minute") << u"23:59"_s << -1 << 1439.0 / 1440;
    // Hours run from 00 to 23 and minutes from 00 to 59; anything outside gives no fraction.
    QTest::newRow("no such time") << u"24:00"_s << -1 << -1.0;
    QTest::newRow("no such minute") << u"08:60"_s << -1 << -1.0;
    QTest::newRow("a dot") << u"08.30"_s << -1 << -1.0;
}

void TestWorkbook::datesAndTimes()
{
    QFETCH(QString, text);
    QFETCH(int, day);
    QFETCH(double, fraction);
    const QByteArray stored = Cp1252::encode(text);
    // value_or maps an absent result to -1, so one integer column can stand for both a serial and
    // none.
    QCOMPARE(TypedCells::serialDay(stored).value_or(-1), day);
    // QCOMPARE compares doubles with a relative tolerance, so 8.5 / 24 worked out here and in
    // TypedCells need not agree to the last bit.
    QCOMPARE(TypedCells::dayFraction(stored).value_or(-1.0), fraction);
}

// The container alone: whole parts and a part in pieces, in the classic and
// the 64-bit form, as Info-ZIP tests and unpacks it.
void TestWorkbook::zipReadByUnzip_data()
{
    // large asks beginPart for 64-bit sizes; pieces is how many separately compressed chunks make
    // up the big part.
    QTest::addColumn<bool>("large");
    QTest::addColumn<int>("pieces");
    QTest::newRow("one piece") << false << 1;
    QTest::newRow("many pieces") << false << 40;
    QTest::newRow("64-bit sizes") << true << 3;
}

void TestWorkbook::zipReadByUnzip()
{
#ifdef Q_OS_WIN
    QSKIP("unzip reads the result back: a Linux program, which the Windows build cannot start");
#endif
    QFETCH(bool, large);
    QFETCH(int, pieces);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"prova.zip"_s);
    QByteArray zip;
    QByteArray expected;
    {
        // The callback gathers every byte the writer emits into zip. That buffer is written to the
        // file only after the block closes, so unzip sees the package exactly as finish left it.
        ZipPackage::Writer writer([&](const char* b, qsizetype n) { zip.append(b, n); }, file);
        writer.addPart("primo.xml", "<a>uno</a>");
        // Between beginPart and endPart, the part's data arrives only as compressed pieces, in the
        // order they are added.
        writer.beginPart("dentro/grande.xml", large);
        // One compressor serves every piece. Its middle argument marks the last piece, and piece
        // is reused as the output each time.
        ZipPackage::Compressor compressor;
        ZipPackage::Piece piece;
        for (int i = 0; i < pieces; ++i) {
            // Pieces that repeat one another, as rows do, and one empty.
            QByteArray bytes;
            // Piece i holds 500 + i rows, except that a piece with i % 7 == 3 is empty. Forty
            // pieces give six empty ones (i = 3, 10, 17, 24, 31, 38), while one or three pieces
            // give none.
            for (int r = 0; r < (i % 7 == 3 ? 0 : 500 + i); ++r)
                bytes +=
                    "<row r=\"" + QByteArray::number(i * 1000 + r) + "\">testo &amp; altro</row>";
            compressor.compress(bytes, i + 1 == pieces, piece);
            writer.addPiece(piece);
            // expected is the plain concatenation of all the pieces, which unzip -p must give back
            // byte for byte.
            expected += bytes;
        }
        writer.endPart();
        // An empty final part checks that a zero-length entry is written and listed like the rest.
        writer.addPart("ultimo.xml", "");
        writer.finish();
    }
    Fixtures::writeAll(file, zip);
    checkZip(file);
    // unzip -p writes the entry's decompressed bytes to standard output, so out is the part's
    // content.
    QCOMPARE(Fixtures::run(u"unzip"_s, {u"-p"_s, file, u"dentro/grande.xml"_s}).out, expected);
    QCOMPARE(Fixtures::run(u"unzip"_s, {u"-p"_s, file, u"primo.xml"_s}).out,
             QByteArray("<a>uno</a>"));
    // -Z1 lists only the entry names, one per line, in the order of the central directory, which
    // must be the order the parts were added.
    const QByteArray listed = Fixtures::run(u"unzip"_s, {u"-Z1"_s, file}).out;
    QCOMPARE(listed, QByteArray("primo.xml\ndentro/grande.xml\nultimo.xml\n"));
}

QList<QList<ReadCell>> TestWorkbook::readBack(const QString& workbook)
{
    QByteArray log;
    // Converts the workbook to flat ODF XML in the shared folder. log keeps the converter's output
    // for the fatal message if no file appears.
    QFile fods(Fixtures::convertWithLibreOffice(workbook, u"fods"_s, u"fods"_s, m_dir.path(), log));
    if (!fods.open(QIODevice::ReadOnly))
        qFatal("LibreOffice did not convert the workbook: %s", log.constData());
    QXmlStreamReader xml(&fods);
    QList<QList<ReadCell>> rows;
    // Visits start elements in document order. Each table-row opens a new list, each table-cell
    // adds to the newest one, and cells met before any row are ignored.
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
            // ODF writes a run of identical cells once with a repeat count. A missing attribute
            // reads as 0, and the loop below turns that into one copy.
            const int repeated = a.value(u"table:number-columns-repeated"_s).toInt();
            // A string cell keeps its text in text:p children, not in an attribute. They are
            // joined without separators, and the loop ends on the cell's end element, other
            // children being skipped.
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
            // At least one copy is added, and at most 64, so a long run of repeated empty cells
            // cannot swell a row to thousands of entries.
            for (int i = 0; i < std::max(1, std::min(repeated, 64)); ++i)
                rows.last().append(cell);
        }
    }
    return rows;
}

// Every typed column of the trip sheets, and texts that must come back exact.
void TestWorkbook::readByLibreOffice()
{
#ifdef Q_OS_WIN
    QSKIP(
        "LibreOffice reads the result back: a Linux program, which the Windows build cannot start");
#endif
    // Removing any earlier archive leaves the appended sheet as the only record, row 1 after the
    // header.
    const QString archive = m_dir.filePath(u"2024.fdm"_s);
    QFile::remove(archive);
    // Texts chosen to hit each rule: a valid date and time, an impossible date, XML-special
    // characters with an accented letter and a euro sign, a phone number with a leading zero,
    // Italian numbers, a euro amount, and near-numbers that must stay text.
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
    // load fills the table from the archive by the kind's columns, and save writes it out. The zip
    // is checked before LibreOffice reads it.
    SpreadsheetExport::load(archive, kind, table);
    const QString workbook = m_dir.filePath(u"Fogli_di_Marcia.xlsx"_s);
    WorkbookExport::save(workbook, kind, table);
    checkZip(workbook);

    const QList<QList<ReadCell>> rows = readBack(workbook);
    // Row 0 is the header and row 1 the single record.
    QVERIFY(rows.size() >= 2);
    // QList::value returns an empty ReadCell for a column past the end, so a short row fails the
    // comparison instead of reading out of range.
    const auto cell = [&](const char16_t* header) { return rows[1].value(columnOf(kind, header)); };
    QCOMPARE(rows[0].value(0).value, u"Foglio di Marcia n."_s);
    // Texts that pass the rules come back typed: numbers as float with a dot decimal (123.789
    // becomes 123789), the amount as currency, the date in ISO form and the time as a duration.
    // The rest come back unchanged as strings, such as 31/02/2024, 60 km, 8.30 and 12,3,4.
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
        // On failure, the message names the header and gives the type and value LibreOffice read.
        QVERIFY2(c.type == QStringView(e.type) && c.value == QStringView(e.value),
                 qPrintable(QString::fromUtf16(e.header) + u": "_s + c.type + u" "_s + c.value));
    }
}

// Rows enough for many pieces made on several threads: every row comes back
// in its place, typed as it should be.
void TestWorkbook::manyRowsInOrder()
{
#ifdef Q_OS_WIN
    QSKIP(
        "LibreOffice reads the result back: a Linux program, which the Windows build cannot start");
#endif
    const SpreadsheetExport::Kind& kind = SpreadsheetExport::tripSheets();
    const int number = columnOf(kind, u"Foglio di Marcia n.");
    const int km = columnOf(kind, u"Km partenza");
    const int place = columnOf(kind, u"Luogo partenza");
    const int day = columnOf(kind, u"Data apertura");
    // With five thousand rows, numbers in km reach 184.963, so both plain and dotted forms are
    // exercised.
    constexpr int Rows = 5000;
    const QLocale italian(QLocale::Italian);
    SpreadsheetExport::CellTable table = kind.newTable();
    for (int r = 0; r < Rows; ++r) {
        for (int c = 0; c < int(kind.columns.size()); ++c) {
            // Columns other than the four filled stay empty; every cell, filled or not, is closed
            // by endCell, which is how the table advances.
            if (c == number)
                table.append(QString::number(r));
            else if (c == km)
                table.append(italian.toString(r * 37)); // "1.234" from row 34 on
            else if (c == place)
                table.append(u"Forl\u00EC & <"_s + QString::number(r));
            else if (c == day)
                table.append(QDate(2024, 1, 1).addDays(r % 366).toString(u"dd/MM/yyyy"_s));
            table.endCell();
        }
    }
    const QString workbook = m_dir.filePath(u"molte.xlsx"_s);
    WorkbookExport::save(workbook, kind, table);
    checkZip(workbook);
    const QList<QList<ReadCell>> rows = readBack(workbook);
    // The header plus every record must come back, so there are at least Rows + 1 rows.
    QVERIFY(rows.size() >= Rows + 1);
    for (int r = 0; r < Rows; ++r) {
        const QList<ReadCell>& row = rows[r + 1];
        const QString where = u"row "_s + QString::number(r);
        QVERIFY2(row.value(number).value == QString::number(r), qPrintable(where));
        // km must come back as a float equal to r * 37, whatever thousands dots the Italian form
        // added. For example, row 34 is typed 1.258 and read as 1258.
        QVERIFY2(row.value(km).type == u"float" && row.value(km).value == QString::number(r * 37),
                 qPrintable(where + u" "_s + row.value(km).value));
        QVERIFY2(row.value(place).value == u"Forl\u00EC & <"_s + QString::number(r),
                 qPrintable(where));
        // LibreOffice gives dates as ISO yyyy-MM-dd, so the expected day is formatted the same
        // way.
        QVERIFY2(row.value(day).value == QDate(2024, 1, 1).addDays(r % 366).toString(Qt::ISODate),
                 qPrintable(where + u" "_s + row.value(day).value));
    }
}

void TestWorkbook::emptyArchiveGivesTheHeader()
{
#ifdef Q_OS_WIN
    QSKIP(
        "LibreOffice reads the result back: a Linux program, which the Windows build cannot start");
#endif
    // An empty drivers registry: load adds no records, yet save must still write the header row.
    const QString registry = m_dir.filePath(u"Conducenti.pro"_s);
    Fixtures::writeAll(registry, {});
    const SpreadsheetExport::Kind& kind = SpreadsheetExport::drivers();
    SpreadsheetExport::CellTable table = kind.newTable();
    SpreadsheetExport::load(registry, kind, table);
    const QString workbook = m_dir.filePath(u"Conducenti.xlsx"_s);
    WorkbookExport::save(workbook, kind, table);
    const QList<QList<ReadCell>> rows = readBack(workbook);
    QVERIFY(!rows.isEmpty());
    // The first and last headers of the drivers kind show that the whole header row was written.
    QCOMPARE(rows[0].value(0).value, u"Cognome e nome"_s);
    QCOMPARE(rows[0].value(int(kind.columns.size()) - 1).value, u"Trasferte"_s);
    // Any row LibreOffice reports after the header must hold only empty cells.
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
    // With the old workbook read-only, save must throw StorageError and leave the earlier bytes
    // untouched.
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner));
    const SpreadsheetExport::Kind& kind = SpreadsheetExport::tripSheets();
    QVERIFY_THROWS_EXCEPTION(StorageError, WorkbookExport::save(target, kind, kind.newTable()));
    QCOMPARE(Fixtures::readAll(target), QByteArray("an earlier workbook"));
    // A folder where the file should be: nothing written, nothing left.
    const QString folder = dir.filePath(u"cartella.xlsx"_s);
    // With a folder at the target path, save must throw and leave no other file, hidden ones
    // included, in the directory.
    QVERIFY(QDir().mkpath(folder));
    QVERIFY_THROWS_EXCEPTION(StorageError, WorkbookExport::save(folder, kind, kind.newTable()));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"Fogli_di_Marcia.xlsx"_s});
}

// A sheet holds 1,048,576 rows, the header's among them: one record more
// is refused before a byte is written, and the earlier file stays.
void TestWorkbook::rowsBeyondASheet_data()
{
    QTest::addColumn<qint64>("rows");
    QTest::addColumn<bool>("refused");
    QTest::newRow("as many as fit") << WorkbookExport::MaxRows << false;
    QTest::newRow("one more") << WorkbookExport::MaxRows + 1 << true;
}

void TestWorkbook::rowsBeyondASheet()
{
    QFETCH(qint64, rows);
    QFETCH(bool, refused);
    const SpreadsheetExport::Kind& trips = SpreadsheetExport::tripSheets();
    // A kind with only the first trip-sheet column, but the same records, sheet name and file
    // name, keeps a table of a million rows small.
    const SpreadsheetExport::Column first[] = {trips.columns[0]};
    const SpreadsheetExport::Kind kind{trips.records, first, trips.sheetName, trips.fileName};
    SpreadsheetExport::CellTable table = kind.newTable();
    table.reserve(rows, 16);
    // Only the first cell has text. With one column, each endCell closes a row, so the table holds
    // exactly rows records, and the workbook adds its header on top.
    table.append(u"1"_s);
    for (qint64 r = 0; r < rows; ++r)
        table.endCell();
    QTemporaryDir dir;
    const QString target = dir.filePath(u"Fogli_di_Marcia.xlsx"_s);
    Fixtures::writeAll(target, "an earlier workbook");
    // The count that fits is saved and checked by unzip only; LibreOffice is not started for a
    // million rows.
    if (!refused) {
#ifdef Q_OS_WIN
        QSKIP("unzip reads the result back: a Linux program, which the Windows build cannot "
              "start");
#endif
        WorkbookExport::save(target, kind, table);
        checkZip(target);
        return;
    }
    try {
        WorkbookExport::save(target, kind, table);
        QFAIL("saved");
    } catch (const StorageError& e) {
        // The refusal is recognised by the words troppe righe in its message, and any other
        // StorageError fails here.
        QVERIFY2(e.message().contains(u"troppe righe"_s), qPrintable(e.message()));
    }
    QCOMPARE(Fixtures::readAll(target), QByteArray("an earlier workbook"));
    // Only the earlier workbook may remain in the folder: no partial or temporary file is left.
    QCOMPARE(Fixtures::entries(dir.path()), QStringList{u"Fogli_di_Marcia.xlsx"_s});
}

// Runs the tests with a QCoreApplication and no GUI. The moc output is included because
// TestWorkbook declares Q_OBJECT in this .cpp file.
QTEST_GUILESS_MAIN(TestWorkbook)
#include "tst_workbook.moc"
