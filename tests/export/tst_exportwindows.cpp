// The two export windows, opened from the editors' export commands and
// driven through their controls: the grid, the questions, the file written,
// the shell, the failures and the status line.
#include "Anagrafica.h"
#include "AppFixture.h"
#include "DriverRegistry.h"
#include "Fixtures.h"
#include "Fogli.h"
#include "Gui.h"
#include "Password.h"
#include "SpreadsheetExport.h"
#include "TripSheetArchive.h"
#include "Windows.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The exact first confirmation text is compared, including its CRLF line breaks.
const QString FirstQuestion =
    u"L'esportazione dei dati in Excel pu\u00F2 richiedere diversi minuti a seconda del numero di "
    u"schede presenti in archivio.\r\n\r\nSi vuole esportare i dati adesso?"_s;
const QString SecondQuestion = u"Le schede in archivio sono state esportate con successo.\r\n\r\n"
                               u"Si vuole aprire il file di Excel?"_s;
// This plain message is compared verbatim, with its line breaks as written here.
const QString NotExported = u"Attenzione: il sistema non permette di esportare i dati.\n\r\n\r"
                            u"Accertarsi che il file di Excel non sia gi\u00E0 aperto."_s;

// Every exported .xls ends with this tail. emptySource… uses it to check that the header row is
// the last row.
const QByteArray Tail = "</table></body></html>";

} // namespace

class TestExportWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Builds a fresh application fixture and hides its password window before any editor is shown.
    void init();
    // Resetting the fixture closes its windows, so no window or answer carries over to the next
    // test.
    void cleanup() { m_app.reset(); }

    void windowFromTheEditor_data();
    void windowFromTheEditor();
    void gridColumns_data();
    void gridColumns();
    void tripSheetGridShowsTheArchive();
    void driverGridShowsTheWholeRegistry();
    void workbookBesideTheSpreadsheet_data();
    void workbookBesideTheSpreadsheet();
    void emptySourceShowsAnEmptyGridAndExportsTheHeader_data();
    void emptySourceShowsAnEmptyGridAndExportsTheHeader();
    void unreadableSourceFillsNothingSilently();
    void questions_data();
    void questions();
    void secondExportOverwritesTheFirst();
    void targetThatCannotBeWrittenThenRetry_data();
    void targetThatCannotBeWrittenThenRetry();
    void statusLine_data();
    void statusLine();

private:
    using Drive = std::function<void(QDialog&)>;
    // Opens the editor, clicks its export command and drives the window.
    void openExport(bool drivers, const Drive& drive);
    QString archive() const { return m_app->file(u"2024.fdm"_s); }
    QString registry() const { return m_app->file(u"Conducenti.pro"_s); }
    // Both exports go to fixed names in the program folder, one for each kind.
    QString exported(bool drivers) const
    {
        return m_app->file(drivers ? u"Conducenti.xls"_s : u"Fogli_di_Marcia.xls"_s);
    }
    void makeArchive(const QStringList& numbers);
    void makeRegistry();
    static QTableView* grid(QDialog& d) { return Gui::find<QTableView>(&d, u"grdRecords"_s); }
    // Reads a cell's display text from the grid's model, not from what is painted.
    static QString cell(QDialog& d, int row, int column)
    {
        const QAbstractItemModel* m = grid(d)->model();
        return m->data(m->index(row, column)).toString();
    }
    // The file the writer makes of this source, to compare the window's with.
    static QByteArray expectedFile(bool drivers, const QString& source);

    std::unique_ptr<AppFixture> m_app;
};

void TestExportWindows::init()
{
    m_app = std::make_unique<AppFixture>();
    m_app->windows().password()->hide();
}

void TestExportWindows::openExport(bool drivers, const Drive& drive)
{
    // Trip sheets export from the fogli editor and drivers from the anagrafica editor. The export
    // window's parent must be that editor.
    QWidget* editor = drivers ? static_cast<QWidget*>(m_app->windows().anagrafica())
                              : static_cast<QWidget*>(m_app->windows().fogli());
    // The blanks around the archive path check that the export window trims it before reading.
    if (!drivers) // as the year menu leaves it, blanks around
        m_app->windows().fogli()->setArchivePath(u"  "_s + archive() + u" "_s);
    m_app->windows().showScreen(editor);
    QVERIFY(Gui::activate(editor));
    bool ran = false;
    // The callback runs when the editor opens its next modal window. Every drive in this file
    // closes that window itself, by cmdEsci or reject.
    m_app->platform().onNextModal([&](QDialog& d) {
        ran = true;
        QCOMPARE(d.parentWidget(), editor);
        drive(d);
    });
    Gui::click(editor, u"cmdEsporta"_s);
    // ran proves the export window actually opened. unexpectedModals proves no other modal window
    // opened.
    QVERIFY(ran);
    QCOMPARE(m_app->platform().unexpectedModals, 0);
}

void TestExportWindows::makeArchive(const QStringList& numbers)
{
    // The archive is emptied first because TripSheetArchive::append adds to an existing file.
    Fixtures::writeAll(archive(), {});
    for (const QString& n : numbers) {
        TripSheetRecord r;
        r.setText(u"NumFoglio", n);
        // The opening date is built from the number: "1" gives "01/03/2024" and "9" gives
        // "09/03/2024".
        r.setText(u"DataApertura", u"0"_s + n + u"/03/2024"_s);
        r.setText(u"Ufficio", u"Rossi & figli");
        r.setText(u"LuogoArr01", u"<Nord> Forl\u00EC");
        r.setText(u"ImportoTot", u"\u20AC 60,50");
        TripSheetArchive::append(archive(), r);
    }
}

void TestExportWindows::makeRegistry()
{
    DriverRecord napoli;
    napoli.setText(u"Conducente", u"Esposito Gennaro");
    napoli.setText(u"Cap", u"80100");
    napoli.setText(u"Citta", u"Napoli");
    napoli.setText(u"Prov", u"NA");
    napoli.setText(u"Marca", u"Fiat");
    napoli.setText(u"Modello", u"Ducato");
    // Napoli is on Ferie and not on Trasferte, so the grid shows "Sì" and "No" in those two
    // columns.
    napoli.setFlag(DriverFields::Ferie, true);
    napoli.setFlag(DriverFields::Trasferte, false);
    DriverRegistry::append(registry(), napoli);
    // Bari has no Cap and no Prov. The city column then shows " Bari ", with the empty parts still
    // separated by blanks.
    DriverRecord bari;
    bari.setText(u"Conducente", u"Rossi & figli");
    bari.setText(u"Citta", u"Bari");
    DriverRegistry::append(registry(), bari);
}

// Builds the bytes the writer makes of this source, so the window's file can be compared whole.
QByteArray TestExportWindows::expectedFile(bool drivers, const QString& source)
{
    const SpreadsheetExport::Kind& kind =
        drivers ? SpreadsheetExport::drivers() : SpreadsheetExport::tripSheets();
    SpreadsheetExport::CellTable table = kind.newTable();
    SpreadsheetExport::load(source, kind, table);
    return SpreadsheetExport::bytes(kind, table);
}

void TestExportWindows::windowFromTheEditor_data()
{
    QTest::addColumn<bool>("drivers");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::newRow("trip sheets") << false << u"frmExpFogli"_s
                                 << u" Esporta archivio Fogli di Marcia in Microsoft Excel"_s;
    QTest::newRow("drivers") << true << u"frmExpAnagrafica"_s
                             << u" Esporta archivio conduttori in Excel"_s;
}

void TestExportWindows::windowFromTheEditor()
{
    QFETCH(bool, drivers);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    openExport(drivers, [&](QDialog& d) {
        QCOMPARE(d.objectName(), name);
        QCOMPARE(d.windowTitle(), caption);
        QVERIFY(d.isModal());
        // The window has no close button and cannot be resized, since its minimum and maximum
        // sizes are equal.
        QVERIFY(!(d.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(d.minimumSize() == d.maximumSize());
        // Each of these labels must show a picture.
        for (const char* picture : {"imgLogo", "icoHand", "cmdEsporta", "cmdGuida", "cmdEsci"})
            QVERIFY(!Gui::find<QLabel>(&d, QString::fromLatin1(picture))->pixmap().isNull());
        QCOMPARE(Gui::find<QLabel>(&d, u"panInfo"_s)->text(),
                 u"Esportazione archivio in Microsoft Excel."_s);
        QCOMPARE(Gui::find<QLabel>(&d, u"cmdEsporta"_s)->cursor().shape(), Qt::PointingHandCursor);
        QTableView* g = grid(d);
        QVERIFY(g->alternatingRowColors());
        // Rows are a fixed 21 pixels high.
        QCOMPARE(g->verticalHeader()->defaultSectionSize(), 21);
        QCOMPARE(g->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
        Gui::click(&d, u"cmdEsci"_s);
        QVERIFY(!d.isVisible());
    });
    QVERIFY(!m_app->platform().modalLeftOpen);
    QVERIFY(m_app->platform().messages.isEmpty());
}

// There is one row per column, with its header and width. A last "no more" row carries the column
// count and an empty header.
void TestExportWindows::gridColumns_data()
{
    QTest::addColumn<bool>("drivers");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("header");
    QTest::addColumn<int>("width");
    struct Column
    {
        const char16_t* header;
        int width;
    };
    const Column fogli[] = {
        {u"N.", 60},
        {u"Foglio di Marcia n.", 150},
        {u"Data apertura", 140},
        {u"Ora apertura", 130},
        {u"Data chiusura", 140},
        {u"Ora chiusura", 130},
        {u"Ufficio emittente", 250},
        {u"Conduttore", 250},
        {u"Tel. cellulare", 150},
        {u"Marca e modello veicolo", 250},
        {u"Targa", 150},
        {u"Data partenza", 140},
        {u"Ora partenza", 130},
        {u"Km partenza", 150},
        {u"Luogo partenza", 250},
        {u"Data arrivo", 140},
        {u"Ora arrivo", 130},
        {u"Km arrivo", 150},
        {u"Luogo arrivo", 250},
        {u"Tot. litri carburante", 150},
        {u"Tot. spesa carburante", 150},
        {u"Tot. km percorsi", 150},
    };
    const Column conducenti[] = {
        {u"N.", 60},
        {u"Cognome e nome", 250},
        {u"Patenti di guida", 250},
        {u"Recapito preferenziale", 180},
        {u"Via / Piazza e numero civico", 250},
        {u"Citt\u00E0", 250},
        {u"Compensi pattuiti", 250},
        {u"Tel. casa", 150},
        {u"Tel. ufficio", 150},
        {u"Tel. cellulare", 150},
        {u"PEC", 200},
        {u"E-mail", 250},
        {u"Codice fiscale", 200},
        {u"Carta di credito n.", 250},
        {u"Data scadenza", 150},
        {u"Partita IVA", 150},
        {u"IBAN", 250},
        {u"Tipo veicolo", 250},
        {u"Marca e modello", 250},
        {u"Colore", 200},
        {u"Alimentazione", 200},
        {u"Targa", 200},
        {u"Programma ferie", 250},
        {u"Note", 350},
        {u"In ferie", 120},
        {u"Trasferte", 120},
    };
    // After the loop, i is the number of columns: 22 for trip sheets and 26 for drivers.
    int i = 0;
    for (const Column& c : fogli) {
        QTest::addRow("trip sheets %d", i) << false << i << QString::fromUtf16(c.header) << c.width;
        ++i;
    }
    QTest::newRow("trip sheets, no more") << false << i << QString() << 0;
    i = 0;
    for (const Column& c : conducenti) {
        QTest::addRow("drivers %d", i) << true << i << QString::fromUtf16(c.header) << c.width;
        ++i;
    }
    QTest::newRow("drivers, no more") << true << i << QString() << 0;
}

void TestExportWindows::gridColumns()
{
    QFETCH(bool, drivers);
    QFETCH(int, column);
    QFETCH(QString, header);
    QFETCH(int, width);
    openExport(drivers, [&](QDialog& d) {
        QTableView* g = grid(d);
        // Rejecting only hides the dialog, so its grid can still be read afterwards.
        d.reject();
        // An empty header marks the count row. It checks that no extra column follows.
        if (header.isEmpty()) {
            QCOMPARE(g->model()->columnCount(), column);
            return;
        }
        QCOMPARE(g->model()->headerData(column, Qt::Horizontal).toString(), header);
        QCOMPARE(g->horizontalHeader()->sectionSize(column), width);
    });
}

void TestExportWindows::tripSheetGridShowsTheArchive()
{
    makeArchive({u"1"_s, u"2"_s, u"3"_s});
    // Bytes after the last whole record are no record.
    QFile f(archive());
    QVERIFY(f.open(QIODevice::Append));
    f.write(QByteArray(1000, 'x'));
    f.close();
    openExport(false, [&](QDialog& d) {
        QCOMPARE(grid(d)->model()->rowCount(), 3);
        for (int row = 0; row < 3; ++row) {
            // Column 0 is the row number and column 1 is NumFoglio. They agree here because the
            // sheets are numbered 1 to 3.
            QCOMPARE(cell(d, row, 0), QString::number(row + 1));
            QCOMPARE(cell(d, row, 1), QString::number(row + 1));
            QCOMPARE(cell(d, row, 2), u"0%1/03/2024"_s.arg(row + 1));
        }
        // Columns 6, 18 and 20 are Ufficio emittente, Luogo arrivo and Tot. spesa carburante. The
        // grid shows the texts unescaped.
        QCOMPARE(cell(d, 0, 6), u"Rossi & figli"_s);
        QCOMPARE(cell(d, 0, 18), u"<Nord> Forl\u00EC"_s);
        QCOMPARE(cell(d, 0, 20), u"\u20AC 60,50"_s);
        QCOMPARE(grid(d)->rowHeight(0), 21);

        // Answers are queued in order: yes to exporting, then no to opening the file.
        m_app->platform().answerNextConfirmation(true);
        m_app->platform().answerNextConfirmation(false);
        Gui::click(&d, u"cmdEsporta"_s);
        // The window stays open after the export.
        QVERIFY(d.isVisible());
        d.reject();
    });
    const QByteArray file = Fixtures::readAll(exported(false));
    QCOMPARE(file, expectedFile(false, archive()));
    // Header plus three sheets gives 4 rows.
    QCOMPARE(file.count("<tr>"), 4);
    // In the file, cells are left aligned, the ampersand is escaped and the euro sign is a single
    // code-page byte.
    QVERIFY(file.contains("<td style=\"text-align: left;\">Rossi &amp; figli</td>"));
    QVERIFY(file.contains("&lt;Nord&gt; Forl\xEC"));
    QVERIFY(file.contains("<td style=\"text-align: left;\">\x80 60,50</td>"));
}

void TestExportWindows::workbookBesideTheSpreadsheet_data()
{
    QTest::addColumn<bool>("drivers");
    QTest::newRow("trip sheets") << false;
    QTest::newRow("drivers") << true;
}

// The workbook command asks and answers as Esporta does, writes the .xlsx
// beside where the .xls goes, and leaves the .xls alone.
void TestExportWindows::workbookBesideTheSpreadsheet()
{
    QFETCH(bool, drivers);
    if (drivers)
        makeRegistry();
    else
        makeArchive({u"1"_s, u"2"_s});
    // The workbook path is the .xls path plus "x", for example Fogli_di_Marcia.xlsx.
    const QString workbook = exported(drivers) + u'x';
    openExport(drivers, [&](QDialog& d) {
        // A "no" to the first question must write nothing.
        m_app->platform().answerNextConfirmation(false); // not now
        Gui::click(&d, u"cmdEsportaXlsx"_s);
        QVERIFY(!QFile::exists(workbook));
        m_app->platform().answerNextConfirmation(true);
        m_app->platform().answerNextConfirmation(true); // and open it
        Gui::click(&d, u"cmdEsportaXlsx"_s);
        d.reject();
    });
    QVERIFY(Fixtures::readAll(workbook).startsWith("PK"));
    QVERIFY(!QFile::exists(exported(drivers)));
    // The shell is asked once, to open the quoted workbook path.
    QCOMPARE(m_app->platform().shellRequests, QStringList{u'"' + workbook + u'"'});
    // The messages are the first question from the refused attempt, then the first and second
    // questions from the accepted one.
    QCOMPARE(m_app->takeMessages().size(), 3); // the two questions, twice the first
}

void TestExportWindows::driverGridShowsTheWholeRegistry()
{
    makeRegistry();
    // The editor shows the second driver; the export lists both.
    m_app->windows().showScreen(m_app->windows().anagrafica());
    // The editor is moved to the last driver. This shows the export lists every record, not only
    // the current one.
    Gui::click(m_app->windows().anagrafica(), u"cmdUltimo"_s);
    QCOMPARE(Gui::find<QLabel>(m_app->windows().anagrafica(), u"lblPosizione"_s)->text(), u"2"_s);
    openExport(true, [&](QDialog& d) {
        QCOMPARE(grid(d)->model()->rowCount(), 2);
        QCOMPARE(cell(d, 0, 0), u"1"_s);
        QCOMPARE(cell(d, 0, 1), u"Esposito Gennaro"_s);
        // Column 5 (Città) joins Cap, Citta and Prov with blanks: "80100 Napoli NA".
        QCOMPARE(cell(d, 0, 5), u"80100 Napoli NA"_s);
        // Column 18 (Marca e modello) joins Marca and Modello.
        QCOMPARE(cell(d, 0, 18), u"Fiat Ducato"_s);
        // Columns 24 and 25 are In ferie and Trasferte.
        QCOMPARE(cell(d, 0, 24), u"S\u00EC"_s);
        QCOMPARE(cell(d, 0, 25), u"No"_s);
        QCOMPARE(cell(d, 1, 0), u"2"_s);
        QCOMPARE(cell(d, 1, 5), u" Bari "_s);
        m_app->platform().answerNextConfirmation(true);
        m_app->platform().answerNextConfirmation(false);
        Gui::click(&d, u"cmdEsporta"_s);
        d.reject();
    });
    const QByteArray file = Fixtures::readAll(exported(true));
    QCOMPARE(file, expectedFile(true, registry()));
    QVERIFY(file.contains("<x:Name>Anagrafica Conduttori</x:Name>"));
    QVERIFY(file.contains(">80100 Napoli NA</td>"));
    // The city, a code's column (the postcode first), marked as text.
    QVERIFY(file.contains("<td style=\"text-align: left;\" sdnum=\"1040;0;@\">Bari</td>"));
    // The first driver's row ends with In ferie "Sì", then Trasferte "No".
    QVERIFY(file.contains(">S\xEC</td><td style=\"text-align: left;\">No</td></tr>"));
    QVERIFY(file.contains(">Rossi &amp; figli</td>"));
}

void TestExportWindows::emptySourceShowsAnEmptyGridAndExportsTheHeader_data()
{
    QTest::addColumn<bool>("drivers");
    QTest::addColumn<bool>("fileThere");
    // Each kind is tried with no file at all and with an empty file.
    QTest::newRow("trip sheets, no archive yet") << false << false;
    QTest::newRow("trip sheets, empty archive") << false << true;
    QTest::newRow("drivers, no registry yet") << true << false;
    QTest::newRow("drivers, empty registry") << true << true;
}

void TestExportWindows::emptySourceShowsAnEmptyGridAndExportsTheHeader()
{
    QFETCH(bool, drivers);
    QFETCH(bool, fileThere);
    const QString source = drivers ? registry() : archive();
    if (fileThere)
        Fixtures::writeAll(source, {});
    openExport(drivers, [&](QDialog& d) {
        // Either way the grid has no rows, and the export still runs.
        QCOMPARE(grid(d)->model()->rowCount(), 0);
        m_app->platform().answerNextConfirmation(true);
        m_app->platform().answerNextConfirmation(false);
        Gui::click(&d, u"cmdEsporta"_s);
        d.reject();
    });
    // A missing source is created empty.
    QVERIFY(QFileInfo(source).isFile());
    // The created source is empty.
    QCOMPARE(QFileInfo(source).size(), 0);
    const QByteArray file = Fixtures::readAll(exported(drivers));
    // Only the header row is written, and the table tail follows it directly.
    QCOMPARE(file.count("<tr>"), 1);
    QVERIFY(file.endsWith("</td></tr>" + Tail));
    // takeMessages returns the texts shown. Here they are exactly the two questions.
    QCOMPARE(m_app->takeMessages(), (QStringList{FirstQuestion, SecondQuestion}));
}

void TestExportWindows::unreadableSourceFillsNothingSilently()
{
    // A directory stands where the archive should be, so the archive cannot be read.
    QVERIFY(QDir(m_app->platform().programFolder()).mkdir(u"2024.fdm"_s));
    openExport(false, [&](QDialog& d) {
        QCOMPARE(grid(d)->model()->rowCount(), 0);
        d.reject();
    });
    // No message is shown about the unreadable archive.
    QVERIFY(m_app->platform().messages.isEmpty());
}

void TestExportWindows::questions_data()
{
    QTest::addColumn<bool>("drivers");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("opened");
    for (bool drivers : {false, true}) {
        const char* kind = drivers ? "drivers" : "trip sheets";
        // A "no" to the first question means the second is never asked, nothing is written and
        // nothing is opened.
        QTest::addRow("%s: no to the first question", kind)
            << drivers << QList<bool>{false} << QStringList{FirstQuestion} << false << false;
        QTest::addRow("%s: no to the second", kind)
            << drivers << QList<bool>{true, false} << QStringList{FirstQuestion, SecondQuestion}
            << true << false;
        // Two "yes" answers export the file and ask the shell to open it.
        QTest::addRow("%s: yes to both", kind)
            << drivers << QList<bool>{true, true} << QStringList{FirstQuestion, SecondQuestion}
            << true << true;
    }
}

void TestExportWindows::questions()
{
    QFETCH(bool, drivers);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, asked);
    QFETCH(bool, written);
    QFETCH(bool, opened);
    if (drivers)
        makeRegistry();
    else
        makeArchive({u"1"_s, u"2"_s, u"3"_s});
    openExport(drivers, [&](QDialog& d) {
        for (bool yes : answers)
            m_app->platform().answerNextConfirmation(yes);
        Gui::click(&d, u"cmdEsporta"_s);
        // Each question must be a confirmation whose parent is the export window.
        const auto& messages = m_app->platform().messages;
        QCOMPARE(messages.size(), asked.size());
        for (int i = 0; i < asked.size(); ++i) {
            QCOMPARE(messages[i].kind, MessageKind::Confirmation);
            QCOMPARE(messages[i].text, asked[i]);
            QCOMPARE(messages[i].parent.data(), &d);
        }
        // The window stays open after an export, answered either way.
        QVERIFY(d.isVisible());
        d.reject();
    });
    QCOMPARE(QFile::exists(exported(drivers)), written);
    if (written)
        QCOMPARE(Fixtures::readAll(exported(drivers)),
                 expectedFile(drivers, drivers ? registry() : archive()));
    // The shell gets the exported file's path wrapped in double quotes.
    const QStringList shell{u'"' + m_app->platform().programFolder() +
                            (drivers ? u"Conducenti.xls"_s : u"Fogli_di_Marcia.xls"_s) + u'"'};
    QCOMPARE(m_app->platform().shellRequests, opened ? shell : QStringList());
}

void TestExportWindows::secondExportOverwritesTheFirst()
{
    makeArchive({u"1"_s, u"2"_s, u"3"_s});
    auto exportOnce = [&] {
        openExport(false, [&](QDialog& d) {
            m_app->platform().answerNextConfirmation(true);
            m_app->platform().answerNextConfirmation(false);
            Gui::click(&d, u"cmdEsporta"_s);
            d.reject();
        });
    };
    exportOnce();
    const QByteArray first = Fixtures::readAll(exported(false));
    // The first export has the header plus three sheets.
    QCOMPARE(first.count("<tr>"), 4);
    // The editor is closed between the two exports, so the second export opens it again.
    m_app->windows().fogli()->close();

    // The archive is rewritten with a single sheet numbered 9.
    makeArchive({u"9"_s});
    exportOnce();
    const QByteArray second = Fixtures::readAll(exported(false));
    QCOMPARE(second, expectedFile(false, archive()));
    QCOMPARE(second.count("<tr>"), 2);
    // A shorter second file shows the first was replaced, not written over in place.
    QVERIFY(second.size() < first.size());
}

void TestExportWindows::targetThatCannotBeWrittenThenRetry_data()
{
    QTest::addColumn<bool>("drivers");
    QTest::addColumn<bool>("folder");
    // A read-only target stands for an export file another program holds open.
    QTest::newRow("trip sheets, read-only file (as one held open)") << false << false;
    QTest::newRow("trip sheets, a folder in its place") << false << true;
    QTest::newRow("drivers, read-only file (as one held open)") << true << false;
}

void TestExportWindows::targetThatCannotBeWrittenThenRetry()
{
    QFETCH(bool, drivers);
    QFETCH(bool, folder);
    if (drivers)
        makeRegistry();
    else
        makeArchive({u"1"_s, u"2"_s});
    const QString target = exported(drivers);
    const QByteArray old = "the export of yesterday";
    if (folder) {
        // A folder is created with the target's own name.
        QVERIFY(QDir(m_app->platform().programFolder()).mkdir(QFileInfo(target).fileName()));
    } else {
        Fixtures::writeAll(target, old);
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup));
    }
    openExport(drivers, [&](QDialog& d) {
        m_app->platform().answerNextConfirmation(true);
        Gui::click(&d, u"cmdEsporta"_s);
        const auto& messages = m_app->platform().messages;
        // Only the first question is asked. After the failed write comes the plain NotExported
        // message, not the second question.
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[1].kind, MessageKind::Plain);
        QCOMPARE(messages[1].text, NotExported);
        QCOMPARE(messages[1].parent.data(), &d);
        QVERIFY(d.isVisible());
        if (folder) {
            QVERIFY(QFileInfo(target).isDir());
        } else {
            QCOMPARE(Fixtures::readAll(target), old);
        }
        // Nothing half written beside it.
        QCOMPARE(QDir(m_app->platform().programFolder())
                     .entryList({u"*.xls*"_s}, QDir::Files | QDir::Dirs)
                     .size(),
                 1);
        QVERIFY(m_app->platform().shellRequests.isEmpty());
        // The messages are cleared so the retry's messages are checked alone.
        m_app->platform().messages.clear();

        // The user closes the other program and tries again.
        if (folder)
            QVERIFY(QDir(m_app->platform().programFolder()).rmdir(QFileInfo(target).fileName()));
        else
            QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
        // After the retry, the window shows both questions and writes the whole file.
        m_app->platform().answerNextConfirmation(true);
        m_app->platform().answerNextConfirmation(false);
        Gui::click(&d, u"cmdEsporta"_s);
        QCOMPARE(m_app->takeMessages(), (QStringList{FirstQuestion, SecondQuestion}));
        d.reject();
    });
    QCOMPARE(Fixtures::readAll(target), expectedFile(drivers, drivers ? registry() : archive()));
}

void TestExportWindows::statusLine_data()
{
    QTest::addColumn<bool>("drivers");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    // UNCHANGED marks rows where hovering must leave the status line's text as it was.
    const QString unchanged = u"UNCHANGED"_s;
    for (bool drivers : {false, true}) {
        const char* kind = drivers ? "drivers" : "trip sheets";
        QTest::addRow("%s: cmdEsporta", kind)
            << drivers << u"cmdEsporta"_s << u"Esporta l'archivio in formato Microsoft Excel."_s;
        QTest::addRow("%s: cmdGuida", kind)
            << drivers << u"cmdGuida"_s
            << u"Visualizza la pagina della guida sensibile al contesto."_s;
        QTest::addRow("%s: cmdEsci", kind)
            << drivers << u"cmdEsci"_s << u"Esci da questo ambiente di lavoro."_s;
        // Hovering these areas clears the status line.
        for (const char* area : {"window", "imgLogo", "grdRecords", "grid cells", "grid headers",
                                 "grid scroll bar", "shpInfo", "panInfo"})
            QTest::addRow("%s: %s", kind, area)
                << drivers << QString::fromLatin1(area) << QString();
        // Hovering the hand picture leaves the line untouched.
        QTest::addRow("%s: the hand leaves the line", kind) << drivers << u"icoHand"_s << unchanged;
    }
}

void TestExportWindows::statusLine()
{
    QFETCH(bool, drivers);
    QFETCH(QString, control);
    QFETCH(QString, text);
    openExport(drivers, [&](QDialog& d) {
        auto* line = Gui::find<QLabel>(&d, u"panInfo"_s);
        // The line is seeded with UNCHANGED, so a hover that does not touch it is told apart from
        // one that clears it.
        line->setText(u"UNCHANGED"_s);
        QWidget* w = nullptr;
        // "window" is the panPagina background, and the grid parts are the viewports and the
        // scroll bar named here.
        if (control == u"window")
            w = Gui::findWidget(&d, u"panPagina"_s); // the background the controls stand on
        else if (control == u"grid cells")
            w = grid(d)->viewport();
        else if (control == u"grid headers")
            w = grid(d)->horizontalHeader()->viewport();
        else if (control == u"grid scroll bar")
            w = grid(d)->horizontalScrollBar();
        else
            w = Gui::findWidget(&d, control);
        // The hover must land on a spot of the widget that no child covers. Otherwise the child
        // would receive the hover.
        QVERIFY(Gui::hoverBareSpot(w));
        QCOMPARE(line->text(), text);
        d.reject();
    });
}

// The export windows need a full GUI application.
QTEST_MAIN(TestExportWindows)
#include "tst_exportwindows.moc"
