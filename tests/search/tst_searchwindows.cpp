// The two search windows and the four summaries, opened from the editors'
// buttons as the user opens them and driven in place of their modal show:
// criteria, counts, lists, the in-list find, and what a double-click puts
// into the editors.
#include "Anagrafica.h"
#include "AppFixture.h"
#include "DriverRegistry.h"
#include "Fixtures.h"
#include "Fogli.h"
#include "Gui.h"
#include "Password.h"
#include "ResultLines.h"
#include "ResultList.h"
#include "TripSheetArchive.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Exact text expected when the archive or registry can be neither read nor created. It includes
// the "\n\r\n\r" breaks, and searchFailureKeepsTheCriteria compares its single message against it
// character for character.
const QString ArchiveAccess =
    u"Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\rAccertarsi di "
    u"possedere i privilegi di scrittura nella cartella di installazione del programma."_s;
// Text expected when the in-list find runs on a list with no lines. findInAnEmptyList and
// summaryIgnoresAnUnreadableFile compare it verbatim.
const QString EmptyList = u"Ricerca non applicabile: la lista non contiene nessuna voce."_s;

// Field (or control) name and text.
using Fixtures::Fields;

// How the user opens each window: which editor, which of its buttons.
struct Opening
{
    // Key that open() matches against its window argument. Data functions that loop over Openings
    // also use it as the row tag.
    const char16_t* window;
    // True picks the trip-sheet editor (fogli()), false the driver editor (anagrafica()). open()
    // sets the archive path only in the first case.
    bool tripSheetEditor;
    // Object name of the editor button that open() clicks. It is Latin-1 text, converted with
    // QString::fromLatin1.
    const char* command;
};

// Seven windows, each key once, so the find_if in open() has a single match. Two entries share the
// button name cmdTrova but live in different editors. Data functions that loop over this table
// produce one row per window, so a window added here joins those tests.
const Opening Openings[] = {
    {u"trovaFogli", true, "cmdTrova"},     {u"riepAperti", true, "cmdFogliAperti"},
    {u"importa", true, "impConduttore"},   {u"trovaAnagrafica", false, "cmdTrova"},
    {u"trasferte", false, "cmdTrasferte"}, {u"ferie", false, "cmdFerie"},
    {u"servizio", false, "cmdServizio"},
};

// The three windows that show a criteria panel and need Cerca before they list anything; the other
// four fill their list when shown. Tests call search() only when this is true. The import window
// counts as a search although it opens from the trip-sheet editor.
bool isSearch(const QString& window)
{
    return window == u"trovaFogli" || window == u"trovaAnagrafica" || window == u"importa";
}

QListView* list(QDialog& d)
{
    // Every helper below reaches the list through this lookup, so the object name lstRecords is
    // shared by all seven windows.
    return Gui::find<QListView>(&d, u"lstRecords"_s);
}

// What the list shows, top to bottom.
QStringList linesOf(QDialog& d)
{
    // Reads the display text of column 0 of each row; each row is one fixed-width result line.
    const QAbstractItemModel* m = list(d)->model();
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->data(m->index(r, 0)).toString();
    return out;
}

// The first column of each line, trimmed: what tells the lines apart.
QStringList namesOf(QDialog& d, int width)
{
    // width is the width of the name column: 30 in driver lines, 26 in holiday lines (see
    // driverSummaries). Longer names come cut. The 40-character name in Availability gives 30
    // characters ending in a letter, while its first 26 end in a space that trimmed() drops.
    QStringList out;
    for (const QString& line : linesOf(d))
        out << line.left(width).trimmed();
    return out;
}

QStringList numbersOf(QDialog& d)
{
    QStringList out;
    for (const QString& line : linesOf(d))
        out << line.mid(10, 12).trimmed();
    return out;
}

int selectedRow(QDialog& d)
{
    const QModelIndexList rows = list(d)->selectionModel()->selectedIndexes();
    // Gives -1 both when nothing is selected and when more than one index is; with a one-column
    // list a single index means a single line.
    return rows.size() == 1 ? rows.front().row() : -1;
}

void clickLine(QDialog& d, int row)
{
    QListView* view = list(d);
    const QModelIndex at = view->model()->index(row, 0);
    // Scrolling first keeps the line's rectangle inside the viewport; a click at an off-screen
    // rectangle would select nothing.
    view->scrollTo(at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
    // On a mismatch QCOMPARE returns only from this helper. The test is already marked failed, but
    // the caller goes on.
    QCOMPARE(selectedRow(d), row);
}

// Selects the line and double-clicks it; the window acts once the view has
// handled the click, then closes.
void doubleClickLine(QDialog& d, int row)
{
    // The first click selects the line as a user's first click would. The window acts on the
    // current selection, not on the point clicked.
    clickLine(d, row);
    QListView* view = list(d);
    const QModelIndex at = view->model()->index(row, 0);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
    // QTRY_VERIFY keeps processing events until the dialog is hidden or its timeout runs out,
    // since the close comes after the double click is handled.
    QTRY_VERIFY(!d.isVisible());
}

void find(QDialog& d, const QString& text)
{
    auto* box = Gui::find<QLineEdit>(&d, u"txtTrova"_s);
    // Clearing makes the box hold exactly text. A text that differs from the previous find starts
    // from the top, while the same text repeated goes on from the selection (see findInTheList).
    box->clear();
    Gui::type(box, text);
    Gui::click(&d, u"btnTrova"_s);
}

// Types the criteria into their boxes and presses Cerca.
void search(QDialog& d, const Fields& criteria)
{
    // Each pair is a QLineEdit object name and the text typed into it. The boxes are not cleared
    // first, so this relies on a freshly opened window. Empty criteria type nothing and list every
    // record, as the "all blank" rows check.
    for (const auto& [control, text] : criteria)
        Gui::type(Gui::find<QLineEdit>(&d, control), text);
    Gui::click(&d, u"btnCerca"_s);
}

QString text(QDialog& d, const QString& label)
{
    // Text of the named QLabel, used for the count, found-count, mode and instruction labels.
    return Gui::find<QLabel>(&d, label)->text();
}

// A registry in no particular order, for the summaries: who is on holiday,
// in service and available for trips, and flags the rules do not accept.
const QList<Fields> Availability = {
    {{u"Conducente"_s, u"FABIO NERI"_s}, {u"Ferie"_s, u"No"_s}, {u"Trasferte"_s, u"S\u00EC"_s}},
    {{u"Conducente"_s, u"gino verdi"_s}, {u"Ferie"_s, u"S\u00EC"_s}, {u"Trasferte"_s, u"No"_s}},
    {{u"Conducente"_s, u"ANNA BIANCHI"_s},
     {u"Ferie"_s, u"S\u00EC"_s},
     {u"Trasferte"_s, u"S\u00EC"_s}},
    {{u"Conducente"_s, u"BRUNO ROSSI"_s}, {u"Ferie"_s, u"No"_s}, {u"Trasferte"_s, u"No"_s}},
    {{u"Conducente"_s, u"CARLA ESPOSITO"_s}},
    {{u"Conducente"_s, u"DARIO GALLO"_s},
     {u"Ferie"_s, u"S\u00CC"_s},
     {u"Trasferte"_s, u"s\u00EC"_s}},
    {{u"Conducente"_s, u"ELENA CONTI"_s}, {u"Ferie"_s, u"no"_s}, {u"Trasferte"_s, u"NO"_s}},
    {{u"Conducente"_s, u"GIULIA RICCI"_s}, {u"Ferie"_s, u"Si"_s}, {u"Trasferte"_s, u"x"_s}},
    {{u"Conducente"_s, u"BARTOLOMEO GIOVANNI MARIA DELLA ROVERE X"_s},
     {u"Ferie"_s, u"S\u00EC"_s},
     {u"Trasferte"_s, u"S\u00EC"_s}},
};

} // namespace

// Qt Test class: each private slot is a test function, and each _data slot supplies its rows.
// init() and cleanup() run around every row, so each row starts with a new AppFixture, an empty
// state and windows not yet shown.
class TestSearchWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    // Destroying the fixture ends the row's windows, so nothing shown or typed in one row is seen
    // by the next.
    void cleanup() { m_app.reset(); }
    void foundLineIsScrolledIntoView();
    void criteriaKeepOneLine_data();
    void criteriaKeepOneLine();

    void windowsAsTheyOpen_data();
    void windowsAsTheyOpen();
    void tripSheetSearch_data();
    void tripSheetSearch();
    void driverSearch_data();
    void driverSearch();
    void searchFailureKeepsTheCriteria_data();
    void searchFailureKeepsTheCriteria();
    void openSheetsSummary();
    void driverSummaries_data();
    void driverSummaries();
    void sheetGoesIntoTheTripSheetEditor_data();
    void sheetGoesIntoTheTripSheetEditor();
    void driverGoesIntoTheDriverEditor_data();
    void driverGoesIntoTheDriverEditor();
    void driverImportFillsFourTripSheetFields_data();
    void driverImportFillsFourTripSheetFields();
    void equalLinesLeaveTheLaterRecord_data();
    void equalLinesLeaveTheLaterRecord();
    void doubleClickWithNothingSelectedCloses_data();
    void doubleClickWithNothingSelectedCloses();
    void findInTheList();
    void findInAnEmptyList_data();
    void findInAnEmptyList();
    void lastFindTextIsEmptiedOnShow_data();
    void lastFindTextIsEmptiedOnShow();
    void criteriaLabelsAndEnterCycle_data();
    void criteriaLabelsAndEnterCycle();
    void waitNoticeWhileSearching_data();
    void waitNoticeWhileSearching();
    void listLooks_data();
    void listLooks();
    void summaryIgnoresAnUnreadableFile_data();
    void summaryIgnoresAnUnreadableFile();
    void failedLineMatchingCloses_data();
    void failedLineMatchingCloses();
    void browsingGoesOnFromTheChosenRecord_data();
    void browsingGoesOnFromTheChosenRecord();
    void tripSheetListsKeepArchiveOrder_data();
    void tripSheetListsKeepArchiveOrder();
    void summaryTabOrder_data();
    void summaryTabOrder();
    void printGetsTheTitleAndTheLines_data();
    void printGetsTheTitleAndTheLines();

private:
    // The two editors belong to the fixture's window set; the search windows load records into
    // them.
    TfrmFogli* fogli() { return m_app->windows().fogli(); }
    TfrmAnagrafica* anagrafica() { return m_app->windows().anagrafica(); }
    // The trip-sheet archive and the driver registry are files inside the fixture; tests write
    // them before opening a window.
    QString archive() { return m_app->file(u"2024.fdm"_s); }
    QString registry() { return m_app->file(u"Conducenti.pro"_s); }
    void writeArchive(const QList<Fields>& sheets);
    void writeRegistry(const QList<Fields>& drivers);
    // Opens the window from its editor's button and runs body on it in
    // place of the modal show.
    void open(const QString& window, const std::function<void(QDialog&)>& body);

    // Created in init() and reset in cleanup(), so it is null between rows. Every helper
    // dereferences it.
    std::unique_ptr<AppFixture> m_app;
};

void TestSearchWindows::init()
{
    m_app = std::make_unique<AppFixture>();
    // The password window is hidden at once, so each test begins straight from the editors it
    // shows itself.
    m_app->windows().password()->hide();
}

void TestSearchWindows::writeArchive(const QList<Fields>& sheets)
{
    // Starts from an empty file, so the archive holds only the given records in the given order;
    // with no records the file exists but is empty.
    Fixtures::writeAll(archive(), {});
    // Fields a record does not name keep the record's defaults. Archive positions are 1-based in
    // the editor: sheets[1] shows as position "2".
    for (const Fields& s : sheets)
        TripSheetArchive::append(archive(), Fixtures::record<TripSheetRecord>(s));
}

void TestSearchWindows::writeRegistry(const QList<Fields>& drivers)
{
    // Same as writeArchive, for the registry. Positions follow the file order, not the sorted
    // order the lists use.
    Fixtures::writeAll(registry(), {});
    for (const Fields& d : drivers)
        DriverRegistry::append(registry(), Fixtures::record<DriverRecord>(d));
}

void TestSearchWindows::open(const QString& window, const std::function<void(QDialog&)>& body)
{
    // An unknown key fails the test at the QVERIFY below, before any window is touched.
    const auto* o = std::find_if(std::begin(Openings), std::end(Openings),
                                 [&](const Opening& x) { return window == x.window; });
    QVERIFY(o != std::end(Openings));
    QWidget* editor = o->tripSheetEditor ? static_cast<QWidget*>(fogli()) : anagrafica();
    // The editor is shown only the first time. A second open() in the same test
    // (lastFindTextIsEmptiedOnShow) reuses it as it is. Tests that show and fill the editor
    // themselves keep what they typed.
    if (!editor->isVisible()) {
        if (o->tripSheetEditor)
            fogli()->setArchivePath(archive());
        m_app->windows().showScreen(editor);
    }
    // If the editor cannot be made active, the test ends here before any click.
    QVERIFY(Gui::activate(editor));
    bool shown = false;
    // The hook is set before the click. The platform runs it in place of the next modal show, so
    // body drives the dialog while the editor's click handler is still inside its show call. The
    // editor's code after the show runs only once body returns.
    m_app->platform().onNextModal([&](QDialog& d) {
        shown = true;
        body(d);
    });
    Gui::click(editor, QString::fromLatin1(o->command));
    // If no modal came, the hook never ran and the flag stays false.
    QVERIFY2(shown, "the window did not open");
    // Any modal other than the one hooked counts as unexpected, for example a message box shown
    // instead of the window.
    QCOMPARE(m_app->platform().unexpectedModals, 0);
}

void TestSearchWindows::windowsAsTheyOpen_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("instruction");
    // Instruction shared by six of the seven windows; the trip-sheet search row spells its own,
    // which differs in one word. Captions keep their leading space.
    const QString other = u"Fare doppio clic sulla voce in elenco per richiamare la scheda"_s;
    QTest::newRow("trip-sheet search")
        << u"trovaFogli"_s << u" Trova Fogli di Marcia in archivio"_s << u"fogli"_s
        << u"txtNumFoglio"_s
        << u"Fare doppio clic su una voce in elenco per richiamare la scheda"_s;
    // Summaries have no lblMemory, so their mode stays an empty QString and is never compared.
    QTest::newRow("open sheets") << u"riepAperti"_s
                                 << u" Riepilogo Fogli di Marcia non ancora chiusi"_s << QString()
                                 << u"txtTrova"_s << other;
    // The import window reports the trip-sheet mode because the trip-sheet editor opens it, while
    // the driver search reports the driver mode with the same caption.
    QTest::newRow("driver import") << u"importa"_s << u" Trova conduttori in archivio"_s
                                   << u"fogli"_s << u"txtConducente"_s << other;
    QTest::newRow("driver search") << u"trovaAnagrafica"_s << u" Trova conduttori in archivio"_s
                                   << u"anagrafica"_s << u"txtConducente"_s << other;
    QTest::newRow("available for trips")
        << u"trasferte"_s << u" Riepilogo conduttori disponibili per trasferte"_s << QString()
        << u"txtTrova"_s << other;
    QTest::newRow("on holiday") << u"ferie"_s << u" Riepilogo conduttori in ferie"_s << QString()
                                << u"txtTrova"_s << other;
    QTest::newRow("in service") << u"servizio"_s << u" Riepilogo conduttori in servizio"_s
                                << QString() << u"txtTrova"_s << other;
}

void TestSearchWindows::windowsAsTheyOpen()
{
    QFETCH(QString, window);
    QFETCH(QString, caption);
    QFETCH(QString, mode);
    QFETCH(QString, focus);
    QFETCH(QString, instruction);
    // Decides which panel the window starts with and which checks below apply.
    const bool searching = isSearch(window);
    int result = -1;
    open(window, [&](QDialog& d) {
        QCOMPARE(d.windowTitle(), caption);
        // All seven windows open at the same fixed size.
        QCOMPARE(d.size(), QSize(862, 560));
        QVERIFY(Gui::focused());
        // Checked by object name so a failure reports which widget took focus: the first criterion
        // box in a search window, the find box in a summary.
        QCOMPARE(Gui::focused()->objectName(), focus);
        QCOMPARE(text(d, u"lblRigo03"_s), instruction);
        QCOMPARE(Gui::find<QPushButton>(&d, u"btnTrova"_s)->text(), u"Trova"_s);
        QCOMPARE(Gui::find<QPushButton>(&d, u"btnStampa"_s)->text(), u"Stampa"_s);
        QCOMPARE(Gui::find<QPushButton>(&d, u"btnChiudi"_s)->text(), u"Chiudi"_s);
        QVERIFY(Gui::find<QLineEdit>(&d, u"txtTrova"_s)->text().isEmpty());
        // The list panel is hidden in a search window until Cerca, and shown at once in a summary.
        QCOMPARE(Gui::findWidget(&d, u"panContainer"_s)->isVisible(), !searching);
        if (searching) {
            QVERIFY(Gui::findWidget(&d, u"panAvvio"_s)->isVisible());
            QCOMPARE(text(d, u"lblMemory"_s), mode);
            // The criteria count starts at 0. The found-count text before any search has no final
            // period, unlike the one after a search in tripSheetSearch.
            QCOMPARE(text(d, u"lblConta"_s), u"0"_s);
            QCOMPARE(text(d, u"lblTrovate"_s), u"Il presente riepilogo contiene 0 schede"_s);
            QCOMPARE(text(d, u"lblAttendere"_s), u"Ricerca schede in corso. Attendere..."_s);
            QVERIFY(!Gui::findWidget(&d, u"lblAttendere"_s)->isVisible());
            QCOMPARE(Gui::find<QPushButton>(&d, u"btnCerca"_s)->text(), u"Cerca"_s);
            // In the criteria panel the cancel button reads "Chiudi" too, and closing from there
            // also rejects.
            QCOMPARE(Gui::find<QPushButton>(&d, u"btnAnnulla"_s)->text(), u"Chiudi"_s);
            Gui::click(&d, u"btnAnnulla"_s);
        } else {
            // Summaries lack the criteria panel and the found-count label altogether, not just
            // hide them.
            QVERIFY(!d.findChild<QWidget*>(u"panAvvio"_s));
            QVERIFY(!d.findChild<QWidget*>(u"lblTrovate"_s));
            Gui::click(&d, u"btnChiudi"_s);
        }
        QVERIFY(!d.isVisible());
        // Read inside body, while the dialog still exists.
        result = d.result();
    });
    // Both ways of closing leave the dialog rejected, so the editor loads nothing.
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(m_app->platform().messages.isEmpty());
}

void TestSearchWindows::tripSheetSearch_data()
{
    // counted is the criteria count shown in lblConta: only boxes holding more than spaces count.
    QTest::addColumn<Fields>("criteria");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("counted");
    QTest::newRow("all blank: every sheet in archive order")
        << Fields{} << QStringList{u"101"_s, u"102"_s, u"203"_s} << u"0"_s;
    // "2" is contained in 102 and 203 but not in 101, so each criterion is a substring match.
    QTest::newRow("sheet number by one digit")
        << Fields{{u"txtNumFoglio"_s, u"2"_s}} << QStringList{u"102"_s, u"203"_s} << u"1"_s;
    // A lower-case criterion finds a stored office that starts with a capital: plain letters match
    // in any case.
    QTest::newRow("office") << Fields{{u"txtUfficio"_s, u"milano"_s}} << QStringList{u"102"_s}
                            << u"1"_s;
    // "/03/" matches 05/03 and 01/03 but not 15/01, so dates are matched as text.
    QTest::newRow("opening month")
        << Fields{{u"txtDataApertura"_s, u"/03/"_s}} << QStringList{u"101"_s, u"203"_s} << u"1"_s;
    QTest::newRow("closing date") << Fields{{u"txtDataChiusura"_s, u"/04/"_s}}
                                  << QStringList{u"203"_s} << u"1"_s;
    QTest::newRow("driver in small letters")
        << Fields{{u"txtConduttore"_s, u"rossi"_s}} << QStringList{u"101"_s, u"203"_s} << u"1"_s;
    // The space is part of the text: it matches the first sheet's driver, whose surname ends
    // there, but not the third's, whose surname goes on.
    QTest::newRow("trailing space")
        << Fields{{u"txtConduttore"_s, u"rossi "_s}} << QStringList{u"101"_s} << u"1"_s;
    QTest::newRow("mobile") << Fields{{u"txtTelCel"_s, u"222"_s}} << QStringList{u"102"_s}
                            << u"1"_s;
    QTest::newRow("vehicle in capitals")
        << Fields{{u"txtVeicolo"_s, u"FIAT"_s}} << QStringList{u"101"_s, u"203"_s} << u"1"_s;
    QTest::newRow("plate") << Fields{{u"txtTarga"_s, u"xy9"_s}} << QStringList{u"102"_s} << u"1"_s;
    // The same town is in the first sheet's second leg and the third sheet's first leg; only the
    // first leg is searched.
    QTest::newRow("first leg departure, not the second")
        << Fields{{u"txtLuogoPar01"_s, u"firenze"_s}} << QStringList{u"203"_s} << u"1"_s;
    QTest::newRow("first leg arrival, not the second")
        << Fields{{u"txtLuogoArr01"_s, u"roma"_s}} << QStringList{u"102"_s} << u"1"_s;
    // Case folding does not reach the accented letter: its capital finds nothing, while the stored
    // small form in the next row finds sheet 101.
    QTest::newRow("accented capital does not find the small letter")
        << Fields{{u"txtLuogoArr01"_s, u"FORL\u00CC"_s}} << QStringList{} << u"1"_s;
    QTest::newRow("accented letter as stored")
        << Fields{{u"txtLuogoArr01"_s, u"FORL\u00EC"_s}} << QStringList{u"101"_s} << u"1"_s;
    // Criteria combine with AND: one sheet meets both, and the count shows 2.
    QTest::newRow("every criterion must match")
        << Fields{{u"txtConduttore"_s, u"rossi"_s}, {u"txtUfficio"_s, u"genova"_s}}
        << QStringList{u"203"_s} << u"2"_s;
    QTest::newRow("nothing found")
        << Fields{{u"txtConduttore"_s, u"rossi"_s}, {u"txtUfficio"_s, u"milano"_s}} << QStringList{}
        << u"2"_s;
    // The box of spaces is not counted, and the plate text "cd" matches two plates in any case.
    QTest::newRow("only spaces are not counted")
        << Fields{{u"txtNumFoglio"_s, u"   "_s}, {u"txtTarga"_s, u"cd"_s}}
        << QStringList{u"101"_s, u"203"_s} << u"1"_s;
}

void TestSearchWindows::tripSheetSearch()
{
    QFETCH(Fields, criteria);
    QFETCH(QStringList, expected);
    QFETCH(QString, counted);
    // Archive order is 101, 102, 203. Sheet 102 has the earliest opening date yet stays second, so
    // the list is not sorted.
    const QList<Fields> sheets = {
        {{u"NumFoglio"_s, u"101"_s},
         {u"Ufficio"_s, u"Sede di Roma"_s},
         {u"DataApertura"_s, u"05/03/2024"_s},
         {u"OraApertura"_s, u"08:30"_s},
         {u"DataChiusura"_s, u"06/03/2024"_s},
         {u"Conduttore"_s, u"ROSSI MARIO"_s},
         {u"TelCel"_s, u"333 1111111"_s},
         {u"Veicolo"_s, u"Fiat Ducato"_s},
         {u"Targa"_s, u"AB123CD"_s},
         {u"LuogoPar01"_s, u"Roma"_s},
         {u"LuogoArr01"_s, u"Forl\u00EC"_s},
         {u"LuogoPar02"_s, u"Firenze"_s}},
        {{u"NumFoglio"_s, u"102"_s},
         {u"Ufficio"_s, u"Sede di Milano"_s},
         {u"DataApertura"_s, u"15/01/2024"_s},
         {u"Conduttore"_s, u"Bianchi Luca"_s},
         {u"TelCel"_s, u"347 2222222"_s},
         {u"Veicolo"_s, u"Iveco Daily"_s},
         {u"Targa"_s, u"XY987ZZ"_s},
         {u"LuogoPar01"_s, u"Milano"_s},
         {u"LuogoArr01"_s, u"Roma"_s}},
        {{u"NumFoglio"_s, u"203"_s},
         {u"Ufficio"_s, u"Sede di Genova"_s},
         {u"DataApertura"_s, u"01/03/2024"_s},
         {u"DataChiusura"_s, u"02/04/2024"_s},
         {u"Conduttore"_s, u"Rossini Anna"_s},
         {u"TelCel"_s, u"333 3333333"_s},
         {u"Veicolo"_s, u"Fiat Scudo"_s},
         {u"Targa"_s, u"CD456EF"_s},
         {u"LuogoPar01"_s, u"Firenze"_s},
         {u"LuogoArr01"_s, u"Genova"_s},
         {u"LuogoArr02"_s, u"Roma"_s}},
    };
    writeArchive(sheets);
    open(u"trovaFogli"_s, [&](QDialog& d) {
        search(d, criteria);
        QCOMPARE(numbersOf(d), expected);
        // lblConta after Cerca shows the number of criteria used, not the number of sheets found.
        QCOMPARE(text(d, u"lblConta"_s), counted);
        QCOMPARE(text(d, u"lblTrovate"_s),
                 u"Il presente elenco contiene %1 schede."_s.arg(expected.size()));
        QVERIFY(Gui::findWidget(&d, u"panContainer"_s)->isVisible());
        QVERIFY(!Gui::findWidget(&d, u"panAvvio"_s)->isVisible());
        QVERIFY(!Gui::findWidget(&d, u"lblAttendere"_s)->isVisible());
        // After a search, focus moves from the criteria to the find box.
        QCOMPARE(Gui::focused(), Gui::findWidget(&d, u"txtTrova"_s));
        // The whole line is compared only when sheet 101 comes first, so sheets[0] is the record
        // behind it. Its text must be what ResultLines::tripSheetLine builds.
        if (!expected.isEmpty() && expected.front() == u"101") {
            QCOMPARE(linesOf(d).front(),
                     ResultLines::tripSheetLine(Fixtures::record<TripSheetRecord>(sheets[0])));
        }
        Gui::click(&d, u"btnChiudi"_s);
        QVERIFY(!d.isVisible());
    });
    QVERIFY(m_app->platform().messages.isEmpty());
    // Closing without choosing a line leaves the editor empty: its position label was never set.
    QVERIFY(Gui::find<QLabel>(fogli(), u"lblPosizione"_s)->text().isEmpty());
}

void TestSearchWindows::driverSearch_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<Fields>("criteria");
    QTest::addColumn<QStringList>("expected");
    // Expected in sorted order, although the file holds them in another. The lower-case name comes
    // first, so the sort ignores case: by code point the capitals would come before it.
    const QStringList all{u"bianchi luca"_s, u"ROSSI MARIO"_s, u"VERDI GIUSEPPE"_s};
    // Both windows search the registry with the same criteria and must give the same lists.
    for (const QString& window : {u"trovaAnagrafica"_s, u"importa"_s}) {
        // The prefix keeps row tags unique across the two windows.
        const QByteArray w = window.toLatin1() + ": ";
        QTest::newRow(w + "all blank: in name order") << window << Fields{} << all;
        QTest::newRow(w + "name") << window << Fields{{u"txtConducente"_s, u"Rossi"_s}}
                                  << QStringList{u"ROSSI MARIO"_s};
        QTest::newRow(w + "fiscal code")
            << window << Fields{{u"txtCodFisc"_s, u"bnc"_s}} << QStringList{u"bianchi luca"_s};
        // "c" matches the licence lists "C E" and "B C" but not "B".
        QTest::newRow(w + "licences") << window << Fields{{u"txtPatenti"_s, u"c"_s}}
                                      << QStringList{u"bianchi luca"_s, u"ROSSI MARIO"_s};
        QTest::newRow(w + "city, accented letter as stored")
            << window << Fields{{u"txtCitta"_s, u"FORL\u00EC"_s}} << QStringList{u"bianchi luca"_s};
        QTest::newRow(w + "city, accented capital")
            << window << Fields{{u"txtCitta"_s, u"FORL\u00CC"_s}} << QStringList{};
        QTest::newRow(w + "vehicle type") << window << Fields{{u"txtVeicolo"_s, u"furgone"_s}}
                                          << QStringList{u"ROSSI MARIO"_s, u"VERDI GIUSEPPE"_s};
        QTest::newRow(w + "plate in small letters")
            << window << Fields{{u"txtTarga"_s, u"ab123"_s}} << QStringList{u"VERDI GIUSEPPE"_s};
        // Both criteria must match: two drivers share the make, and the model picks one of them.
        QTest::newRow(w + "make and model")
            << window << Fields{{u"txtMarca"_s, u"fiat"_s}, {u"txtModello"_s, u"SCUDO"_s}}
            << QStringList{u"ROSSI MARIO"_s};
        QTest::newRow(w + "holiday plan")
            << window << Fields{{u"txtProgramma"_s, u"dic"_s}} << QStringList{u"ROSSI MARIO"_s};
        QTest::newRow(w + "notes")
            << window << Fields{{u"txtNote"_s, u"turni"_s}} << QStringList{u"VERDI GIUSEPPE"_s};
        // The box of spaces is ignored, leaving the make alone to match two drivers.
        QTest::newRow(w + "only spaces beside a make")
            << window << Fields{{u"txtNote"_s, u"  "_s}, {u"txtMarca"_s, u"fiat"_s}}
            << QStringList{u"ROSSI MARIO"_s, u"VERDI GIUSEPPE"_s};
    }
}

void TestSearchWindows::driverSearch()
{
    QFETCH(QString, window);
    QFETCH(Fields, criteria);
    QFETCH(QStringList, expected);
    writeRegistry({
        {{u"Conducente"_s, u"VERDI GIUSEPPE"_s},
         {u"CodFisc"_s, u"VRDGPP70A01H501X"_s},
         {u"Patenti"_s, u"B"_s},
         {u"Citta"_s, u"Milano"_s},
         {u"Veicolo"_s, u"Furgone"_s},
         {u"Targa"_s, u"AB123CD"_s},
         {u"Marca"_s, u"Fiat"_s},
         {u"Modello"_s, u"Ducato"_s},
         {u"Programma"_s, u"agosto"_s},
         {u"Note"_s, u"turni di notte"_s}},
        {{u"Conducente"_s, u"bianchi luca"_s},
         {u"CodFisc"_s, u"BNCLCU80A01D704Y"_s},
         {u"Patenti"_s, u"C E"_s},
         {u"Citta"_s, u"Forl\u00EC"_s},
         {u"Veicolo"_s, u"Autocarro"_s},
         {u"Targa"_s, u"XY987ZZ"_s},
         {u"Marca"_s, u"Iveco"_s},
         {u"Modello"_s, u"Daily"_s},
         {u"Programma"_s, u"luglio"_s}},
        {{u"Conducente"_s, u"ROSSI MARIO"_s},
         {u"CodFisc"_s, u"RSSMRA75A01H501Z"_s},
         {u"Patenti"_s, u"B C"_s},
         {u"Citta"_s, u"Roma"_s},
         {u"Veicolo"_s, u"Furgone"_s},
         {u"Targa"_s, u"CD456EF"_s},
         {u"Marca"_s, u"Fiat"_s},
         {u"Modello"_s, u"Scudo"_s},
         {u"Programma"_s, u"dicembre"_s}},
    });
    open(window, [&](QDialog& d) {
        search(d, criteria);
        // Names are read from the first 30 columns, the width of the name column in driver lines.
        QCOMPARE(namesOf(d, 30), expected);
        QCOMPARE(text(d, u"lblTrovate"_s),
                 u"Il presente elenco contiene %1 schede."_s.arg(expected.size()));
        QVERIFY(Gui::findWidget(&d, u"panContainer"_s)->isVisible());
        QVERIFY(!Gui::findWidget(&d, u"panAvvio"_s)->isVisible());
        // Both windows use the driver line layout, with the notes part at index 104. An empty
        // result has no line to check.
        if (!expected.isEmpty())
            QCOMPARE(linesOf(d).front().indexOf(u"  Note: "), 104); // driver lines
        Gui::click(&d, u"btnChiudi"_s);
    });
    QVERIFY(m_app->platform().messages.isEmpty());
}

void TestSearchWindows::searchFailureKeepsTheCriteria_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("trip-sheet search") << u"trovaFogli"_s;
    QTest::newRow("driver search") << u"trovaAnagrafica"_s;
    QTest::newRow("driver import") << u"importa"_s;
}

void TestSearchWindows::searchFailureKeepsTheCriteria()
{
    QFETCH(QString, window);
    // A folder where the file should be: it can be neither read nor created.
    const QString file = window == u"trovaFogli" ? archive() : registry();
    // A folder at the file's path can be neither read as the file nor created as one.
    QVERIFY(QDir().mkpath(file));
    open(window, [&](QDialog& d) {
        // Cerca with no criteria reaches the file at once.
        Gui::click(&d, u"btnCerca"_s);
        const auto& messages = m_app->platform().messages;
        // Exactly one message box, with the access text, parented on the search window rather than
        // on the editor.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].text, ArchiveAccess);
        QCOMPARE(messages[0].parent.data(), &d);
        // The window stays open with its criteria panel, so the user can fix the folder and press
        // Cerca again.
        QVERIFY(d.isVisible());
        QVERIFY(Gui::findWidget(&d, u"panAvvio"_s)->isVisible());
        QVERIFY(!Gui::findWidget(&d, u"panContainer"_s)->isVisible());
        QVERIFY(!Gui::findWidget(&d, u"lblAttendere"_s)->isVisible());
        // Once the file can be made, the same window searches again.
        QVERIFY(QDir(file).removeRecursively());
        // The second attempt raises no new message (the count stays 1) and shows an empty list.
        Gui::click(&d, u"btnCerca"_s);
        QCOMPARE(messages.size(), 1);
        QVERIFY(Gui::findWidget(&d, u"panContainer"_s)->isVisible());
        QCOMPARE(text(d, u"lblTrovate"_s), u"Il presente elenco contiene 0 schede."_s);
        Gui::click(&d, u"btnChiudi"_s);
    });
    // The search created the missing file, empty.
    QVERIFY(QFileInfo(file).isFile());
    QCOMPARE(QFileInfo(file).size(), 0);
}

void TestSearchWindows::openSheetsSummary()
{
    // Built apart with the same fields as the second record, to work out its expected line.
    TripSheetRecord blankSpaces = Fixtures::record<TripSheetRecord>(
        {{u"NumFoglio"_s, u"2"_s}, {u"DataChiusura"_s, u"   "_s}, {u"OraChiusura"_s, u"18:00"_s}});
    // Which sheets count as open. A blank or all-space closing date, or none at all, is open
    // (sheets 2, 3, 6). Any other text closes the sheet, even an impossible date like 31/02 or "x"
    // (sheets 4 and 5). Sheet 3 has only an arrival date, which does not close it.
    writeArchive({
        {{u"NumFoglio"_s, u"1"_s}, {u"DataChiusura"_s, u"06/03/2024"_s}},
        {{u"NumFoglio"_s, u"2"_s}, {u"DataChiusura"_s, u"   "_s}, {u"OraChiusura"_s, u"18:00"_s}},
        {{u"NumFoglio"_s, u"3"_s}, {u"DataArr01"_s, u"07/03/2024"_s}},
        {{u"NumFoglio"_s, u"4"_s}, {u"DataChiusura"_s, u"31/02/2024"_s}},
        {{u"NumFoglio"_s, u"5"_s}, {u"DataChiusura"_s, u"x"_s}},
        {{u"NumFoglio"_s, u"6"_s}},
    });
    open(u"riepAperti"_s, [&](QDialog& d) {
        // Not sorted: archive order.
        QCOMPARE(numbersOf(d), (QStringList{u"2"_s, u"3"_s, u"6"_s}));
        // The listed line for the all-space record matches what ResultLines::tripSheetLine builds
        // from that record.
        QCOMPARE(linesOf(d).front(), ResultLines::tripSheetLine(blankSpaces));
        QCOMPARE(Gui::focused(), Gui::findWidget(&d, u"txtTrova"_s));
        Gui::click(&d, u"btnChiudi"_s);
    });
    QVERIFY(m_app->platform().messages.isEmpty());
}

void TestSearchWindows::driverSummaries_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("expected");
    // Only drivers whose trips flag is exactly "Sì" appear. A small "sì", a plain "Si" or "x" keep
    // a driver out. The list is sorted ignoring case, and names come cut at 30.
    QTest::newRow("available for trips")
        << u"trasferte"_s << 30
        << QStringList{u"ANNA BIANCHI"_s, u"BARTOLOMEO GIOVANNI MARIA DELL"_s, u"FABIO NERI"_s};
    // Only a holiday flag exactly "Sì" counts: the capital "SÌ" and the unaccented "Si" do not.
    // The lower-case name sorts last among the three, again ignoring case.
    QTest::newRow("on holiday") << u"ferie"_s << 26
                                << QStringList{u"ANNA BIANCHI"_s, u"BARTOLOMEO GIOVANNI MARIA"_s,
                                               u"gino verdi"_s};
    // In service means a holiday flag exactly "No". A driver with "no" in small letters and one
    // with no flag are both left out, so this is not simply "not on holiday".
    QTest::newRow("in service") << u"servizio"_s << 26
                                << QStringList{u"BRUNO ROSSI"_s, u"FABIO NERI"_s};
}

void TestSearchWindows::driverSummaries()
{
    QFETCH(QString, window);
    QFETCH(int, width);
    QFETCH(QStringList, expected);
    // The same registry feeds all three summaries; only the window differs between rows.
    writeRegistry(Availability);
    open(window, [&](QDialog& d) {
        QCOMPARE(namesOf(d, width), expected);
        // Driver lines in the trips summary, holiday driver lines in the others.
        QCOMPARE(linesOf(d).front().indexOf(u"  Cel. "), width);
        QCOMPARE(linesOf(d).front().indexOf(u"  Note: ") >= 0, width == 30);
        QCOMPARE(Gui::focused(), Gui::findWidget(&d, u"txtTrova"_s));
        Gui::click(&d, u"btnChiudi"_s);
    });
    QVERIFY(m_app->platform().messages.isEmpty());
}

void TestSearchWindows::sheetGoesIntoTheTripSheetEditor_data()
{
    QTest::addColumn<QString>("window");
    // With Enter the line must be selected first, since the key acts on the selection.
    QTest::addColumn<bool>("enter"); // Enter on the selected line, else a double click
    QTest::newRow("trip-sheet search") << u"trovaFogli"_s << false;
    QTest::newRow("open sheets") << u"riepAperti"_s << false;
    QTest::newRow("trip-sheet search, Enter") << u"trovaFogli"_s << true;
    QTest::newRow("open sheets, Enter") << u"riepAperti"_s << true;
}

void TestSearchWindows::sheetGoesIntoTheTripSheetEditor()
{
    QFETCH(QString, window);
    QFETCH(bool, enter);
    // The middle record carries fields spread over the record: an office padded with spaces, a
    // fifth-leg arrival, stored totals and a closing time. Its neighbours make sure the editor
    // loads the chosen record, not the first or last.
    writeArchive({
        {{u"NumFoglio"_s, u"1"_s}, {u"Conduttore"_s, u"Bianchi"_s}},
        {{u"NumFoglio"_s, u"2"_s},
         {u"Ufficio"_s, u"  Sede di Roma "_s},
         {u"DataApertura"_s, u"05/03/2024"_s},
         {u"OraApertura"_s, u"08:30"_s},
         {u"Conduttore"_s, u"Rossi Mario"_s},
         {u"LuogoArr05"_s, u"Bari"_s},
         {u"KmPercorsi"_s, u"999"_s},
         {u"ImportoTot"_s, u"12,5"_s},
         {u"OraChiusura"_s, u"19:00"_s}},
        {{u"NumFoglio"_s, u"3"_s}, {u"Conduttore"_s, u"Verdi"_s}},
    });
    open(window, [&](QDialog& d) {
        // Search windows need an empty search first; the summary already lists the three open
        // sheets.
        if (isSearch(window))
            search(d, {});
        QCOMPARE(numbersOf(d), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
        if (enter) {
            clickLine(d, 1);
            QTest::keyClick(list(d), Qt::Key_Return);
            QTRY_VERIFY(!d.isVisible());
        } else {
            doubleClickLine(d, 1);
        }
    });
    auto field = [this](const char16_t* name) {
        return Gui::find<QLineEdit>(fogli(), QString::fromUtf16(name))->text();
    };
    // Position "2" is the record's 1-based place in the archive.
    QCOMPARE(Gui::find<QLabel>(fogli(), u"lblPosizione"_s)->text(), u"2"_s);
    QCOMPARE(field(u"txtNumFoglio"), u"2"_s);
    // The office is stored with surrounding spaces and arrives trimmed.
    QCOMPARE(field(u"txtUfficio"), u"Sede di Roma"_s);
    QCOMPARE(field(u"txtConduttore"), u"Rossi Mario"_s);
    QCOMPARE(field(u"txtLuogoArr05"), u"Bari"_s);
    QCOMPARE(field(u"txtOraChiusura"), u"19:00"_s);
    // Stored totals as stored, not worked out again.
    QCOMPARE(field(u"txtKmPercorsi"), u"999"_s);
    QCOMPARE(field(u"txtImportoTot"), u"12,5"_s);
    QVERIFY(m_app->platform().messages.isEmpty());
}

void TestSearchWindows::driverGoesIntoTheDriverEditor_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("ferie");
    QTest::addColumn<QString>("trasferte");
    QTest::addColumn<bool>("ferieBefore");
    QTest::addColumn<bool>("ferieAfter");
    QTest::addColumn<bool>("trasferteAfter");
    QTest::newRow("search") << u"trovaAnagrafica"_s << u"S\u00EC"_s << u"No"_s << false << true
                            << false;
    QTest::newRow("search, unknown flag keeps the box")
        << u"trovaAnagrafica"_s << u"x"_s << u"S\u00EC"_s << true << true << true;
    QTest::newRow("search, other case keeps the box")
        << u"trovaAnagrafica"_s << u"NO"_s << u"S\u00EC"_s << true << true << true;
    QTest::newRow("search, empty flag keeps the box")
        << u"trovaAnagrafica"_s << QString() << u"No"_s << false << false << false;
    QTest::newRow("on holiday") << u"ferie"_s << u"S\u00EC"_s << u"S\u00EC"_s << false << true
                                << true;
    QTest::newRow("in service") << u"servizio"_s << u"No"_s << u"No"_s << true << false << false;
    QTest::newRow("available for trips, unknown holiday flag")
        << u"trasferte"_s << u"Si"_s << u"S\u00EC"_s << true << true << true;
}

void TestSearchWindows::driverGoesIntoTheDriverEditor()
{
    QFETCH(QString, window);
    QFETCH(QString, ferie);
    QFETCH(QString, trasferte);
    QFETCH(bool, ferieBefore);
    // Two drivers whose names start with Z come first in the file. The chosen driver is third in
    // the file, sorts first in the list, and must load as position 3.
    writeRegistry({
        {{u"Conducente"_s, u"ZENO ALTRI"_s},
         {u"Ferie"_s, u"S\u00EC"_s},
         {u"Trasferte"_s, u"S\u00EC"_s}},
        {{u"Conducente"_s, u"ZORRO ALTRI"_s},
         {u"Ferie"_s, u"No"_s},
         {u"Trasferte"_s, u"S\u00EC"_s}},
        {{u"Conducente"_s, u"  ROSSI MARIO "_s},
         {u"CodFisc"_s, u"RSSMRA75A01H501Z"_s},
         {u"Via"_s, u"Via Appia 1"_s},
         {u"Prov"_s, u"RM"_s},
         {u"TelCel"_s, u"333 1234567"_s},
         {u"Pec"_s, u"mario@pec.it"_s},
         {u"Marca"_s, u"Fiat"_s},
         {u"Modello"_s, u"Ducato"_s},
         {u"Targa"_s, u"AB123CD"_s},
         {u"Note"_s, u"  vedi contratto "_s},
         {u"File01"_s, u"patente.pdf"_s},
         {u"Desc03"_s, u"contratto"_s},
         {u"Ferie"_s, ferie},
         {u"Trasferte"_s, trasferte}},
    });
    // The boxes as the user left them before the window opened.
    m_app->windows().showScreen(anagrafica());
    QVERIFY(Gui::activate(anagrafica()));
    // Both boxes are set by hand before the window opens, so the rows can tell "changed by the
    // load" from "left as it was".
    auto* chkFerie = Gui::find<QCheckBox>(anagrafica(), u"chkFerie"_s);
    auto* chkTrasferte = Gui::find<QCheckBox>(anagrafica(), u"chkTrasferte"_s);
    chkFerie->setChecked(ferieBefore);
    chkTrasferte->setChecked(true);
    open(window, [&](QDialog& d) {
        if (isSearch(window))
            search(d, {{u"txtConducente"_s, u"rossi"_s}});
        // The name is stored with surrounding spaces, and namesOf trims them.
        QCOMPARE(namesOf(d, 26).front(), u"ROSSI MARIO"_s); // before the Z names
        doubleClickLine(d, 0);
    });
    auto field = [this](const char16_t* name) {
        return Gui::find<QLineEdit>(anagrafica(), QString::fromUtf16(name))->text();
    };
    // Position 3 is the file position, although the driver was row 0 of the sorted list.
    QCOMPARE(Gui::find<QLabel>(anagrafica(), u"lblPosizione"_s)->text(), u"3"_s);
    QCOMPARE(field(u"txtConducente"), u"ROSSI MARIO"_s);
    QCOMPARE(field(u"txtCodFisc"), u"RSSMRA75A01H501Z"_s);
    QCOMPARE(field(u"txtVia"), u"Via Appia 1"_s);
    // The editor's box named txtFax receives the record's Pec value.
    QCOMPARE(field(u"txtFax"), u"mario@pec.it"_s);
    QCOMPARE(field(u"txtModello"), u"Ducato"_s);
    // Notes are trimmed when loaded.
    QCOMPARE(field(u"txtNote"), u"vedi contratto"_s);
    // The attached file name and the description go into labels, not edit boxes.
    QCOMPARE(Gui::find<QLabel>(anagrafica(), u"lblFile01"_s)->text(), u"patente.pdf"_s);
    QCOMPARE(Gui::find<QLabel>(anagrafica(), u"lblDesc03"_s)->text(), u"contratto"_s);
    // Only "Sì" or "No", written exactly so, set a box. "x", "NO", "Si" or an empty flag leave it
    // as it was before the window opened (ferieBefore, and true for the trips box).
    QTEST(chkFerie->isChecked(), "ferieAfter");
    QTEST(chkTrasferte->isChecked(), "trasferteAfter");
    QVERIFY(m_app->platform().messages.isEmpty());
}

void TestSearchWindows::driverImportFillsFourTripSheetFields_data()
{
    QTest::addColumn<QString>("marca");
    QTest::addColumn<QString>("modello");
    QTest::addColumn<QString>("veicolo");
    // The vehicle box gets the trimmed make, a space and the trimmed model. So " A " and "B  "
    // give "A B", an empty model leaves "A " with its space, and both empty leave a single space.
    QTest::newRow("make and model") << u" Fiat "_s << u"Ducato  "_s << u"Fiat Ducato"_s;
    QTest::newRow("empty model") << u"Fiat"_s << QString() << u"Fiat "_s;
    QTest::newRow("both empty") << QString() << QString() << u" "_s;
}

void TestSearchWindows::driverImportFillsFourTripSheetFields()
{
    QFETCH(QString, marca);
    QFETCH(QString, modello);
    // Only the second driver matches the criterion below. Its name, phone and plate carry spaces
    // that must be trimmed, and its other fields must not reach the sheet.
    writeRegistry({
        {{u"Conducente"_s, u"BIANCHI LUCA"_s}, {u"TelCel"_s, u"347 0000000"_s}},
        {{u"Conducente"_s, u" ROSSI MARIO "_s},
         {u"TelCel"_s, u" 333 1234567 "_s},
         {u"Marca"_s, marca},
         {u"Modello"_s, modello},
         {u"Targa"_s, u" AB123CD "_s},
         {u"Veicolo"_s, u"Furgone"_s},
         {u"CodFisc"_s, u"RSSMRA75A01H501Z"_s},
         {u"Patenti"_s, u"B C"_s},
         {u"Citta"_s, u"Roma"_s},
         {u"Note"_s, u"note"_s}},
    });
    // The editor is filled by hand before open(), which then skips its own showing and keeps these
    // values.
    fogli()->setArchivePath(archive());
    m_app->windows().showScreen(fogli());
    QVERIFY(Gui::activate(fogli()));
    auto field = [this](const char16_t* name) {
        return Gui::find<QLineEdit>(fogli(), QString::fromUtf16(name));
    };
    Gui::type(field(u"txtNumFoglio"), u"77"_s);
    Gui::type(field(u"txtUfficio"), u"Sede di Roma"_s);
    Gui::type(field(u"txtConduttore"), u"Verdi"_s);
    Gui::type(field(u"txtVeicolo"), u"Iveco Daily"_s);
    Gui::type(field(u"txtLuogoPar01"), u"Roma"_s);
    // A position set by hand, to prove the import does not load a record.
    Gui::find<QLabel>(fogli(), u"lblPosizione"_s)->setText(u"4"_s);
    open(u"importa"_s, [&](QDialog& d) {
        search(d, {{u"txtConducente"_s, u"rossi"_s}});
        QCOMPARE(namesOf(d, 30), QStringList{u"ROSSI MARIO"_s});
        doubleClickLine(d, 0);
    });
    QCOMPARE(field(u"txtConduttore")->text(), u"ROSSI MARIO"_s);
    QCOMPARE(field(u"txtTelCel")->text(), u"333 1234567"_s);
    QTEST(field(u"txtVeicolo")->text(), "veicolo");
    QCOMPARE(field(u"txtTarga")->text(), u"AB123CD"_s);
    // Nothing else of the sheet changes, and the driver editor is not touched.
    QCOMPARE(field(u"txtNumFoglio")->text(), u"77"_s);
    QCOMPARE(field(u"txtUfficio")->text(), u"Sede di Roma"_s);
    QCOMPARE(field(u"txtLuogoPar01")->text(), u"Roma"_s);
    QCOMPARE(Gui::find<QLabel>(fogli(), u"lblPosizione"_s)->text(), u"4"_s);
    // Checks every edit box of the sheet: none may hold the fiscal code, vehicle type, licences or
    // notes of the imported driver.
    for (QLineEdit* e : fogli()->findChildren<QLineEdit*>()) {
        QVERIFY2(!e->text().contains(u"RSSMRA") && !e->text().contains(u"Furgone") &&
                     e->text() != u"B C" && e->text() != u"note",
                 qPrintable(e->objectName()));
    }
    // The import fills the trip-sheet editor only; the driver editor stays empty.
    QVERIFY(Gui::find<QLabel>(anagrafica(), u"lblPosizione"_s)->text().isEmpty());
    QVERIFY(Gui::find<QLineEdit>(anagrafica(), u"txtConducente"_s)->text().isEmpty());
    QVERIFY(m_app->platform().messages.isEmpty());
}

void TestSearchWindows::equalLinesLeaveTheLaterRecord_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("trip-sheet search") << u"trovaFogli"_s;
    QTest::newRow("open sheets") << u"riepAperti"_s;
    QTest::newRow("driver search") << u"trovaAnagrafica"_s;
    QTest::newRow("available for trips") << u"trasferte"_s;
    QTest::newRow("on holiday") << u"ferie"_s;
    QTest::newRow("in service") << u"servizio"_s;
}

void TestSearchWindows::equalLinesLeaveTheLaterRecord()
{
    QFETCH(QString, window);
    // Sheets go by archive order, drivers by sorted name, so the two duplicates sit at different
    // rows in each case.
    const bool sheets = window == u"trovaFogli" || window == u"riepAperti";
    // Records 2 and 4 give the same line and differ only where no line looks.
    if (sheets) {
        const Fields same{{u"NumFoglio"_s, u"41"_s},      {u"DataApertura"_s, u"05/03/2024"_s},
                          {u"OraApertura"_s, u"08:30"_s}, {u"Conduttore"_s, u"Rossi"_s},
                          {u"TelCel"_s, u"333"_s},        {u"Veicolo"_s, u"Fiat Ducato"_s},
                          {u"Targa"_s, u"AB123CD"_s}};
        // Records 2 and 4 differ only in the office, which the line does not show, so their lines
        // are equal.
        writeArchive({{{u"NumFoglio"_s, u"40"_s}},
                      same + Fields{{u"Ufficio"_s, u"primo"_s}},
                      {{u"NumFoglio"_s, u"42"_s}},
                      same + Fields{{u"Ufficio"_s, u"secondo"_s}},
                      {{u"NumFoglio"_s, u"43"_s}}});
    } else {
        const Fields same{{u"Conducente"_s, u"ROSSI MARIO"_s},
                          {u"TelCel"_s, u"333"_s},
                          {u"Marca"_s, u"Fiat"_s},
                          {u"Modello"_s, u"Ducato"_s},
                          {u"Targa"_s, u"AB123CD"_s},
                          {u"Note"_s, u"n"_s},
                          {u"Programma"_s, u"agosto"_s}};
        // Flags that put every record into the summary under test: holiday "No" for the in-service
        // window, "Sì" otherwise, and trips always "Sì".
        const Fields flags{{u"Ferie"_s, window == u"servizio" ? u"No"_s : u"S\u00EC"_s},
                           {u"Trasferte"_s, u"S\u00EC"_s}};
        // Sorted, the lines read ANNA, the duplicate twice, then ZENO: the copies are rows 1 and
        // 2. The sheet list keeps file order, with copies at rows 1 and 3.
        writeRegistry({Fields{{u"Conducente"_s, u"ANNA"_s}} + flags,
                       same + flags + Fields{{u"CodFisc"_s, u"PRIMO"_s}},
                       Fields{{u"Conducente"_s, u"ZENO"_s}} + flags,
                       same + flags + Fields{{u"CodFisc"_s, u"SECONDO"_s}}});
    }
    open(window, [&](QDialog& d) {
        if (isSearch(window))
            search(d, {});
        const QStringList lines = linesOf(d);
        QCOMPARE(lines.size(), sheets ? 5 : 4);
        // Both copies have the same text, so the window cannot tell them apart by the line alone.
        QCOMPARE(lines.count(lines[1]), 2);
        // Whichever copy is chosen, the later record (file position 4, office or fiscal code
        // "secondo") is the one loaded.
        doubleClickLine(d, sheets ? 1 : 2);
    });
    QWidget* editor = sheets ? static_cast<QWidget*>(fogli()) : anagrafica();
    QCOMPARE(Gui::find<QLabel>(editor, u"lblPosizione"_s)->text(), u"4"_s);
    QCOMPARE(Gui::find<QLineEdit>(editor, sheets ? u"txtUfficio"_s : u"txtCodFisc"_s)->text(),
             sheets ? u"secondo"_s : u"SECONDO"_s);
    QVERIFY(m_app->platform().messages.isEmpty());
}

void TestSearchWindows::doubleClickWithNothingSelectedCloses_data()
{
    QTest::addColumn<QString>("window");
    for (const Opening& o : Openings)
        QTest::newRow(QString::fromUtf16(o.window).toLatin1()) << QString::fromUtf16(o.window);
}

void TestSearchWindows::doubleClickWithNothingSelectedCloses()
{
    QFETCH(QString, window);
    writeArchive({{{u"NumFoglio"_s, u"1"_s}}, {{u"NumFoglio"_s, u"2"_s}}});
    // The one driver's flags put him in whichever summary is under test.
    writeRegistry({{{u"Conducente"_s, u"ROSSI"_s},
                    {u"Ferie"_s, window == u"servizio" ? u"No"_s : u"S\u00EC"_s},
                    {u"Trasferte"_s, u"S\u00EC"_s}}});
    // The import window also belongs to the trip-sheet editor, so its editor check uses the
    // sheet's driver box.
    const bool tripEditor =
        window == u"trovaFogli" || window == u"riepAperti" || window == u"importa";
    QWidget* editor = tripEditor ? static_cast<QWidget*>(fogli()) : anagrafica();
    open(window, [&](QDialog& d) {
        if (isSearch(window))
            search(d, {});
        QVERIFY(!linesOf(d).isEmpty());
        QCOMPARE(selectedRow(d), -1);
        QListView* view = list(d);
        // A point 4 pixels above the viewport's bottom, below the one or two lines; the next check
        // proves no line is there.
        const QPoint below(view->viewport()->width() / 2, view->viewport()->height() - 4);
        QVERIFY(!view->indexAt(below).isValid());
        // A double click on empty space with no selection still closes the window, and nothing is
        // loaded.
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, below);
        QTRY_VERIFY(!d.isVisible());
    });
    QVERIFY(Gui::find<QLabel>(editor, u"lblPosizione"_s)->text().isEmpty());
    const char16_t* name = tripEditor ? u"txtConduttore" : u"txtConducente";
    QVERIFY(Gui::find<QLineEdit>(editor, QString::fromUtf16(name))->text().isEmpty());
    QVERIFY(m_app->platform().messages.isEmpty());
}

void TestSearchWindows::findInTheList()
{
    writeRegistry(Availability);
    // Listed in ferie: ANNA BIANCHI, BARTOLOMEO GIOVANNI MARIA, gino verdi.
    open(u"ferie"_s, [&](QDialog& d) {
        auto* box = Gui::find<QLineEdit>(&d, u"txtTrova"_s);
        // Enter in the box moves to Trova; Enter there presses it.
        Gui::type(box, u"I"_s);
        // Enter in the find box only moves focus; the find runs when Enter reaches the button.
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(Gui::focused(), Gui::findWidget(&d, u"btnTrova"_s));
        QTest::keyClick(Gui::focused(), Qt::Key_Return);
        // Row 0 is the first name containing an "i" in any case.
        QCOMPARE(selectedRow(d), 0);
        // Capitals typed find small letters; pressing again goes on.
        find(d, u"VERDI"_s);
        QCOMPARE(selectedRow(d), 2);
        find(d, u"i"_s);
        // Changing the text from "VERDI" to "i" counts as a new find, so it starts from the top
        // again.
        QCOMPARE(selectedRow(d), 0); // a new text starts from the top
        find(d, u"i"_s);
        QCOMPARE(selectedRow(d), 1);
        find(d, u"i"_s);
        QCOMPARE(selectedRow(d), 2);
        find(d, u"i"_s);
        QCOMPARE(selectedRow(d), 0); // wraps
        // A new text selects its first match even with another line selected.
        clickLine(d, 2);
        find(d, u"anna"_s);
        QCOMPARE(selectedRow(d), 0);
        find(d, u"anna"_s);
        // With one match, pressing again keeps it selected.
        QCOMPARE(selectedRow(d), 0); // the only match stays
        find(d, u"nessuno"_s);
        // No match leaves the current selection where it is, whatever row it is on.
        QCOMPARE(selectedRow(d), 0); // no match: no move
        clickLine(d, 1);
        find(d, u"nessuno"_s);
        QCOMPARE(selectedRow(d), 1);
        QVERIFY(m_app->platform().messages.isEmpty());
        Gui::click(&d, u"btnChiudi"_s);
    });
}

void TestSearchWindows::findInAnEmptyList_data()
{
    QTest::addColumn<QString>("window");
    // When true, no file is written, and the window is expected to create it empty.
    QTest::addColumn<bool>("missing"); // no file at all: made empty
    for (const Opening& o : Openings) {
        const QString w = QString::fromUtf16(o.window);
        QTest::newRow((w + u", empty file"_s).toLatin1()) << w << false;
        QTest::newRow((w + u", no file"_s).toLatin1()) << w << true;
    }
}

void TestSearchWindows::findInAnEmptyList()
{
    QFETCH(QString, window);
    QFETCH(bool, missing);
    const bool sheets = window == u"trovaFogli" || window == u"riepAperti";
    const QString file = sheets ? archive() : registry();
    // The file must not exist yet, so the fixture starts without it.
    if (missing) {
        QVERIFY(!QFile::exists(file));
    } else if (sheets) {
        // Every sheet closed: nothing is open.
        writeArchive({{{u"NumFoglio"_s, u"1"_s}, {u"DataChiusura"_s, u"06/03/2024"_s}}});
    } else {
        // A driver with no flags and whom no search below finds.
        writeRegistry({{{u"Conducente"_s, u"ROSSI"_s}}});
    }
    open(window, [&](QDialog& d) {
        if (isSearch(window)) {
            // "zzz" matches nothing, so the search ends with an empty list.
            search(d, {{sheets ? u"txtNumFoglio"_s : u"txtConducente"_s, u"zzz"_s}});
            QCOMPARE(text(d, u"lblTrovate"_s), u"Il presente elenco contiene 0 schede."_s);
        }
        QVERIFY(linesOf(d).isEmpty());
        QVERIFY(m_app->platform().messages.isEmpty());
        // A find on the empty list shows one plain message, parented on the window, which stays
        // open.
        find(d, u"a"_s);
        const auto& messages = m_app->platform().messages;
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].kind, MessageKind::Plain);
        QCOMPARE(messages[0].text, EmptyList);
        QCOMPARE(messages[0].parent.data(), &d);
        QVERIFY(d.isVisible());
        Gui::click(&d, u"btnChiudi"_s);
    });
    // Opening or searching created the file; when it was missing, it stays empty.
    QVERIFY(QFileInfo(file).isFile());
    if (missing)
        QCOMPARE(QFileInfo(file).size(), 0);
}

void TestSearchWindows::lastFindTextIsEmptiedOnShow_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("on holiday") << u"ferie"_s;
    QTest::newRow("driver search") << u"trovaAnagrafica"_s;
    QTest::newRow("trip-sheet search") << u"trovaFogli"_s;
}

void TestSearchWindows::lastFindTextIsEmptiedOnShow()
{
    QFETCH(QString, window);
    // Three lines hold "rossi": rows 0, 2 and 4.
    QList<Fields> drivers;
    QList<Fields> sheets;
    const QStringList names{u"A ROSSI"_s, u"B VERDI"_s, u"C ROSSI"_s, u"D NERI"_s, u"E ROSSI"_s};
    for (const QString& name : names) {
        drivers.append({{u"Conducente"_s, name}, {u"Ferie"_s, u"S\u00EC"_s}});
        // Sheets are numbered by the name's first letter, so archive order and sorted driver order
        // match and the "rossi" rows are the same in each window.
        sheets.append({{u"NumFoglio"_s, name.left(1)}, {u"Conduttore"_s, name}});
    }
    writeRegistry(drivers);
    writeArchive(sheets);
    auto firstOpening = [&](QDialog& d) {
        if (isSearch(window))
            search(d, {});
        find(d, u"rossi"_s);
        // The first find selects row 0, and the same text again moves on to row 2.
        QCOMPARE(selectedRow(d), 0);
        find(d, u"rossi"_s);
        QCOMPARE(selectedRow(d), 2);
        Gui::click(&d, u"btnChiudi"_s);
    };
    open(window, firstOpening);
    // A failed check inside the first body returns only from the lambda, so the second opening is
    // skipped here.
    if (QTest::currentTestFailed())
        return;
    open(window, [&](QDialog& d) {
        // The box is empty on the second showing, although the same dialog may be shown again.
        QVERIFY(Gui::find<QLineEdit>(&d, u"txtTrova"_s)->text().isEmpty());
        if (isSearch(window))
            search(d, {});
        // Row 2 is selected before the find, to tell "from the top" apart from "on from the
        // selection".
        clickLine(d, 2);
        // The same text as last time, but as the first find of this showing:
        // from the top, not on from the selection.
        find(d, u"rossi"_s);
        QCOMPARE(selectedRow(d), 0);
        Gui::click(&d, u"btnChiudi"_s);
    });
}

void TestSearchWindows::criteriaLabelsAndEnterCycle_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("next");
    QTest::addColumn<int>("width");
    struct Row
    {
        const char16_t* control;
        const char16_t* label;
        int width;
    };
    // Per window, the ten criterion boxes in Enter order, with their label texts and widths: 320
    // pixels for the first eight, 664 for the last two.
    const QList<std::pair<QString, QList<Row>>> windows = {
        {u"trovaFogli"_s,
         {{u"txtNumFoglio", u"Foglio di Marcia n.", 320},
          {u"txtUfficio", u"Ufficio emittente:", 320},
          {u"txtDataApertura", u"Data apertura (gg/mm/aaaa):", 320},
          {u"txtDataChiusura", u"Data chiusura (gg/mm/aaaa):", 320},
          {u"txtConduttore", u"Conduttore:", 320},
          {u"txtTelCel", u"Tel. cellulare:", 320},
          {u"txtVeicolo", u"Marca e modello veicolo:", 320},
          {u"txtTarga", u"Targa:", 320},
          {u"txtLuogoPar01", u"Luogo partenza (rigo 1):", 664},
          {u"txtLuogoArr01", u"Luogo arrivo (rigo 1):", 664}}},
        {u"trovaAnagrafica"_s,
         {{u"txtConducente", u"Cognome e nome:", 320},
          {u"txtCodFisc", u"Codice fiscale:", 320},
          {u"txtPatenti", u"Patenti di guida:", 320},
          {u"txtCitta", u"Citt\u00E0:", 320},
          {u"txtVeicolo", u"Tipo veicolo assegnato:", 320},
          {u"txtTarga", u"Targa:", 320},
          {u"txtMarca", u"Marca:", 320},
          {u"txtModello", u"Modello:", 320},
          {u"txtProgramma", u"Programma ferie:", 664},
          {u"txtNote", u"Note:", 664}}},
    };
    for (const auto& [window, rows] : windows) {
        for (int i = 0; i < rows.size(); ++i) {
            const QString control = QString::fromUtf16(rows[i].control);
            // next is found with (i + 1) % rows.size(), so the tenth box (i = 9) leads back to the
            // first: the cycle is closed.
            QTest::newRow((window + u": "_s + control).toLatin1())
                << window << control << QString::fromUtf16(rows[i].label)
                << QString::fromUtf16(rows[(i + 1) % rows.size()].control) << rows[i].width;
        }
    }
}

void TestSearchWindows::criteriaLabelsAndEnterCycle()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, label);
    QFETCH(QString, next);
    QFETCH(int, width);
    open(window, [&](QDialog& d) {
        auto* edit = Gui::find<QLineEdit>(&d, control);
        QCOMPARE(edit->width(), width);
        // The label with that text sits just above its box.
        QList<QLabel*> labels;
        // The label is found by its exact text and must be the only one, or the position checks
        // would test the wrong label.
        for (QLabel* l : d.findChildren<QLabel*>()) {
            if (l->text() == label)
                labels << l;
        }
        QCOMPARE(labels.size(), 1);
        // Both rectangles are mapped to dialog coordinates, since the label and the box may have
        // different parents.
        const QRect box(edit->mapTo(&d, QPoint(0, 0)), edit->size());
        const QRect above(labels[0]->mapTo(&d, QPoint(0, 0)), labels[0]->size());
        // Label bottom at or above the box top, a gap under 20 pixels, and overlapping horizontal
        // spans.
        QVERIFY(above.bottom() <= box.top());
        QVERIFY(box.top() - above.bottom() < 20);
        QVERIFY(above.left() < box.right() && box.left() < above.right());
        // Enter moves on round the closed cycle; only the focused box glows.
        edit->setFocus();
        QTRY_COMPARE(Gui::focused(), edit);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(Gui::focused(), Gui::findWidget(&d, next));
        int glowing = 0;
        for (int i = 1; i <= 10; ++i) {
            // Glow widgets effCampo01 to effCampo10; rightJustified pads i to two digits, so 1
            // becomes "01".
            QWidget* glow =
                Gui::findWidget(&d, u"effCampo"_s + QString::number(i).rightJustified(2, u'0'));
            glowing += glow->isVisible() ? 1 : 0;
            // The glow around the box just left must be hidden, and exactly one of the ten is
            // shown.
            if (glow->isAncestorOf(edit))
                QVERIFY(!glow->isVisible());
        }
        QCOMPARE(glowing, 1);
        Gui::click(&d, u"btnAnnulla"_s);
    });
}

void TestSearchWindows::waitNoticeWhileSearching_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("trip-sheet search") << u"trovaFogli"_s;
    QTest::newRow("driver search") << u"trovaAnagrafica"_s;
}

void TestSearchWindows::waitNoticeWhileSearching()
{
    QFETCH(QString, window);
    open(window, [&](QDialog& d) {
        QWidget* notice = Gui::findWidget(&d, u"lblAttendere"_s);
        QWidget* cerca = Gui::findWidget(&d, u"btnCerca"_s);
        // Pressing shows the notice before the search runs; the search runs on release, which
        // hides it and shows the list.
        QTest::mousePress(cerca, Qt::LeftButton, {}, cerca->rect().center());
        QVERIFY(notice->isVisible());
        QTest::mouseRelease(cerca, Qt::LeftButton, {}, cerca->rect().center());
        QVERIFY(!notice->isVisible());
        QVERIFY(Gui::findWidget(&d, u"panContainer"_s)->isVisible());
        Gui::click(&d, u"btnChiudi"_s);
    });
}

void TestSearchWindows::listLooks_data()
{
    QTest::addColumn<QString>("window");
    for (const Opening& o : Openings)
        QTest::newRow(QString::fromUtf16(o.window).toLatin1()) << QString::fromUtf16(o.window);
}

void TestSearchWindows::listLooks()
{
    QFETCH(QString, window);
    // A 30-character plate and 200-character notes and holiday plan make every window's line wider
    // than the list.
    writeArchive({{{u"NumFoglio"_s, u"1"_s}, {u"Targa"_s, QString(30, u'X')}}});
    writeRegistry({{{u"Conducente"_s, u"ROSSI"_s},
                    {u"Ferie"_s, window == u"servizio" ? u"No"_s : u"S\u00EC"_s},
                    {u"Trasferte"_s, u"S\u00EC"_s},
                    {u"Note"_s, QString(200, u'n')},
                    {u"Programma"_s, QString(200, u'p')}}});
    open(window, [&](QDialog& d) {
        if (isSearch(window))
            search(d, {});
        QListView* view = list(d);
        QCOMPARE(linesOf(d).size(), 1);
        // All seven lists share this size, font and font size.
        QCOMPARE(view->size(), QSize(801, 273));
        QCOMPARE(view->font().family(), u"Courier New"_s);
        QCOMPARE(view->font().pointSize(), 12);
        // Long lines scroll sideways.
        QCOMPARE(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // The horizontal range is set only after layout, so the test waits for it to become
        // non-zero.
        QTRY_VERIFY(view->horizontalScrollBar()->maximum() > 0);
        Gui::click(&d, u"btnChiudi"_s);
    });
}

void TestSearchWindows::summaryIgnoresAnUnreadableFile_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("open sheets") << u"riepAperti"_s;
    QTest::newRow("available for trips") << u"trasferte"_s;
    QTest::newRow("on holiday") << u"ferie"_s;
    QTest::newRow("in service") << u"servizio"_s;
}

void TestSearchWindows::summaryIgnoresAnUnreadableFile()
{
    QFETCH(QString, window);
    // A folder at the file's path makes it unreadable. Unlike the search windows, the summaries
    // show no access message and just list nothing.
    QVERIFY(QDir().mkpath(window == u"riepAperti" ? archive() : registry()));
    open(window, [&](QDialog& d) {
        QVERIFY(linesOf(d).isEmpty());
        QVERIFY(m_app->platform().messages.isEmpty());
        find(d, u"a"_s);
        // The only message is the empty-list one from the find.
        QCOMPARE(m_app->takeMessages(), QStringList{EmptyList});
        Gui::click(&d, u"btnChiudi"_s);
    });
}

void TestSearchWindows::failedLineMatchingCloses_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("trip-sheet search") << u"trovaFogli"_s;
    QTest::newRow("open sheets") << u"riepAperti"_s;
    QTest::newRow("driver search") << u"trovaAnagrafica"_s;
    QTest::newRow("driver import") << u"importa"_s;
    QTest::newRow("on holiday") << u"ferie"_s;
}

void TestSearchWindows::failedLineMatchingCloses()
{
    QFETCH(QString, window);
    const bool sheets = window == u"trovaFogli" || window == u"riepAperti";
    // Both files are written, so each window in the rows lists exactly one line.
    writeArchive({{{u"NumFoglio"_s, u"1"_s}, {u"Conduttore"_s, u"ROSSI"_s}}});
    writeRegistry({{{u"Conducente"_s, u"ROSSI"_s}, {u"Ferie"_s, u"S\u00EC"_s}}});
    const QString file = sheets ? archive() : registry();
    open(window, [&](QDialog& d) {
        if (isSearch(window))
            search(d, {});
        QCOMPARE(linesOf(d).size(), 1);
        // The file goes away and a folder takes its place: the line cannot
        // be looked up.
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkpath(file));
        // The window still closes after the double click, with no message and nothing loaded.
        doubleClickLine(d, 0);
    });
    // The import window and the two sheet windows load into the trip-sheet editor; the others load
    // into the driver editor.
    QWidget* editor =
        window == u"importa" || sheets ? static_cast<QWidget*>(fogli()) : anagrafica();
    QVERIFY(Gui::find<QLabel>(editor, u"lblPosizione"_s)->text().isEmpty());
    const char16_t* name = editor == fogli() ? u"txtConduttore" : u"txtConducente";
    QVERIFY(Gui::find<QLineEdit>(editor, QString::fromUtf16(name))->text().isEmpty());
    QVERIFY(m_app->platform().messages.isEmpty());
}

void TestSearchWindows::browsingGoesOnFromTheChosenRecord_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("shown");
    QTest::newRow("open sheets, next") << u"riepAperti"_s << u"cmdAvanti"_s << u"3"_s << u"C"_s;
    QTest::newRow("trip-sheet search, previous")
        << u"trovaFogli"_s << u"cmdIndietro"_s << u"1"_s << u"A"_s;
    QTest::newRow("on holiday, next") << u"ferie"_s << u"cmdAvanti"_s << u"3"_s << u"C"_s;
    QTest::newRow("driver search, previous")
        << u"trovaAnagrafica"_s << u"cmdIndietro"_s << u"1"_s << u"A"_s;
}

void TestSearchWindows::browsingGoesOnFromTheChosenRecord()
{
    QFETCH(QString, window);
    QFETCH(QString, command);
    const bool sheets = window == u"trovaFogli" || window == u"riepAperti";
    QList<Fields> sheetList;
    QList<Fields> driverList;
    // Three records named A, B, C in that order, valid for every window: sheets open and drivers
    // on holiday.
    for (const QString& n : {u"A"_s, u"B"_s, u"C"_s}) {
        sheetList.append({{u"NumFoglio"_s, n},
                          {u"Ufficio"_s, n},
                          {u"Conduttore"_s, n},
                          {u"TelCel"_s, n},
                          {u"Veicolo"_s, n},
                          {u"Targa"_s, n},
                          {u"DataApertura"_s, u"05/03/2024"_s},
                          {u"OraApertura"_s, u"08:00"_s}});
        driverList.append({{u"Conducente"_s, n},
                           {u"TelCel"_s, n},
                           {u"Marca"_s, n},
                           {u"Modello"_s, n},
                           {u"Targa"_s, n},
                           {u"Ferie"_s, u"S\u00EC"_s}});
    }
    writeArchive(sheetList);
    writeRegistry(driverList);
    open(window, [&](QDialog& d) {
        if (isSearch(window))
            search(d, {});
        // Row 1 is B both in archive order and in sorted order.
        doubleClickLine(d, 1);
    });
    QWidget* editor = sheets ? static_cast<QWidget*>(fogli()) : anagrafica();
    const QString name = sheets ? u"txtNumFoglio"_s : u"txtConducente"_s;
    QCOMPARE(Gui::find<QLabel>(editor, u"lblPosizione"_s)->text(), u"2"_s);
    QCOMPARE(Gui::find<QLineEdit>(editor, name)->text(), u"B"_s);
    // Next or previous goes on from position 2 to 3 or 1, so loading a record also moves the
    // editor's browsing position.
    Gui::click(editor, command);
    QTEST(Gui::find<QLabel>(editor, u"lblPosizione"_s)->text(), "position");
    QTEST(Gui::find<QLineEdit>(editor, name)->text(), "shown");
    QVERIFY(m_app->platform().messages.isEmpty());
}

void TestSearchWindows::tripSheetListsKeepArchiveOrder_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("trip-sheet search") << u"trovaFogli"_s;
    QTest::newRow("open sheets") << u"riepAperti"_s;
}

void TestSearchWindows::tripSheetListsKeepArchiveOrder()
{
    QFETCH(QString, window);
    // Neither a numeric, a text nor a driver-name sort gives 9, 10, 1, so seeing that order proves
    // the lists are not sorted.
    writeArchive({{{u"NumFoglio"_s, u"9"_s}, {u"Conduttore"_s, u"zeta"_s}},
                  {{u"NumFoglio"_s, u"10"_s}, {u"Conduttore"_s, u"ALFA"_s}},
                  {{u"NumFoglio"_s, u"1"_s}, {u"Conduttore"_s, u"beta"_s}}});
    open(window, [&](QDialog& d) {
        if (isSearch(window))
            search(d, {});
        QCOMPARE(numbersOf(d), (QStringList{u"9"_s, u"10"_s, u"1"_s}));
        Gui::click(&d, u"btnChiudi"_s);
    });
}

void TestSearchWindows::summaryTabOrder_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("open sheets") << u"riepAperti"_s;
    QTest::newRow("available for trips") << u"trasferte"_s;
    QTest::newRow("on holiday") << u"ferie"_s;
    QTest::newRow("in service") << u"servizio"_s;
}

void TestSearchWindows::summaryTabOrder()
{
    QFETCH(QString, window);
    open(window, [&](QDialog& d) {
        QCOMPARE(Gui::focused(), Gui::findWidget(&d, u"txtTrova"_s));
        // Five Tab presses go through the list and the three buttons and back to the find box.
        for (const QString& next :
             {u"lstRecords"_s, u"btnStampa"_s, u"btnTrova"_s, u"btnChiudi"_s, u"txtTrova"_s}) {
            QTest::keyClick(Gui::focused(), Qt::Key_Tab);
            QVERIFY(Gui::focused());
            QCOMPARE(Gui::focused()->objectName(), next);
        }
        Gui::click(&d, u"btnChiudi"_s);
    });
}

void TestSearchWindows::printGetsTheTitleAndTheLines_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("empty"); // an empty list prints as well
    QTest::newRow("trip-sheet search")
        << u"trovaFogli"_s << u"Riepilogo Fogli di Marcia"_s << false;
    QTest::newRow("open sheets") << u"riepAperti"_s
                                 << u"Riepilogo Fogli di Marcia non ancora chiusi"_s << false;
    QTest::newRow("driver search")
        << u"trovaAnagrafica"_s << u"Riepilogo conduttori in archivio"_s << false;
    QTest::newRow("driver import, empty")
        << u"importa"_s << u"Riepilogo conduttori in archivio"_s << true;
    QTest::newRow("available for trips")
        << u"trasferte"_s << u"Riepilogo conduttori disponibili per trasferte"_s << false;
    QTest::newRow("on holiday") << u"ferie"_s << u"Riepilogo conduttori in ferie"_s << false;
    QTest::newRow("in service, empty")
        << u"servizio"_s << u"Riepilogo conduttori in servizio"_s << true;
}

void TestSearchWindows::printGetsTheTitleAndTheLines()
{
    QFETCH(QString, window);
    QFETCH(QString, title);
    QFETCH(bool, empty);
    // Records written out of sorted order, so the printed lines show the list's own order.
    writeArchive({{{u"NumFoglio"_s, u"2"_s}}, {{u"NumFoglio"_s, u"1"_s}}});
    const Fields flags{{u"Ferie"_s, u"S\u00EC"_s}, {u"Trasferte"_s, u"S\u00EC"_s}};
    // Both drivers are on holiday, so the in-service summary prints empty.
    writeRegistry({Fields{{u"Conducente"_s, u"ZETA"_s}} + flags,
                   Fields{{u"Conducente"_s, u"ALFA"_s}} + flags});
    QStringList shown;
    open(window, [&](QDialog& d) {
        if (isSearch(window))
            search(d, empty ? Fields{{u"txtTarga"_s, u"zzz"_s}} : Fields{});
        shown = linesOf(d);
        Gui::click(&d, u"btnStampa"_s);
        // Printing leaves the window open.
        QVERIFY(d.isVisible());
        Gui::click(&d, u"btnChiudi"_s);
    });
    QCOMPARE(shown.isEmpty(), empty);
    // What reached the printer: the list report with the title and the lines.
    QCOMPARE(m_app->platform().prints.size(), 1);
    const PreparedReport& printed = m_app->platform().prints[0].report;
    // value(0) gives an empty string when the title field has no lines, so a missing title fails
    // the compare instead of reading out of range.
    QCOMPARE(printedLines(printed, u"txtTitolo"_s).value(0), title);
    // The printed summary lines equal the shown lines, in the same order, and both are empty in
    // the empty rows.
    QCOMPARE(printedLines(printed, u"txtRiepilogo"_s), shown);
    QVERIFY(m_app->platform().messages.isEmpty());
}

// The in-list find brings a line far down the list into view.
void TestSearchWindows::foundLineIsScrolledIntoView()
{
    QList<Fields> sheets;
    // Sixty open sheets, all with the same driver except sheet 55, which sits at row 54 counting
    // from 0.
    for (int i = 1; i <= 60; ++i)
        sheets.append({{u"NumFoglio"_s, QString::number(i)},
                       {u"Conduttore"_s, i == 55 ? u"Zanetti"_s : u"Rossi"_s}});
    writeArchive(sheets);
    open(u"riepAperti"_s, [&](QDialog& d) {
        QListView* view = list(d);
        find(d, u"Zanetti"_s);
        // The find moves the current index, which the view scrolls to.
        QCOMPARE(view->currentIndex().row(), 54);
        // The line's whole height in the list's height (it is wider than the list).
        const auto shown = [view] {
            // visualRect is in viewport coordinates, so a shown line runs from 0 to just below the
            // viewport's height.
            const QRect line = view->visualRect(view->currentIndex());
            return line.top() >= 0 && line.bottom() < view->viewport()->height();
        };
        QTRY_VERIFY2(shown(), qPrintable(u"line at %1, list %2 high"_s
                                             .arg(view->visualRect(view->currentIndex()).top())
                                             .arg(view->viewport()->height())));
        Gui::click(&d, u"btnChiudi"_s);
    });
}

void TestSearchWindows::criteriaKeepOneLine_data()
{
    QTest::addColumn<QString>("window");
    for (const Opening& o : Openings)
        QTest::newRow(qPrintable(QString::fromUtf16(o.window))) << QString::fromUtf16(o.window);
}

// The criteria and the in-list find hold one line, however they are filled.
void TestSearchWindows::criteriaKeepOneLine()
{
    QFETCH(QString, window);
    QStringList holding;
    open(window, [&](QDialog& d) {
        // The names Gui::editsHoldingControls returns go into the failure message below.
        holding = Gui::editsHoldingControls(&d);
        // reject() closes the dialog directly, without a button, since only its edit boxes are
        // checked.
        d.reject();
    });
    QVERIFY2(holding.isEmpty(), qPrintable(holding.join(u", "_s)));
}

// QTEST_MAIN supplies main(), which creates the application object and runs every test slot with
// its data rows.
QTEST_MAIN(TestSearchWindows)
#include "tst_searchwindows.moc"
