// The report engine's preview window through its controls: the pages at
// 100 % and at other zooms, drawing only the pages in view, full screen,
// printing, "Salva PDF" (read back with pdftotext) and closing.
#include "Desktop.h"
#include "FakePlatform.h"
#include "Gui.h"
#include "ListReport.h"
#include "ReportError.h"
#include "ReportPreview.h"
#include "TripSheetDocument.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Every report is prepared at this one moment, so a prepared page does not depend on the clock.
const QDateTime Moment(QDate(2024, 3, 5), QTime(9, 7, 30));

PreparedReport tripSheet()
{
    // Names missing from the hash come out empty through value(), so only these three fields carry
    // text.
    const QHash<QString, QString> screen{{u"txtNumFoglio"_s, u"12"_s},
                                         {u"txtConduttore"_s, u"Rossi Mario"_s},
                                         {u"txtLuogoPar01"_s, u"Reggio Emilia"_s}};
    Report report = TripSheetDocument::make();
    TripSheetDocument::fill(report, [&](const QString& name) { return screen.value(name); });
    return report.prepare(Moment);
}

// The lines run from "Riga 1" to "Riga n"; list(0) gives no lines at all.
PreparedReport list(int lines)
{
    std::vector<QString> text;
    for (int i = 1; i <= lines; ++i)
        text.push_back(u"Riga %1"_s.arg(i));
    Report report = ListReport::make();
    ListReport::fill(report, u"Riepilogo di prova"_s, text);
    return report.prepare(Moment);
}

// An empty string stands for a failed or timed-out run, so a contains check that follows then
// fails and shows the empty text.
QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(u"pdftotext"_s, {pdf, u"-"_s});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    // simplified() joins the words across line breaks, so a phrase split over two lines in the PDF
    // still matches.
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// How many of the image's pixels are near the colour.
int pixelsLike(const QImage& image, QColor colour)
{
    // A pixel counts when the sum of its red, green and blue differences is under 24. For example,
    // (0xF8,0xE0,0xC0) against (0xFF,0xE4,0xC4) gives 7+4+4=15 and counts. Alpha is ignored.
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) <
                24)
                ++n;
        }
    }
    return n;
}

} // namespace

// Each test function gets its own FakePlatform and a shown owner widget. show() then builds the
// preview on that owner.
class TestReportPreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void opensAtOneHundredPerCent_data();
    void opensAtOneHundredPerCent();
    void zoom_data();
    void zoom();
    void zoomKeepsThePlaceInView();
    void controlWheelZooms_data();
    void controlWheelZooms();
    void drawsTheDocument();
    void drawsOnlyThePagesInView();
    void fullScreenAndBack();
    void printsWhatItShows();
    void failingPrinterKeepsThePreview();
    void savePdf_data();
    void savePdf();
    void savePdfCancelled();
    void savePdfProposesTheDocumentInTheLastFolder();
    void escapeLeavesFullScreenFirst();
    void wholePageZoom();
    void savePdfThatCannotBeWritten();
    void closes();
    void desktopWithoutAPrinterRaises();
    void desktopPrintsOnARealQueue_data();
    void desktopPrintsOnARealQueue();

private:
    // The preview of the report, shown as the modal show shows it.
    ReportPreview& show(PreparedReport report);
    // Found by object name; the result is used with no null check.
    PreparedPagesView* view() { return m_preview->findChild<PreparedPagesView*>(u"pagPagine"_s); }
    // A4 across at 100 % on this screen, in pixels.
    int a4Width(QPageLayout::Orientation o) const;

    // Created first in init and reset last in cleanup.
    std::unique_ptr<FakePlatform> m_platform;
    std::unique_ptr<QWidget> m_owner;
    std::unique_ptr<ReportPreview> m_preview;
};

void TestReportPreview::init()
{
    m_platform = std::make_unique<FakePlatform>();
    m_owner = std::make_unique<QWidget>();
    m_owner->show();
}

void TestReportPreview::cleanup()
{
    // Resets in the reverse order of creation: the preview first, then its owner, then the
    // platform.
    m_preview.reset();
    m_owner.reset();
    m_platform.reset();
}

ReportPreview& TestReportPreview::show(PreparedReport report)
{
    // Assigning a new preview destroys any earlier one first.
    m_preview = std::make_unique<ReportPreview>(m_owner.get(), std::move(report));
    m_preview->show();
    // A failed activation only warns, so the checks that follow still run.
    if (!Gui::activate(m_preview.get()))
        qWarning("the preview did not become active");
    return *m_preview;
}

int TestReportPreview::a4Width(QPageLayout::Orientation o) const
{
    const double mm = o == QPageLayout::Portrait ? 210 : 297;
    // millimetres × dpi / 25.4, rounded with lround. At 96 dpi, 210 mm gives 793.7 and so 794 px;
    // 297 mm gives 1122.5 and so 1123 px.
    return int(std::lround(mm * m_owner->logicalDpiX() / 25.4));
}

void TestReportPreview::opensAtOneHundredPerCent_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("pages");
    // A line count of -1 selects the trip sheet instead of a list.
    QTest::newRow("trip sheet") << -1 << u"1 pagina"_s;
    QTest::newRow("list of three pages") << 120 << u"3 pagine"_s;
}

void TestReportPreview::opensAtOneHundredPerCent()
{
    QFETCH(int, lines);
    QFETCH(QString, pages);
    const PreparedReport report = lines < 0 ? tripSheet() : list(lines);
    ReportPreview& p = show(report);
    QCOMPARE(Gui::find<QComboBox>(&p, u"cmbZoom"_s)->currentText(), u"100 %"_s);
    QCOMPARE(Gui::find<QLabel>(&p, u"lblPagine"_s)->text(), pages);
    QCOMPARE(view()->zoom(), 1.0);
    // The page's height is the width of the other orientation: a portrait page is 297 mm high, a
    // landscape page 210 mm.
    const QSize paper(a4Width(report.pages[0].orientation),
                      report.pages[0].orientation == QPageLayout::Portrait
                          ? a4Width(QPageLayout::Landscape)
                          : a4Width(QPageLayout::Portrait));
    for (std::size_t i = 0; i < report.pages.size(); ++i) {
        const QRect r = view()->pageRect(int(i));
        // One pixel of leeway allows for rounding.
        QVERIFY(std::abs(r.width() - paper.width()) <= 1);
        QVERIFY(std::abs(r.height() - paper.height()) <= 1);
        // Pages are stacked downwards, with no overlap.
        if (i > 0)
            QVERIFY(r.top() > view()->pageRect(int(i) - 1).bottom());
    }
    // The first page fits across the window, as it opens.
    QVERIFY(p.findChild<QScrollArea*>(u"scrPagine"_s)->viewport()->width() >= paper.width() ||
            p.width() >= p.screen()->availableSize().width() * 0.9 - 1);
}

void TestReportPreview::zoom_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<double>("factor");
    QTest::newRow("50") << u"50 %"_s << 0.5;
    QTest::newRow("200") << u"200 %"_s << 2.0;
    QTest::newRow("back to 100") << u"100 %"_s << 1.0;
}

void TestReportPreview::zoom()
{
    QFETCH(QString, choice);
    QFETCH(double, factor);
    ReportPreview& p = show(tripSheet());
    auto* cmbZoom = Gui::find<QComboBox>(&p, u"cmbZoom"_s);
    // For the "100 %" row the zoom first moves to 300 %. The preview opens at 100 %, and selecting
    // the index already current would emit no change.
    if (choice == u"100 %"_s)
        cmbZoom->setCurrentIndex(cmbZoom->findText(u"300 %"_s));
    const int index = cmbZoom->findText(choice);
    QVERIFY(index >= 0);
    cmbZoom->setCurrentIndex(index);
    QCOMPARE(view()->zoom(), factor);
    const QRect r = view()->pageRect(0);
    QVERIFY(std::abs(r.width() - a4Width(QPageLayout::Portrait) * factor) <= 1);
    // The view is wider than the page, so there is room around it.
    QVERIFY(view()->width() > r.width());
}

void TestReportPreview::zoomKeepsThePlaceInView()
{
    ReportPreview& p = show(list(600));
    auto* bar = p.findChild<QScrollArea*>(u"scrPagine"_s)->verticalScrollBar();
    // Scrolls a third of the way down a long list, so the relative place can be compared after the
    // zoom.
    bar->setValue(bar->maximum() / 3);
    const double before = double(bar->value()) / bar->maximum();
    auto* cmbZoom = Gui::find<QComboBox>(&p, u"cmbZoom"_s);
    cmbZoom->setCurrentIndex(cmbZoom->findText(u"200 %"_s));
    QVERIFY(bar->maximum() > 0);
    // The place, as a fraction of the scroll range, moves less than 1 %.
    QVERIFY(std::abs(double(bar->value()) / bar->maximum() - before) < 0.01);
}

void TestReportPreview::controlWheelZooms_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("zoom");
    // One notch of 120 moves 25 points from 100 %: 125 % going up, 75 % going down.
    QTest::newRow("ctrl up") << 120 << Qt::KeyboardModifiers(Qt::ControlModifier) << u"125 %"_s;
    QTest::newRow("ctrl down") << -120 << Qt::KeyboardModifiers(Qt::ControlModifier) << u"75 %"_s;
    QTest::newRow("wheel alone scrolls") << -120 << Qt::KeyboardModifiers() << u"100 %"_s;
}

void TestReportPreview::controlWheelZooms()
{
    QFETCH(int, delta);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, zoom);
    ReportPreview& p = show(list(200));
    auto* scroller = p.findChild<QScrollArea*>(u"scrPagine"_s);
    QWidget* viewport = scroller->viewport();
    const int before = scroller->verticalScrollBar()->value();
    const QPointF at = viewport->rect().center();
    // pixelDelta is empty and angleDelta is (0, delta). The event is sent straight to the
    // viewport, so it is handled before the next line runs.
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    QCOMPARE(Gui::find<QComboBox>(&p, u"cmbZoom"_s)->currentText(), zoom);
    // The wheel alone moves down the pages; with Ctrl it only zooms.
    if (modifiers == Qt::NoModifier)
        QVERIFY(scroller->verticalScrollBar()->value() > before);
}

void TestReportPreview::drawsTheDocument()
{
    show(tripSheet());
    const QRect page = view()->pageRect(0);
    const QImage image = view()->grab(page).toImage();
    // Pixels per millimetre at this zoom. At 794 px across this is about 3.78, so the bar is
    // sampled at about (45, 52) and the white paper at about (18, 18).
    const double perMm = double(page.width()) / 210.0;
    // The blue title bar under the margin, and white paper beside it.
    const QColor bar = image.pixelColor(int(12 * perMm), int(14 * perMm));
    QVERIFY2(std::abs(bar.red() - 0x41) + std::abs(bar.green() - 0x69) +
                     std::abs(bar.blue() - 0xE1) <
                 24,
             qPrintable(bar.name()));
    QCOMPARE(image.pixelColor(int(5 * perMm), int(5 * perMm)), QColor(Qt::white));
    // The bisque bars are there too.
    QVERIFY(pixelsLike(image, QColor(0xFF, 0xE4, 0xC4)) > 1000);
}

void TestReportPreview::drawsOnlyThePagesInView()
{
    const PreparedReport report = list(2000);
    // More than 30 pages, so most of them lie outside the viewport.
    QVERIFY(report.pages.size() > 30);
    show(report);
    // A paint of one page's area draws that page and no other.
    const int last = int(report.pages.size()) - 1;
    // The grab repaints only the last page's area.
    view()->grab(view()->pageRect(last));
    QCOMPARE(view()->pagesDrawn(), 1);
    // What the window paints as it is shown: the pages in the viewport.
    auto* scroll = m_preview->findChild<QScrollArea*>(u"scrPagine"_s);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
    // repaint() paints at once, so the count is read after this paint.
    scroll->viewport()->repaint();
    QVERIFY(view()->pagesDrawn() >= 1);
    // Between one and three pages: no more than a viewport can show near the middle of the
    // document.
    QVERIFY(view()->pagesDrawn() <= 3);
}

void TestReportPreview::fullScreenAndBack()
{
    ReportPreview& p = show(tripSheet());
    auto* button = Gui::find<QPushButton>(&p, u"btnSchermoIntero"_s);
    QCOMPARE(button->text(), u"Schermo intero"_s);
    // The button is checkable: the first click enters full screen, the second leaves it and keeps
    // the window shown.
    Gui::click(button);
    QVERIFY(p.windowState() & Qt::WindowFullScreen);
    QVERIFY(button->isChecked());
    Gui::click(button);
    QVERIFY(!(p.windowState() & Qt::WindowFullScreen));
    QVERIFY(p.isVisible());
}

void TestReportPreview::printsWhatItShows()
{
    ReportPreview& p = show(list(120));
    Gui::click(&p, u"btnStampa"_s);
    QCOMPARE(m_platform->prints.size(), 1);
    const PreparedReport& printed = m_platform->prints[0].report;
    // The print is made with the preview as its parent.
    QCOMPARE(m_platform->prints[0].parent.data(), &p);
    QCOMPARE(printed.name, u"Riepilogo dati"_s);
    QCOMPARE(printed.pages.size(), std::size_t(3));
    // The third page holds as many items as a freshly prepared list of the same 120 lines.
    QCOMPARE(printed.pages[2].items.size(), list(120).pages[2].items.size());
    // Printing leaves the preview up.
    QVERIFY(p.isVisible());
    QVERIFY(m_platform->messages.isEmpty());
}

void TestReportPreview::failingPrinterKeepsThePreview()
{
    ReportPreview& p = show(tripSheet());
    // The failure is set after the preview is shown, so it applies to this click only.
    m_platform->setPrinterFails(true);
    Gui::click(&p, u"btnStampa"_s);
    QCOMPARE(m_platform->messages.size(), 1);
    QCOMPARE(m_platform->messages[0].kind, MessageKind::Warning);
    QCOMPARE(m_platform->messages[0].text,
             u"Attenzione: la stampa non \u00E8 andata a buon fine."_s);
    // After the warning the preview stays up for another attempt.
    QVERIFY(p.isVisible());
}

void TestReportPreview::savePdf_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    // "foglio" gets ".pdf" added. "foglio.PDF" is kept as typed, so an ending in capitals is also
    // taken as the ending.
    QTest::newRow("with its ending") << u"foglio.pdf"_s << u"foglio.pdf"_s;
    QTest::newRow("without an ending") << u"foglio"_s << u"foglio.pdf"_s;
    QTest::newRow("other ending kept") << u"foglio.PDF"_s << u"foglio.PDF"_s;
}

void TestReportPreview::savePdf()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        QSKIP("pdftotext is missing: run tools/install-deps");
    // The folder and everything in it are removed when the test ends.
    QTemporaryDir dir;
    ReportPreview& p = show(tripSheet());
    m_platform->chooseNextFile(dir.filePath(typed));
    Gui::click(&p, u"btnSalvaPdf"_s);
    QCOMPARE(m_platform->saveChoices.size(), 1);
    // Only the name is checked, because the folder part depends on earlier saves in the same run.
    QVERIFY(m_platform->saveChoices[0].path.endsWith(u"/Foglio di Marcia.pdf"_s));
    QCOMPARE(m_platform->saveChoices[0].filter, u"Documenti PDF (*.pdf)"_s);
    // It says where the file went.
    QCOMPARE(m_platform->messages.size(), 1);
    QCOMPARE(m_platform->messages[0].text,
             u"Il documento \u00E8 stato salvato in formato PDF nel file:\r\n\r\n"_s +
                 QDir::toNativeSeparators(dir.filePath(written)));
    // Exactly one file is written, under the name shown in the message.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{written});
    const QString text = pdfText(dir.filePath(written));
    for (const QString& expected :
         {u"FOGLIO DI MARCIA N. 12"_s, u"Rossi Mario"_s, u"Reggio Emilia"_s, u"DATA CHIUSURA:"_s})
        QVERIFY2(text.contains(expected), qPrintable(expected + u" not in: "_s + text));
    // Saving is not printing, and the preview stays up.
    QCOMPARE(m_platform->printDialogs, 0);
    QVERIFY(p.isVisible());
}

// The name comes from the document, made fit for a file name; the folder
// is the one last saved into (the user's documents before any: see the
// print windows' test, which saves first in its run).
void TestReportPreview::savePdfProposesTheDocumentInTheLastFolder()
{
    QTemporaryDir dir;
    // Built directly, because the show() helper has no way to pass the document's title.
    m_preview = std::make_unique<ReportPreview>(m_owner.get(), tripSheet(),
                                                u"Foglio di Marcia n. 12/B: \"bis\""_s);
    m_preview->show();
    // The first save, under another name, makes this folder the last one saved into.
    m_platform->chooseNextFile(dir.filePath(u"altro nome.pdf"_s));
    Gui::click(m_preview.get(), u"btnSalvaPdf"_s);
    QVERIFY(QFile::exists(dir.filePath(u"altro nome.pdf"_s)));
    // The empty choice cancels the second save; it serves only to read the path proposed.
    m_platform->chooseNextFile(QString());
    Gui::click(m_preview.get(), u"btnSalvaPdf"_s);
    // "/", ":" and the quotes each become "-": "12/B: \"bis\"" gives "12-B- -bis-".
    QCOMPARE(m_platform->saveChoices[1].path,
             dir.filePath(u"Foglio di Marcia n. 12-B- -bis-.pdf"_s));
}

void TestReportPreview::escapeLeavesFullScreenFirst()
{
    ReportPreview& p = show(tripSheet());
    Gui::click(&p, u"btnSchermoIntero"_s);
    QVERIFY(p.windowState() & Qt::WindowFullScreen);
    // The first Escape leaves full screen and unchecks the button; the second closes the window.
    QTest::keyClick(&p, Qt::Key_Escape);
    QVERIFY(!(p.windowState() & Qt::WindowFullScreen));
    QVERIFY(!Gui::find<QPushButton>(&p, u"btnSchermoIntero"_s)->isChecked());
    QVERIFY(p.isVisible());
    QTest::keyClick(&p, Qt::Key_Escape);
    QVERIFY(!p.isVisible());
}

// "Pagina intera" shows the whole first page in the window, at any size.
void TestReportPreview::wholePageZoom()
{
    ReportPreview& p = show(tripSheet());
    auto* cmbZoom = Gui::find<QComboBox>(&p, u"cmbZoom"_s);
    const int index = cmbZoom->findText(u"Pagina intera"_s);
    QVERIFY(index >= 0);
    auto* scroll = Gui::find<QScrollArea>(&p, u"scrPagine"_s);
    for (const QSize size : {QSize(900, 700), QSize(600, 900), QSize(1200, 500)}) {
        p.resize(size);
        // After the first size the same index is already current and emits no change. The later
        // sizes therefore pass only if the preview refits the page on a resize by itself.
        cmbZoom->setCurrentIndex(index);
        // Polls until the page, moved into viewport coordinates by the view's position, lies
        // inside the viewport.
        QTRY_VERIFY(
            scroll->viewport()->rect().contains(view()->pageRect(0).translated(view()->pos())));
        // Not a thumbnail: it takes the room there is in one direction.
        const QRect page = view()->pageRect(0);
        const QSize room = scroll->viewport()->size();
        // At least one side of the page fills more than 80 % of the viewport in that direction.
        QVERIFY2(page.width() > room.width() * 0.8 || page.height() > room.height() * 0.8,
                 qPrintable(u"%1 x %2 in %3 x %4"_s.arg(page.width())
                                .arg(page.height())
                                .arg(room.width())
                                .arg(room.height())));
    }
}

void TestReportPreview::savePdfCancelled()
{
    ReportPreview& p = show(tripSheet());
    // An empty choice cancels: one save dialog is counted, and no message appears.
    m_platform->chooseNextFile(QString());
    Gui::click(&p, u"btnSalvaPdf"_s);
    QCOMPARE(m_platform->saveChoices.size(), 1);
    QVERIFY(m_platform->messages.isEmpty());
    QVERIFY(p.isVisible());
}

void TestReportPreview::savePdfThatCannotBeWritten()
{
    QTemporaryDir dir;
    // The folders in this path do not exist, so the file cannot be created.
    const QString target = dir.filePath(u"nessuna/cartella/foglio.pdf"_s);
    ReportPreview& p = show(tripSheet());
    m_platform->chooseNextFile(target);
    Gui::click(&p, u"btnSalvaPdf"_s);
    QVERIFY(!QFile::exists(target));
    QCOMPARE(m_platform->messages.size(), 1);
    QCOMPARE(m_platform->messages[0].kind, MessageKind::Warning);
    // Only the opening sentence and its blank line are checked; whatever follows is not.
    QVERIFY2(m_platform->messages[0].text.startsWith(
                 u"Attenzione: non \u00E8 stato possibile salvare il documento in formato PDF."
                 u"\r\n\r\n"_s),
             qPrintable(m_platform->messages[0].text));
    QVERIFY(p.isVisible());
}

void TestReportPreview::closes()
{
    ReportPreview& p = show(tripSheet());
    QCOMPARE(Gui::find<QPushButton>(&p, u"btnChiudi"_s)->text(), u"Chiudi"_s);
    Gui::click(&p, u"btnChiudi"_s);
    QVERIFY(!p.isVisible());
    QCOMPARE(m_platform->printDialogs, 0);
    QVERIFY(m_platform->messages.isEmpty());
}

void TestReportPreview::desktopWithoutAPrinterRaises()
{
    // Where a print queue exists the real dialog would wait for a person.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        QSKIP("this machine has a printer: the print dialog would open");
    DesktopPlatform desktop;
    // With no printer at all, print throws a ReportError.
    QVERIFY_THROWS_EXCEPTION(ReportError, desktop.print(m_owner.get(), tripSheet()));
    // Only the owner is left as a top-level widget, so no dialog was left behind.
    QCOMPARE(QApplication::topLevelWidgets().size(), 1);
}

void TestReportPreview::desktopPrintsOnARealQueue_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("printed") << true;
    QTest::newRow("cancelled") << false;
}

// Against a print queue that writes PDF files (CUPS with cups-pdf), named
// with the folder it writes to in VELANDRA_PRINT_QUEUE and
// VELANDRA_PRINT_OUTPUT; the dialog is answered as a person would.
void TestReportPreview::desktopPrintsOnARealQueue()
{
    QFETCH(bool, accept);
    const QString queue = qEnvironmentVariable("VELANDRA_PRINT_QUEUE");
    // QDir of an empty path has the path ".", which is why "." also counts as unset.
    const QDir output(qEnvironmentVariable("VELANDRA_PRINT_OUTPUT"));
    if (queue.isEmpty() || output.path().isEmpty() || output.path() == u"."_s)
        QSKIP("no print queue named in VELANDRA_PRINT_QUEUE and VELANDRA_PRINT_OUTPUT");
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        QSKIP("pdftotext is missing: run tools/install-deps");
    // The dialog is expected to propose the default printer, so the queue must be the default.
    QCOMPARE(QPrinterInfo::defaultPrinterName(), queue);
    // The PDF files already in the folder, so that only new ones are counted.
    const QStringList before = output.entryList({u"*.pdf"_s}, QDir::Files);

    QString proposed;
    bool answered = false;
    QTimer answer;
    // The timer fires inside the print dialog's own event loop while print() blocks. answered
    // makes sure the dialog is accepted or rejected once only.
    connect(&answer, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog || answered)
            return;
        answered = true;
        proposed = dialog->printer()->printerName();
        accept ? dialog->accept() : dialog->reject();
    });
    answer.start(50);
    DesktopPlatform desktop;
    desktop.print(m_owner.get(), tripSheet());
    answer.stop();
    QVERIFY(answered);
    QCOMPARE(proposed, queue);

    // Returns the PDF files in the folder that were not there before printing.
    const auto added = [&] {
        QStringList now = output.entryList({u"*.pdf"_s}, QDir::Files);
        for (const QString& f : before)
            now.removeAll(f);
        return now;
    };
    if (!accept) {
        // A cancelled print gets three seconds to prove that no file appears.
        QTest::qWait(3000);
        QCOMPARE(added(), QStringList());
        return;
    }
    // The queue writes its file on its own time; the test waits up to 30 seconds for it.
    QTRY_COMPARE_WITH_TIMEOUT(added().size(), 1, 30000);
    const QString pdf = output.filePath(added().constFirst());
    // The queue draws the texts as shapes: the page is checked as a picture,
    // one A4 page with the blue title bar under the margin.
    QTemporaryDir dir;
    const QString png = dir.filePath(u"pagina"_s);
    // Retried for up to 10 seconds, because the file may still be being written. -singlefile
    // writes the page as the given name plus ".png".
    QTRY_VERIFY_WITH_TIMEOUT(QProcess::execute(u"pdftoppm"_s, {u"-r"_s, u"100"_s, u"-png"_s,
                                                               u"-singlefile"_s, pdf, png}) == 0,
                             10000);
    const QImage page(png + u".png"_s);
    // 100 dpi is about 3.94 px per mm: an A4 page comes to about 827 × 1169 px, within 2 px either
    // way.
    const double perMm = 100 / 25.4;
    QVERIFY(std::abs(page.width() - 210 * perMm) < 2);
    QVERIFY(std::abs(page.height() - 297 * perMm) < 2);
    const QColor bar = page.pixelColor(int(12 * perMm), int(14 * perMm));
    QVERIFY2(std::abs(bar.red() - 0x41) + std::abs(bar.green() - 0x69) +
                     std::abs(bar.blue() - 0xE1) <
                 24,
             qPrintable(bar.name()));
    // The rasterised corner is checked as near white rather than exactly white.
    QVERIFY(page.pixelColor(int(5 * perMm), int(5 * perMm)).lightness() > 250);
}

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
