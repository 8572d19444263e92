/*
 * Builds the trip sheet template as one portrait page of fixed objects, generated from constant
 * tables: coloured bars with headings, the opening cells, two numbered grids, label-and-value
 * rows, pictures and two signature areas. Each table row becomes a frame rectangle or line
 * followed by its text objects, and only value texts get names. valueNames builds a fresh template
 * and lists those names in construction order. fill then looks up each name's control text, or
 * another control plus a prefix for the composed values, and sets it on page 1 of the report it is
 * given.
 */
#include "TripSheetDocument.h"

#include "ShortText.h"
#include "TripSheetRecord.h"

#include <vector>

using namespace Qt::StringLiterals;
using TemplateParts::Box;

namespace {

const QColor royalBlue(0x41, 0x69, 0xE1);
const QColor bisque(0xFF, 0xE4, 0xC4);
const QString family = u"Arial"_s;

// Texts sit 1 mm inside their bar or cell.
constexpr double inset = 1;

// A bar is a filled rectangle with its heading; blue bars carry white
// text, bisque bars black, both framed royal blue.
struct Bar
{
    // Picks both the fill (royal blue or bisque) and the heading colour (white or black).
    bool blue;
    Box box;
    const char16_t* heading;
    double points;
    TextAlign align;
    // Only the top bar is named, so fill replaces its heading with the composed sheet number. The
    // other bar headings stay fixed.
    const char16_t* name = u"";
};

const Bar bars[] = {
    {true, {1, 1, 188, 8}, u"FOGLIO DI MARCIA", 12, TextAlign::Centre, u"txtIntestazione"},
    {false, {1, 12, 42, 4.8}, u"DATA APERTURA", 8, TextAlign::Left},
    {false, {46, 12, 38, 4.8}, u"ORA APERTURA", 8, TextAlign::Left},
    {false, {87, 12, 102, 4.8}, u"UFFICIO EMITTENTE", 8, TextAlign::Left},
    {true, {1, 26, 188, 4.8}, u"DATI CONDUTTORE", 8, TextAlign::Centre},
    {true, {48, 47, 119, 4.8}, u"DATI VEICOLO", 8, TextAlign::Centre},
    {false, {1, 69, 188, 5}, u"PARTENZE E ARRIVI", 8, TextAlign::Centre},
    {false, {1, 148, 188, 5}, u"RIFORNIMENTI CARBURANTE", 8, TextAlign::Centre},
    {true, {50, 193.8, 90, 5}, u"KM PERCORSI", 8, TextAlign::Centre},
    {false, {1, 222.8, 188, 5}, u"CHIUSURA FOGLIO DI MARCIA", 8, TextAlign::Centre},
};

// The opening data: one value cell under each of the three bisque bars.
struct Cell
{
    Box box;
    const char16_t* name;
    TextAlign align;
};

constexpr double openingPoints = 8;
// Each cell shares the left edge and width of the bisque bar above it. Its top of 17 mm is 0.2 mm
// below that bar's bottom at 12 + 4.8.
const Cell openingCells[] = {
    {{1, 17, 42, 6}, u"txtDataApertura", TextAlign::Centre},
    {{46, 17, 38, 6}, u"txtOraApertura", TextAlign::Centre},
    {{87, 17, 102, 6}, u"txtUfficio", TextAlign::Left},
};

// A grid: blue column heads, then rows of cells with one value each.
struct Column
{
    double left;
    double width;
    const char16_t* heading;
    const char16_t* name; // the row number follows: txtDataPar01
    TextAlign align;
};

struct Grid
{
    // Row tops are 7 mm apart while rows are 6 mm high, which leaves a 1 mm gap between rows.
    double headTop;
    double headHeight;
    double headPoints;
    std::vector<double> rowTops;
    double rowHeight;
    double valuePoints;
    std::vector<Column> columns;
};

// The first grid has 8 departure/arrival rows and the second has 3 refuelling rows. Names are
// numbered from 1 within each grid.
const Grid grids[] = {
    {75,
     5,
     6,
     {81, 88, 95, 102, 109, 116, 123, 130},
     6,
     7,
     {
         {1, 23, u"DATA PARTENZA", u"txtDataPar", TextAlign::Centre},
         {26, 12, u"ORA", u"txtOraPar", TextAlign::Centre},
         {40, 22, u"KM PARTENZA", u"txtKmPar", TextAlign::Centre},
         {64, 30, u"LUOGO PARTENZA", u"txtLuogoPar", TextAlign::Left},
         {96, 23, u"DATA ARRIVO", u"txtDataArr", TextAlign::Centre},
         {121, 12, u"ORA", u"txtOraArr", TextAlign::Centre},
         {135, 22, u"KM ARRIVO", u"txtKmArr", TextAlign::Centre},
         {159, 30, u"LUOGO ARRIVO", u"txtLuogoArr", TextAlign::Left},
     }},
    {154,
     5,
     8,
     {160, 167, 174},
     6,
     8,
     {
         {1, 28, u"DATA", u"txtDataRif", TextAlign::Centre},
         {31, 28, u"ORA", u"txtOraRif", TextAlign::Centre},
         {61, 76, u"STAZIONE DI SERVIZIO", u"txtStazione", TextAlign::Left},
         {139, 18, u"LITRI", u"txtLitri", TextAlign::Centre},
         {159, 30, u"IMPORTO", u"txtImporto", TextAlign::Right},
     }},
};

// A cell split by a vertical line into a label and a value (or, for the
// closing row, two named texts with their template texts).
struct Part
{
    // Part positions are in page millimetres, not relative to the cell. A label at 2 sits 1 mm
    // inside a cell that starts at 1.
    double left;
    double width;
    const char16_t* text; // fixed text, or a named object's template text
    bool bold;
    TextAlign align = TextAlign::Left;
    const char16_t* name = u"";
};

struct SplitRow
{
    Box cell;
    // The x position, in mm, of the vertical divider.
    double splitAt;
    Part first;
    Part second;
};

constexpr double rowPoints = 8;
// In the driver row, the cell runs from 1 to 189 mm, the divider is at 42, the label spans 2 to 41
// and the value spans 44 to 188. Each part keeps 1 mm clear of the divider.
const SplitRow splitRows[] = {
    // Driver
    {{1, 31, 188, 6},
     42,
     {2, 39, u"Cognome e nome:", false},
     {44, 144, u"", true, TextAlign::Left, u"txtConduttore"}},
    {{1, 37, 188, 6},
     42,
     {2, 39, u"Tel. cellulare:", false},
     {44, 144, u"", true, TextAlign::Left, u"txtTelCel"}},
    // Vehicle
    {{48, 52, 119, 6},
     89,
     {49, 39, u"Marca e modello:", false},
     {91, 75, u"", true, TextAlign::Left, u"txtVeicolo"}},
    {{48, 58, 119, 6},
     89,
     {49, 39, u"Targa:", false},
     {91, 75, u"", true, TextAlign::Left, u"txtTarga"}},
    // Refuelling totals
    {{1, 182, 89, 6},
     29,
     {3, 25, u"TOTALE LITRI:", true},
     {32, 55, u"", true, TextAlign::Right, u"txtLitriTot"}},
    {{100, 182, 89, 6},
     137,
     {102, 34, u"TOTALE IMPORTI:", true},
     {139, 48, u"", true, TextAlign::Right, u"txtImportoTot"}},
    // Kilometres
    {{50, 199, 90, 6},
     97,
     {52, 44, u"KM INIZIALI:", false},
     {99, 39, u"", false, TextAlign::Right, u"txtKmPartenza"}},
    {{50, 205, 90, 6},
     97,
     {52, 44, u"KM FINALI:", false},
     {99, 39, u"", false, TextAlign::Right, u"txtKmRientro"}},
    {{50, 211, 90, 6},
     97,
     {52, 44, u"TOTALE KM PERCORSI:", true},
     {99, 39, u"", true, TextAlign::Right, u"txtKmPercorsi"}},
    // Closing
    {{1, 228, 188, 6},
     95,
     {3, 90, u"DATA CHIUSURA:", true, TextAlign::Left, u"txtDataChiusura"},
     {97, 90, u"ORA CHIUSURA:", true, TextAlign::Left, u"txtOraChiusura"}},
};

struct Picture
{
    const char16_t* resource;
    Box box;
};

const Picture pictures[] = {
    {u":/report/automobile.svg", {20, 48, 25, 16}},
    {u":/report/pompa.svg", {168, 138, 21, 9}},
    {u":/report/contakm.svg", {2, 194, 35, 23}},
};

// The two signature areas: heading, the line to sign on, the note below.
struct Signature
{
    Box heading;
    const char16_t* title;
    double lineLeft;
    double lineTop;
    double lineWidth;
    Box note;
};

constexpr double signaturePoints = 12;
constexpr double notePoints = 8;
const char16_t* const signatureNote = u"(firma per esteso e leggibile)";
const Signature signatures[] = {
    {{0, 245, 80, 6}, u"Il Responsabile Ufficio emittente", 0, 263, 81, {0, 264, 81, 4}},
    {{109, 245, 81, 6}, u"Il Conduttore", 109, 263, 81, {109, 264, 81, 4}},
};

// Values that are more than the trimmed text of their control.
struct Composed
{
    // The object being set, the control its value is read from, and the text put before that
    // value.
    const char16_t* name;
    const char16_t* control;
    const char16_t* prefix;
};

// The closing-row objects read their own controls but keep their label as a prefix, because the
// label and value share one text. For example, a closing time T becomes "ORA CHIUSURA:  T".
const Composed composed[] = {
    {u"txtIntestazione", u"txtNumFoglio", u"FOGLIO DI MARCIA N. "},
    {u"txtDataChiusura", u"txtDataChiusura", u"DATA CHIUSURA:  "},
    {u"txtOraChiusura", u"txtOraChiusura", u"ORA CHIUSURA:  "},
};

// Every text on this sheet is centred vertically in its box.
ReportObject textObject(const QString& name, Box box, double points, bool bold, TextAlign align,
                        const QString& initial, const QColor& colour = Qt::black)
{
    ReportObject o = TemplateParts::text(name, box, {family, points, bold}, align, initial, colour);
    o.vCentre = true;
    return o;
}

} // namespace

namespace TripSheetDocument {

Report make()
{
    ReportPage page;
    page.name = u"Page1"_s;
    page.orientation = QPageLayout::Portrait;
    // The order of objects in the list gives each fill rectangle before the text that sits on it.
    auto& o = page.objects;

    for (const Bar& b : bars) {
        o.push_back(TemplateParts::rect(b.box, b.blue ? royalBlue : bisque, royalBlue));
        // Bar texts are inset only left and right, so a 4.8 mm bar keeps its full height for
        // centring.
        o.push_back(textObject(QString::fromUtf16(b.name), b.box.insetX(inset), b.points, true,
                               b.align, QString::fromUtf16(b.heading),
                               b.blue ? QColor(Qt::white) : QColor(Qt::black)));
    }
    for (const Cell& c : openingCells) {
        o.push_back(TemplateParts::rect(c.box, QColor(), Qt::black));
        o.push_back(textObject(QString::fromUtf16(c.name), c.box.inset(inset), openingPoints, true,
                               c.align, QString()));
    }
    for (const Grid& g : grids) {
        for (const Column& c : g.columns) {
            const Box head{c.left, g.headTop, c.width, g.headHeight};
            o.push_back(TemplateParts::rect(head, royalBlue, royalBlue));
            // Column heads are unnamed, so fill never touches them.
            o.push_back(textObject(QString(), head.insetX(inset), g.headPoints, true,
                                   TextAlign::Centre, QString::fromUtf16(c.heading), Qt::white));
        }
        int row = 0;
        for (double top : g.rowTops) {
            // Incremented before use, so the first row is numbered 1.
            ++row;
            for (const Column& c : g.columns) {
                const Box cell{c.left, top, c.width, g.rowHeight};
                const QString name = TripSheetFields::numbered(QStringView(c.name), row);
                o.push_back(TemplateParts::rect(cell, QColor(), Qt::black));
                o.push_back(
                    textObject(name, cell.inset(inset), g.valuePoints, false, c.align, QString()));
            }
        }
    }
    for (const SplitRow& r : splitRows) {
        o.push_back(TemplateParts::rect(r.cell, QColor(), Qt::black));
        // A zero-width line box draws the divider as a vertical line the height of the cell.
        o.push_back(TemplateParts::line(r.splitAt, r.cell.top, 0, r.cell.height));
        for (const Part& p : {r.first, r.second}) {
            o.push_back(textObject(QString::fromUtf16(p.name),
                                   {p.left, r.cell.top, p.width, r.cell.height}, rowPoints, p.bold,
                                   p.align, QString::fromUtf16(p.text)));
        }
    }
    for (const Picture& p : pictures)
        o.push_back(TemplateParts::picture(QString::fromUtf16(p.resource), p.box));
    for (const Signature& s : signatures) {
        o.push_back(textObject(QString(), s.heading, signaturePoints, true, TextAlign::Centre,
                               QString::fromUtf16(s.title)));
        // A zero-height line box gives the horizontal line to sign on.
        o.push_back(TemplateParts::line(s.lineLeft, s.lineTop, s.lineWidth, 0));
        o.push_back(textObject(QString(), s.note, notePoints, false, TextAlign::Centre,
                               QString::fromUtf16(signatureNote)));
    }

    Report report(u"Foglio di Marcia"_s);
    // addPage places the designed page after the data page, so it is page 1. valueNames and fill
    // both rely on that index.
    report.addPage(std::move(page));
    return report;
}

QStringList valueNames()
{
    QStringList names;
    // A fresh template is built on each call. The names come from the tables, not from the report
    // being filled.
    const Report report = make();
    for (const ReportObject& o : report.page(1).objects) {
        // Only textObject sets names, so every name listed belongs to a text object, as
        // Report::text requires.
        if (!o.name.isEmpty())
            names.append(o.name);
    }
    return names;
}

void fill(Report& report, const ControlTexts& controls)
{
    // Page 1 is set back to portrait before its values are written.
    report.page(1).setOrientation(QPageLayout::Portrait);
    for (const QString& name : valueNames()) {
        QString control = name;
        QString prefix;
        // The loop does not stop at a match. Names not in the table read the control of the same
        // name, with no prefix.
        for (const Composed& c : composed) {
            if (name == QStringView(c.name)) {
                control = QString::fromUtf16(c.control);
                prefix = QString::fromUtf16(c.prefix);
            }
        }
        // A name missing from the given report raises ReportError through Report::text.
        report.text(name).setText(prefix + ShortText::trimmed(controls(control)).toString());
    }
}

} // namespace TripSheetDocument
