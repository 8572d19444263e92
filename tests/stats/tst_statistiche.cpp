// The statistics window through its controls: opened from the year menu,
// filtered from its fields, its charts, print and export, on the fleet whose
// figures are worked out in FleetFixture.cpp.
#include "AppFixture.h"
#include "Fixtures.h"
#include "FleetFixture.h"
#include "Fogli.h"
#include "Gui.h"
#include "MenuFogli.h"
#include "Password.h"
#include "ReportRender.h"
#include "Statistiche.h"
#include "StatsReport.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Drives the statistics window as a user would, through the year menu, its fields, buttons and
// keys, and checks the tables, charts, printed report and exported file against an archive written
// before each test. init gives every test a fresh application fixture and writes the fleet's 2024
// archive into its folder. open builds and shows a window for a year, and the helpers reach its
// widgets by object name, reading the grids through their table models and the charts through
// their first bar set. cleanup destroys the window before the fixture it was opened on.
class TestStatistiche : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup()
    {
        // The window goes first, while the fixture whose folder and platform it was built on still
        // exists.
        m_window.reset();
        m_app.reset();
    }

    void menuOpensTheYearsStatistics();
    void menuRefusesAYearOfFewerDigits();
    void tablesShowTheArchive();
    void filterFromTheFields_data();
    void filterFromTheFields();
    void badDateIsNamedAndNothingChanges_data();
    void badDateIsNamedAndNothingChanges();
    void everyYearOfTheFolder();
    void yearWithoutArchiveCreatesNothing();
    void chartsHoldTheTablesValues();
    void printHasTheTablesAndChartPictures();
    void exportWritesTheTableInView_data();
    void exportWritesTheTableInView();

private:
    // Any earlier window held in m_window is destroyed when the new one replaces it. The default
    // year matches the archive init writes.
    TfrmStatistiche* open(const QString& year = u"2024"_s)
    {
        m_window =
            std::make_unique<TfrmStatistiche>(nullptr, m_app->platform().programFolder(), year);
        m_window->show();
        return m_window.get();
    }
    QLineEdit* edit(const QString& name) { return Gui::find<QLineEdit>(m_window.get(), name); }
    // The figures come from the grid's StatsTableModel rather than from the view, so checks
    // compare the table's strings directly.
    const FleetTables::Table& table(const QString& name)
    {
        auto* view = Gui::find<QTableView>(m_window.get(), name);
        return static_cast<const StatsTableModel*>(view->model())->table();
    }
    // The row is found by its label through FleetFixture::rowOf and the cell by its column
    // heading.
    QString cell(const QString& grid, const QString& label, const QString& column)
    {
        return FleetFixture::rowOf(table(grid), label).value(column);
    }
    void calcola() { Gui::find<QPushButton>(m_window.get(), u"btnCalcola"_s)->click(); }
    // Gives null when the chart's first series is missing or is not a bar series. Otherwise it
    // gives the series' first bar set, or null if that series has none.
    QBarSet* bars(const QString& chart)
    {
        QChart* c = Gui::find<QChartView>(m_window.get(), chart)->chart();
        auto* series = qobject_cast<QBarSeries*>(c->series().value(0));
        return series ? series->barSets().value(0) : nullptr;
    }

    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<TfrmStatistiche> m_window;
};

void TestStatistiche::init()
{
    m_app = std::make_unique<AppFixture>();
    // Every test starts from the same 2024 archive. Tests that need another year write it
    // themselves.
    FleetFixture::writeArchive(m_app->file(u"2024.fdm"_s), FleetFixture::fleet());
}

void TestStatistiche::menuOpensTheYearsStatistics()
{
    // Reaches the statistics window through the menu's year field and shortcut, not through open,
    // so m_window stays empty here.
    TfrmMenuFogli* menu = m_app->windows().menuFogli();
    m_app->windows().showScreen(menu);
    m_app->windows().password()->hide();
    auto* year = Gui::find<QLineEdit>(menu, u"txtAnnoPreventivi"_s);
    year->selectAll();
    Gui::type(year, u"2024"_s);
    QString seen;
    int rows = 0;
    // Registered before the key press: the statistics window runs as a modal dialog, so its fields
    // and result can only be read while it is up. Rejecting it returns control to the test.
    m_app->platform().onNextModal([&](QDialog& dialog) {
        auto* window = qobject_cast<TfrmStatistiche*>(&dialog);
        QVERIFY(window);
        seen = Gui::find<QLineEdit>(window, u"txtDal"_s)->text() + u'-' +
               Gui::find<QLineEdit>(window, u"txtAl"_s)->text();
        rows = int(window->result().byVehicle.size());
        dialog.reject();
    });
    // The tooltip names Ctrl+T, the same key the test presses below.
    const QString hover = Gui::findWidget(menu, u"imgStatistiche"_s)->toolTip();
    QVERIFY2(hover.startsWith(u"Statistiche dell'anno: consumi"_s) &&
                 hover.endsWith(u"(Ctrl+T)."_s),
             qPrintable(hover));
    // Its key opens it as a click does.
    QVERIFY(Gui::activate(menu));
    QTest::keyClick(year, Qt::Key_T, Qt::ControlModifier);
    // The year typed in the menu becomes the whole calendar year as the window's period.
    QCOMPARE(seen, u"01/01/2024-31/12/2024"_s);
    QCOMPARE(rows, 2);
    // The menu stays, the editor was not opened.
    QVERIFY(menu->isVisible());
    QVERIFY(!m_app->windows().fogli()->isVisible());
    QVERIFY(m_app->takeMessages().isEmpty());
}

// A three-digit year is refused with a message, and no statistics window is opened.
void TestStatistiche::menuRefusesAYearOfFewerDigits()
{
    TfrmMenuFogli* menu = m_app->windows().menuFogli();
    m_app->windows().showScreen(menu);
    auto* year = Gui::find<QLineEdit>(menu, u"txtAnnoPreventivi"_s);
    year->setText(u"202"_s);
    Gui::click(menu, u"imgStatistiche"_s);
    QCOMPARE(m_app->takeMessages(),
             QStringList{u"Attenzione: indicare l'anno solare utilizzando quattro cifre."_s});
    QCOMPARE(m_app->platform().unexpectedModals, 0);
}

// The expected strings use Italian number format, with a comma for decimals and a dot for
// thousands. The driver figure carries the " *" mark.
void TestStatistiche::tablesShowTheArchive()
{
    open();
    QCOMPARE(cell(u"grdVeicoli"_s, u"AB123CD"_s, u"l/100 km"_s), u"6,00"_s);
    QCOMPARE(cell(u"grdVeicoli"_s, u"EF456GH"_s, u"Km a ritroso"_s), u"50"_s);
    QCOMPARE(cell(u"grdConducenti"_s, u"Bianchi Anna"_s, u"l/100 km"_s), u"7,56 *"_s);
    QCOMPARE(cell(u"grdMesi"_s, u"aprile 2024"_s, u"Km"_s), u"2.150"_s);
    QCOMPARE(table(u"grdNonDocumentati"_s).rows.size(), std::size_t(2));
    QCOMPARE(table(u"grdNonLeggibili"_s).rows.size(), std::size_t(2));
    auto* tabs = Gui::find<QTabWidget>(m_window.get(), u"tabStatistiche"_s);
    // The fourth tab's title carries the count of its own rows, the same 2 as the non-documented
    // grid.
    QCOMPARE(tabs->tabText(3), u"Km non documentati (2)"_s);
    const QString heading = Gui::find<QLabel>(m_window.get(), u"lblArchivi"_s)->text();
    QVERIFY2(heading.contains(u"6 fogli nel periodo su 7 letti"_s), qPrintable(heading));
    QVERIFY(Gui::find<QLabel>(m_window.get(), u"lblMetodo"_s)->text().contains(u"non la media"_s));
}

// sheets is the Fogli cell of the month grid's Totale row, and gaps is the number of
// non-documented rows. Empty dates give the same 6 sheets and 2 gaps as the full year. The plate
// and driver are typed in lower case, one with a space, and still select 3 and 2 sheets.
void TestStatistiche::filterFromTheFields_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("plate");
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("sheets");
    QTest::addColumn<int>("gaps");
    QTest::newRow("the year") << u"01/01/2024"_s << u"31/12/2024"_s << QString() << QString()
                              << u"6"_s << 2;
    QTest::newRow("a period cutting march")
        << u"15/03/2024"_s << u"30/04/2024"_s << QString() << QString() << u"4"_s << 1;
    QTest::newRow("no dates") << QString() << QString() << QString() << QString() << u"6"_s << 2;
    QTest::newRow("a plate as typed")
        << QString() << QString() << u"ab 123 cd"_s << QString() << u"3"_s << 1;
    QTest::newRow("a driver") << QString() << QString() << QString() << u"verdi luca"_s << u"2"_s
                              << 2;
}

void TestStatistiche::filterFromTheFields()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, plate);
    QFETCH(QString, driver);
    QFETCH(QString, sheets);
    QFETCH(int, gaps);
    open();
    for (auto [name, text] :
         {std::pair{u"txtDal"_s, from}, std::pair{u"txtAl"_s, to}, std::pair{u"txtTarga"_s, plate},
          std::pair{u"txtConduttore"_s, driver}}) {
        // Cleared first so the period the window filled in from its year is replaced. An empty
        // text leaves the field empty.
        edit(name)->clear();
        Gui::type(edit(name), text);
    }
    // Enter in a field computes, as the button does.
    QTest::keyClick(edit(u"txtConduttore"_s), Qt::Key_Return);
    QCOMPARE(cell(u"grdMesi"_s, u"Totale"_s, u"Fogli"_s), sheets);
    QCOMPARE(int(table(u"grdNonDocumentati"_s).rows.size()), gaps);
    QVERIFY(m_app->takeMessages().isEmpty());
}

// Each row changes only one field and leaves the other at its default. In "reversed", 01/01/2025
// as the start falls after the default end of 31/12/2024.
void TestStatistiche::badDateIsNamedAndNothingChanges_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString form = u"Attenzione: indicare le date del periodo nella forma gg/mm/aaaa, "
                         u"oppure lasciarle vuote."_s;
    QTest::newRow("no such day") << u"txtDal"_s << u"31/02/2024"_s << form;
    QTest::newRow("two-digit year") << u"txtAl"_s << u"31/12/24"_s << form;
    QTest::newRow("reversed") << u"txtDal"_s << u"01/01/2025"_s
                              << u"Attenzione: la data iniziale del periodo viene dopo quella "
                                 u"finale."_s;
}

void TestStatistiche::badDateIsNamedAndNothingChanges()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    open();
    QVERIFY(Gui::activate(m_window.get()));
    edit(field)->setText(text);
    calcola();
    QCOMPARE(m_app->takeMessages(), QStringList{message});
    // Focus lands on the end field only when it holds the bad date, as in "two-digit year".
    // Otherwise it lands on the start field.
    QCOMPARE(Gui::focused(), field == u"txtAl" ? edit(field) : edit(u"txtDal"_s));
    // Still 6 sheets: the refused computation left the earlier results in place.
    QCOMPARE(cell(u"grdMesi"_s, u"Totale"_s, u"Fogli"_s), u"6"_s);
}

void TestStatistiche::everyYearOfTheFolder()
{
    // One 2023 sheet for AB123CD, 900 km from 9000 to 9900, dated 28/12/2023.
    FleetFixture::writeArchive(
        m_app->file(u"2023.fdm"_s),
        {{u"90"_s, u"28/12/2023"_s, u"08:00"_s, u"AB123CD"_s, u"Fiat Ducato"_s, u"Rossi Mario"_s,
          u"9000"_s, u"9900"_s, u"900"_s, u""_s, u""_s}});
    open();
    // Before the box is ticked, only the 2024 archive counts.
    QCOMPARE(cell(u"grdMesi"_s, u"Totale"_s, u"Fogli"_s), u"6"_s);
    Gui::find<QCheckBox>(m_window.get(), u"chkTuttiGliAnni"_s)->setChecked(true);
    // The year's period would hide the others: it goes.
    QVERIFY(edit(u"txtDal"_s)->text().isEmpty());
    QVERIFY(edit(u"txtAl"_s)->text().isEmpty());
    calcola();
    QCOMPARE(cell(u"grdMesi"_s, u"dicembre 2023"_s, u"Km"_s), u"900"_s);
    // 6 sheets of 2024 plus the one of 2023.
    QCOMPARE(cell(u"grdMesi"_s, u"Totale"_s, u"Fogli"_s), u"7"_s);
    // December's return and January's start make one more gap.
    QCOMPARE(cell(u"grdVeicoli"_s, u"AB123CD"_s, u"Km non documentati"_s), u"150"_s);
    QVERIFY(Gui::find<QLabel>(m_window.get(), u"lblArchivi"_s)
                ->text()
                .startsWith(u"archivi 2023, 2024"_s));
}

void TestStatistiche::yearWithoutArchiveCreatesNothing()
{
    // The folder is listed before opening and again after computing, so neither step may leave a
    // new file such as a 2030 archive.
    const QStringList before = Fixtures::entries(m_app->platform().programFolder());
    open(u"2030"_s);
    QCOMPARE(Gui::find<QLabel>(m_window.get(), u"lblArchivi"_s)->text(),
             u"L'archivio dell'anno 2030 non contiene ancora nessun foglio."_s);
    // With no archive the grids still show a Totale row, holding 0 sheets.
    QCOMPARE(cell(u"grdVeicoli"_s, u"Totale"_s, u"Fogli"_s), u"0"_s);
    calcola();
    QCOMPARE(Fixtures::entries(m_app->platform().programFolder()), before);
    QVERIFY(m_app->takeMessages().isEmpty());
}

void TestStatistiche::chartsHoldTheTablesValues()
{
    open();
    QBarSet* consumption = bars(u"chtConsumi"_s);
    QVERIFY(consumption);
    // Highest first: EF456GH 6,91, then AB123CD 6,00, as the table rounds them.
    QCOMPARE(consumption->count(), 2);
    // QCOMPARE on doubles compares fuzzily, so 6.91 matches the table's rounded figure.
    QCOMPARE(consumption->at(0), 6.91);
    QCOMPARE(consumption->at(1), 6.0);
    QChart* chart = Gui::find<QChartView>(m_window.get(), u"chtConsumi"_s)->chart();
    auto* axis = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
    QVERIFY(axis);
    QCOMPARE(axis->categories(), (QStringList{u"EF456GH"_s, u"AB123CD"_s}));
    QCOMPARE(chart->locale().language(), QLocale::Italian);
    QVERIFY(chart->localizeNumbers());

    chart = Gui::find<QChartView>(m_window.get(), u"chtKmMese"_s)->chart();
    axis = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
    QCOMPARE(axis->categories(), (QStringList{u"mar 2024"_s, u"apr 2024"_s}));
    QBarSet* km = bars(u"chtKmMese"_s);
    QCOMPARE(km->count(), 2);
    // The March and April kilometres match the month grid, where April shows "2.150".
    QCOMPARE(km->at(0), 1450.0);
    QCOMPARE(km->at(1), 2150.0);
    QBarSet* amounts = bars(u"chtImportiMese"_s);
    QCOMPARE(amounts->at(0), 162.9);
    QCOMPARE(amounts->at(1), 240.1);

    // A driver's figures under 1.000 km carry the mark in the chart too.
    edit(u"txtConduttore"_s)->setText(u"Bianchi Anna"_s);
    calcola();
    chart = Gui::find<QChartView>(m_window.get(), u"chtConsumi"_s)->chart();
    axis = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
    QCOMPARE(axis->categories(), QStringList{u"EF456GH *"_s});
}

void TestStatistiche::printHasTheTablesAndChartPictures()
{
    open();
    QVERIFY(Gui::activate(m_window.get()));
    // The fixture's platform records the print instead of sending it anywhere.
    QTest::keyClick(m_window.get(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(m_app->platform().prints.size(), 1);
    const PreparedReport& report = m_app->platform().prints.front().report;
    int pictures = 0;
    QStringList lines;
    for (const PreparedPage& page : report.pages) {
        QCOMPARE(page.orientation, QPageLayout::Landscape);
        // Counts pictures that carry an image and gathers the text lines of every item on every
        // page.
        for (const ReportObject& item : page.items) {
            if (item.kind == ReportObject::Kind::Picture && !item.image.isNull())
                ++pictures;
            lines += item.lines;
        }
    }
    // Four pictures with an image across the report.
    QCOMPARE(pictures, 4);
    const QString all = lines.join(u'\n');
    for (const QString& expected :
         {u"Statistiche dei Fogli di Marcia"_s, u"Per veicolo"_s, u"Per conducente"_s,
          u"Per mese"_s, u"Chilometri non documentati"_s, u"Dati non leggibili"_s,
          u"AB123CD  Fiat Ducato"_s, u"Litri01 «6O»"_s, FleetTables::unreliableNote()})
        QVERIFY2(all.contains(expected), qPrintable(expected));
    // The page does not wrap: every line of the heading and of the tables
    // is shown whole inside its box.
    for (const PreparedPage& page : report.pages) {
        for (const ReportObject& item : page.items) {
            for (const QString& line : item.lines)
                QCOMPARE(ReportRender::visiblePart(item, line), line);
        }
    }
}

void TestStatistiche::exportWritesTheTableInView_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("xls") << u"tabella.xls"_s;
    // Both rows expect the same proposed name, ending in .xls. The file is still written at the
    // chosen path, and its bytes show which format was used.
    QTest::newRow("xlsx") << u"tabella.xlsx"_s;
}

void TestStatistiche::exportWritesTheTableInView()
{
    QFETCH(QString, name);
    open();
    // Tab 1 is the per-driver table, so the proposed file name names it.
    Gui::find<QTabWidget>(m_window.get(), u"tabStatistiche"_s)->setCurrentIndex(1);
    const QString path = m_app->file(name);
    // The next save dialog answers with this path. saveChoices records what the dialog was
    // offered.
    m_app->platform().chooseNextFile(path);
    Gui::find<QPushButton>(m_window.get(), u"btnEsporta"_s)->click();
    QCOMPARE(m_app->platform().saveChoices.size(), 1);
    QVERIFY(m_app->platform().saveChoices.front().path.endsWith(
        u"Statistiche 2024 - per conducente.xls"_s));
    const QByteArray bytes = Fixtures::readAll(path);
    if (name.endsWith(u".xlsx"_s)) {
        // An .xlsx file is a zip container, whose bytes begin with "PK".
        QVERIFY(bytes.startsWith("PK"));
    } else {
        // Windows-1252, one table: the figures without the mark, which has
        // a column of its own.
        QVERIFY(bytes.contains("Bianchi Anna"));
        QVERIFY(bytes.contains("Meno di 1.000 km"));
        // The figure ends right at the cell's closing markup, so the " *" mark is left out of it.
        QVERIFY(bytes.contains("7,56<"));
        QVERIFY(!bytes.contains("7,56 *"));
        QVERIFY(bytes.contains("Importo \x80"));
        QVERIFY(bytes.contains(">s\xEC<"));
    }
    // The message shows the path with the platform's native separators.
    QCOMPARE(m_app->takeMessages(),
             QStringList{u"La tabella è stata esportata nel file:\n\r\n\r"_s +
                         QDir::toNativeSeparators(path)});
}

QTEST_MAIN(TestStatistiche)
#include "tst_statistiche.moc"
