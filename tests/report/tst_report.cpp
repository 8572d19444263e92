/*
 * Checks the report engine against its three documents and against pages built by hand. Each test
 * builds a Report from TripSheetDocument, DriverCard, ListReport, or raw ReportBand and
 * TemplateParts pieces. It may fill that Report through a ControlTexts callable, calls prepare
 * with one fixed moment, and then inspects the PreparedPage items, the images or the PDF files
 * that ReportRender produces. Item boxes are in millimetres on the paper, so the helpers shift
 * them by the margin before comparing them with the layout figures. Data-driven tests pair a _data
 * method that adds QTest rows with a slot that fetches them, and the PDF tests read files back
 * through command-line tools.
 */
#include "DriverCard.h"
#include "ListReport.h"
#include "Report.h"
#include "ReportError.h"
#include "ReportRender.h"
#include "TemplateParts.h"
#include "TripSheetDocument.h"

#include <QFontInfo>
#include <QHash>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// onPrintable and the image checks subtract or add this value, so if the templates' margins
// change, this must change with them.
constexpr double margin = 10; // every template's margins, mm
// Every prepare and DriverCard::fill call takes this moment, so footers and date fields have fixed
// expected strings on any day the tests run.
const QDateTime moment(QDate(2026, 3, 5), QTime(14, 7, 9));
const QColor royalBlue(0x41, 0x69, 0xE1);
const QColor bisque(0xFF, 0xE4, 0xC4);

// The tolerance is absolute: the default of 1e-6 mm suits layout figures, while the unit
// conversions pass 1e-9.
bool near(double a, double b, double tolerance = 1e-6)
{
    return std::abs(a - b) <= tolerance;
}

// Compares each edge and size within near's default tolerance, so boxes computed in floating
// point, such as 4.8 mm bars, still match the literal figures in the data rows.
bool sameBox(const QRectF& a, const QRectF& b)
{
    return near(a.left(), b.left()) && near(a.top(), b.top()) && near(a.width(), b.width()) &&
           near(a.height(), b.height());
}

// Formats a box as (left, top, width x height) for failure messages.
QString boxText(const QRectF& r)
{
    return u"(%1, %2, %3 x %4)"_s.arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

// The box of an item as the templates give it, from the printable corner.
QRectF onPrintable(const ReportObject& item)
{
    // Example: an item stored at (11, 11, 188, 8) on the paper becomes (1, 1, 188, 8), which is
    // the figure the data rows use.
    return item.box.translated(-margin, -margin);
}

// Returns the first item with that name, or nullptr; callers that dereference the result directly
// expect the name to be on the page.
const ReportObject* named(const PreparedPage& page, const QString& name)
{
    for (const ReportObject& o : page.items) {
        if (o.name == name)
            return &o;
    }
    return nullptr;
}

// Collects every item of the kind whose printable box matches, so a count above one reveals two
// items drawn at the same spot.
std::vector<const ReportObject*> itemsAt(const PreparedPage& page, ReportObject::Kind kind,
                                         const QRectF& box)
{
    std::vector<const ReportObject*> found;
    for (const ReportObject& o : page.items) {
        if (o.kind == kind && sameBox(onPrintable(o), box))
            found.push_back(&o);
    }
    return found;
}

// The editor's controls: each holds its own name inside blanks, unless set.
ControlTexts controlsFrom(const QHash<QString, QString>& set, bool namesByDefault)
{
    // Captures the hash and the flag by value, so the callable stays usable after the caller's
    // hash is gone.
    return [set, namesByDefault](const QString& control) {
        if (auto it = set.constFind(control); it != set.constEnd())
            return *it;
        // For control txtTarga with namesByDefault set, this yields "  txtTarga \t", so tests
        // expecting the bare name also prove that filling trims blanks and tabs; without the flag,
        // unset controls are empty.
        return namesByDefault ? u"  "_s + control + u" \t"_s : QString();
    };
}

PreparedPage preparedSheet(const QHash<QString, QString>& set, bool namesByDefault = true)
{
    // Builds a fresh trip sheet per call, so no filled value from one test reaches another.
    Report report = TripSheetDocument::make();
    TripSheetDocument::fill(report, controlsFrom(set, namesByDefault));
    const PreparedReport& prepared = report.prepare(moment);
    // The page is returned by value, since report is local to this function.
    return prepared.pages.at(0);
}

// Returns the program's standard output, or an empty string when it does not finish within 60 s or
// exits with a non-zero code; callers then fail on their contains checks instead of waiting on.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool whiteArea(const QImage& image, const QRectF& mm, double dpi)
{
    // d is pixels per millimetre: at 150 dpi, 150 / 25.4 ≈ 5.906.
    const double d = dpi / 25.4;
    // Ceiling at the start and floor at the end keep only pixels wholly inside the area. Example
    // at 150 dpi: left 11.5 mm gives 67.9, so the first column is 68; right 33.5 mm gives 197.8,
    // so columns stop before 197.
    for (int y = qCeil(mm.top() * d); y < qFloor(mm.bottom() * d); ++y) {
        for (int x = qCeil(mm.left() * d); x < qFloor(mm.right() * d); ++x) {
            // Any pixel that is not pure white fails, including the grey of antialiased edges.
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
        }
    }
    // An area narrower or shorter than one pixel has no pixels to test and counts as white.
    return true;
}

} // namespace

// QTest runs each private slot as a test; a slot with a matching _data method runs once per row
// that method adds.
class TestReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tripSheetShapes_data();
    void tripSheetShapes();
    void tripSheetTexts_data();
    void tripSheetTexts();
    void tripSheetValues();
    void emptySheet();
    void longPlaceIsClipped();
    void picturesAreDrawn();
    void cardLayout_data();
    void cardLayout();
    void cardRows_data();
    void cardRows();
    void listReport_data();
    void listReport();
    void bandRunsOverPages();
    void bandsThatCannotSplitMoveWhole();
    void heightsInUnits();
    void setTextSplitsLines_data();
    void setTextSplitsLines();
    void orientation();
    void unknownNamesRaise_data();
    void unknownNamesRaise();
    void standInFonts_data();
    void standInFonts();
    void standInWidths_data();
    void standInWidths();
    void fixedTextsFitTheirBoxes_data();
    void fixedTextsFitTheirBoxes();
    void pdfReadBack_data();
    void pdfReadBack();
    void pdfTextsSitInTheirBoxes();
    void printerPath();
    void pagesKeepTheirOrientation();
    void copies();
    void failingTargetsRaise();
};

// Every rectangle, line and picture of the sheet, where the layout puts it.
void TestReport::tripSheetShapes_data()
{
    // Kinds are stored as int and cast back to ReportObject::Kind in the test.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("frame");
    // Every row here expects one item, so a duplicate drawn at the same spot fails as surely as a
    // missing one.
    QTest::addColumn<int>("count"); // how many at that place

    const auto rect = int(ReportObject::Kind::Rect);
    const auto line = int(ReportObject::Kind::Line);
    const auto pic = int(ReportObject::Kind::Picture);
    // An invalid QColor stands for no fill or no frame; plain cells use it for fill, and pictures
    // use it for both.
    const QColor none;
    const QColor black(Qt::black);
    // Filled bars share one colour for fill and frame, so their border does not show as a separate
    // line.
    QTest::newRow("title bar") << rect << QRectF(1, 1, 188, 8) << royalBlue << royalBlue << 1;
    QTest::newRow("DATA APERTURA bar")
        << rect << QRectF(1, 12, 42, 4.8) << bisque << royalBlue << 1;
    QTest::newRow("ORA APERTURA bar")
        << rect << QRectF(46, 12, 38, 4.8) << bisque << royalBlue << 1;
    QTest::newRow("UFFICIO bar") << rect << QRectF(87, 12, 102, 4.8) << bisque << royalBlue << 1;
    QTest::newRow("date cell") << rect << QRectF(1, 17, 42, 6) << none << black << 1;
    QTest::newRow("time cell") << rect << QRectF(46, 17, 38, 6) << none << black << 1;
    QTest::newRow("office cell") << rect << QRectF(87, 17, 102, 6) << none << black << 1;
    QTest::newRow("driver bar") << rect << QRectF(1, 26, 188, 4.8) << royalBlue << royalBlue << 1;
    QTest::newRow("driver cell 1") << rect << QRectF(1, 31, 188, 6) << none << black << 1;
    QTest::newRow("driver cell 2") << rect << QRectF(1, 37, 188, 6) << none << black << 1;
    // Splits are lines of zero width: vertical dividers at x = 42 inside the two driver cells.
    QTest::newRow("driver split 1") << line << QRectF(42, 31, 0, 6) << none << black << 1;
    QTest::newRow("driver split 2") << line << QRectF(42, 37, 0, 6) << none << black << 1;
    // Pictures carry no colours; the test checks their picture data instead of the frame.
    QTest::newRow("car") << pic << QRectF(20, 48, 25, 16) << none << none << 1;
    QTest::newRow("vehicle bar") << rect << QRectF(48, 47, 119, 4.8) << royalBlue << royalBlue << 1;
    QTest::newRow("vehicle cell 1") << rect << QRectF(48, 52, 119, 6) << none << black << 1;
    QTest::newRow("vehicle cell 2") << rect << QRectF(48, 58, 119, 6) << none << black << 1;
    QTest::newRow("vehicle split") << line << QRectF(89, 58, 0, 6) << none << black << 1;
    QTest::newRow("legs bar") << rect << QRectF(1, 69, 188, 5) << bisque << royalBlue << 1;
    // Column heads of the legs table are 5 mm tall and sit one millimetre under the legs bar.
    QTest::newRow("head DATA PARTENZA")
        << rect << QRectF(1, 75, 23, 5) << royalBlue << royalBlue << 1;
    QTest::newRow("head ORA 1") << rect << QRectF(26, 75, 12, 5) << royalBlue << royalBlue << 1;
    QTest::newRow("head KM PARTENZA")
        << rect << QRectF(40, 75, 22, 5) << royalBlue << royalBlue << 1;
    QTest::newRow("head LUOGO PARTENZA")
        << rect << QRectF(64, 75, 30, 5) << royalBlue << royalBlue << 1;
    QTest::newRow("head DATA ARRIVO")
        << rect << QRectF(96, 75, 23, 5) << royalBlue << royalBlue << 1;
    QTest::newRow("head ORA 2") << rect << QRectF(121, 75, 12, 5) << royalBlue << royalBlue << 1;
    QTest::newRow("head KM ARRIVO")
        << rect << QRectF(135, 75, 22, 5) << royalBlue << royalBlue << 1;
    QTest::newRow("head LUOGO ARRIVO")
        << rect << QRectF(159, 75, 30, 5) << royalBlue << royalBlue << 1;
    // Only a sample of the eight leg rows, 7 mm apart from 81: leg 2 at 88, leg 5 at 81 + 4 × 7 =
    // 109, leg 8 at 81 + 7 × 7 = 130.
    QTest::newRow("leg 1 date cell") << rect << QRectF(1, 81, 23, 6) << none << black << 1;
    QTest::newRow("leg 2 place cell") << rect << QRectF(64, 88, 30, 6) << none << black << 1;
    QTest::newRow("leg 5 km cell") << rect << QRectF(135, 109, 22, 6) << none << black << 1;
    QTest::newRow("leg 8 arrival place cell")
        << rect << QRectF(159, 130, 30, 6) << none << black << 1;
    QTest::newRow("nozzle") << pic << QRectF(168, 138, 21, 9) << none << none << 1;
    QTest::newRow("refuelling bar") << rect << QRectF(1, 148, 188, 5) << bisque << royalBlue << 1;
    // Refuelling heads sit at 154, over three stop rows at 160, 167 and 174.
    QTest::newRow("head DATA") << rect << QRectF(1, 154, 28, 5) << royalBlue << royalBlue << 1;
    QTest::newRow("head ORA") << rect << QRectF(31, 154, 28, 5) << royalBlue << royalBlue << 1;
    QTest::newRow("head STAZIONE") << rect << QRectF(61, 154, 76, 5) << royalBlue << royalBlue << 1;
    QTest::newRow("head LITRI") << rect << QRectF(139, 154, 18, 5) << royalBlue << royalBlue << 1;
    QTest::newRow("head IMPORTO") << rect << QRectF(159, 154, 30, 5) << royalBlue << royalBlue << 1;
    QTest::newRow("stop 1 date cell") << rect << QRectF(1, 160, 28, 6) << none << black << 1;
    QTest::newRow("stop 2 station cell") << rect << QRectF(61, 167, 76, 6) << none << black << 1;
    QTest::newRow("stop 3 amount cell") << rect << QRectF(159, 174, 30, 6) << none << black << 1;
    QTest::newRow("litres total cell") << rect << QRectF(1, 182, 89, 6) << none << black << 1;
    QTest::newRow("litres total split") << line << QRectF(29, 182, 0, 6) << none << black << 1;
    QTest::newRow("amount total cell") << rect << QRectF(100, 182, 89, 6) << none << black << 1;
    QTest::newRow("amount total split") << line << QRectF(137, 182, 0, 6) << none << black << 1;
    QTest::newRow("speedometer") << pic << QRectF(2, 194, 35, 23) << none << none << 1;
    // The km block starts at 193.8, not on a whole millimetre, and its three cells follow at 6 mm
    // pitch.
    QTest::newRow("km bar") << rect << QRectF(50, 193.8, 90, 5) << royalBlue << royalBlue << 1;
    QTest::newRow("km cell 1") << rect << QRectF(50, 199, 90, 6) << none << black << 1;
    QTest::newRow("km cell 2") << rect << QRectF(50, 205, 90, 6) << none << black << 1;
    QTest::newRow("km cell 3") << rect << QRectF(50, 211, 90, 6) << none << black << 1;
    QTest::newRow("km split 3") << line << QRectF(97, 211, 0, 6) << none << black << 1;
    QTest::newRow("closing bar") << rect << QRectF(1, 222.8, 188, 5) << bisque << royalBlue << 1;
    QTest::newRow("closing cell") << rect << QRectF(1, 228, 188, 6) << none << black << 1;
    QTest::newRow("closing split") << line << QRectF(95, 228, 0, 6) << none << black << 1;
    // Signature lines are horizontal with zero height and share y = 263 on both sides.
    QTest::newRow("left signature line") << line << QRectF(0, 263, 81, 0) << none << black << 1;
    QTest::newRow("right signature line") << line << QRectF(109, 263, 81, 0) << none << black << 1;
}

void TestReport::tripSheetShapes()
{
    QFETCH(int, kind);
    QFETCH(QRectF, box);
    QFETCH(QColor, fill);
    QFETCH(QColor, frame);
    QFETCH(int, count);

    // Default controls are used because shapes do not depend on the values; an empty hash still
    // fills every control with its own name.
    const PreparedPage page = preparedSheet({});
    // A4 portrait in millimetres.
    QCOMPARE(page.paper, QSizeF(210, 297));
    const auto found = itemsAt(page, ReportObject::Kind(kind), box);
    QCOMPARE(int(found.size()), count);
    // found.front() is read only after the count comparison, which reports a failure first when
    // nothing matches.
    QCOMPARE(found.front()->fill, fill);
    // Pictures are checked for non-empty picture data instead of a frame colour.
    if (found.front()->kind != ReportObject::Kind::Picture)
        QCOMPARE(found.front()->frame, frame);
    else
        QVERIFY(!found.front()->picture.isEmpty());
}

// Texts: the named values and the fixed texts, with their fonts.
void TestReport::tripSheetTexts_data()
{
    // TextAlign values are stored as ints, like the kinds in the shapes table.
    QTest::addColumn<QString>("name"); // empty for a fixed text, found by its text
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("align");
    QTest::addColumn<QColor>("colour");

    const int L = int(TextAlign::Left), C = int(TextAlign::Centre), R = int(TextAlign::Right);
    const QColor white(Qt::white), black(Qt::black);
    // The lambda only shortens QTest::newRow so that rows fit on fewer lines.
    auto row = [](const char* tag) -> QTestData& { return QTest::newRow(tag); };
    // The title keeps its fixed prefix and puts the sheet number after it; with names by default,
    // that number is the control's own trimmed name.
    row("title") << u"txtIntestazione"_s << u"FOGLIO DI MARCIA N. txtNumFoglio"_s
                 << QRectF(2, 1, 186, 8) << 12.0 << true << C << white;
    row("DATA APERTURA") << QString() << u"DATA APERTURA"_s << QRectF(2, 12, 40, 4.8) << 8.0 << true
                         << L << black;
    row("UFFICIO EMITTENTE") << QString() << u"UFFICIO EMITTENTE"_s << QRectF(88, 12, 100, 4.8)
                             << 8.0 << true << L << black;
    // A value's box is inset from its cell: the date cell is (1, 17, 42, 6) and its text is (2,
    // 18, 40, 4).
    row("txtDataApertura") << u"txtDataApertura"_s << u"txtDataApertura"_s << QRectF(2, 18, 40, 4)
                           << 8.0 << true << C << black;
    row("txtUfficio") << u"txtUfficio"_s << u"txtUfficio"_s << QRectF(88, 18, 100, 4) << 8.0 << true
                      << L << black;
    row("DATI CONDUTTORE") << QString() << u"DATI CONDUTTORE"_s << QRectF(2, 26, 186, 4.8) << 8.0
                           << true << C << white;
    row("Cognome e nome:") << QString() << u"Cognome e nome:"_s << QRectF(2, 31, 39, 6) << 8.0
                           << false << L << black;
    row("txtConduttore") << u"txtConduttore"_s << u"txtConduttore"_s << QRectF(44, 31, 144, 6)
                         << 8.0 << true << L << black;
    row("txtTelCel") << u"txtTelCel"_s << u"txtTelCel"_s << QRectF(44, 37, 144, 6) << 8.0 << true
                     << L << black;
    row("Targa:") << QString() << u"Targa:"_s << QRectF(49, 58, 39, 6) << 8.0 << false << L
                  << black;
    row("txtVeicolo") << u"txtVeicolo"_s << u"txtVeicolo"_s << QRectF(91, 52, 75, 6) << 8.0 << true
                      << L << black;
    row("txtTarga") << u"txtTarga"_s << u"txtTarga"_s << QRectF(91, 58, 75, 6) << 8.0 << true << L
                    << black;
    row("PARTENZE E ARRIVI") << QString() << u"PARTENZE E ARRIVI"_s << QRectF(2, 69, 186, 5) << 8.0
                             << true << C << black;
    // Column heads use 6 pt white text on the filled royal-blue heads.
    row("LUOGO PARTENZA") << QString() << u"LUOGO PARTENZA"_s << QRectF(65, 75, 28, 5) << 6.0
                          << true << C << white;
    // Leg values use 7 pt, not bold, and dates and km are centred while places are left-aligned.
    row("txtDataPar01") << u"txtDataPar01"_s << u"txtDataPar01"_s << QRectF(2, 82, 21, 4) << 7.0
                        << false << C << black;
    row("txtLuogoPar01") << u"txtLuogoPar01"_s << u"txtLuogoPar01"_s << QRectF(65, 82, 28, 4) << 7.0
                         << false << L << black;
    row("txtKmArr04") << u"txtKmArr04"_s << u"txtKmArr04"_s << QRectF(136, 103, 20, 4) << 7.0
                      << false << C << black;
    row("txtLuogoArr08") << u"txtLuogoArr08"_s << u"txtLuogoArr08"_s << QRectF(160, 131, 28, 4)
                         << 7.0 << false << L << black;
    row("STAZIONE DI SERVIZIO") << QString() << u"STAZIONE DI SERVIZIO"_s << QRectF(62, 154, 74, 5)
                                << 8.0 << true << C << white;
    row("txtStazione02") << u"txtStazione02"_s << u"txtStazione02"_s << QRectF(62, 168, 74, 4)
                         << 8.0 << false << L << black;
    row("txtLitri03") << u"txtLitri03"_s << u"txtLitri03"_s << QRectF(140, 175, 16, 4) << 8.0
                      << false << C << black;
    // Amounts and totals are right-aligned, so digits line up at the cell's right side.
    row("txtImporto01") << u"txtImporto01"_s << u"txtImporto01"_s << QRectF(160, 161, 28, 4) << 8.0
                        << false << R << black;
    row("TOTALE LITRI:") << QString() << u"TOTALE LITRI:"_s << QRectF(3, 182, 25, 6) << 8.0 << true
                         << L << black;
    row("txtLitriTot") << u"txtLitriTot"_s << u"txtLitriTot"_s << QRectF(32, 182, 55, 6) << 8.0
                       << true << R << black;
    row("TOTALE IMPORTI:") << QString() << u"TOTALE IMPORTI:"_s << QRectF(102, 182, 34, 6) << 8.0
                           << true << L << black;
    row("txtImportoTot") << u"txtImportoTot"_s << u"txtImportoTot"_s << QRectF(139, 182, 48, 6)
                         << 8.0 << true << R << black;
    row("KM PERCORSI") << QString() << u"KM PERCORSI"_s << QRectF(51, 193.8, 88, 5) << 8.0 << true
                       << C << white;
    row("KM INIZIALI:") << QString() << u"KM INIZIALI:"_s << QRectF(52, 199, 44, 6) << 8.0 << false
                        << L << black;
    row("TOTALE KM PERCORSI:") << QString() << u"TOTALE KM PERCORSI:"_s << QRectF(52, 211, 44, 6)
                               << 8.0 << true << L << black;
    row("txtKmPartenza") << u"txtKmPartenza"_s << u"txtKmPartenza"_s << QRectF(99, 199, 39, 6)
                         << 8.0 << false << R << black;
    row("txtKmPercorsi") << u"txtKmPercorsi"_s << u"txtKmPercorsi"_s << QRectF(99, 211, 39, 6)
                         << 8.0 << true << R << black;
    row("CHIUSURA") << QString() << u"CHIUSURA FOGLIO DI MARCIA"_s << QRectF(2, 222.8, 186, 5)
                    << 8.0 << true << C << black;
    // Closing values combine a fixed label, two blanks and the control's value in one text.
    row("txtDataChiusura") << u"txtDataChiusura"_s << u"DATA CHIUSURA:  txtDataChiusura"_s
                           << QRectF(3, 228, 90, 6) << 8.0 << true << L << black;
    row("txtOraChiusura") << u"txtOraChiusura"_s << u"ORA CHIUSURA:  txtOraChiusura"_s
                          << QRectF(97, 228, 90, 6) << 8.0 << true << L << black;
    row("left signature") << QString() << u"Il Responsabile Ufficio emittente"_s
                          << QRectF(0, 245, 80, 6) << 12.0 << true << C << black;
    row("right signature") << QString() << u"Il Conduttore"_s << QRectF(109, 245, 81, 6) << 12.0
                           << true << C << black;
    row("left note") << QString() << u"(firma per esteso e leggibile)"_s << QRectF(0, 264, 81, 4)
                     << 8.0 << false << C << black;
    row("right note") << QString() << u"(firma per esteso e leggibile)"_s << QRectF(109, 264, 81, 4)
                      << 8.0 << false << C << black;
}

void TestReport::tripSheetTexts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QRectF, box);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(int, align);
    QFETCH(QColor, colour);

    const PreparedPage page = preparedSheet({});
    const ReportObject* item = nullptr;
    // Named values are looked up by name. Fixed texts have no name, so they are found by kind and
    // box, then by text, and the last match is kept.
    if (!name.isEmpty()) {
        item = named(page, name);
    } else {
        for (const ReportObject* o : itemsAt(page, ReportObject::Kind::Text, box)) {
            if (o->text() == text)
                item = o;
        }
    }
    QVERIFY2(item, qPrintable(u"no text at "_s + boxText(box)));
    // The box is checked here too, because items found by name were not filtered by box.
    QVERIFY2(sameBox(onPrintable(*item), box), qPrintable(boxText(onPrintable(*item))));
    QCOMPARE(item->text(), text);
    QCOMPARE(item->font.family, u"Arial"_s);
    QCOMPARE(item->font.points, points);
    QCOMPARE(item->font.bold, bold);
    QCOMPARE(int(item->align), align);
    QCOMPARE(item->colour, colour);
    // Every text on the sheet is vertically centred and holds one line.
    QVERIFY(item->vCentre);
    QCOMPARE(item->lines.size(), 1);
}

// All 94 values come from the control of the same name, trimmed.
void TestReport::tripSheetValues()
{
    const QStringList names = TripSheetDocument::valueNames();
    // Two checks: 94 names, and no duplicates among them, since the set must keep all 94.
    QCOMPARE(names.size(), 94);
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 94);
    // Both set values carry blanks or a tab, so the trimming of explicitly set values is tested as
    // well as that of the defaults.
    const PreparedPage page = preparedSheet(
        {{u"txtNumFoglio"_s, u" 000123 "_s}, {u"txtLuogoArr05"_s, u"\tMilano Centrale  "_s}});
    for (const QString& name : names) {
        const ReportObject* item = named(page, name);
        QVERIFY2(item, qPrintable(name));
        // Unset controls give their own name padded with blanks, so the trimmed value equals the
        // name, except in four texts built from more than one part.
        QString expected = name;
        // Only txtNumFoglio was set, and it feeds the title as "000123" after trimming.
        if (name == u"txtIntestazione")
            expected = u"FOGLIO DI MARCIA N. 000123"_s;
        else if (name == u"txtDataChiusura")
            expected = u"DATA CHIUSURA:  txtDataChiusura"_s;
        else if (name == u"txtOraChiusura")
            expected = u"ORA CHIUSURA:  txtOraChiusura"_s;
        else if (name == u"txtLuogoArr05")
            expected = u"Milano Centrale"_s;
        QCOMPARE(item->text(), expected);
    }
}

void TestReport::emptySheet()
{
    // With namesByDefault false, every unset control yields an empty string.
    const PreparedPage page = preparedSheet({}, false);
    // Composite texts keep their fixed labels even when the control is empty, and nothing follows
    // the label.
    QCOMPARE(named(page, u"txtIntestazione"_s)->text(), u"FOGLIO DI MARCIA N. "_s);
    QCOMPARE(named(page, u"txtDataChiusura"_s)->text(), u"DATA CHIUSURA:  "_s);
    QCOMPARE(named(page, u"txtOraChiusura"_s)->text(), u"ORA CHIUSURA:  "_s);
    for (const QString& name : TripSheetDocument::valueNames()) {
        if (name != u"txtIntestazione" && name != u"txtDataChiusura" && name != u"txtOraChiusura")
            QCOMPARE(named(page, name)->text(), QString());
    }
    // The whole grid is there: 8 rows of 8 leg cells, 3 rows of 5 stops.
    const double legTops[] = {81, 88, 95, 102, 109, 116, 123, 130};
    // Each pair is {left, width} of a leg column; all cells are 6 mm tall.
    const double legCols[][2] = {{1, 23},  {26, 12},  {40, 22},  {64, 30},
                                 {96, 23}, {121, 12}, {135, 22}, {159, 30}};
    for (double top : legTops) {
        for (const auto& c : legCols)
            QCOMPARE(itemsAt(page, ReportObject::Kind::Rect, QRectF(c[0], top, c[1], 6)).size(),
                     1u);
    }
    const double stopTops[] = {160, 167, 174};
    const double stopCols[][2] = {{1, 28}, {31, 28}, {61, 76}, {139, 18}, {159, 30}};
    for (double top : stopTops) {
        for (const auto& c : stopCols)
            QCOMPARE(itemsAt(page, ReportObject::Kind::Rect, QRectF(c[0], top, c[1], 6)).size(),
                     1u);
    }
    // The image shows the empty cells: their insides stay white.
    const QImage image = ReportRender::pageImage(page, 150);
    // The inner area is 0.5 mm inside the cell's frame on each side, so only the empty inside of
    // the first leg's date cell is sampled.
    QVERIFY(whiteArea(image, QRectF(1.5, 81.5, 22, 5).translated(margin, margin), 150));
    // The larger area straddles the frame lines, so it must contain dark pixels; this proves the
    // white check above looked at the right spot.
    QVERIFY(!whiteArea(image, QRectF(0.5, 80.5, 24, 7).translated(margin, margin), 150));
}

void TestReport::longPlaceIsClipped()
{
    const QString place = u"Stazione Ferroviaria di Santa Maria Capua Vetere, piazzale ovest"_s;
    // With namesByDefault false, only this one control has text on the whole page.
    const PreparedPage page = preparedSheet({{u"txtLuogoPar01"_s, place}}, false);
    const ReportObject* item = named(page, u"txtLuogoPar01"_s);
    QCOMPARE(item->text(), place); // the text is kept; the box clips it
    QCOMPARE(item->lines.size(), 1);
    QVERIFY(sameBox(onPrintable(*item), QRectF(65, 82, 28, 4)));
    // visiblePart returns the leading characters that fit the box's width; the place has 64
    // characters.
    const QString shown = ReportRender::visiblePart(*item, place);
    // Fewer than 32 characters fit in the 28 mm box at 7 pt.
    QVERIFY2(!shown.isEmpty() && shown.size() < place.size() / 2, qPrintable(shown));
    // Clipping keeps the start of the text, never a middle part.
    QVERIFY(place.startsWith(shown));

    // Nothing of it is drawn beyond the box: the arrival date cell next to
    // it stays white, and so does the rest of the row below and above.
    const double dpi = 200;
    const QImage image = ReportRender::pageImage(page, dpi);
    // The inside of the arrival date cell, to the right of the departure place cell.
    QVERIFY(whiteArea(image, QRectF(96.5, 81.5, 22, 5).translated(margin, margin), dpi));
    // A 0.5 mm strip from 93.2, after the text box ends at 93 and before the cell frame at 94: any
    // ink here means the text was drawn past its box.
    QVERIFY(whiteArea(image, QRectF(93.2, 81.5, 0.5, 5).translated(margin, margin), dpi));
    // The text box itself has ink, so the white checks above are not passing on an empty render.
    QVERIFY(!whiteArea(image, QRectF(65, 82, 28, 4).translated(margin, margin), dpi));
}

void TestReport::picturesAreDrawn()
{
    const PreparedPage page = preparedSheet({});
    const QImage image = ReportRender::pageImage(page, 100);
    // The three picture boxes from the shapes table; each must contain non-white pixels at 100
    // dpi.
    for (const QRectF& box :
         {QRectF(20, 48, 25, 16), QRectF(168, 138, 21, 9), QRectF(2, 194, 35, 23)}) {
        QVERIFY2(!whiteArea(image, box.translated(margin, margin), 100), qPrintable(boxText(box)));
    }
}

void TestReport::cardLayout_data()
{
    QTest::addColumn<QString>("name"); // empty: a fixed text, found by its text and box
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<double>("points");
    QTest::addColumn<int>("align");

    const int L = int(TextAlign::Left), C = int(TextAlign::Centre);
    // Only the title and footer are centred and differ in size; every row text is 7 pt and
    // left-aligned.
    QTest::newRow("title") << u"titArcataSup"_s << u"SCHEDA ANAGRAFICA CONDUTTORE"_s
                           << QRectF(2, 2, 185.8, 4.2) << 9.0 << C;
    QTest::newRow("footer") << u"txtCalce"_s
                            << u"Stampa eseguita in data 05/03/2026 alle ore 14:07:09"_s
                            << QRectF(2, 129, 185.8, 4.2) << 8.0 << C;
    // Each card row is 5 mm: the label sits left of the divider at 42, the value right of it, and
    // both texts are 0.5 mm below the row's top.
    const struct
    {
        const char* tag;
        double top;
        QString label;
        QString name;
    } rows[] = {
        {"first row", 7, u"Cognome e nome:"_s, u"txtConducente"_s},
        {"Città", 32, u"Città:"_s, u"txtCitta"_s},
        {"PEC", 57, u"PEC:"_s, u"txtFax"_s},
        {"card", 72, u"Carta di credito n."_s, u"txtCarta"_s},
        {"last row", 122, u"Note:"_s, u"txtNote"_s},
    };
    // Each entry adds two rows: the label, found by its text, and the value, found by name.
    for (const auto& r : rows) {
        QTest::newRow((QByteArray(r.tag) + " label").constData())
            << QString() << r.label << QRectF(2, r.top + 0.5, 37.8, 3.5) << 7.0 << L;
        // Value rows carry an empty text, so the test checks only their place and font.
        QTest::newRow((QByteArray(r.tag) + " value").constData())
            << r.name << QString() << QRectF(44, r.top + 0.5, 144, 3.5) << 7.0 << L;
    }
}

void TestReport::cardLayout()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QRectF, box);
    QFETCH(double, points);
    QFETCH(int, align);

    Report report = DriverCard::make();
    DriverCard::fill(report, controlsFrom({}, false), moment);
    const PreparedPage page = report.prepare(moment).pages.at(0);
    QCOMPARE(page.paper, QSizeF(210, 297));
    const ReportObject* item = nullptr;
    for (const ReportObject* o : itemsAt(page, ReportObject::Kind::Text, box)) {
        // A fixed text must also have an empty name, so a named value that happens to show the
        // same text is not taken for it.
        if (name.isEmpty() ? o->text() == text && o->name.isEmpty() : o->name == name)
            item = o;
    }
    QVERIFY2(item, qPrintable(boxText(box)));
    // Value rows skip the text comparison; their content is covered by cardRows.
    if (!text.isEmpty())
        QCOMPARE(item->text(), text);
    QCOMPARE(item->font.family, u"Arial"_s);
    QCOMPARE(item->font.points, points);
    // No text on the card is bold.
    QVERIFY(!item->font.bold);
    QCOMPARE(int(item->align), align);

    // The frames around them.
    const QColor black(Qt::black);
    // The header band and footer band each have one filled frame at fixed places.
    QCOMPARE(itemsAt(page, ReportObject::Kind::Rect, QRectF(1, 1, 188, 5.8)).at(0)->fill,
             QColor(0xB0, 0xC4, 0xDE));
    QCOMPARE(itemsAt(page, ReportObject::Kind::Rect, QRectF(1, 128, 188, 5.8)).at(0)->fill,
             QColor(0xFF, 0xD7, 0x00));
    // 24 framed, unfilled row rects from y = 7 to y = 122 at 5 mm pitch; each is 4.6 mm tall,
    // leaving a gap between rows.
    for (int i = 0; i < 24; ++i) {
        const auto rows = itemsAt(page, ReportObject::Kind::Rect, QRectF(1, 7 + 5 * i, 188, 4.6));
        QCOMPARE(rows.size(), 1u);
        QCOMPARE(rows.front()->frame, black);
        QVERIFY(!rows.front()->fill.isValid());
    }
    // One divider spans all rows: 119.6 = 24 × 5 − 0.4, ending at 122 + 4.6 = 126.6.
    QCOMPARE(itemsAt(page, ReportObject::Kind::Line, QRectF(42, 7, 0, 119.6)).size(), 1u);
}

// Rows whose value is put together from more than one control.
void TestReport::cardRows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("controls"); // name, text, name, text...
    QTest::addColumn<QString>("expected");

    // Each part is trimmed, then the parts are joined by one blank.
    QTest::newRow("city and province")
        << u"txtCitta"_s << QStringList{u"txtCitta"_s, u" Reggio Emilia "_s, u"txtProv"_s, u"RE "_s}
        << u"Reggio Emilia RE"_s;
    // With both parts empty, the joining blank remains alone.
    QTest::newRow("no city, no province")
        << u"txtCitta"_s << QStringList{u"txtCitta"_s, u"  "_s, u"txtProv"_s, QString()} << u" "_s;
    // The card number and its expiry are joined by two blanks and the "Scadenza: " label, with the
    // expiry trimmed.
    QTest::newRow("card and expiry")
        << u"txtCarta"_s
        << QStringList{u"txtCarta"_s, u"4111 1111 1111 1111"_s, u"txtScadeCarta"_s, u" 12/27"_s}
        << u"4111 1111 1111 1111  Scadenza: 12/27"_s;
    // Without a card number, the value starts with the two joining blanks.
    QTest::newRow("expiry without card")
        << u"txtCarta"_s << QStringList{u"txtScadeCarta"_s, u"12/27"_s} << u"  Scadenza: 12/27"_s;
    // The PEC row takes its value from the control named txtFax.
    QTest::newRow("PEC from txtFax")
        << u"txtFax"_s << QStringList{u"txtFax"_s, u" rossi@pec.it\t"_s} << u"rossi@pec.it"_s;
    // 300 characters stay one line; the card does not wrap long notes.
    QTest::newRow("long note, one line")
        << u"txtNote"_s << QStringList{u"txtNote"_s, QString(300, u'N')} << QString(300, u'N');
    // The footer uses no control; it comes from the moment alone.
    QTest::newRow("footer") << u"txtCalce"_s << QStringList{}
                            << u"Stampa eseguita in data 05/03/2026 alle ore 14:07:09"_s;
}

void TestReport::cardRows()
{
    QFETCH(QString, name);
    QFETCH(QStringList, controls);
    QFETCH(QString, expected);

    QHash<QString, QString> set;
    // Pairs are name and text; an odd element left at the end is ignored, because i + 1 must be
    // inside the list.
    for (qsizetype i = 0; i + 1 < controls.size(); i += 2)
        set.insert(controls.at(i), controls.at(i + 1));
    Report report = DriverCard::make();
    DriverCard::fill(report, controlsFrom(set, false), moment);
    const PreparedPage page = report.prepare(moment).pages.at(0);
    const ReportObject* item = named(page, name);
    QVERIFY(item);
    // Comparing whole line lists also checks that each value is exactly one line.
    QCOMPARE(item->lines, QStringList{expected});
    QCOMPARE(DriverCard::valueNames().size(), 25);
}

void TestReport::listReport_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QList<int>>("perPage");

    // An empty list still prepares one page, whose text has zero lines.
    QTest::newRow("empty") << 0 << QList<int>{0};
    QTest::newRow("one line") << 1 << QList<int>{1};
    // 51 lines fill a page, so 52 spill one onto a second page and 120 give 51 + 51 + 18.
    QTest::newRow("one full page") << 51 << QList<int>{51};
    QTest::newRow("one more than a page") << 52 << QList<int>{51, 1};
    QTest::newRow("three pages") << 120 << QList<int>{51, 51, 18};
}

void TestReport::listReport()
{
    QFETCH(int, lines);
    QFETCH(QList<int>, perPage);

    std::vector<QString> list;
    for (int i = 0; i < lines; ++i)
        list.push_back(u"Rossi Mario %1  Cel. 333 1234567"_s.arg(i, 5, 10, QLatin1Char('0')));
    Report report = ListReport::make();
    ListReport::fill(report, u"Riepilogo conducenti in ferie"_s, list);
    // One line in millimetres: 12.822 units at 96 per inch is about 3.392 mm.
    const double line = 12.822 * 25.4 / 96;
    // The text's height grows by 12.822 units per line, and the data band is 10 units taller than
    // its text.
    QVERIFY(near(report.heightUnits(u"txtRiepilogo"_s), lines * 12.822, 1e-9));
    QVERIFY(near(report.heightUnits(u"MasterData"_s), lines * 12.822 + 10, 1e-9));
    const PreparedReport& prepared = report.prepare(moment);
    QCOMPARE(int(prepared.pages.size()), perPage.size());

    int next = 0;
    for (int p = 0; p < perPage.size(); ++p) {
        const PreparedPage& page = prepared.pages.at(size_t(p));
        QCOMPARE(page.paper, QSizeF(297, 210));
        QCOMPARE(page.orientation, QPageLayout::Landscape);
        // Each page holds only the title, the text and the footer, with no frames.
        QCOMPARE(page.items.size(), 3u);

        const ReportObject* title = named(page, u"txtTitolo"_s);
        // This box is compared on the paper, not from the printable corner, so it includes the
        // margins.
        QVERIFY(sameBox(title->box, QRectF(12, 11, 273, 5)));
        QCOMPARE(title->text(), u"Riepilogo conducenti in ferie"_s);
        QCOMPARE(title->font.family, u"Verdana"_s);
        QCOMPARE(title->font.points, 9.0);
        QVERIFY(title->font.bold);
        QCOMPARE(title->fill, QColor(0x70, 0x80, 0x90));
        QCOMPARE(title->colour, QColor(Qt::white));

        const ReportObject* text = named(page, u"txtRiepilogo"_s);
        QCOMPARE(text->font.family, u"Courier New"_s);
        QCOMPARE(text->font.points, 8.0);
        QVERIFY(!text->font.bold);
        // Each page holds its share of lines, and next checks their order across pages.
        QCOMPARE(int(text->lines.size()), perPage.at(p));
        for (const QString& l : text->lines)
            QCOMPARE(l, list.at(size_t(next++)));
        // The text box is as tall as its lines: 18 lines are about 61.07 mm.
        QVERIFY(sameBox(text->box, QRectF(13, 18, 273, perPage.at(p) * line)));

        // The footer follows the data; where the band runs over the page,
        // at the bottom (190 less the title and the footer leaves 174).
        const double data = std::min(perPage.at(p) * line + 10 * 25.4 / 96, 174.0);
        const ReportObject* footer = named(page, u"txtPagina"_s);
        QVERIFY2(sameBox(footer->box, QRectF(13, 10 + 8 + data + 2, 272, 5)),
                 qPrintable(boxText(footer->box)));
        QCOMPARE(footer->text(), u"Stampa eseguita in data 05/03/2026"_s);
        QCOMPARE(footer->font.points, 8.0);
    }
    // Every line was shown once, across all pages.
    QCOMPARE(next, lines);

    // Preparing again starts over.
    QCOMPARE(int(report.prepare(moment).pages.size()), perPage.size());
}

// A band taller than a page: whole lines on each page, frames and lines
// cut at the break, a picture carried whole to the next page.
void TestReport::bandRunsOverPages()
{
    ReportPage page;
    // The fourth field is whether the band may split: the data band sets it and runs across pages,
    // while the title and footer keep it false.
    ReportBand title{u"T"_s, ReportBand::Kind::Title, 10, false, {}};
    // [DATE] is replaced by the moment's date on each page where the title repeats.
    title.objects.push_back(TemplateParts::text(u"tTitle"_s, {0, 0, 190, 10}, {u"Arial"_s, 10},
                                                TextAlign::Centre, u"[DATE]"_s));
    // At 410 mm, the data band is taller than any A4 page.
    ReportBand data{u"D"_s, ReportBand::Kind::Data, 410, true, {}};
    data.objects.push_back(TemplateParts::rect({0, 0, 190, 410}, QColor(), Qt::black));
    ReportObject body =
        TemplateParts::text(u"tBody"_s, {0, 5, 100, 400}, {u"Arial"_s, 8}, TextAlign::Left, {});
    // Each line takes 4 mm. The lines are cleared first because the empty text left one empty
    // line, which would shift the count by one.
    body.linePitch = 4;
    body.lines.clear();
    for (int i = 0; i < 100; ++i)
        body.appendLine(u"line %1"_s.arg(i));
    data.objects.push_back(body);
    // The picture spans 250 to 270 mm within the band.
    data.objects.push_back(TemplateParts::picture(u":/report/pompa.svg"_s, {150, 250, 20, 20}));
    // A vertical line the full height of the band, cut like the frame.
    data.objects.push_back(TemplateParts::line(180, 0, 0, 410));
    ReportBand footer{u"F"_s, ReportBand::Kind::Footer, 7, false, {}};
    page.bands = {title, data, footer};
    Report report(u"prova"_s);
    report.addPage(page);

    const PreparedReport& prepared = report.prepare(moment);
    QCOMPARE(prepared.pages.size(), 2u);
    const PreparedPage& first = prepared.pages.at(0);
    const PreparedPage& second = prepared.pages.at(1);
    // The title band repeats on every page, with the date substituted each time.
    QCOMPARE(named(first, u"tTitle"_s)->text(), u"05/03/2026"_s);
    QCOMPARE(named(second, u"tTitle"_s)->text(), u"05/03/2026"_s);

    // 260 mm of room: 63 lines of 4 mm below the 5 mm at the top.
    const ReportObject* head = named(first, u"tBody"_s);
    // After the 5 mm offset, 255 mm remain; 255 / 4 = 63.75, and only whole lines are placed, so
    // 63 lines use 252 mm.
    QCOMPARE(head->lines.size(), 63);
    QCOMPARE(head->lines.front(), u"line 0"_s);
    // Paper coordinates: 10 mm margin + 10 mm title + 5 mm offset puts the body top at 25.
    QVERIFY(sameBox(head->box, QRectF(10, 25, 100, 252)));
    // The frame and line on the first page are cut to 257 mm, starting just under the title at
    // printable y = 10.
    QCOMPARE(itemsAt(first, ReportObject::Kind::Rect, QRectF(0, 10, 190, 257)).size(), 1u);
    QCOMPARE(itemsAt(first, ReportObject::Kind::Line, QRectF(180, 10, 0, 257)).size(), 1u);
    // The picture crosses the 257 mm cut, so it is not drawn on the first page at all.
    for (const ReportObject& o : first.items)
        QVERIFY(o.kind != ReportObject::Kind::Picture);

    const ReportObject* tail = named(second, u"tBody"_s);
    // The remaining 100 − 63 = 37 lines.
    QCOMPARE(tail->lines.size(), 37);
    QCOMPARE(tail->lines.front(), u"line 63"_s);
    QCOMPARE(tail->lines.back(), u"line 99"_s);
    // On the second page, the body starts at the top of the continued band without the 5 mm
    // offset, and is 37 × 4 = 148 mm tall.
    QVERIFY(sameBox(tail->box, QRectF(10, 20, 100, 148)));
    // What is left of the band: 410 − 257 = 153 mm.
    QCOMPARE(itemsAt(second, ReportObject::Kind::Rect, QRectF(0, 10, 190, 153)).size(), 1u);
    QCOMPARE(itemsAt(second, ReportObject::Kind::Line, QRectF(180, 10, 0, 153)).size(), 1u);
    // The picture is moved whole to the top of the continued band, at printable y = 10.
    QCOMPARE(itemsAt(second, ReportObject::Kind::Picture, QRectF(150, 10, 20, 20)).size(), 1u);
}

// Bands that may not split go whole to the next page when they do not fit.
void TestReport::bandsThatCannotSplitMoveWhole()
{
    ReportPage page;
    for (const QString& name : {u"A"_s, u"B"_s, u"C"_s}) {
        // Each band is 100 mm and may not split.
        ReportBand band{name, ReportBand::Kind::Data, 100, false, {}};
        band.objects.push_back(TemplateParts::text(u"t"_s + name, {0, 0, 190, 100}, {u"Arial"_s, 8},
                                                   TextAlign::Left, name));
        page.bands.push_back(band);
    }
    Report report(u"prova"_s);
    report.addPage(page);
    const PreparedReport& prepared = report.prepare(moment);
    QCOMPARE(prepared.pages.size(), 2u);
    // Paper coordinates: A at 10 and B at 110. C would end at 310 mm, past the page, so it goes
    // whole to page 2 at 10.
    QVERIFY(sameBox(named(prepared.pages.at(0), u"tA"_s)->box, QRectF(10, 10, 190, 100)));
    QVERIFY(sameBox(named(prepared.pages.at(0), u"tB"_s)->box, QRectF(10, 110, 190, 100)));
    QVERIFY(sameBox(named(prepared.pages.at(1), u"tC"_s)->box, QRectF(10, 10, 190, 100)));
    // Page 2 holds only C's text, since this page has no title or footer bands.
    QCOMPARE(prepared.pages.at(1).items.size(), 1u);
}

void TestReport::heightsInUnits()
{
    Report report = ListReport::make();
    // Units are 1/96 inch: 28 mm × 96 / 25.4 ≈ 105.83 units.
    QVERIFY(near(report.heightUnits(u"MasterData"_s), 28 * 96 / 25.4, 1e-9));
    QVERIFY(near(report.heightUnits(u"ReportTitle"_s), 8 * 96 / 25.4, 1e-9));
    QVERIFY(near(report.heightUnits(u"txtRiepilogo"_s), 27 * 96 / 25.4, 1e-9));
    // setHeightUnits takes both text and band names: 96 units is one inch, so 25.4 mm.
    report.setHeightUnits(u"txtTitolo"_s, 96);
    QVERIFY(near(report.text(u"txtTitolo"_s).box.height(), 25.4, 1e-9));
    // 48 units is half an inch, so 12.7 mm.
    report.setHeightUnits(u"Footer"_s, 48);
    QVERIFY(near(report.band(u"Footer"_s).height, 12.7, 1e-9));
}

void TestReport::setTextSplitsLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    // An empty text gives one empty line, not an empty list.
    QTest::newRow("empty") << QString() << QStringList{QString()};
    QTest::newRow("one line, blanks kept") << u" a b "_s << QStringList{u" a b "_s};
    QTest::newRow("LF") << u"a\nb"_s << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("CR LF") << u"a\r\nb"_s << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("CR") << u"a\rb"_s << QStringList{u"a"_s, u"b"_s};
    // LF followed by CR counts as two breaks and leaves an empty line between them, while CR LF
    // counts as one.
    QTest::newRow("LF CR is two breaks") << u"a\n\rb"_s << QStringList{u"a"_s, QString(), u"b"_s};
    // A trailing break adds an empty last line.
    QTest::newRow("trailing break") << u"a\n"_s << QStringList{u"a"_s, QString()};
}

void TestReport::setTextSplitsLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);

    Report report = ListReport::make();
    ReportObject& o = report.text(u"txtRiepilogo"_s);
    // An old line is added first, so the test shows that setText replaces lines rather than
    // appending to them.
    o.appendLine(u"old"_s);
    o.setText(text);
    QCOMPARE(o.lines, lines);
    // clearLines leaves no lines at all, unlike setText with an empty text.
    o.clearLines();
    QVERIFY(o.lines.isEmpty());
    o.appendLine(u"x"_s);
    o.appendLine(u"y"_s);
    // text() joins the lines with LF.
    QCOMPARE(o.text(), u"x\ny"_s);
}

void TestReport::orientation()
{
    Report report = TripSheetDocument::make();
    // Pages are numbered from 1, as page(2) and page(-1) raise on these one-page reports.
    report.page(1).setOrientation(QPageLayout::Landscape);
    // An unfilled report prepares with the orientation just set.
    QCOMPARE(report.prepare(moment).pages.at(0).paper, QSizeF(297, 210));
    TripSheetDocument::fill(report, controlsFrom({}, false));
    // After fill, the paper is portrait again, so filling sets the orientation back.
    QCOMPARE(report.prepare(moment).pages.at(0).paper, QSizeF(210, 297));
    QCOMPARE(report.prepare(moment).pages.at(0).orientation, QPageLayout::Portrait);
}

void TestReport::unknownNamesRaise_data()
{
    // which picks the template: 0 trip sheet, 1 driver card, 2 list report.
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("band");

    QTest::newRow("sheet, unknown text") << 0 << u"txtNonEsiste"_s << false;
    QTest::newRow("sheet, empty name") << 0 << QString() << false;
    // Name lookups are case-sensitive.
    QTest::newRow("sheet, case differs") << 0 << u"TXTTARGA"_s << false;
    // txtProv feeds the card's city row, but no text object on the card has that name.
    QTest::newRow("card, unknown text") << 1 << u"txtProv"_s << false;
    // Text names and band names are looked up separately, so a text's name is not found as a band.
    QTest::newRow("card, text as band") << 1 << u"txtNote"_s << true;
    QTest::newRow("list, band as text") << 2 << u"MasterData"_s << false;
    QTest::newRow("list, unknown band") << 2 << u"PageFooter"_s << true;
}

void TestReport::unknownNamesRaise()
{
    QFETCH(int, which);
    QFETCH(QString, name);
    QFETCH(bool, band);

    Report report = which == 0   ? TripSheetDocument::make()
                    : which == 1 ? DriverCard::make()
                                 : ListReport::make();
    if (band)
        QVERIFY_THROWS_EXCEPTION(ReportError, report.band(name));
    else
        QVERIFY_THROWS_EXCEPTION(ReportError, report.text(name));
    // The appended x makes even a known name unknown; heightUnits raises for names that are
    // neither text nor band.
    QVERIFY_THROWS_EXCEPTION(ReportError, report.heightUnits(name + u"x"_s));
    // Each template has one page, so 2 is past the end and -1 is before the start.
    QVERIFY_THROWS_EXCEPTION(ReportError, report.page(2));
    QVERIFY_THROWS_EXCEPTION(ReportError, report.page(-1));
    // The error message names what was not found.
    try {
        report.text(u"txtNonEsiste"_s);
        QFAIL("no error");
    } catch (const ReportError& e) {
        QVERIFY(e.message().contains(u"txtNonEsiste"_s));
    }
}

void TestReport::standInFonts_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QStringList>("drawnWith");

    QTest::newRow("Arial") << u"Arial"_s
                           << QStringList{u"Arial"_s, u"Liberation Sans"_s, u"Arimo"_s};
    QTest::newRow("Courier New") << u"Courier New"_s
                                 << QStringList{u"Courier New"_s, u"Liberation Mono"_s,
                                                u"Cousine"_s};
    QTest::newRow("Verdana") << u"Verdana"_s << QStringList{u"Verdana"_s, u"DejaVu Sans"_s};
}

void TestReport::standInFonts()
{
    QFETCH(QString, family);
    QFETCH(QStringList, drawnWith);
    // QFontInfo reports the family the system actually resolved for the font that
    // ReportRender::font builds.
    const QFontInfo info(ReportRender::font({family, 8, true}));
    // The resolved family must be one of the listed ones with matching metrics.
    QVERIFY2(drawnWith.contains(info.family()), qPrintable(info.family()));
    QVERIFY(info.bold());
}

// The stand-ins have the metrics of the fonts they stand for, so as many
// characters fit a box as where the documents were designed: Courier New
// is 0.6 em a character, Arial's digits 1139/2048 em.
void TestReport::standInWidths_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("shown");

    // 8 pt is 2.822 mm; 0.6 em is 1.693 mm; 273 / 1.693 = 161.2, so 161 characters.
    QTest::newRow("list line, Courier New 8 in 273 mm")
        << 2 << u"txtRiepilogo"_s << QString(200, u'x') << 161;
    // 7 pt is 2.469 mm; a digit is 0.556 em, or 1.373 mm; 20 / 1.373 = 14.6, so 14 digits.
    QTest::newRow("km, Arial 7 digits in 20 mm")
        << 0 << u"txtKmPar01"_s << u"12345678901234567890"_s << 14;
    // 8 pt digits are 1.570 mm; 55 / 1.570 = 35.04, so 35 digits. The margin is thin, so a small
    // change to the box or font changes this count.
    QTest::newRow("litres total, Arial 8 bold digits in 55 mm")
        << 0 << u"txtLitriTot"_s << QString(60, u'8') << 35;
}

void TestReport::standInWidths()
{
    QFETCH(int, which);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(int, shown);

    // Any which other than 0 selects the list report.
    Report report = which == 0 ? TripSheetDocument::make() : ListReport::make();
    const ReportObject& o = report.text(name);
    QCOMPARE(ReportRender::visiblePart(o, text).size(), shown);
}

// Every fixed text and template text is shown whole with the fonts drawn.
void TestReport::fixedTextsFitTheirBoxes_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("trip sheet") << 0;
    QTest::newRow("driver card") << 1;
    QTest::newRow("list report") << 2;
}

void TestReport::fixedTextsFitTheirBoxes()
{
    QFETCH(int, which);
    Report report = which == 0   ? TripSheetDocument::make()
                    : which == 1 ? DriverCard::make()
                                 : ListReport::make();
    if (which == 1) // the footer as printed, the longest it gets
        DriverCard::fill(report, controlsFrom({}, false), moment);
    int texts = 0;
    for (const PreparedPage& page : report.prepare(moment).pages) {
        for (const ReportObject& o : page.items) {
            // Only non-empty texts are counted; frames, lines, pictures and empty values are
            // skipped.
            if (o.kind != ReportObject::Kind::Text || o.lines.isEmpty() || o.text().isEmpty())
                continue;
            ++texts;
            // visiblePart must return the whole text, so nothing is clipped.
            QCOMPARE(ReportRender::visiblePart(o, o.text()), o.text());
            // And the line's height fits the box where it is centred.
            if (o.vCentre) {
                // QFontMetricsF height is ascent plus descent in pixels at the font's dpi;
                // multiplying by 25.4 / dpi turns it into millimetres.
                const double ascentDescent = QFontMetricsF(ReportRender::font(o.font)).height();
                // A line may exceed its centred box by at most 1 mm.
                QVERIFY2(ascentDescent * 25.4 /
                                 QFontMetricsF(ReportRender::font(o.font)).fontDpi() <=
                             o.box.height() + 1.0,
                         qPrintable(o.text()));
            }
        }
    }
    // Guards against a loop that skipped everything and so checked nothing.
    QVERIFY(texts > 0);
}

void TestReport::pdfReadBack_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("trip sheet") << 0
                                << QStringList{u"FOGLIO DI MARCIA N. 000123"_s,
                                               u"DATI CONDUTTORE"_s,
                                               u"Mario Rossi"_s,
                                               u"PARTENZE E ARRIVI"_s,
                                               u"Reggio Emilia"_s,
                                               u"RIFORNIMENTI CARBURANTE"_s,
                                               u"Il Responsabile Ufficio emittente"_s,
                                               u"DATA CHIUSURA: 05/03/2026"_s,
                                               u"(firma per esteso e leggibile)"_s};
    QTest::newRow("driver card") << 1
                                 << QStringList{
                                        u"SCHEDA ANAGRAFICA CONDUTTORE"_s, u"Cognome e nome:"_s,
                                        u"Città:"_s,
                                        u"Stampa eseguita in data 05/03/2026 alle ore 14:07:09"_s};
    QTest::newRow("list report") << 2
                                 << QStringList{u"Riepilogo fogli aperti"_s, u"Foglio n. 7"_s,
                                                u"Stampa eseguita in data 05/03/2026"_s};
}

void TestReport::pdfReadBack()
{
    QFETCH(int, which);
    QFETCH(QStringList, expected);
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        QSKIP("pdftotext is missing: run tools/install-deps");

    // One hash serves all three rows; each fill reads only the controls it knows and ignores the
    // rest.
    const QHash<QString, QString> controls{{u"txtNumFoglio"_s, u"000123"_s},
                                           {u"txtConduttore"_s, u"Mario Rossi"_s},
                                           {u"txtLuogoPar01"_s, u"Reggio Emilia"_s},
                                           {u"txtDataChiusura"_s, u"05/03/2026"_s},
                                           {u"txtCitta"_s, u"Parma"_s}};
    Report report = which == 0   ? TripSheetDocument::make()
                    : which == 1 ? DriverCard::make()
                                 : ListReport::make();
    if (which == 0)
        TripSheetDocument::fill(report, controlsFrom(controls, false));
    else if (which == 1)
        DriverCard::fill(report, controlsFrom(controls, false), moment);
    else
        ListReport::fill(report, u"Riepilogo fogli aperti"_s,
                         {u"Foglio n. 7           Data: 05/03/2026"_s});

    // The temporary directory and the PDF in it are removed when the test ends.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"documento.pdf"_s);
    ReportRender::toPdf(report.prepare(moment), pdf);
    // simplified collapses runs of blanks and line breaks, so the two blanks after the closing
    // label become one, as in the expected string.
    const QString text = run(u"pdftotext"_s, {pdf, u"-"_s}).simplified();
    for (const QString& e : expected)
        QVERIFY2(text.contains(e), qPrintable(e + u" not in: "_s + text));

    // Every font is embedded, so the file shows the same everywhere.
    const QStringList fonts = run(u"pdffonts"_s, {pdf}).split(u'\n', Qt::SkipEmptyParts).mid(2);
    QVERIFY(!fonts.isEmpty());
    for (const QString& f : fonts) {
        // The embedded flag is read as the fifth column from the end, because font names and types
        // can contain blanks.
        const QStringList columns = f.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
        QVERIFY2(columns.size() >= 5 && columns.at(columns.size() - 5) == u"yes", qPrintable(f));
    }
}

// Words of the PDF lie where the layout puts their objects, within half a
// millimetre.
void TestReport::pdfTextsSitInTheirBoxes()
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        QSKIP("pdftotext is missing: run tools/install-deps");
    // Each value is a single word, so it appears as one word element in the bounding-box output.
    const QHash<QString, QString> controls{{u"txtConduttore"_s, u"Gianluigi"_s},
                                           {u"txtLuogoPar03"_s, u"Bologna"_s},
                                           {u"txtImporto02"_s, u"60,50"_s},
                                           {u"txtKmPercorsi"_s, u"1234"_s},
                                           {u"txtOraApertura"_s, u"08:15"_s}};
    Report report = TripSheetDocument::make();
    TripSheetDocument::fill(report, controlsFrom(controls, false));
    const PreparedPage page = report.prepare(moment).pages.at(0);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"foglio.pdf"_s);
    // prepared() gives the result of the prepare call above without preparing again.
    ReportRender::toPdf(report.prepared(), pdf);
    // -bbox writes HTML with each word's box in points from the page's top-left corner.
    const QString html = run(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s});
    QVERIFY(!html.isEmpty());

    const QRegularExpression word(u"<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                                  "yMax=\"([\\d.]+)\">([^<]*)</word>"_s);
    QHash<QString, QRectF> words;
    for (const auto& m : word.globalMatch(html)) {
        // Points to millimetres: 25.4 / 72.
        const double mm = 25.4 / 72;
        // Words are keyed by their text, and a later identical word replaces an earlier one.
        words.insert(m.captured(5),
                     QRectF(QPointF(m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm),
                            QPointF(m.captured(3).toDouble() * mm, m.captured(4).toDouble() * mm)));
    }
    for (auto it = controls.begin(); it != controls.end(); ++it) {
        QVERIFY2(words.contains(it.value()), qPrintable(it.value()));
        // The box is taken on the paper, since PDF coordinates include the margins, and widened by
        // 0.5 mm on each side.
        const QRectF box = named(page, it.key())->box.adjusted(-0.5, -0.5, 0.5, 0.5);
        // QRectF::contains with a rectangle needs the whole word box inside the widened box.
        QVERIFY2(box.contains(words.value(it.value())),
                 qPrintable(it.key() + u" "_s + boxText(words.value(it.value()))));
    }
}

// The printer path is the PDF path: a QPrinter that writes a file.
void TestReport::printerPath()
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        QSKIP("pdftotext is missing: run tools/install-deps");
    std::vector<QString> list;
    for (int i = 0; i < 120; ++i)
        list.push_back(u"riga %1"_s.arg(i));
    Report report = ListReport::make();
    ListReport::fill(report, u"Elenco conducenti"_s, list);
    QTemporaryDir dir;
    // A QPrinter set to PdfFormat writes to a file, so nothing goes to a print queue.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(u"stampa.pdf"_s));
    ReportRender::print(report.prepare(moment), printer);
    const QString text = run(u"pdftotext"_s, {dir.filePath(u"stampa.pdf"_s), u"-"_s});
    // 120 lines give three pages (51 + 51 + 18), and the title and footer appear once per page.
    QCOMPARE(text.count(u"Elenco conducenti"_s), 3);
    QCOMPARE(text.count(u"Stampa eseguita in data 05/03/2026"_s), 3);
    // The first and last lines both reach the file.
    QVERIFY(text.contains(u"riga 0\n"_s) && text.contains(u"riga 119"_s));
    // pdfinfo reports the page count on a Pages line.
    QCOMPARE(run(u"pdfinfo"_s, {dir.filePath(u"stampa.pdf"_s)})
                 .contains(QRegularExpression(u"Pages:\\s+3\\n"_s)),
             true);
}

// Each page of the PDF has its own page's orientation.
void TestReport::pagesKeepTheirOrientation()
{
    if (QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty())
        QSKIP("pdfinfo is missing: run tools/install-deps");
    Report report = TripSheetDocument::make();
    // The list report's landscape page goes second and the driver card's page third.
    report.addPage(ListReport::make().page(1));
    report.addPage(DriverCard::make().page(1));
    QCOMPARE(report.prepare(moment).pages.size(), 3u);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"pagine.pdf"_s);
    ReportRender::toPdf(report.prepared(), pdf);
    // -f 1 -l 3 makes pdfinfo print a size line for each of the three pages.
    const QString info = run(u"pdfinfo"_s, {u"-f"_s, u"1"_s, u"-l"_s, u"3"_s, pdf});
    const QRegularExpression size(u"Page +(\\d) size: +([\\d.]+) x ([\\d.]+) pts"_s);
    QStringList sizes;
    // Sizes are turned from points into whole millimetres: 595.28 × 841.89 pt becomes 210 × 297.
    for (const auto& m : size.globalMatch(info))
        sizes.append(u"%1:%2x%3"_s.arg(m.captured(1))
                         .arg(qRound(m.captured(2).toDouble() * 25.4 / 72))
                         .arg(qRound(m.captured(3).toDouble() * 25.4 / 72)));
    QCOMPARE(sizes, (QStringList{u"1:210x297"_s, u"2:297x210"_s, u"3:210x297"_s}));
}

// Copies a printer cannot make itself are drawn one after the other.
void TestReport::copies()
{
    if (QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty())
        QSKIP("pdfinfo is missing: run tools/install-deps");
    Report report = DriverCard::make();
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(u"copie.pdf"_s));
    // Three copies of the one-page card.
    printer.setCopyCount(3);
    ReportRender::print(report.prepare(moment), printer);
    // A printer that makes copies itself gets one page; otherwise ReportRender draws the card
    // three times.
    const int pages = printer.supportsMultipleCopies() ? 1 : 3;
    QVERIFY(run(u"pdfinfo"_s, {dir.filePath(u"copie.pdf"_s)})
                .contains(QRegularExpression(u"Pages:\\s+%1\\n"_s.arg(pages))));
}

void TestReport::failingTargetsRaise()
{
    Report report = TripSheetDocument::make();
    const PreparedReport& prepared = report.prepare(moment);
    QTemporaryDir dir;
    // The nested folders do not exist and are not created.
    const QString missingFolder = dir.filePath(u"non/esiste/foglio.pdf"_s);
    QVERIFY_THROWS_EXCEPTION(ReportError, ReportRender::toPdf(prepared, missingFolder));
    // The failed export leaves no file behind.
    QVERIFY(!QFile::exists(missingFolder));

    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(missingFolder);
    // The printer path fails the same way for the same target.
    QVERIFY_THROWS_EXCEPTION(ReportError, ReportRender::print(prepared, printer));

    // No print queue at all: the default printer has nowhere to print. Only
    // where no printer is set up, so that no test ever sends a real job.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        QPrinter none;
        QVERIFY_THROWS_EXCEPTION(ReportError, ReportRender::print(prepared, none));
    }

    // A prepared report with no pages raises.
    QVERIFY_THROWS_EXCEPTION(ReportError,
                             ReportRender::toPdf(PreparedReport{}, dir.filePath(u"x.pdf"_s)));

    // A failed write leaves the older file as it was.
    const QString old = dir.filePath(u"vecchio.pdf"_s);
    {
        // The scope closes the file before toPdf runs.
        QFile f(old);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // Writing an empty report over the existing file raises, and the file keeps its three bytes.
    QVERIFY_THROWS_EXCEPTION(ReportError, ReportRender::toPdf(PreparedReport{}, old));
    QFile f(old);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("old"));
}

// Provides main, which creates the application object that fonts and printing need, then runs
// every slot.
QTEST_MAIN(TestReport)
#include "tst_report.moc"
