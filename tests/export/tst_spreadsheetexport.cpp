// The spreadsheet writer byte for byte against files built here from the
// pieces of the format, the grid's texts read from record files, and the
// safe save that never leaves a half-written file.
#include "DriverRegistry.h"
#include "Fixtures.h"
#include "RecordFile.h"
#include "SpreadsheetExport.h"
#include "StorageError.h"
#include "TripSheetArchive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace Qt::StringLiterals;
namespace Export = SpreadsheetExport;

namespace {

// Builds the fixed prefix of every exported file: the HTML root, a meta line declaring
// windows-1252 so that the cell bytes are read in that code page, an XML block in a conditional
// comment naming the single worksheet, and the opening table tag with x:str. The expected files
// are assembled from these pieces, so any change in the writer's prefix shows as a byte
// difference.
QByteArray head(const char* sheetName)
{
    // Wrapping the first literal makes each following + a QByteArray append; the sheet name goes
    // in unescaped, and both callers pass plain ASCII.
    return QByteArray(
               "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
               "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
               "xmlns=\"http://www.w3.org/TR/REC-html40\">"
               "<head>"
               "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
               "<!--[if gte mso 9]><xml>"
               "<x:ExcelWorkbook><x:ExcelWorksheets><x:ExcelWorksheet>"
               "<x:Name>") +
           sheetName +
           "</x:Name>"
           "<x:WorksheetOptions><x:Selected/><x:Panes><x:Pane><x:Number>1</x:Number>"
           "<x:ActiveRow>3</x:ActiveRow></x:Pane></x:Panes>"
           "<x:ProtectContents>False</x:ProtectContents>"
           "<x:ProtectObjects>False</x:ProtectObjects>"
           "<x:ProtectScenarios>False</x:ProtectScenarios>"
           "</x:WorksheetOptions></x:ExcelWorksheet></x:ExcelWorksheets></x:ExcelWorkbook>"
           "</xml><![endif]--></head><body><table x:str>";
}

// Follows the last row directly, so an expected file ends without a newline;
// threeSheetsFromTheArchive checks there is no CR or LF anywhere.
const QByteArray Tail = "</table></body></html>";

// One column heading: the value of its width attribute and its bytes.
struct Header
{
    int width;
    // Already encoded, so it is pasted as is; e.g. "Citt\xE0" for the drivers' city column.
    const char* text; // Windows-1252
};

// One row of bold, left-aligned cells with an unquoted width; {200, "Targa"} gives <td
// style="text-align: left; font-weight: bold;" width=200>Targa</td>.
QByteArray headerRow(const std::vector<Header>& headers)
{
    QByteArray row = "<tr>";
    for (const Header& h : headers)
        row += "<td style=\"text-align: left; font-weight: bold;\" width=" +
               QByteArray::number(h.width) + '>' + h.text + "</td>";
    return row + "</tr>";
}

// The 21 trip-sheet headings in column order; that count of 21 is what dataRow uses to tell a
// trip-sheet row from a driver row.
const std::vector<Header> TripSheetHeaders = {
    {200, "Foglio di Marcia n."},
    {180, "Data apertura"},
    {180, "Ora apertura"},
    {180, "Data chiusura"},
    {180, "Ora chiusura"},
    {250, "Ufficio emittente"},
    {250, "Conduttore"},
    {200, "Tel. cel."},
    {300, "Marca e modello veicolo"},
    {200, "Targa"},
    {180, "Data partenza"},
    {180, "Ora partenza"},
    {200, "Km partenza"},
    {300, "Luogo partenza"},
    {180, "Data arrivo"},
    {180, "Ora arrivo"},
    {200, "Km arrivo"},
    {300, "Luogo arrivo"},
    {200, "Tot. litri carburante"},
    {200, "Tot. spesa carburante"},
    {400, "Tot. km percorsi"},
};

// The 25 driver headings; the last two are the flag columns, written as "S\xEC" or "No" when a
// flag was set.
const std::vector<Header> DriverHeaders = {
    {250, "Cognome e nome"},
    {250, "Patenti di guida"},
    {250, "Recapito preferenziale"},
    {300, "Via e numero civico"},
    {250, "Citt\xE0"},
    {250, "Compensi pattuiti"},
    {200, "Tel. casa"},
    {200, "Tel. ufficio"},
    {200, "Tel. cellulare"},
    {250, "PEC"},
    {250, "E-mail"},
    {250, "Codice fiscale"},
    {250, "Carta di credito n."},
    {250, "Data scadenza"},
    {250, "Partita IVA"},
    {300, "IBAN"},
    {250, "Tipo veicolo"},
    {250, "Marca e modello"},
    {200, "Colore"},
    {200, "Alimentazione"},
    {200, "Targa"},
    {250, "Programma ferie"},
    {400, "Note"},
    {150, "In ferie"},
    {150, "Trasferte"},
};

// A data row of the file: the given Windows-1252 cells, then empty ones.
// The columns of identifiers and codes, whose cells LibreOffice must keep
// as text: the sheet number, the mobile phone and the plate of a trip
// sheet; the city (postcode first), the three phones, the fiscal code, the
// card and its expiry, the VAT number, the IBAN and the plate of a driver.
const QList<int> TripSheetTextColumns = {0, 7, 9};
// Zero-based indices into the heading lists: for drivers, 4 is "Citt\xE0", 6 to 8 are the phones,
// 11 to 15 run from the fiscal code to the IBAN, and 20 is "Targa".
const QList<int> DriverTextColumns = {4, 6, 7, 8, 11, 12, 13, 14, 15, 20};

// A data row of the trip sheets (21 columns) or of the drivers (25).
QByteArray dataRow(const QList<QByteArray>& cells, int columns)
{
    // Only the column count picks the list: 21 means trip sheets and any other count means
    // drivers, so callers pass exactly 21 or 25.
    const QList<int>& text = columns == 21 ? TripSheetTextColumns : DriverTextColumns;
    QByteArray row = "<tr>";
    // Every column gets a cell even when cells is shorter, because value(i) past the end is empty;
    // seven cells given for 21 columns leave 14 empty trailing cells.
    for (int i = 0; i < columns; ++i) {
        // Only the identifier columns carry the sdnum attribute, which is what the writer puts on
        // them so that the reading program keeps them as text.
        row += text.contains(i) ? "<td style=\"text-align: left;\" sdnum=\"1040;0;@\">"
                                : "<td style=\"text-align: left;\">";
        row += cells.value(i) + "</td>";
    }
    // Cells and rows are joined with no whitespace between them, matching the writer's single-line
    // output.
    return row + "</tr>";
}

// The trip-sheet fields of the exported columns, in their order.
const char16_t* const TripSheetFieldsShown[] = {
    u"NumFoglio",  u"DataApertura", u"OraApertura", u"DataChiusura", u"OraChiusura", u"Ufficio",
    u"Conduttore", u"TelCel",       u"Veicolo",     u"Targa",        u"DataPar01",   u"OraPar01",
    u"KmPar01",    u"LuogoPar01",   u"DataArr01",   u"OraArr01",     u"KmArr01",     u"LuogoArr01",
    u"LitriTot",   u"ImportoTot",   u"KmPercorsi"};

} // namespace

// Each test gets a new temporary folder from init, so fixed names such as 2024.fdm always start
// absent.
class TestSpreadsheetExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function and every data row; replacing the pointer destroys the
    // previous folder along with its files.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    void headerOnlyFile_data();
    void headerOnlyFile();
    void cellTexts_data();
    void cellTexts();
    void threeSheetsFromTheArchive();
    void everyExportedFieldInItsColumn();
    void driverColumnsJoinAndFlags();
    void wholeRecordsOnly();
    void missingSourceIsCreatedEmpty();
    void longArchiveReadInTwoHalvesKeepsFileOrder();
    void longFilesAreWrittenWhole();
    void saveReplacesTheOldFileWhole();
    void saveKeepsTheRowsInOrder();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
    void writeFailureHalfWayKeepsTheOldFile();

private:
    // A name inside the current test's folder.
    QString path(const QString& name) const { return m_dir->filePath(name); }
    // The files of the folder: a failed save must leave no temporary one.
    QStringList files() const
    {
        // Folders are listed too, so the folder put in the file's place still counts; comparing
        // against a one-name list catches any temporary file a save leaves behind.
        return QDir(m_dir->path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }

    // Owns the current test's folder; recreated by each init.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSpreadsheetExport::headerOnlyFile_data()
{
    QTest::addColumn<bool>("drivers");
    QTest::addColumn<QByteArray>("expected");
    // A table with no rows: the prefix, the heading row and the tail, each kind under its own
    // sheet name.
    QTest::newRow("trip sheets") << false
                                 << head("Riepilogo Fogli di Marcia") +
                                        headerRow(TripSheetHeaders) + Tail;
    QTest::newRow("drivers") << true
                             << head("Anagrafica Conduttori") + headerRow(DriverHeaders) + Tail;
}

void TestSpreadsheetExport::headerOnlyFile()
{
    QFETCH(bool, drivers);
    QFETCH(QByteArray, expected);
    const Export::Kind& kind = drivers ? Export::drivers() : Export::tripSheets();
    // Compares the generated bytes only, without a save, against the empty file built here.
    QCOMPARE(Export::bytes(kind, kind.newTable()), expected);
}

// Each row pairs a stored text with the Windows-1252 bytes the writer must produce for it, with &,
// < and > escaped.
void TestSpreadsheetExport::cellTexts_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("plain") << u"Sede di Roma"_s << QByteArray("Sede di Roma");
    QTest::newRow("euro sign") << u"\u20AC 60,50"_s << QByteArray("\x80 60,50");
    QTest::newRow("i grave") << u"Forl\u00EC"_s << QByteArray("Forl\xEC");
    // Letters outside Latin-1 that still have a byte in the code page are written as that byte,
    // not as '?'.
    QTest::newRow("other code page letters")
        << u"\u0160koda \u017D \u0153 \u2122"_s << QByteArray("\x8Akoda \x8E \x9C \x99");
    // Each character with no byte becomes '?'; the literal is split because "\xF3d" would read as
    // a single hex escape.
    QTest::newRow("outside the code page") << u"\u0141\u00F3d\u017A"_s
                                           << QByteArray("?\xF3"
                                                         "d?");
    // A surrogate pair is one character and yields one '?', not two.
    QTest::newRow("a character of two code units") << u"a\U0001F697b"_s << QByteArray("a?b");
    QTest::newRow("ampersand") << u"Rossi & figli"_s << QByteArray("Rossi &amp; figli");
    QTest::newRow("angle brackets") << u"<Nord>"_s << QByteArray("&lt;Nord&gt;");
    // Escaping must hold past the eighth character; the rows below put each markup character alone
    // in a long cell and at the 8th and 9th positions.
    QTest::newRow("markup after the first eight characters")
        << u"Via Roma 12 <scala B> & C."_s << QByteArray("Via Roma 12 &lt;scala B&gt; &amp; C.");
    // Each of the three alone among eight characters and more.
    QTest::newRow("ampersand in a long cell")
        << u"Rossi e figli & C. srl"_s << QByteArray("Rossi e figli &amp; C. srl");
    QTest::newRow("less-than in a long cell")
        << u"Piano terra < primo"_s << QByteArray("Piano terra &lt; primo");
    QTest::newRow("greater-than in a long cell")
        << u"Nord >>> Sud e isole"_s << QByteArray("Nord &gt;&gt;&gt; Sud e isole");
    QTest::newRow("markup as the eighth character") << u"1234567&"_s << QByteArray("1234567&amp;");
    QTest::newRow("markup as the ninth character") << u"12345678>"_s << QByteArray("12345678&gt;");
    QTest::newRow("long, with the code page's letters")
        << u"Autostrada A14 € 12,50 Forlì – Cesena ™"_s
        << QByteArray("Autostrada A14 \x80 12,50 Forl\xEC \x96 Cesena \x99");
    // An existing entity is escaped again: its & becomes &amp;.
    QTest::newRow("an entity stays as typed") << u"&amp;"_s << QByteArray("&amp;amp;");
    QTest::newRow("quotes as they are")
        << u"\"Il Faro\" l'ufficio"_s << QByteArray("\"Il Faro\" l'ufficio");
    QTest::newRow("trimmed") << u" \t Milano  "_s << QByteArray("Milano");
    // A cell is one line, whatever another program stored.
    QTest::newRow("line breaks inside")
        << u"Genova,\r\nPorto Antico"_s << QByteArray("Genova,  Porto Antico");
    // A tab, U+0001 and U+007F each become a space, as the doubled spaces in the expected bytes
    // show.
    QTest::newRow("tab and other controls in a long cell")
        << u"Via\tRoma 12\u0001 scala\u007F B"_s << QByteArray("Via Roma 12  scala  B");
    // Characters the row name calls undefined bytes become spaces rather than '?'.
    QTest::newRow("the code page's undefined bytes")
        << u"A\u0081B\u008DC\u008FD\u0090E\u009DF"_s << QByteArray("A B C D E F");
    QTest::newRow("euro and dashes beside a line break")
        << u"\u20AC 12,50 \u2013\r\n\u2014 Cesena \u2122"_s
        << QByteArray("\x80 12,50 \x96  \x97 Cesena \x99");
    // An empty cell is written as an empty td.
    QTest::newRow("empty") << QString() << QByteArray();
}

void TestSpreadsheetExport::cellTexts()
{
    QFETCH(QString, cell);
    QFETCH(QByteArray, written);
    const Export::Kind& kind = Export::tripSheets();
    Export::CellTable table = kind.newTable();
    // The cell under test in the middle of the row, between two others.
    QStringList row(21);
    row[4] = u"prima"_s;
    row[5] = cell;
    row[6] = u"dopo"_s;
    // The table is fed one cell at a time; each endCell closes a cell, and 21 of them make a row.
    for (const QString& text : row) {
        table.append(text);
        table.endCell();
    }
    QCOMPARE(Export::bytes(kind, table),
             head("Riepilogo Fogli di Marcia") + headerRow(TripSheetHeaders) +
                 dataRow({"", "", "", "", "prima", written, "dopo"}, 21) + Tail);
}

void TestSpreadsheetExport::threeSheetsFromTheArchive()
{
    const QString archive = path(u"2024.fdm"_s);
    struct Sheet
    {
        const char16_t* number;
        const char16_t* opened;
        const char16_t* office;
        const char16_t* from;
        const char16_t* to;
        const char16_t* amount;
    };
    // The second sheet keeps a short date as typed, and the third keeps "007" with its zeros and
    // leaves its other fields empty.
    const Sheet sheets[] = {
        {u"1", u"05/03/2024", u"Rossi & figli", u"Forl\u00EC", u"<Nord>", u"\u20AC 60,50"},
        {u"2", u"6/3/24", u"Sede di Roma", u"Roma", u"Milano", u"12,00"},
        {u"007", u"07/03/2024", u"", u"", u"", u""},
    };
    for (const Sheet& s : sheets) {
        TripSheetRecord r;
        r.setText(u"NumFoglio", s.number);
        r.setText(u"DataApertura", s.opened);
        r.setText(u"Ufficio", s.office);
        r.setText(u"LuogoPar01", s.from);
        r.setText(u"LuogoArr01", s.to);
        r.setText(u"ImportoTot", s.amount);
        // A field outside the exported columns; the expected rows show nothing of it.
        r.setText(u"LuogoPar02", u"not exported");
        TripSheetArchive::append(archive, r);
    }
    Export::CellTable table = Export::tripSheets().newTable();
    Export::load(archive, Export::tripSheets(), table);
    QCOMPARE(table.rowCount(), 3);
    // The grid holds the stored text unescaped; escaping happens only when bytes are produced.
    QCOMPARE(table.cell(0, 0), u"1");
    QCOMPARE(table.cell(1, 1), u"6/3/24");

    // Puts the six values at columns 0, 1, 5, 13, 17 and 19: number, opening date, office,
    // departure place, arrival place and total spending.
    auto row = [](const QByteArray& number, const QByteArray& opened, const QByteArray& office,
                  const QByteArray& from, const QByteArray& to, const QByteArray& amount) {
        QList<QByteArray> cells(21);
        cells[0] = number;
        cells[1] = opened;
        cells[5] = office;
        cells[13] = from;
        cells[17] = to;
        cells[19] = amount;
        return dataRow(cells, 21);
    };
    const QByteArray expected =
        head("Riepilogo Fogli di Marcia") + headerRow(TripSheetHeaders) +
        row("1", "05/03/2024", "Rossi &amp; figli", "Forl\xEC", "&lt;Nord&gt;", "\x80 60,50") +
        row("2", "6/3/24", "Sede di Roma", "Roma", "Milano", "12,00") +
        row("007", "07/03/2024", "", "", "", "") + Tail;
    QCOMPARE(Export::bytes(Export::tripSheets(), table), expected);

    const QString out = path(u"Fogli_di_Marcia.xls"_s);
    Export::save(out, Export::tripSheets(), table);
    // A save writes the same bytes that bytes() returns.
    QCOMPARE(Fixtures::readAll(out), expected);
    QVERIFY(!expected.contains('\n') && !expected.contains('\r'));
}

void TestSpreadsheetExport::everyExportedFieldInItsColumn()
{
    // Each exported field holds its own name: a column fed by the wrong
    // field shows at once.
    TripSheetRecord r;
    // Every field of the table is set, exported or not, to its own name cut to its capacity.
    for (const FieldSpec& f : TripSheetFields::Table)
        r.setText(QString::fromLatin1(f.latin1Name()),
                  QString::fromLatin1(f.latin1Name()).left(f.capacity));
    const QString archive = path(u"2024.fdm"_s);
    TripSheetArchive::append(archive, r);
    Export::CellTable table = Export::tripSheets().newTable();
    Export::load(archive, Export::tripSheets(), table);
    QList<QByteArray> cells;
    // The expected cells are the shown fields' names in column order, each cut to that field's
    // capacity as found in the layout.
    for (const char16_t* name : TripSheetFieldsShown) {
        const QString n = QString::fromUtf16(name);
        const int capacity = TripSheetFields::layout()
                                 .fields[std::size_t(TripSheetFields::layout().indexOf(n))]
                                 .capacity;
        // The names are ASCII, so Latin-1 bytes match the code page.
        cells << n.left(capacity).toLatin1();
    }
    QCOMPARE(Export::bytes(Export::tripSheets(), table), head("Riepilogo Fogli di Marcia") +
                                                             headerRow(TripSheetHeaders) +
                                                             dataRow(cells, 21) + Tail);
}

void TestSpreadsheetExport::driverColumnsJoinAndFlags()
{
    const QString registry = path(u"Conducenti.pro"_s);
    DriverRecord full;
    // Every field holds its own name first; then Cap, Citta and Prov are given real values for the
    // joined city column.
    for (const FieldSpec& f : DriverFields::Table)
        full.setText(QString::fromLatin1(f.latin1Name()),
                     QString::fromLatin1(f.latin1Name()).left(f.capacity));
    full.setText(u"Cap", u"80100");
    full.setText(u"Citta", u"Napoli");
    full.setText(u"Prov", u"NA");
    // A set flag is written "S\xEC" and a cleared one "No".
    full.setFlag(DriverFields::Ferie, true);
    full.setFlag(DriverFields::Trasferte, false);
    DriverRegistry::append(registry, full);
    // Only the city and the model are set, so the joined columns have empty parts.
    DriverRecord cityOnly;
    cityOnly.setText(u"Citta", u"Bari");
    cityOnly.setText(u"Modello", u"Ducato");
    DriverRegistry::append(registry, cityOnly);

    Export::CellTable table = Export::drivers().newTable();
    Export::load(registry, Export::drivers(), table);
    QCOMPARE(table.rowCount(), 2);
    // The grid shows the parts with their blanks; the file trims them.
    QCOMPARE(table.cell(0, 4), u"80100 Napoli NA");
    QCOMPARE(table.cell(1, 4), u" Bari ");
    QCOMPARE(table.cell(1, 17), u" Ducato");

    // Most cells show their field's name; column 4 is the joined city, column 17 joins Marca and
    // Modello, and the last two are the flags.
    const QList<QByteArray> first = {
        "Conducente", "Patenti",   "Recapito",      "Via",        "80100 Napoli NA",
        "Compensi",   "TelCasa",   "TelUff",        "TelCel",     "Pec",
        "Email",      "CodFisc",   "Carta",         "ScadeCarta", "PartitaIva",
        "Iban",       "Veicolo",   "Marca Modello", "Colore",     "Alimentazione",
        "Targa",      "Programma", "Note",          "S\xEC",      "No"};
    // In the file the joined cells are trimmed, and the flags of a record that never set them are
    // empty, not "No".
    QList<QByteArray> second(25);
    second[4] = "Bari";
    second[17] = "Ducato";
    QCOMPARE(Export::bytes(Export::drivers(), table),
             head("Anagrafica Conduttori") + headerRow(DriverHeaders) + dataRow(first, 25) +
                 dataRow(second, 25) + Tail);
}

void TestSpreadsheetExport::wholeRecordsOnly()
{
    const QString archive = path(u"2024.fdm"_s);
    TripSheetRecord r;
    // The same record is reused, so the two differ only in NumFoglio.
    for (int i = 1; i <= 2; ++i) {
        r.setText(u"NumFoglio", QString::number(i));
        TripSheetArchive::append(archive, r);
    }
    QFile f(archive);
    QVERIFY(f.open(QIODevice::Append));
    // One byte short of a whole record; load skips it, and row 1 is still the second record.
    f.write(QByteArray(TripSheetFields::RecordSize - 1, 'x'));
    f.close();
    Export::CellTable table = Export::tripSheets().newTable();
    Export::load(archive, Export::tripSheets(), table);
    QCOMPARE(table.rowCount(), 2);
    QCOMPARE(table.cell(1, 0), u"2");
}

void TestSpreadsheetExport::missingSourceIsCreatedEmpty()
{
    const QString archive = path(u"2025.fdm"_s);
    Export::CellTable table = Export::tripSheets().newTable();
    // Loading a file that does not exist creates it with size zero and adds no rows.
    Export::load(archive, Export::tripSheets(), table);
    QCOMPARE(table.rowCount(), 0);
    QVERIFY(QFile::exists(archive));
    QCOMPARE(QFileInfo(archive).size(), 0);
}

void TestSpreadsheetExport::longArchiveReadInTwoHalvesKeepsFileOrder()
{
    // Long enough to be read on two threads, with texts of every length so
    // that the halves' cells end at different places, and a partial record.
    const qint64 count = Export::ParallelFrom + 3;
    QByteArray bytes;
    bytes.reserve(qsizetype(count + 1) * TripSheetFields::RecordSize);
    TripSheetRecord r;
    for (qint64 i = 0; i < count; ++i) {
        r.setText(u"NumFoglio", QString::number(i + 1));
        // Office texts 0 to 39 characters long in a cycling letter, so adjacent rows' cells end at
        // different offsets.
        r.setText(u"Ufficio", QString(int(i % 40), QChar(u'a' + int(i % 26))));
        // Empty in every third record, otherwise a text that needs escaping.
        r.setText(u"Conduttore", i % 3 ? u"Rossi & figli"_s : QString());
        // Raw record bytes are gathered and written with a single writeAll, with the partial
        // record added after them.
        bytes.append(r.data(), r.size());
    }
    bytes.append(QByteArray(TripSheetFields::RecordSize / 2, 'x'));
    const QString archive = path(u"2024.fdm"_s);
    Fixtures::writeAll(archive, bytes);

    const Export::Kind& kind = Export::tripSheets();
    Export::CellTable twoHalves = kind.newTable();
    Export::load(archive, kind, twoHalves);
    Export::CellTable oneReader = kind.newTable();
    {
        // The overload of load that reads an already opened RecordFile; the scope closes the file
        // before the comparison.
        RecordFile file(archive, TripSheetFields::RecordSize, RecordFile::Mode::Inspect);
        Export::load(file, kind, oneReader);
    }
    QCOMPARE(twoHalves.rowCount(), count);
    // Row i holds number i+1; checking both ends and either side of the midpoint covers where the
    // halves meet.
    for (const qint64 row : {qint64(0), count / 2 - 1, count / 2, count - 1})
        QCOMPARE(twoHalves.cell(row, 0), QString::number(row + 1));
    QCOMPARE(Export::bytes(kind, twoHalves), Export::bytes(kind, oneReader));
}

void TestSpreadsheetExport::longFilesAreWrittenWhole()
{
    // More than one block of output, with a cell needing the codec at the
    // end of the table: nothing is lost between blocks.
    const Export::Kind& kind = Export::tripSheets();
    Export::CellTable table = kind.newTable();
    QByteArray rows;
    // A 200-character office in column 5 lengthens every row.
    const QString office = QString(200, u'x');
    for (int i = 0; i < 5000; ++i) {
        QList<QByteArray> cells(21);
        for (int c = 0; c < 21; ++c) {
            // The other cells are numbers i*100+c, so row 3, column 7 holds "307".
            const QString text = c == 5 ? office : QString::number(i * 100 + c);
            table.append(text);
            table.endCell();
            cells[c] = text.toLatin1();
        }
        rows += dataRow(cells, 21);
    }
    // Keeps the expected output above 2 MiB, so the file needs more than one block of output.
    QVERIFY(rows.size() > 2 * 1024 * 1024);
    const QString out = path(u"Fogli_di_Marcia.xls"_s);
    Export::save(out, kind, table);
    QCOMPARE(Fixtures::readAll(out),
             head("Riepilogo Fogli di Marcia") + headerRow(TripSheetHeaders) + rows + Tail);
}

void TestSpreadsheetExport::saveKeepsTheRowsInOrder()
{
    // Enough rows for the two threads of a save to take turns several times.
    const Export::Kind& kind = Export::tripSheets();
    Export::CellTable table = kind.newTable();
    // 9000 rows whose cells after the first need escaping, each tagged with its row number, so
    // rows out of order would differ from bytes().
    for (int i = 0; i < 9000; ++i) {
        for (int c = 0; c < 21; ++c) {
            table.append(c == 0 ? QString::number(i) : u"<%1 & %2>"_s.arg(i).arg(c));
            table.endCell();
        }
    }
    const QString out = path(u"Fogli_di_Marcia.xls"_s);
    Export::save(out, kind, table);
    QCOMPARE(Fixtures::readAll(out), Export::bytes(kind, table));
}

void TestSpreadsheetExport::saveReplacesTheOldFileWhole()
{
    const QString out = path(u"Fogli_di_Marcia.xls"_s);
    // An old file longer than the new one: a leftover tail would fail the compare.
    Fixtures::writeAll(out, QByteArray(100000, 'z'));
    const Export::Kind& kind = Export::tripSheets();
    Export::save(out, kind, kind.newTable());
    QCOMPARE(Fixtures::readAll(out),
             head("Riepilogo Fogli di Marcia") + headerRow(TripSheetHeaders) + Tail);
    QCOMPARE(files(), QStringList{u"Fogli_di_Marcia.xls"_s});
}

void TestSpreadsheetExport::failedSaveKeepsTheOldFile_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("the file read-only (as one held open)") << false;
    QTest::newRow("a folder in its place") << true;
}

void TestSpreadsheetExport::failedSaveKeepsTheOldFile()
{
    QFETCH(bool, folder);
    const QString out = path(u"Fogli_di_Marcia.xls"_s);
    const QByteArray old = "the export of yesterday";
    if (folder) {
        QVERIFY(QDir(m_dir->path()).mkdir(u"Fogli_di_Marcia.xls"_s));
    } else {
        Fixtures::writeAll(out, old);
        // With no write permission for anyone, save cannot replace the file.
        QVERIFY(QFile::setPermissions(out, QFile::ReadOwner | QFile::ReadGroup));
    }
    const Export::Kind& kind = Export::tripSheets();
    // The failure surfaces as a StorageError, and the listing shows that no temporary file
    // remains.
    QVERIFY_THROWS_EXCEPTION(StorageError, Export::save(out, kind, kind.newTable()));
    QCOMPARE(files(), QStringList{u"Fogli_di_Marcia.xls"_s});
    if (folder) {
        QVERIFY(QFileInfo(out).isDir());
    } else {
        QCOMPARE(Fixtures::readAll(out), old);
        // Write permission is given back once the check is done.
        QFile::setPermissions(out, QFile::ReadOwner | QFile::WriteOwner);
    }
}

void TestSpreadsheetExport::writeFailureHalfWayKeepsTheOldFile()
{
#ifdef Q_OS_UNIX
    // A file-size limit makes the system refuse writes past it, as a full
    // disk does, in the middle of the file.
    const QString out = path(u"Fogli_di_Marcia.xls"_s);
    const QByteArray old = "the export of yesterday";
    Fixtures::writeAll(out, old);
    const Export::Kind& kind = Export::tripSheets();
    Export::CellTable table = kind.newTable();
    // 20000 rows of 21 cells, far past the 256 KiB limit set below.
    for (int i = 0; i < 21 * 20000; ++i) {
        table.append(u"cella");
        table.endCell();
    }
    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    // A write past the limit raises SIGXFSZ, which by default ends the process; ignoring it makes
    // the write fail with an error instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = before;
    // Only the soft limit is lowered, so the old limit can be set back below.
    limited.rlim_cur = 256 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    bool failed = false;
    // Caught here rather than with a check macro, so that the limit and the handler are restored
    // before any check can leave the function.
    try {
        Export::save(out, kind, table);
    } catch (const StorageError&) {
        failed = true;
    }
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);
    QVERIFY(failed);
    // The old file keeps its bytes, and no temporary file remains beside it.
    QCOMPARE(Fixtures::readAll(out), old);
    QCOMPARE(files(), QStringList{u"Fogli_di_Marcia.xls"_s});
#else
    QSKIP("the file-size limit is a Unix facility");
#endif
}

QTEST_GUILESS_MAIN(TestSpreadsheetExport)
#include "tst_spreadsheetexport.moc"
