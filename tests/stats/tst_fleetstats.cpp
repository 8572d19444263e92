// Fleet statistics from a small archive whose figures are worked out by hand
// (FleetFixture.cpp), and the support tool's "stats", which must print the same tables.
#include "Fixtures.h"
#include "FleetFixture.h"
#include "FleetStats.h"
#include "FleetTables.h"
#include "RecordFile.h"
#include "TripSheetRecord.h"
#include "TypedCells.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <bit>
#include <memory>

using namespace Qt::StringLiterals;
using FleetTables::Kind;

// Lets FleetTables::Kind travel through QTest data columns, QFETCH and the QList<Kind> column of
// the tool rows; without it those columns do not compile.
Q_DECLARE_METATYPE(FleetTables::Kind)

namespace {

using namespace FleetFixture;

} // namespace

// Each test works in its own temporary folder, which init fills with 2024.fdm. That archive holds
// the hand-worked fleet, sheets 1, 2, 4, 3, 5, 6 and 7 in that file order.
class TestFleetStats : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this before every test function and every data row. Files one test adds, such
    // as 2023.fdm, copia.fdm or 2025.fdm, therefore never reach another test, which matters where
    // a test lists every archive in the folder.
    void init()
    {
        // Replacing the pointer destroys the previous QTemporaryDir, and with it the previous
        // folder, before the new one is made.
        m_dir = std::make_unique<QTemporaryDir>();
        // The 2024.fdm name and the "2024" label in compute must agree. archivesIn also counts
        // this file as an archive of a year.
        writeArchive(path(u"2024.fdm"_s), fleet());
    }

    void figuresWorkedOutByHand_data();
    void figuresWorkedOutByHand();
    void gapsAndRegressionsNameTheirSheets();
    void unreadableSheetsAreListedNotGuessed();
    void periodCutsAMonthAndItsGaps();
    void driverFilterKeepsTheVehiclesGaps();
    void plateFilterIgnoresBlanksAndCapitals();
    void gapsDoNotDependOnTheFilesOrder_data();
    void gapsDoNotDependOnTheFilesOrder();
    void twoHalvesGiveTheSameTables_data();
    void twoHalvesGiveTheSameTables();
    void numbersReadAsTheWorkbookReadsThem_data();
    void numbersReadAsTheWorkbookReadsThem();
    void sheetNumbers_data();
    void sheetNumbers();
    void archivesOfTheFolderChainAcrossYears();
    void toolPrintsTheSameTables_data();
    void toolPrintsTheSameTables();
    void toolCsvHoldsTheValues();
    void toolRefusesWhatItCannotRead_data();
    void toolRefusesWhatItCannotRead();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    // Reads the single 2024.fdm archive under the label "2024". The default, empty filter keeps
    // every sheet with a valid date.
    FleetStats::Result compute(const FleetStats::Filter& filter = {}) const
    {
        return FleetStats::compute({{RecordFile::nativePath(path(u"2024.fdm"_s)), u"2024"_s}},
                                   filter);
    }
    // Runs the program named by ARCHIVE_TOOL with the given arguments. Its exit code, standard
    // output and standard error come back in Fixtures::Run for the tool tests to check.
    static Fixtures::Run tool(const QStringList& args)
    {
        return Fixtures::run(QStringLiteral(ARCHIVE_TOOL), args);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

// Each row picks one cell: the table by kind, the row by its first cell and the column by its
// header, with the text expected there. The texts use the tables' Italian formatting, with a dot
// for thousands and a comma for decimals.
void TestFleetStats::figuresWorkedOutByHand_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("expected");

    auto row = [](const char* name, Kind k, const QString& label, const QString& column,
                  const QString& expected) {
        QTest::newRow(name) << k << label << column << expected;
    };
    // Plates and names typed differently are one vehicle and one person.
    row("vehicle sheets", Kind::Vehicles, u"AB123CD"_s, u"Fogli"_s, u"3"_s);
    // Sheet 3 has no KmPercorsi, so its 250 km come from 10650 - 10400. The total is 400 + 250 +
    // 600 = 1250, shown as "1.250".
    row("vehicle km with an untotalled sheet", Kind::Vehicles, u"AB123CD"_s, u"Km"_s, u"1.250"_s);
    row("vehicle litres", Kind::Vehicles, u"AB123CD"_s, u"Litri"_s, u"75,00"_s);
    // Sheet 4's amount is typed as "€ 80,10", with the euro stored as its Windows-1252 byte. It
    // still adds in: 54,00 + 80,10 = 134,10.
    row("vehicle amount with euro sign", Kind::Vehicles, u"AB123CD"_s, u"Importo €"_s, u"134,10"_s);
    row("pooled consumption", Kind::Vehicles, u"AB123CD"_s, u"l/100 km"_s, u"6,00"_s);
    // The cost is pooled over the vehicle's km, not averaged per sheet: 134,10 / 1250 × 100 =
    // 10,728, rounded to two decimals as "10,73".
    row("pooled cost", Kind::Vehicles, u"AB123CD"_s, u"€/100 km"_s, u"10,73"_s);
    // The cost per km takes three decimals: 134,10 / 1250 = 0,10728, shown as "0,107".
    row("cost per km", Kind::Vehicles, u"AB123CD"_s, u"€/km"_s, u"0,107"_s);
    // Sheet 3 returns at 10650 and sheet 4 starts at 10700, leaving 50 km with no sheet.
    row("undocumented km", Kind::Vehicles, u"AB123CD"_s, u"Km non documentati"_s, u"50"_s);
    row("make and model", Kind::Vehicles, u"AB123CD"_s, u"Veicolo"_s, u"Fiat Ducato"_s);
    // Sheet 5's km count; its litres spoil only the consumption.
    row("km of a sheet with unreadable litres", Kind::Vehicles, u"EF456GH"_s, u"Km"_s, u"2.350"_s);
    // Sheet 5's litres ("6O") are dropped. The other sheets give 40 + 20,5 + 50 = 110,5.
    row("litres without the unreadable", Kind::Vehicles, u"EF456GH"_s, u"Litri"_s, u"110,50"_s);
    // The km of sheet 5 leave the denominator together with its litres: 110,5 / (800 + 800) × 100
    // = 6,90625, shown as "6,91".
    row("consumption over readable sheets", Kind::Vehicles, u"EF456GH"_s, u"l/100 km"_s, u"6,91"_s);
    // The amounts of every sheet, sheet 5's included, are divided by all 2350 km: 268,90 / 2350 ×
    // 100 = 11,4426, shown as "11,44".
    row("cost over every sheet", Kind::Vehicles, u"EF456GH"_s, u"€/100 km"_s, u"11,44"_s);
    // Sheet 2 returns at 50800 and sheet 5 starts at 50750, so the odometer went back 50 km.
    row("km backwards", Kind::Vehicles, u"EF456GH"_s, u"Km a ritroso"_s, u"50"_s);
    row("unreadable count", Kind::Vehicles, u"EF456GH"_s, u"Non leggibili"_s, u"1"_s);
    // Bianchi: 60,5 l over 800 km (sheet 5 out), under 1.000 km.
    row("few km marked unreliable", Kind::Drivers, u"Bianchi Anna"_s, u"l/100 km"_s, u"7,56 *"_s);
    // The cost keeps sheet 5: (72 + 36,90 + 70) / 1550 × 100 = 11,54. It carries no "*", because
    // 1550 km is over the 1.000 km limit.
    row("cost over enough km", Kind::Drivers, u"Bianchi Anna"_s, u"€/100 km"_s, u"11,54"_s);
    // Rossi: 75 l over exactly 1.000 km, the limit itself is reliable.
    row("1000 km are reliable", Kind::Drivers, u"Rossi Mario"_s, u"l/100 km"_s, u"7,50"_s);
    // Verdi has sheets 3 and 6, 250 + 800 km. Sheet 7 is also his, but its invalid date keeps it
    // out of every period.
    row("driver km", Kind::Drivers, u"Verdi Luca"_s, u"Km"_s, u"1.050"_s);
    // Sheet 3 has no refuelling, yet its 250 km still count: 50 / 1050 × 100 = 4,7619, shown as
    // "4,76".
    row("no refuelling still counts its km", Kind::Drivers, u"Verdi Luca"_s, u"l/100 km"_s,
        u"4,76"_s);
    // March holds sheets 1, 2 and 3: 400 + 800 + 250 = 1450 km.
    row("march", Kind::Months, u"marzo 2024"_s, u"Km"_s, u"1.450"_s);
    // 30 + 60,5 litres over 1450 km: 90,5 / 1450 × 100 = 6,2414, shown as "6,24".
    row("march consumption", Kind::Months, u"marzo 2024"_s, u"l/100 km"_s, u"6,24"_s);
    // April holds sheets 4, 5 and 6. Sheet 5's unreadable litres leave 45 + 50 = 95.
    row("april litres", Kind::Months, u"aprile 2024"_s, u"Litri"_s, u"95,00"_s);
    // 95 litres over the 600 + 800 km of the sheets whose litres read: 95 / 1400 × 100 = 6,7857,
    // shown as "6,79".
    row("april consumption", Kind::Months, u"aprile 2024"_s, u"l/100 km"_s, u"6,79"_s);
    // Seven sheets are read, but sheet 7's 31/02 belongs to no month, so the total counts 6.
    row("total sheets leave the dateless out", Kind::Months, u"Totale"_s, u"Fogli"_s, u"6"_s);
    // Both vehicles' amounts together: 134,10 + 268,90 = 403,00.
    row("total amount", Kind::Drivers, u"Totale"_s, u"Importo €"_s, u"403,00"_s);
    row("total undocumented", Kind::Vehicles, u"Totale"_s, u"Km non documentati"_s, u"50"_s);
}

// The test builds the chosen table from the full archive, finds the row, then the column, then
// compares the text.
void TestFleetStats::figuresWorkedOutByHand()
{
    QFETCH(Kind, kind);
    QFETCH(QString, label);
    QFETCH(QString, column);
    QFETCH(QString, expected);
    const FleetTables::Table t = FleetTables::table(compute(), kind);
    const auto cells = rowOf(t, label);
    // rowOf returns an empty hash when no first cell equals the label. Checking the row and then
    // the column first makes a failure say which one is missing rather than report an empty value.
    QVERIFY2(!cells.isEmpty(), qPrintable(u"no row "_s + label));
    QVERIFY2(cells.contains(column), qPrintable(u"no column "_s + column));
    QCOMPARE(cells.value(column), expected);
}

// Gaps come in opening-time order and keep each sheet's file position. The positions are 1-based:
// sheet 4 is third in the file and sheet 3 fourth.
void TestFleetStats::gapsAndRegressionsNameTheirSheets()
{
    const FleetStats::Result r = compute();
    // Only two pairs break: sheet 1 returns at 10400 where sheet 3 starts, and sheet 5 returns at
    // 51500 where sheet 6 starts.
    QCOMPARE(r.gaps.size(), std::size_t(2));
    const FleetStats::Gap& gap = r.gaps[0];
    QCOMPARE(gap.plate, u"AB123CD"_s);
    QCOMPARE(gap.before.number, u"3"_s);
    QCOMPARE(gap.before.position, 4);
    QCOMPARE(gap.after.number, u"4"_s);
    QCOMPARE(gap.after.position, 3);
    // difference() is the later start minus the earlier return: 10700 - 10650 = 50. A positive
    // value is km with no sheet.
    QCOMPARE(gap.difference(), 50.0);
    QVERIFY(!gap.backwards());
    const FleetStats::Gap& back = r.gaps[1];
    QCOMPARE(back.plate, u"EF456GH"_s);
    QCOMPARE(back.before.number, u"2"_s);
    QCOMPARE(back.after.number, u"5"_s);
    // 50750 - 50800 = -50. A negative difference is what backwards() reports.
    QCOMPARE(back.difference(), -50.0);
    QVERIFY(back.backwards());

    const FleetTables::Table t = FleetTables::table(r, Kind::Gaps);
    QCOMPARE(t.rows.size(), std::size_t(2));
    // The columns of the gaps table checked here: 1 is the earlier sheet as "number del date", 2
    // its return km with a thousands dot, 3 the later sheet, 5 the difference and 6 the kind.
    QCOMPARE(t.rows[0][1].text, u"3 del 20/03/2024"_s);
    QCOMPARE(t.rows[0][2].text, u"10.650"_s);
    QCOMPARE(t.rows[0][3].text, u"4 del 02/04/2024"_s);
    QCOMPARE(t.rows[0][6].text, u"non documentati"_s);
    QCOMPARE(t.rows[1][5].text, u"-50"_s);
    QCOMPARE(t.rows[1][6].text, u"a ritroso"_s);
}

void TestFleetStats::unreadableSheetsAreListedNotGuessed()
{
    const FleetStats::Result r = compute();
    // Every record of the file counts as read, the two unreadable ones included.
    QCOMPARE(r.sheetsRead, 7);
    QCOMPARE(r.unreadable.size(), std::size_t(2));
    // In file order: sheet 5 at position 5, then the dateless sheet 7.
    QCOMPARE(r.unreadable[0].sheet.number, u"5"_s);
    QCOMPARE(r.unreadable[0].sheet.position, 5);
    // Each bad field appears as its name followed by the text exactly as typed, between « ».
    QCOMPARE(r.unreadable[0].fields, u"Litri01 «6O»"_s);
    QCOMPARE(r.unreadable[1].sheet.number, u"7"_s);
    QCOMPARE(r.unreadable[1].fields, u"DataApertura «31/02/2024»"_s);
    const FleetTables::Table t = FleetTables::table(r, Kind::Unreadable);
    // Column 3 of the unreadable table holds the opening date when it is valid. Sheet 7's
    // 31/02/2024 leaves the cell empty.
    QCOMPARE(t.rows[0][3].text, u"10/04/2024"_s);
    QCOMPARE(t.rows[1][3].text, QString());
}

// The period runs 15/03–30/04/2024 and includes both ends.
void TestFleetStats::periodCutsAMonthAndItsGaps()
{
    FleetStats::Filter f;
    f.from = QDate(2024, 3, 15);
    f.to = QDate(2024, 4, 30);
    const FleetStats::Result r = compute(f);
    // Sheets 3 to 6: March keeps only sheet 3.
    QCOMPARE(r.total.sheets, 4);
    QCOMPARE(r.byMonth.size(), std::size_t(2));
    QCOMPARE(r.byMonth[0].label, u"marzo 2024"_s);
    QCOMPARE(r.byMonth[0].figures.sheets, 1);
    QCOMPARE(r.byMonth[0].figures.km, 250.0);
    // The regression was against sheet 2, now outside: only the gap stays.
    QCOMPARE(r.gaps.size(), std::size_t(1));
    QCOMPARE(r.gaps[0].plate, u"AB123CD"_s);

    // A period of one day keeps only sheet 6, opened 15/04, so both ends are inclusive.
    f.from = QDate(2024, 4, 15);
    f.to = QDate(2024, 4, 15);
    const FleetStats::Result day = compute(f);
    QCOMPARE(day.total.sheets, 1);
    QCOMPARE(day.byVehicle.front().figures.km, 800.0);
}

// The filter text " verdi LUCA " matches "Verdi Luca" despite its blanks and capitals. It keeps
// sheets 3 and 6; sheet 7 has no valid date.
void TestFleetStats::driverFilterKeepsTheVehiclesGaps()
{
    FleetStats::Filter f;
    f.driver = u"  verdi   LUCA "_s;
    const FleetStats::Result r = compute(f);
    QCOMPARE(r.total.sheets, 2);
    QCOMPARE(r.byDriver.size(), std::size_t(1));
    QCOMPARE(r.byVehicle.size(), std::size_t(2));
    // AB123CD's figures come from sheet 3 alone: 10650 - 10400 = 250 km.
    QCOMPARE(r.byVehicle[0].figures.km, 250.0);
    // Gaps belong to the vehicle: counted over every sheet it has.
    QCOMPARE(r.gaps.size(), std::size_t(2));
    QCOMPARE(r.vehicleGaps[0].undocumentedKm, 50.0);
    QCOMPARE(r.vehicleGaps[1].backwardsKm, 50.0);

    // A driver with no sheets leaves no vehicle, and therefore no gaps either.
    f.driver = u"Nessuno"_s;
    const FleetStats::Result none = compute(f);
    QCOMPARE(none.total.sheets, 0);
    QVERIFY(none.byVehicle.empty());
    QVERIFY(none.gaps.empty());
}

// "ab 123cd" matches both "AB123CD" and "ab 123 cd", so the vehicle gets sheets 1, 3 and 4. Those
// sheets have two drivers, Rossi (1, 4) and Verdi (3), and AB123CD's single gap.
void TestFleetStats::plateFilterIgnoresBlanksAndCapitals()
{
    FleetStats::Filter f;
    f.plate = u"ab 123cd"_s;
    const FleetStats::Result r = compute(f);
    QCOMPARE(r.byVehicle.size(), std::size_t(1));
    QCOMPARE(r.byVehicle[0].figures.sheets, 3);
    QCOMPARE(r.byDriver.size(), std::size_t(2));
    QCOMPARE(r.gaps.size(), std::size_t(1));
}

// parallelFrom is passed to compute. FleetStats::ParallelFrom is its default, and 2 forces a split
// into two halves.
void TestFleetStats::gapsDoNotDependOnTheFilesOrder_data()
{
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<qint64>("parallelFrom");
    // In time order each vehicle's sheets are compared as they come; out of
    // order its sheets are read again and sorted.
    QTest::newRow("in time order") << false << FleetStats::ParallelFrom;
    QTest::newRow("in time order, two halves") << false << qint64(2);
    QTest::newRow("reversed") << true << FleetStats::ParallelFrom;
    QTest::newRow("reversed, two halves") << true << qint64(2);
}

// The fleet is written to 2025.fdm in order of opening date, or reversed. Its Gaps and Vehicles
// tables must then match, cell by cell, those of 2024.fdm, which holds the same sheets in the
// fixture's order.
void TestFleetStats::gapsDoNotDependOnTheFilesOrder()
{
    QFETCH(bool, reversed);
    QFETCH(qint64, parallelFrom);
    std::vector<Sheet> sheets = fleet();
    // The sort is stable, so sheets opened on the same date keep their fixture order.
    std::stable_sort(sheets.begin(), sheets.end(), [](const Sheet& a, const Sheet& b) {
        return QDate::fromString(a.opened, u"dd/MM/yyyy"_s) <
               QDate::fromString(b.opened, u"dd/MM/yyyy"_s);
    });
    if (reversed)
        std::reverse(sheets.begin(), sheets.end());
    writeArchive(path(u"2025.fdm"_s), sheets);
    const FleetStats::Result r = FleetStats::compute(
        {{RecordFile::nativePath(path(u"2025.fdm"_s)), u"2025"_s}}, {}, parallelFrom);
    const FleetStats::Result original = compute();
    for (Kind kind : {Kind::Gaps, Kind::Vehicles}) {
        const FleetTables::Table t = FleetTables::table(r, kind);
        const FleetTables::Table expected = FleetTables::table(original, kind);
        QCOMPARE(t.rows.size(), expected.rows.size());
        for (std::size_t row = 0; row < t.rows.size(); ++row) {
            for (std::size_t c = 0; c < t.columns.size(); ++c)
                QCOMPARE(t.rows[row][c].text, expected.rows[row][c].text);
        }
    }
}

void TestFleetStats::twoHalvesGiveTheSameTables_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("vehicles") << Kind::Vehicles;
    QTest::newRow("drivers") << Kind::Drivers;
    QTest::newRow("months") << Kind::Months;
    QTest::newRow("gaps") << Kind::Gaps;
    QTest::newRow("unreadable") << Kind::Unreadable;
}

// A long archive is read in two halves on two threads: here the fleet is
// split after its third sheet, mid-vehicle and mid-month, and must give
// every table as one reading does.
void TestFleetStats::twoHalvesGiveTheSameTables()
{
    QFETCH(Kind, kind);
    // fleet()[3] is sheet 3, because the fixture lists sheet 4 before it. 2023.fdm therefore holds
    // sheets 1 and 3, which 2024.fdm holds again.
    writeArchive(path(u"2023.fdm"_s), {fleet()[0], fleet()[3]});
    const std::vector<FleetStats::Source> sources = {
        {RecordFile::nativePath(path(u"2023.fdm"_s)), u"2023"_s},
        {RecordFile::nativePath(path(u"2024.fdm"_s)), u"2024"_s}};
    const FleetTables::Table one = FleetTables::table(FleetStats::compute(sources, {}), kind);
    const FleetTables::Table halves = FleetTables::table(FleetStats::compute(sources, {}, 2), kind);
    // A non-empty table keeps the comparison below from passing on nothing.
    QVERIFY(!one.rows.empty());
    QCOMPARE(halves.rows.size(), one.rows.size());
    for (std::size_t r = 0; r < one.rows.size(); ++r) {
        for (std::size_t c = 0; c < one.columns.size(); ++c)
            QCOMPARE(halves.rows[r][c].text, one.rows[r][c].text);
    }
}

// The texts cover thousands dots, a lone or leading comma, several commas, 15 and 16 digits, a
// tiny fraction, a dot as the decimal point, a letter O, a minus sign and empty text. All of them
// are read as plain numbers (amount false).
void TestFleetStats::numbersReadAsTheWorkbookReadsThem_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("amount");
    for (const char* t : {"45210", "60,5", "72,00", "0,10", "0,3", "1.234,50", "007", "5,", ",5",
                          "1,2,3", "123456789012345", "1234567890123456", "0,00000000000001",
                          "9,999999999999", "60.5", "6O", "-5", ""})
        QTest::newRow(t) << QByteArray(t) << false;
    // 0x80 is the euro sign in Windows-1252, the encoding the fixture stores. This row reads it as
    // an amount.
    QTest::newRow("euro sign") << QByteArray("\x80 60,50") << true;
}

// The statistics read the digits of most fields at once; whatever they read
// must be what the workbook export reads, to the last bit.
void TestFleetStats::numbersReadAsTheWorkbookReadsThem()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, amount);
    const std::optional<double> mine = FleetStats::readNumber(text, amount);
    const std::optional<double> workbook = TypedCells::number(text, amount);
    // Both readers must agree on whether the text reads at all before their values are compared.
    QCOMPARE(mine.has_value(), workbook.has_value());
    // QCOMPARE on doubles allows a fuzzy margin. Comparing the bit patterns instead makes a
    // difference in the last rounding bit fail.
    if (mine)
        QCOMPARE(std::bit_cast<quint64>(*mine), std::bit_cast<quint64>(*workbook));
}

// km, fuel and money hold the result's value, or -1 where it has none (value_or(-1)). unreadable
// is the list of bad fields, empty when all read.
void TestFleetStats::sheetNumbers_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("ret");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("litres");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<double>("km");    // -1: none
    QTest::addColumn<double>("fuel");  // -1: none
    QTest::addColumn<double>("money"); // -1: none
    QTest::addColumn<QString>("unreadable");

    // A typed KmPercorsi wins over return minus start: 1250, not 200 - 100.
    QTest::newRow("total as typed") << u"100"_s << u"200"_s << u"1.250"_s << u"60,5"_s
                                    << u"1.234,50"_s << 1250.0 << 60.5 << 1234.5 << QString();
    QTest::newRow("no total: return minus start")
        << u"12500"_s << u"12873"_s << QString() << QString() << QString() << 373.0 << 0.0 << 0.0
        << QString();
    // Empty km give no value, while empty litres and amount read as 0.
    QTest::newRow("empty: nothing") << QString() << QString() << QString() << QString() << QString()
                                    << -1.0 << 0.0 << 0.0 << QString();
    // With no return and no total, the km stay unknown, but the litres still count.
    QTest::newRow("open sheet: start only") << u"500"_s << QString() << QString() << u"40"_s
                                            << QString() << -1.0 << 40.0 << 0.0 << QString();
    // A return below its start gives no km and names both fields.
    QTest::newRow("return below start")
        << u"250"_s << u"100"_s << QString() << QString() << QString() << -1.0 << 0.0 << 0.0
        << u"KmRientro «100» sotto KmPartenza «250»"_s;
    QTest::newRow("negative total") << u"250"_s << u"100"_s << u"-150"_s << QString() << QString()
                                    << -1.0 << 0.0 << 0.0 << u"KmPercorsi «-150»"_s;
    // "60.5" with a dot is refused rather than read as 605. The km from the total still stand.
    QTest::newRow("dot as decimal point")
        << QString() << QString() << u"10"_s << u"60.5"_s << QString() << 10.0 << -1.0 << 0.0
        << u"Litri01 «60.5»"_s;
    QTest::newRow("unit typed") << QString() << QString() << u"10"_s << QString() << u"45 euro"_s
                                << 10.0 << 0.0 << -1.0 << u"Importo01 «45 euro»"_s;
    // A bad KmPartenza is listed, but the typed total of 100 still gives the km.
    QTest::newRow("bad start spoils no total")
        << u"1O0"_s << u"200"_s << u"100"_s << QString() << QString() << 100.0 << 0.0 << 0.0
        << u"KmPartenza «1O0»"_s;
}

// The test builds a record holding just these five fields and reads it as raw bytes through
// sheetNumbers.
void TestFleetStats::sheetNumbers()
{
    QFETCH(QString, start);
    QFETCH(QString, ret);
    QFETCH(QString, total);
    QFETCH(QString, litres);
    QFETCH(QString, amount);
    QFETCH(double, km);
    QFETCH(double, fuel);
    QFETCH(double, money);
    QFETCH(QString, unreadable);
    const TripSheetRecord r = Fixtures::record<TripSheetRecord>({{u"KmPartenza"_s, start},
                                                                 {u"KmRientro"_s, ret},
                                                                 {u"KmPercorsi"_s, total},
                                                                 {u"Litri01"_s, litres},
                                                                 {u"Importo01"_s, amount}});
    // sheetNumbers takes the record's bytes, r.data(), not the record object.
    const FleetStats::SheetNumbers n = FleetStats::sheetNumbers(r.data());
    QCOMPARE(n.km.value_or(-1), km);
    QCOMPARE(n.litres.value_or(-1), fuel);
    QCOMPARE(n.amount.value_or(-1), money);
    QCOMPARE(n.unreadable, unreadable);
}

// 2023.fdm holds one AB123CD sheet that returns at 9900. copia.fdm and 20245.fdm hold the whole
// fleet, and archivesIn must leave them out.
void TestFleetStats::archivesOfTheFolderChainAcrossYears()
{
    writeArchive(path(u"2023.fdm"_s),
                 {{u"90"_s, u"28/12/2023"_s, u"08:00"_s, u"AB123CD"_s, u"Fiat Ducato"_s,
                   u"Rossi Mario"_s, u"9000"_s, u"9900"_s, u"900"_s, u""_s, u""_s}});
    // Not archives of a year: left out.
    writeArchive(path(u"copia.fdm"_s), fleet());
    writeArchive(path(u"20245.fdm"_s), fleet());
    const std::vector<FleetStats::Source> sources = FleetStats::archivesIn(m_dir->path());
    // Only 2023.fdm and 2024.fdm are found, in order of their labels.
    QCOMPARE(sources.size(), std::size_t(2));
    QCOMPARE(sources[0].label, u"2023"_s);
    QCOMPARE(sources[1].label, u"2024"_s);

    const FleetStats::Result r = FleetStats::compute(sources, {});
    QCOMPARE(r.byMonth.front().label, u"dicembre 2023"_s);
    // December's return at 9900, January's... the first 2024 sheet starts at 10000.
    QCOMPARE(r.gaps.size(), std::size_t(3));
    QCOMPARE(r.gaps[0].before.archive, u"2023"_s);
    QCOMPARE(r.gaps[0].after.archive, u"2024"_s);
    QCOMPARE(r.gaps[0].difference(), 100.0);
    // AB123CD's km with no sheet add up across the years: 100 + 50 = 150.
    QCOMPARE(r.vehicleGaps[0].undocumentedKm, 150.0);
}

void TestFleetStats::toolPrintsTheSameTables_data()
{
    // options are the tool's arguments after the archive. kinds lists the tables the tool must
    // print, in order.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QList<Kind>>("kinds");
    const QList<Kind> all = {Kind::Vehicles, Kind::Drivers, Kind::Months, Kind::Gaps,
                             Kind::Unreadable};
    QTest::newRow("all") << QStringList() << all;
    QTest::newRow("by plate") << QStringList{u"--by"_s, u"targa"_s}
                              << QList<Kind>{Kind::Vehicles, Kind::Gaps, Kind::Unreadable};
    QTest::newRow("by driver") << QStringList{u"--by"_s, u"conduttore"_s}
                               << QList<Kind>{Kind::Drivers, Kind::Unreadable};
    QTest::newRow("by month in a period")
        << QStringList{u"--by"_s,       u"mese"_s, u"--from"_s,
                       u"15/03/2024"_s, u"--to"_s, u"30/04/2024"_s}
        << QList<Kind>{Kind::Months, Kind::Unreadable};
}

void TestFleetStats::toolPrintsTheSameTables()
{
    QFETCH(QStringList, options);
    QFETCH(QList<Kind>, kinds);
    // The tool reads the same 2024.fdm that compute reads.
    const Fixtures::Run run = tool(QStringList{u"stats"_s, path(u"2024.fdm"_s)} + options);
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.err.isEmpty());
    // Only the period row passes --from and --to, and its dates are the ones set here.
    FleetStats::Filter f;
    if (options.contains(u"--from"_s)) {
        f.from = QDate(2024, 3, 15);
        f.to = QDate(2024, 4, 30);
    }
    const FleetStats::Result r = compute(f);
    QString expected;
    // The tool's output must end with every table's text, concatenated in the order of kinds.
    for (Kind k : kinds)
        expected += FleetTables::asText(FleetTables::table(r, k));
    // Lines end as the system's text files do (CR LF through Windows' console).
    const QString out = QString::fromUtf8(run.out).replace(u"\r\n"_s, u"\n"_s);
    // Comparing the end of the output leaves room for any header the tool prints before the
    // tables.
    QVERIFY2(out.endsWith(expected), qPrintable(out));
    QVERIFY(out.contains(FleetTables::methodLine()));
    // One hand-checked line, so that a fault shared by both sides shows too.
    if (kinds.front() == Kind::Vehicles)
        QVERIFY(out.contains(u"AB123CD  Fiat Ducato      3  1.250   75,00"_s));
}

// In CSV the tool writes a header, three driver rows and the total. Numbers use a dot for decimals
// and no thousands separator. The last column is 1 where a consumption rests on fewer than 1000
// km.
void TestFleetStats::toolCsvHoldsTheValues()
{
    const Fixtures::Run run =
        tool({u"stats"_s, path(u"2024.fdm"_s), u"--csv"_s, u"--by"_s, u"conduttore"_s});
    QCOMPARE(run.exitCode, 0);
    // Lines end as the system's text files do (CR LF through Windows' console).
    const QStringList lines =
        QString::fromUtf8(run.out).replace(u"\r\n"_s, u"\n"_s).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[0], u"Conducente,Fogli,Km,Litri,Importo €,l/100 km,€/100 km,€/km,"
                       u"Non leggibili,meno_di_1000_km"_s);
    // For Bianchi, 60,5 l over 800 km is under the limit, so the flag is 1. The cost per km is
    // 178,90 / 1550 = 0,1154, shown as "0.115".
    QCOMPARE(lines[1], u"Bianchi Anna,2,1550,60.50,178.90,7.56,11.54,0.115,1,1"_s);
    // The total consumption leaves sheet 5's km out: 185,5 / (3600 - 750) × 100 = 6,51. The cost
    // per 100 km is 403 / 3600 × 100 = 11,19.
    QCOMPARE(lines[4], u"Totale,6,3600,185.50,403.00,6.51,11.19,0.112,1,0"_s);
}

void TestFleetStats::toolRefusesWhatItCannotRead_data()
{
    // Each row gives arguments the tool must reject and a fragment of the message it must print on
    // standard error.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("no archive") << QStringList{u"stats"_s} << u"manca l'archivio"_s;
    QTest::newRow("bad date") << QStringList{u"stats"_s, u"2024.fdm"_s, u"--from"_s, u"1/3/24"_s}
                              << u"--from vuole una data GG/MM/AAAA"_s;
    QTest::newRow("bad grouping") << QStringList{u"stats"_s, u"2024.fdm"_s, u"--by"_s, u"anno"_s}
                                  << u"--by vuole targa, conduttore o mese"_s;
    QTest::newRow("reversed period") << QStringList{u"stats"_s,      u"2024.fdm"_s, u"--from"_s,
                                                    u"01/05/2024"_s, u"--to"_s,     u"01/04/2024"_s}
                                     << u"--from viene dopo --to"_s;
    QTest::newRow("registry") << QStringList{u"stats"_s, u"Conducenti.pro"_s}
                              << u"è l'anagrafica dei conducenti"_s;
    // 1999.fdm does not exist, and the message must name it.
    QTest::newRow("missing archive")
        << QStringList{u"stats"_s, u"2024.fdm"_s, u"1999.fdm"_s} << u"1999.fdm"_s;
}

void TestFleetStats::toolRefusesWhatItCannotRead()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    // Only arguments ending in .fdm or .pro become paths in the temporary folder. "stats", the
    // options and the dates stay as written.
    for (QString& a : args) {
        if (a.endsWith(u".fdm"_s) || a.endsWith(u".pro"_s))
            a = path(a);
    }
    // The registry row needs a real Conducenti.pro. The file is written even for the other rows,
    // so every row starts from the same folder.
    Fixtures::writeAll(path(u"Conducenti.pro"_s), QByteArray());
    // The folder's entries are noted before the run: a refusal must neither create nor remove any
    // file.
    const QStringList before = Fixtures::entries(m_dir->path());
    const Fixtures::Run run = tool(args);
    // Every refusal must exit with 2 and print nothing to standard output.
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
    QCOMPARE(Fixtures::entries(m_dir->path()), before);
}

QTEST_GUILESS_MAIN(TestFleetStats)
#include "tst_fleetstats.moc"
