// The result lists without a window: how a record becomes a line, the order
// of the driver lists, the text rules of finding, and the searches, fills
// and line matching over small files on disk.
#include "DriverRecord.h"
#include "DriverRegistry.h"
#include "Fixtures.h"
#include "ResultLines.h"
#include "SearchOps.h"
#include "StorageError.h"
#include "TripSheetArchive.h"
#include "TripSheetRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Field name and stored text.
using Fixtures::Fields;

// Builds the run of n blanks that the expected lines use to pad their columns.
QString sp(int n)
{
    return QString(n, u' ');
}

// Makes a typed record from name and text pairs through the shared fixture, so each case lists
// only the fields it sets.
DriverRecord driver(const Fields& fields)
{
    return Fixtures::record<DriverRecord>(fields);
}

TripSheetRecord sheet(const Fields& fields)
{
    return Fixtures::record<TripSheetRecord>(fields);
}

// Maps the layout column of the matchLine rows to a layout: "sheet" and "driver" name their own,
// and any other text, such as the rows' "holiday", gives the holiday driver layout.
const ResultLines::Layout& layoutNamed(const QString& name)
{
    if (name == u"sheet")
        return ResultLines::TripSheet;
    if (name == u"driver")
        return ResultLines::Driver;
    return ResultLines::HolidayDriver;
}

// The registry the file tests read, in file order.
const QList<Fields> Drivers = {
    {{u"Conducente"_s, u"ROSSI MARIO"_s},
     {u"Citta"_s, u"Roma"_s},
     {u"Targa"_s, u"AB123CD"_s},
     {u"Patenti"_s, u"B C"_s}},
    {{u"Conducente"_s, u"Bianchi Luca"_s},
     {u"Citta"_s, u"Forl\u00EC"_s},
     {u"Targa"_s, u"XY987ZZ"_s}},
    {{u"Conducente"_s, u"VERDI "_s}, {u"Citta"_s, u"Milano"_s}},
    {{u"Conducente"_s, u"ROSSINI ANNA"_s},
     {u"Citta"_s, u"Milano"_s},
     {u"Note"_s, u"citt\u00E0 di mare"_s}},
    {{u"Conducente"_s, u"Neri Paola"_s}, {u"Citta"_s, u"CITT\u00C0 DI CASTELLO"_s}},
};

// Five sheets in file order: numbers 1, 12 and 31 contain the digit 1, the dates 05/03/2024 and
// 01/03/2023 share "/03/", only 01/03/2023 is of 2023, and only sheet 31 has a first departure
// place.
const QList<Fields> Sheets = {
    {{u"NumFoglio"_s, u"1"_s}, {u"DataApertura"_s, u"05/03/2024"_s}},
    {{u"NumFoglio"_s, u"12"_s}, {u"DataApertura"_s, u"15/01/2024"_s}},
    {{u"NumFoglio"_s, u"20"_s}, {u"DataApertura"_s, u"01/03/2023"_s}},
    {{u"NumFoglio"_s, u"31"_s},
     {u"DataApertura"_s, u"30/12/2024"_s},
     {u"LuogoPar01"_s, u"Roma Termini"_s}},
    {{u"NumFoglio"_s, u"5"_s}, {u"DataApertura"_s, u"12/11/2024"_s}},
};

// The criteria a search window hands over: every field of the list, with
// the given texts and the others empty.
std::vector<SearchOps::Criterion> criteriaFor(const RecordLayout& layout, const Fields& typed,
                                              const QStringList& fields)
{
    std::vector<SearchOps::Criterion> criteria;
    // One criterion per listed field, in the order of the list, so the search also receives empty
    // texts for the fields no row types.
    for (const QString& name : fields) {
        QString text;
        // The typed pairs are scanned without stopping, so a name given twice takes its later
        // text; a name not typed keeps the empty text.
        for (const auto& [n, t] : typed) {
            if (n == name)
                text = t;
        }
        criteria.push_back({layout.indexOf(name), text});
    }
    return criteria;
}

} // namespace

// Each run works in its own temporary folder, and path() names the files inside it, so the files
// of one row never reach another.
class TestResultLines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void column_data();
    void column();
    void tripSheetLine_data();
    void tripSheetLine();
    void driverLines_data();
    void driverLines();
    void driverListOrder_data();
    void driverListOrder();
    void longDriverListOrder();
    void containsFolded_data();
    void containsFolded();
    void findInList_data();
    void findInList();
    void findInAnEmptyList();
    void criteriaSearchDrivers_data();
    void criteriaSearchDrivers();
    void criteriaSearchSheets_data();
    void criteriaSearchSheets();
    void fillKeepsFileOrder();
    void missingFileIsCreatedEmpty_data();
    void missingFileIsCreatedEmpty();
    void unreadableFile_data();
    void unreadableFile();
    void matchLine_data();
    void matchLine();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    QString writeRegistry();
    QString writeArchive(const QList<Fields>& sheets);

    // Replaced by init before each run; dropping the old QTemporaryDir removes the previous folder
    // with its files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestResultLines::init()
{
    // QtTest calls init before every test function and every data row, so each row starts with a
    // fresh, empty folder.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString TestResultLines::writeRegistry()
{
    // The registry is written in the order of Drivers, so the file order the searches keep is
    // ROSSI MARIO, Bianchi Luca, VERDI, ROSSINI ANNA, Neri Paola.
    const QString file = path(u"Conducenti.pro"_s);
    // Starts from an empty file, so the appends below make up the whole content.
    Fixtures::writeAll(file, {});
    for (const Fields& d : Drivers)
        DriverRegistry::append(file, driver(d));
    return file;
}

QString TestResultLines::writeArchive(const QList<Fields>& sheets)
{
    // Same pattern as writeRegistry: an empty file, then each sheet appended in list order, which
    // becomes the file order the searches report.
    const QString file = path(u"2024.fdm"_s);
    Fixtures::writeAll(file, {});
    for (const Fields& s : sheets)
        TripSheetArchive::append(file, sheet(s));
    return file;
}

void TestResultLines::column_data()
{
    // The rows pin the rule of a column: trim first, then pad with blanks or cut to the width. For
    // example "   ABCDEF" at width 3 trims to "ABCDEF" and cuts to "ABC", not to blanks; U+0001
    // and U+001F are trimmed like blanks, while blanks inside the text stay.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    QTest::newRow("padded") << u"ROSSI"_s << 8 << u"ROSSI   "_s;
    QTest::newRow("exact") << u"ROSSI"_s << 5 << u"ROSSI"_s;
    QTest::newRow("cut") << u"ABCDEFGHIJ"_s << 4 << u"ABCD"_s;
    QTest::newRow("trimmed, then padded") << u"  ROSSI \t"_s << 8 << u"ROSSI   "_s;
    QTest::newRow("trimmed, then cut") << u"   ABCDEF"_s << 3 << u"ABC"_s;
    QTest::newRow("control characters trimmed") << u"\u0001ROSSI\u001F"_s << 6 << u"ROSSI "_s;
    QTest::newRow("inner blanks kept") << u"A  B"_s << 6 << u"A  B  "_s;
    // A null text gives a full column of blanks, so an empty field still keeps the columns after
    // it in place.
    QTest::newRow("empty") << QString() << 4 << u"    "_s;
    QTest::newRow("only blanks") << u"   "_s << 2 << u"  "_s;
}

void TestResultLines::column()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QTEST(ResultLines::column(text, width), "expected");
}

void TestResultLines::tripSheetLine_data()
{
    // The sheet line is a label and a fixed column per field: "Foglio n. " plus 12 for the number,
    // "  Data: " plus 10, "  Ora: " plus 5, two blanks plus 25 for the driver, "  Cel. " plus 15,
    // "  Mezzo: " plus 25, then "  Targa: " and the plate. The office appears nowhere in it.
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<QString>("expected");
    QTest::newRow("every column")
        << Fields{{u"NumFoglio"_s, u"41"_s},       {u"DataApertura"_s, u"05/03/2024"_s},
                  {u"OraApertura"_s, u"09:07"_s},  {u"Conduttore"_s, u"Rossi Mario"_s},
                  {u"TelCel"_s, u"333 1234567"_s}, {u"Veicolo"_s, u"Fiat Ducato"_s},
                  {u"Targa"_s, u"AB123CD"_s},      {u"Ufficio"_s, u"Sede di Roma"_s}}
        << u"Foglio n. 41"_s + sp(10) + u"  Data: 05/03/2024  Ora: 09:07"_s + u"  Rossi Mario"_s +
               sp(14) + u"  Cel. 333 1234567"_s + sp(4) + u"  Mezzo: Fiat Ducato"_s + sp(14) +
               u"  Targa: AB123CD"_s;
    // The number keeps its first 12 digits and the driver its first 25 characters, "Bartolomeo
    // Giovanni Maria"; the 21-character plate stays whole because the last column is trimmed but
    // never cut or padded.
    QTest::newRow("long values cut")
        << Fields{{u"NumFoglio"_s, u"12345678901234567890"_s},
                  {u"DataApertura"_s, u"05/03/2024"_s},
                  {u"OraApertura"_s, u"09:07"_s},
                  {u"Conduttore"_s, u"Bartolomeo Giovanni Maria Della Rovere X"_s},
                  {u"TelCel"_s, u"+39 333 1234567 int. 22"_s},
                  {u"Veicolo"_s, u"Mercedes-Benz Sprinter 316 CDI Maxi"_s},
                  {u"Targa"_s, u"AB123CD-ALLUNGATA-XYZ"_s}}
        << u"Foglio n. 123456789012  Data: 05/03/2024  Ora: 09:07"_s +
               u"  Bartolomeo Giovanni Maria"_s + u"  Cel. +39 333 1234567"_s +
               u"  Mezzo: Mercedes-Benz Sprinter 31"_s + u"  Targa: AB123CD-ALLUNGATA-XYZ"_s;
    QTest::newRow("stored blanks trimmed, the last column too")
        << Fields{{u"NumFoglio"_s, u"  7 "_s},
                  {u"Conduttore"_s, u"  Rossi  "_s},
                  {u"Targa"_s, u"  AB123CD  "_s}}
        << u"Foglio n. 7"_s + sp(11) + u"  Data: "_s + sp(10) + u"  Ora: "_s + sp(5) +
               u"  Rossi"_s + sp(20) + u"  Cel. "_s + sp(15) + u"  Mezzo: "_s + sp(25) +
               u"  Targa: AB123CD"_s;
    // Each line break or tab becomes one blank, so "\r\n" turns into two blanks and "Riga uno
    // Riga due" is 18 characters, padded by 7 to the width of 25.
    QTest::newRow("line breaks stored by another program shown as blanks")
        << Fields{{u"NumFoglio"_s, u"7"_s},
                  {u"Conduttore"_s, u"Riga uno\r\nRiga due"_s},
                  {u"Targa"_s, u"AB\t123\nCD"_s}}
        << u"Foglio n. 7"_s + sp(11) + u"  Data: "_s + sp(10) + u"  Ora: "_s + sp(5) +
               u"  Riga uno  Riga due"_s + sp(7) + u"  Cel. "_s + sp(15) + u"  Mezzo: "_s + sp(25) +
               u"  Targa: AB 123 CD"_s;
    // With no field at all, the labels and the blank columns still fill the line up to "  Targa:
    // ", which ends it.
    QTest::newRow("empty sheet") << Fields{}
                                 << u"Foglio n. "_s + sp(12) + u"  Data: "_s + sp(10) +
                                        u"  Ora: "_s + sp(5) + u"  "_s + sp(25) + u"  Cel. "_s +
                                        sp(15) + u"  Mezzo: "_s + sp(25) + u"  Targa: "_s;
}

void TestResultLines::tripSheetLine()
{
    QFETCH(Fields, fields);
    const QString line = ResultLines::tripSheetLine(sheet(fields));
    QTEST(line, "expected");
    // The columns stay where they are whatever the values.
    QCOMPARE(line.indexOf(u"  Data: "), 22);
    QCOMPARE(line.indexOf(u"  Ora: "), 40);
    QCOMPARE(line.indexOf(u"  Cel. "), 79);
    QCOMPARE(line.indexOf(u"  Mezzo: "), 101);
    QCOMPARE(line.indexOf(u"  Targa: "), 135);
}

void TestResultLines::driverLines_data()
{
    // Both driver lines show name, phone, make and model in one column, and plate, then a free
    // last column. The driver line uses widths 30, 14, 30 and 12 and ends with "  Note: " and the
    // notes; the holiday line narrows name and vehicle to 26 and ends with two blanks and the
    // program.
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<QString>("driverLine");
    QTest::addColumn<QString>("holidayLine");
    QTest::newRow("every column") << Fields{{u"Conducente"_s, u"ROSSI MARIO"_s},
                                            {u"TelCel"_s, u"333 1234567"_s},
                                            {u"Marca"_s, u"Fiat"_s},
                                            {u"Modello"_s, u"Ducato"_s},
                                            {u"Targa"_s, u"AB123CD"_s},
                                            {u"Note"_s, u"turni di notte"_s},
                                            {u"Programma"_s, u"agosto"_s},
                                            {u"Veicolo"_s, u"Furgone"_s}}
                                  << u"ROSSI MARIO"_s + sp(19) + u"  Cel. 333 1234567"_s + sp(3) +
                                         u"  Fiat Ducato"_s + sp(19) + u"  Targa: AB123CD"_s +
                                         sp(5) + u"  Note: turni di notte"_s
                                  << u"ROSSI MARIO"_s + sp(15) + u"  Cel. 333 1234567"_s + sp(3) +
                                         u"  Fiat Ducato"_s + sp(15) + u"  Targa: AB123CD"_s +
                                         sp(5) + u"  agosto"_s;
    // Cuts at each width: 30 characters of the name give "ABCDEFGHIJKLMNOPQRSTUVWXYZ abc" and 26
    // give the letters alone; make and model joined become "Mercedes-Benz Sprinter 316 CDI" at 30
    // or "Mercedes-Benz Sprinter 316" at 26, the phone keeps 14 characters and the plate 12.
    QTest::newRow("a 40-character name and long values cut")
        << Fields{{u"Conducente"_s, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklm"_s},
                  {u"TelCel"_s, u"+39 333 1234567 int. 2"_s},
                  {u"Marca"_s, u"Mercedes-Benz"_s},
                  {u"Modello"_s, u"Sprinter 316 CDI Maxi Furgone"_s},
                  {u"Targa"_s, u"AB123CD-PROVA-XX"_s},
                  {u"Note"_s, u"n"_s},
                  {u"Programma"_s, u"p"_s}}
        << u"ABCDEFGHIJKLMNOPQRSTUVWXYZ abc  Cel. +39 333 123456"_s +
               u"  Mercedes-Benz Sprinter 316 CDI  Targa: AB123CD-PROV  Note: n"_s
        << u"ABCDEFGHIJKLMNOPQRSTUVWXYZ  Cel. +39 333 123456"_s +
               u"  Mercedes-Benz Sprinter 316  Targa: AB123CD-PROV  p"_s;
    // Make and model share one column, joined by a blank; with only one of them set, the column
    // holds that one, left-aligned and padded.
    QTest::newRow("make with an empty model")
        << Fields{{u"Conducente"_s, u"ROSSI"_s}, {u"Marca"_s, u"Fiat"_s}}
        << u"ROSSI"_s + sp(25) + u"  Cel. "_s + sp(14) + u"  Fiat "_s + sp(25) + u"  Targa: "_s +
               sp(12) + u"  Note: "_s
        << u"ROSSI"_s + sp(21) + u"  Cel. "_s + sp(14) + u"  Fiat "_s + sp(21) + u"  Targa: "_s +
               sp(12) + u"  "_s;
    QTest::newRow("model with an empty make")
        << Fields{{u"Modello"_s, u"Ducato"_s}}
        << sp(30) + u"  Cel. "_s + sp(14) + u"  Ducato"_s + sp(24) + u"  Targa: "_s + sp(12) +
               u"  Note: "_s
        << sp(26) + u"  Cel. "_s + sp(14) + u"  Ducato"_s + sp(20) + u"  Targa: "_s + sp(12) +
               u"  "_s;
    QTest::newRow("every field empty")
        << Fields{}
        << sp(30) + u"  Cel. "_s + sp(14) + u"  "_s + sp(30) + u"  Targa: "_s + sp(12) +
               u"  Note: "_s
        << sp(26) + u"  Cel. "_s + sp(14) + u"  "_s + sp(26) + u"  Targa: "_s + sp(12) + u"  "_s;
    QTest::newRow("stored blanks trimmed, the last column too")
        << Fields{{u"Conducente"_s, u"  ROSSI "_s},
                  {u"Marca"_s, u"  Fiat  "_s},
                  {u"Modello"_s, u" Ducato "_s},
                  {u"Note"_s, u"  vedi sopra  "_s},
                  {u"Programma"_s, u" luglio "_s}}
        << u"ROSSI"_s + sp(25) + u"  Cel. "_s + sp(14) + u"  Fiat Ducato"_s + sp(19) +
               u"  Targa: "_s + sp(12) + u"  Note: vedi sopra"_s
        << u"ROSSI"_s + sp(21) + u"  Cel. "_s + sp(14) + u"  Fiat Ducato"_s + sp(15) +
               u"  Targa: "_s + sp(12) + u"  luglio"_s;
}

void TestResultLines::driverLines()
{
    QFETCH(Fields, fields);
    const DriverRecord d = driver(fields);
    const QString line = ResultLines::driverLine(d);
    const QString holiday = ResultLines::holidayDriverLine(d);
    QTEST(line, "driverLine");
    QTEST(holiday, "holidayLine");
    // Driver line: Cel. at 30, Targa at 30 + 7 + 14 + 2 + 30 = 83, Note at 83 + 9 + 12 = 104.
    // Holiday line: Cel. at 26, Targa at 26 + 7 + 14 + 2 + 26 = 75, and the two blanks before the
    // program at 75 + 9 + 12 = 96.
    QCOMPARE(line.indexOf(u"  Cel. "), 30);
    QCOMPARE(line.indexOf(u"  Targa: "), 83);
    QCOMPARE(line.indexOf(u"  Note: "), 104);
    QCOMPARE(holiday.indexOf(u"  Cel. "), 26);
    QCOMPARE(holiday.indexOf(u"  Targa: "), 75);
    QCOMPARE(holiday.mid(96, 2), u"  "_s);
}

void TestResultLines::driverListOrder_data()
{
    // The list order compares the lines character by character: letters a to z count as their
    // capitals, any other character goes by its code, and a line that is the beginning of another
    // comes first.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("letters A-Z whatever their case")
        << QStringList{u"verdi"_s, u"ROSSI"_s, u"Bianchi"_s, u"bianco"_s}
        << QStringList{u"Bianchi"_s, u"bianco"_s, u"ROSSI"_s, u"verdi"_s};
    // The capital È is U+00C8 and the small è is U+00E8, so both sort after every A-Z letter,
    // capital first, while ERCOLE, which starts with E, goes before Zeta.
    QTest::newRow("accented letters keep their case")
        << QStringList{u"\u00E8rcole"_s, u"Zeta"_s, u"\u00C8rcole"_s, u"ERCOLE"_s}
        << QStringList{u"ERCOLE"_s, u"Zeta"_s, u"\u00C8rcole"_s, u"\u00E8rcole"_s};
    QTest::newRow("a beginning first") << QStringList{u"ROSSI MARIO"_s, u"Rossi"_s, u"ROSSI M"_s}
                                       << QStringList{u"Rossi"_s, u"ROSSI M"_s, u"ROSSI MARIO"_s};
    // The blank (0x20) and the digits (0x30 to 0x39) have lower codes than the capitals, so "ROSSI
    // 1" comes before "ROSSI2", and both come before "ROSSIA".
    QTest::newRow("blanks and digits before letters")
        << QStringList{u"ROSSIA"_s, u"ROSSI2"_s, u"ROSSI 1"_s}
        << QStringList{u"ROSSI 1"_s, u"ROSSI2"_s, u"ROSSIA"_s};
    // Letters compare as capitals: before [ \ ] ^ _ and the back quote.
    QTest::newRow("letters before the back quote")
        << QStringList{u"D`ANGELO"_s, u"da silva"_s} << QStringList{u"da silva"_s, u"D`ANGELO"_s};
    QTest::newRow("letters before the underscore")
        << QStringList{u"ROSSI_M"_s, u"rossia"_s, u"ROSSI[2]"_s}
        << QStringList{u"rossia"_s, u"ROSSI[2]"_s, u"ROSSI_M"_s};
    // Full-length lines, as the lists hold them (the sort's fast way):
    // characters above U+00FF by their code, after every Latin-1 letter,
    // and lines alike up to such a character by what follows it.
    const auto full = [](const QString& start) { return start.leftJustified(40, u'.'); };
    // Expected by code: U+00FF, U+0152, U+0160 twice (A before B by what follows), U+017D, U+2019,
    // U+20AC. "rossi z" comes first because z counts as Z, below every code from U+00FF up.
    QTest::newRow("characters above U+00FF on full lines")
        << QStringList{full(u"ROSSI \u20AC"_s),  full(u"ROSSI \u2019"_s), full(u"ROSSI \u0160B"_s),
                       full(u"ROSSI \u017D"_s),  full(u"ROSSI \u0152"_s), full(u"ROSSI \u00FF"_s),
                       full(u"ROSSI \u0160A"_s), full(u"rossi z"_s)}
        << QStringList{full(u"rossi z"_s),       full(u"ROSSI \u00FF"_s),  full(u"ROSSI \u0152"_s),
                       full(u"ROSSI \u0160A"_s), full(u"ROSSI \u0160B"_s), full(u"ROSSI \u017D"_s),
                       full(u"ROSSI \u2019"_s),  full(u"ROSSI \u20AC"_s)};
    QTest::newRow("a wide character late in a full line")
        << QStringList{full(u"BIANCHI GIUSEPPE ANTONIO MARIA LO\u0152"_s),
                       full(u"BIANCHI GIUSEPPE ANTONIO MARIA LOZ"_s)}
        << QStringList{full(u"BIANCHI GIUSEPPE ANTONIO MARIA LOZ"_s),
                       full(u"BIANCHI GIUSEPPE ANTONIO MARIA LO\u0152"_s)};
}

void TestResultLines::driverListOrder()
{
    QFETCH(QStringList, lines);
    // sortForList works in place on a std::vector, so the rows' list is copied in, and copied back
    // out to be compared.
    std::vector<QString> list(lines.begin(), lines.end());
    ResultLines::sortForList(list);
    QTEST(QStringList(list.begin(), list.end()), "expected");
}

// A long list is sorted on two threads: the order must be the one a single
// stable sort by the list's comparison gives, equal lines in their order.
void TestResultLines::longDriverListOrder()
{
    // The fixed seed gives the same lines on every run, so a failing order can be repeated.
    QRandomGenerator random(7);
    const QStringList names = {u"ROSSI"_s,       u"rossi"_s,
                               u"Bianchi"_s,     u"D`ANGELO"_s,
                               u"\u00C8rcole"_s, u"Verdi Giuseppe Antonio Maria Lodovico"_s};
    std::vector<QString> lines;
    // ParallelSortFrom + 1001 lines, so the list is well past that size.
    for (std::size_t i = 0; i < ResultLines::ParallelSortFrom + 1001; ++i) {
        QString line = names[random.bounded(int(names.size()))];
        // Long lines share their first characters, short ones end early;
        // the number keeps equal-looking lines apart in the check below.
        line += QString(random.bounded(40), u' ') + QString::number(random.bounded(50));
        // The "#" and the index mark each line with its place in the input; no name or padding
        // contains "#", so lastIndexOf always finds this tag.
        lines.push_back(line + u'#' + QString::number(i));
    }
    std::vector<QString> expected = lines;
    // The reference order: std::stable_sort with ResultLines::before on the text before the tag,
    // so lines that compare equal keep their input order.
    std::stable_sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
        return ResultLines::before(a.left(a.lastIndexOf(u'#')), b.left(b.lastIndexOf(u'#')));
    });
    // Sorted as the window sorts them (without the tag), the tags must follow.
    std::vector<QString> untagged;
    for (const QString& l : lines)
        untagged.push_back(l.left(l.lastIndexOf(u'#')));
    ResultLines::sortForList(untagged);
    // Only the texts without tags are compared, element by element, against the reference.
    for (std::size_t i = 0; i < expected.size(); ++i)
        QCOMPARE(untagged[i], expected[i].left(expected[i].lastIndexOf(u'#')));
}

void TestResultLines::containsFolded_data()
{
    // Only A-Z ignore case, on both sides; accented letters must match as stored, so FORLÌ
    // (U+00CC) does not find Forlì (U+00EC). An empty needle never matches, not even in an empty
    // text.
    QTest::addColumn<QString>("haystack");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<bool>("found");
    QTest::newRow("small letters find capitals") << u"ROSSI MARIO"_s << u"mario"_s << true;
    QTest::newRow("capitals find small letters") << u"rossi mario"_s << u"ROSSI"_s << true;
    QTest::newRow("mixed") << u"Fiat Ducato"_s << u"dUCATO"_s << true;
    QTest::newRow("accented capital, small stored") << u"Forl\u00EC"_s << u"FORL\u00CC"_s << false;
    QTest::newRow("accented small, capital stored") << u"CITT\u00C0"_s << u"citt\u00E0"_s << false;
    QTest::newRow("accented letter as stored") << u"CITT\u00C0"_s << u"citt\u00C0"_s << true;
    QTest::newRow("at the end") << u"05/03/2024"_s << u"2024"_s << true;
    QTest::newRow("between slashes") << u"05/03/2024"_s << u"/03/"_s << true;
    QTest::newRow("longer than the text") << u"AB"_s << u"abc"_s << false;
    QTest::newRow("not there") << u"ROSSI"_s << u"verdi"_s << false;
    QTest::newRow("trailing blank needed") << u"ROSSI"_s << u"rossi "_s << false;
    QTest::newRow("empty needle") << u"ROSSI"_s << QString() << false;
    QTest::newRow("empty needle, empty text") << QString() << QString() << false;
}

void TestResultLines::containsFolded()
{
    QFETCH(QString, haystack);
    QFETCH(QString, needle);
    // The needle goes through foldAZ before the call; the haystack is passed as stored.
    QTEST(ResultLines::containsFolded(haystack, ResultLines::foldAZ(needle)), "found");
}

void TestResultLines::findInList_data()
{
    // ROSSI uno, BIANCHI due, VERDI uno, NERI tre, CITTÀ
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("last");
    QTest::addColumn<int>("expected");
    QTest::newRow("new text: first match from the top") << 2 << u"uno"_s << QString() << 0;
    QTest::newRow("new text: first line not a match") << 3 << u"due"_s << u"uno"_s << 1;
    QTest::newRow("new text, selected below a match") << 3 << u"verdi"_s << u"x"_s << 2;
    QTest::newRow("same text: next match") << 0 << u"uno"_s << u"uno"_s << 2;
    QTest::newRow("same text: wraps to the top") << 2 << u"uno"_s << u"uno"_s << 0;
    QTest::newRow("same text, from between matches") << 1 << u"uno"_s << u"uno"_s << 2;
    QTest::newRow("only match, same text: stays") << 1 << u"due"_s << u"due"_s << 1;
    QTest::newRow("only match, new text: stays") << 1 << u"due"_s << u"tre"_s << 1;
    QTest::newRow("no match: selection kept") << 2 << u"zzz"_s << QString() << 2;
    QTest::newRow("no match again: selection kept") << 3 << u"zzz"_s << u"zzz"_s << 3;
    // With no selection and no match the result is 0, the first line, not -1.
    QTest::newRow("no selection, no match: first line") << -1 << u"zzz"_s << QString() << 0;
    QTest::newRow("no selection, new text") << -1 << u"neri"_s << QString() << 3;
    QTest::newRow("no selection, same text: after the first line")
        << -1 << u"uno"_s << u"uno"_s << 2;
    QTest::newRow("capitals typed") << 4 << u"BIANCHI"_s << QString() << 1;
    QTest::newRow("accented capital typed") << 0 << u"CITT\u00C0"_s << QString() << 4;
    QTest::newRow("accented small typed: no match") << 0 << u"citt\u00E0"_s << QString() << 0;
    QTest::newRow("empty text never found") << 1 << QString() << QString() << 1;
    // The text is not trimmed: " tre" is found in "NERI tre" together with its blank.
    QTest::newRow("untrimmed text") << 0 << u" tre"_s << QString() << 3;
}

void TestResultLines::findInList()
{
    QFETCH(int, selected);
    QFETCH(QString, text);
    QFETCH(QString, last);
    const std::vector<QString> lines = {u"ROSSI uno"_s, u"BIANCHI due"_s, u"VERDI uno"_s,
                                        u"NERI tre"_s, u"CITT\u00C0"_s};
    // The window hands both texts folded, as it keeps them.
    QTEST(SearchOps::findInList(lines, selected, ResultLines::foldAZ(text),
                                ResultLines::foldAZ(last)),
          "expected");
}

void TestResultLines::findInAnEmptyList()
{
    // With no lines there is nothing to select, and the result is -1.
    QCOMPARE(SearchOps::findInList({}, -1, u"a"_s, QString()), -1);
}

void TestResultLines::criteriaSearchDrivers_data()
{
    QTest::addColumn<Fields>("typed");
    QTest::addColumn<QStringList>("expected");
    const QStringList all{u"ROSSI MARIO"_s, u"Bianchi Luca"_s, u"VERDI"_s, u"ROSSINI ANNA"_s,
                          u"Neri Paola"_s};
    // Each typed text must be contained in its field, A-Z case ignored, and every typed criterion
    // must hold; texts of blanks only are skipped, while other texts keep their blanks. Results
    // keep the file order of the registry.
    QTest::newRow("all blank: every record") << Fields{} << all;
    QTest::newRow("only spaces: ignored") << Fields{{u"Conducente"_s, u"   "_s}} << all;
    QTest::newRow("only spaces beside another")
        << Fields{{u"Conducente"_s, u"   "_s}, {u"Citta"_s, u"milano"_s}}
        << QStringList{u"VERDI"_s, u"ROSSINI ANNA"_s};
    QTest::newRow("small letters find capitals")
        << Fields{{u"Conducente"_s, u"rossi"_s}}
        << QStringList{u"ROSSI MARIO"_s, u"ROSSINI ANNA"_s};
    QTest::newRow("capitals find small letters")
        << Fields{{u"Citta"_s, u"ROMA"_s}} << QStringList{u"ROSSI MARIO"_s};
    QTest::newRow("plate in small letters")
        << Fields{{u"Targa"_s, u"ab123"_s}} << QStringList{u"ROSSI MARIO"_s};
    // "rossi " needs a blank after ROSSI, which "ROSSI MARIO" has and "ROSSINI ANNA" does not.
    QTest::newRow("trailing space")
        << Fields{{u"Conducente"_s, u"rossi "_s}} << QStringList{u"ROSSI MARIO"_s};
    // The stored "VERDI " keeps its trailing blank for matching, so "verdi " finds it, while the
    // line shows the name trimmed.
    QTest::newRow("trailing space stored")
        << Fields{{u"Conducente"_s, u"verdi "_s}} << QStringList{u"VERDI"_s};
    QTest::newRow("leading space")
        << Fields{{u"Conducente"_s, u" mario"_s}} << QStringList{u"ROSSI MARIO"_s};
    QTest::newRow("accented small letter")
        << Fields{{u"Citta"_s, u"FORL\u00EC"_s}} << QStringList{u"Bianchi Luca"_s};
    QTest::newRow("accented capital, small stored")
        << Fields{{u"Citta"_s, u"FORL\u00CC"_s}} << QStringList{};
    QTest::newRow("accented small, capital stored")
        << Fields{{u"Citta"_s, u"citt\u00E0"_s}} << QStringList{};
    // The note "città di mare" is found by "CITTà": CITT folds, and the small à matches as stored.
    QTest::newRow("accented letter as stored")
        << Fields{{u"Note"_s, u"CITT\u00E0"_s}} << QStringList{u"ROSSINI ANNA"_s};
    QTest::newRow("every criterion must match")
        << Fields{{u"Conducente"_s, u"rossi"_s}, {u"Citta"_s, u"milano"_s}}
        << QStringList{u"ROSSINI ANNA"_s};
    QTest::newRow("one of two fails")
        << Fields{{u"Conducente"_s, u"rossi"_s}, {u"Citta"_s, u"forl\u00EC"_s}} << QStringList{};
    // Patenti holds "B C", so "c" matches the C inside it.
    QTest::newRow("inside a field")
        << Fields{{u"Patenti"_s, u"c"_s}} << QStringList{u"ROSSI MARIO"_s};
}

void TestResultLines::criteriaSearchDrivers()
{
    QFETCH(Fields, typed);
    QFETCH(QStringList, expected);
    const QString file = writeRegistry();
    const QStringList fields{u"Conducente"_s, u"CodFisc"_s, u"Patenti"_s, u"Citta"_s,
                             u"Veicolo"_s,    u"Targa"_s,   u"Marca"_s,   u"Modello"_s,
                             u"Programma"_s,  u"Note"_s};
    // Each result line starts with the 30-character name column, so left(30) trimmed gives back
    // the stored name.
    const auto lines = SearchOps::criteriaSearch(file, DriverFields::layout(),
                                                 criteriaFor(DriverFields::layout(), typed, fields),
                                                 ResultLines::Driver);
    QStringList names;
    for (const QString& line : lines)
        names << line.left(30).trimmed();
    QCOMPARE(names, expected);
}

void TestResultLines::criteriaSearchSheets_data()
{
    QTest::addColumn<Fields>("typed");
    QTest::addColumn<QStringList>("expected");
    // A one-digit "1" finds sheets 1, 12 and 31 as part of their numbers; dates match on any part,
    // such as "/03/" or "12/11".
    QTest::newRow("all blank: file order")
        << Fields{} << QStringList{u"1"_s, u"12"_s, u"20"_s, u"31"_s, u"5"_s};
    QTest::newRow("sheet number by one digit")
        << Fields{{u"NumFoglio"_s, u"1"_s}} << QStringList{u"1"_s, u"12"_s, u"31"_s};
    QTest::newRow("a month between slashes")
        << Fields{{u"DataApertura"_s, u"/03/"_s}} << QStringList{u"1"_s, u"20"_s};
    QTest::newRow("a year") << Fields{{u"DataApertura"_s, u"2023"_s}} << QStringList{u"20"_s};
    QTest::newRow("day and month")
        << Fields{{u"DataApertura"_s, u"12/11"_s}} << QStringList{u"5"_s};
    QTest::newRow("first leg") << Fields{{u"LuogoPar01"_s, u"roma t"_s}} << QStringList{u"31"_s};
    QTest::newRow("only spaces beside a number")
        << Fields{{u"NumFoglio"_s, u"2"_s}, {u"Conduttore"_s, u"  "_s}}
        << QStringList{u"12"_s, u"20"_s};
}

void TestResultLines::criteriaSearchSheets()
{
    QFETCH(Fields, typed);
    const QString file = writeArchive(Sheets);
    const QStringList fields{u"NumFoglio"_s,  u"Ufficio"_s,   u"DataApertura"_s, u"DataChiusura"_s,
                             u"Conduttore"_s, u"TelCel"_s,    u"Veicolo"_s,      u"Targa"_s,
                             u"LuogoPar01"_s, u"LuogoArr01"_s};
    const auto lines = SearchOps::criteriaSearch(
        file, TripSheetFields::layout(), criteriaFor(TripSheetFields::layout(), typed, fields),
        ResultLines::TripSheet);
    QStringList numbers;
    for (const QString& line : lines)
        numbers << line.mid(10, 12).trimmed();
    QTEST(numbers, "expected");
}

void TestResultLines::fillKeepsFileOrder()
{
    const QString file = writeRegistry();
    const int city = DriverFields::layout().indexOf(u"Citta");
    // The predicate keeps each driver not in Milano, which drops VERDI and ROSSINI ANNA; fill
    // keeps file order instead of the list order, so ROSSI MARIO stays before Bianchi Luca.
    const auto lines = SearchOps::fill(
        file, DriverFields::layout(), [city](const Record& r) { return r.text(city) != u"Milano"; },
        ResultLines::HolidayDriver);
    QStringList names;
    // 26 is the width of the holiday line's name column.
    for (const QString& line : lines)
        names << line.left(26).trimmed();
    QCOMPARE(names, (QStringList{u"ROSSI MARIO"_s, u"Bianchi Luca"_s, u"Neri Paola"_s}));
    // The line built from the record read from the file equals the one built from the record in
    // memory.
    QCOMPARE(lines.front(), ResultLines::holidayDriverLine(driver(Drivers[0])));
}

void TestResultLines::missingFileIsCreatedEmpty_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("criteria search") << u"search"_s;
    QTest::newRow("fill") << u"fill"_s;
    QTest::newRow("line matching") << u"match"_s;
}

void TestResultLines::missingFileIsCreatedEmpty()
{
    QFETCH(QString, operation);
    const QString file = path(u"Conducenti.pro"_s);
    QVERIFY(!QFile::exists(file));
    // 99 can only pass the check if the operation sets the count; acted counts matchLine's calls
    // back, which must stay at zero.
    std::size_t lines = 99;
    int acted = 0;
    if (operation == u"search") {
        lines =
            SearchOps::criteriaSearch(file, DriverFields::layout(), {}, ResultLines::Driver).size();
    } else if (operation == u"fill") {
        lines = SearchOps::fill(
                    file, DriverFields::layout(), [](const Record&) { return true; },
                    ResultLines::Driver)
                    .size();
    } else {
        // matchLine returns the number of matches as an int, turned into a size to share the check
        // below.
        lines = std::size_t(SearchOps::matchLine(file, DriverFields::layout(), ResultLines::Driver,
                                                 sp(30), [&](const Record&, qint64) { ++acted; }));
    }
    QCOMPARE(lines, std::size_t(0));
    QCOMPARE(acted, 0);
    // Each of the three leaves behind an existing file of zero bytes.
    QVERIFY(QFile::exists(file));
    QCOMPARE(QFileInfo(file).size(), 0);
}

void TestResultLines::unreadableFile_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("throws");
    QTest::newRow("criteria search") << u"search"_s << true;
    // Criteria search and line matching throw StorageError on a path they cannot read, while fill
    // returns an empty list without throwing.
    QTest::newRow("fill: quiet") << u"fill"_s << false;
    QTest::newRow("line matching") << u"match"_s << true;
}

void TestResultLines::unreadableFile()
{
    QFETCH(QString, operation);
    QFETCH(bool, throws);
    // A folder where the file should be cannot be read nor created.
    const QString file = path(u"Conducenti.pro"_s);
    QVERIFY(QDir().mkpath(file));
    bool threw = false;
    try {
        if (operation == u"search") {
            SearchOps::criteriaSearch(file, DriverFields::layout(), {}, ResultLines::Driver);
        } else if (operation == u"fill") {
            const auto lines = SearchOps::fill(
                file, DriverFields::layout(), [](const Record&) { return true; },
                ResultLines::Driver);
            QVERIFY(lines.empty());
        } else {
            SearchOps::matchLine(file, DriverFields::layout(), ResultLines::Driver, u"x"_s,
                                 [](const Record&, qint64) {});
        }
    } catch (const StorageError&) {
        threw = true;
    }
    QCOMPARE(threw, throws);
}

void TestResultLines::matchLine_data()
{
    // The registry below, and sheets 41, 41 (another office), 42.
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("around"); // blanks around the chosen line
    QTest::addColumn<QList<qint64>>("expected");
    // Rows give the chosen record by its 1-based place in the file and the positions the callback
    // must report. Records 1 and 3 differ only in the city, which no driver line shows, so their
    // lines are equal; record 2's "ROSSI" is padded to 30 and so differs from "ROSSI MARIO";
    // record 5 differs only by small letters, which matching does not fold.
    QTest::newRow("driver: equal lines, in file order")
        << u"driver"_s << 1 << QString() << QList<qint64>{1, 3};
    QTest::newRow("driver: the later of two chosen")
        << u"driver"_s << 3 << QString() << QList<qint64>{1, 3};
    QTest::newRow("driver: a name that begins another")
        << u"driver"_s << 2 << QString() << QList<qint64>{2};
    QTest::newRow("driver: empty name") << u"driver"_s << 4 << QString() << QList<qint64>{4};
    QTest::newRow("driver: small letters differ")
        << u"driver"_s << 5 << QString() << QList<qint64>{5};
    QTest::newRow("driver: other notes differ")
        << u"driver"_s << 6 << QString() << QList<qint64>{6};
    QTest::newRow("driver: blanks around the chosen line")
        << u"driver"_s << 1 << u"  "_s << QList<qint64>{1, 3};
    // The holiday line ends with the program instead of the notes, so record 6 becomes equal to
    // records 1 and 3.
    QTest::newRow("holiday: notes are not in the line")
        << u"holiday"_s << 6 << QString() << QList<qint64>{1, 3, 6};
    // Record 7's 32-character name is cut to 26, "ROSSI MARIO ANTONIO GIUSEP", which still differs
    // from every other name.
    QTest::newRow("holiday: long name cut") << u"holiday"_s << 7 << QString() << QList<qint64>{7};
    // Sheets 1 and 2 differ only in the office, which the sheet line leaves out, so both match.
    QTest::newRow("sheet: equal lines") << u"sheet"_s << 2 << QString() << QList<qint64>{1, 2};
    QTest::newRow("sheet: one line") << u"sheet"_s << 3 << QString() << QList<qint64>{3};
}

void TestResultLines::matchLine()
{
    QFETCH(QString, layout);
    QFETCH(int, chosen);
    QFETCH(QString, around);
    const Fields base{
        {u"Conducente"_s, u"ROSSI MARIO"_s}, {u"TelCel"_s, u"333"_s},    {u"Marca"_s, u"Fiat"_s},
        {u"Modello"_s, u"Ducato"_s},         {u"Targa"_s, u"AB123CD"_s}, {u"Note"_s, u"n"_s},
        {u"Programma"_s, u"agosto"_s}};
    // Copies base and, for each change, replaces the pair of the same name or appends it, so each
    // record differs from base only in the listed fields.
    auto with = [&base](const Fields& changes) {
        Fields f = base;
        for (const auto& c : changes) {
            auto at = std::find_if(f.begin(), f.end(),
                                   [&c](const auto& p) { return p.first == c.first; });
            if (at == f.end())
                f.append(c);
            else
                *at = c;
        }
        return f;
    };
    // Each record tells its position by its fiscal code.
    const QList<Fields> drivers = {
        with({{u"CodFisc"_s, u"1"_s}}),
        with({{u"CodFisc"_s, u"2"_s}, {u"Conducente"_s, u"ROSSI"_s}}),
        with({{u"CodFisc"_s, u"3"_s}, {u"Citta"_s, u"Roma"_s}}),
        with({{u"CodFisc"_s, u"4"_s}, {u"Conducente"_s, QString()}}),
        with({{u"CodFisc"_s, u"5"_s}, {u"Conducente"_s, u"rossi mario"_s}}),
        with({{u"CodFisc"_s, u"6"_s}, {u"Note"_s, u"altre note"_s}}),
        with({{u"CodFisc"_s, u"7"_s}, {u"Conducente"_s, u"ROSSI MARIO ANTONIO GIUSEPPE BIS"_s}}),
    };
    // The office holds each sheet's 1-based place, the tag the callback checks.
    const QList<Fields> sheets = {
        {{u"NumFoglio"_s, u"41"_s}, {u"Ufficio"_s, u"1"_s}, {u"Conduttore"_s, u"Rossi"_s}},
        {{u"NumFoglio"_s, u"41"_s}, {u"Ufficio"_s, u"2"_s}, {u"Conduttore"_s, u"Rossi"_s}},
        {{u"NumFoglio"_s, u"42"_s}, {u"Ufficio"_s, u"3"_s}, {u"Conduttore"_s, u"Rossi"_s}},
    };
    const bool isSheet = layout == u"sheet";
    QString file;
    if (isSheet) {
        file = writeArchive(sheets);
    } else {
        file = path(u"Conducenti.pro"_s);
        Fixtures::writeAll(file, {});
        for (const Fields& d : drivers)
            DriverRegistry::append(file, driver(d));
    }
    // chosen is 1-based, so chosen - 1 indexes the lists, and the record is built from the same
    // fields that were written to the file.
    const Record chosenRecord = isSheet ? static_cast<Record>(sheet(sheets[chosen - 1]))
                                        : static_cast<Record>(driver(drivers[chosen - 1]));
    const ResultLines::Layout& l = layoutNamed(layout);
    // around wraps the line in blanks; the rows expect the same matches with or without them.
    const QString line = around + l.line(chosenRecord) + around;

    QList<qint64> positions;
    const RecordLayout& records = isSheet ? TripSheetFields::layout() : DriverFields::layout();
    // CodFisc or Ufficio holds each record's 1-based place, so comparing it with n checks that
    // each position reported belongs to the record passed with it.
    const int tag = records.indexOf(isSheet ? u"Ufficio" : u"CodFisc");
    const int count = SearchOps::matchLine(file, records, l, line, [&](const Record& r, qint64 n) {
        QCOMPARE(r.text(tag), QString::number(n)); // the record read at that place
        positions << n;
    });
    QTEST(positions, "expected");
    // The count returned equals the number of calls back.
    QCOMPARE(count, int(positions.size()));
}

QTEST_GUILESS_MAIN(TestResultLines)
#include "tst_resultlines.moc"
