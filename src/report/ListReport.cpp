/*
 * Builds and fills the "Riepilogo dati" list report. make turns the bands table into one landscape
 * page holding a title band, one splittable data band and a footer band, each with a single text
 * object. fill then sets the title, loads the list lines into the data band's text and resizes
 * both the text and the band to the number of lines. PageMaker in Report.cpp can then spread that
 * band over as many pages as needed.
 */
#include "ListReport.h"

#include "TemplateParts.h"

using namespace Qt::StringLiterals;
using TemplateParts::Box;

namespace {

const QColor slateGrey(0x70, 0x80, 0x90);

struct Band
{
    const char16_t* name;
    ReportBand::Kind kind;
    double height;
    bool canSplit;
    const char16_t* object;
    Box box;
    ReportFont font;
    QColor colour;
    QColor fill;
    TextAlign align;
    const char16_t* text;
};

// The data band's height of 28 is only a start, since fill replaces it. The footer's [DATE] is
// replaced when the report is prepared.
const Band bands[] = {
    {u"ReportTitle",
     ReportBand::Kind::Title,
     8,
     false,
     u"txtTitolo",
     {2, 1, 273, 5},
     {u"Verdana"_s, 9, true},
     Qt::white,
     slateGrey,
     TextAlign::Centre,
     u"Riepilogo"},
    {u"MasterData",
     ReportBand::Kind::Data,
     28,
     true,
     u"txtRiepilogo",
     {3, 0, 273, 27},
     {u"Courier New"_s, 8, false},
     Qt::black,
     QColor(),
     TextAlign::Left,
     u""},
    {u"Footer",
     ReportBand::Kind::Footer,
     8,
     false,
     u"txtPagina",
     {3, 2, 272, 5},
     {u"Verdana"_s, 8, true},
     Qt::white,
     slateGrey,
     TextAlign::Centre,
     u"Stampa eseguita in data [DATE]"},
};

} // namespace

namespace ListReport {

Report make()
{
    ReportPage page;
    page.name = u"Page"_s;
    page.orientation = QPageLayout::Landscape;
    for (const Band& b : bands) {
        ReportBand band;
        band.name = QString::fromUtf16(b.name);
        band.kind = b.kind;
        band.height = b.height;
        band.canSplit = b.canSplit;
        ReportObject o = TemplateParts::text(QString::fromUtf16(b.object), b.box, b.font, b.align,
                                             QString::fromUtf16(b.text), b.colour);
        o.fill = b.fill;
        // The data text's pitch is taken from unitsPerLine, so page breaks fall on the same line
        // spacing fill uses for the heights.
        if (b.kind == ReportBand::Kind::Data) {
            o.lines.clear();
            o.linePitch = ReportUnits::toMm(unitsPerLine);
        } else {
            o.vCentre = true;
        }
        band.objects.push_back(std::move(o));
        page.bands.push_back(std::move(band));
    }
    Report report(u"Riepilogo dati"_s);
    report.addPage(std::move(page));
    return report;
}

// For 10 lines the text is 10 × 12.822 = 128.22 units high and the band 138.22. Calling fill again
// replaces the lines rather than adding to them.
void fill(Report& report, const QString& title, const std::vector<QString>& lines)
{
    report.text(u"txtTitolo"_s).setText(title);
    ReportObject& text = report.text(u"txtRiepilogo"_s);
    text.clearLines();
    text.lines.reserve(qsizetype(lines.size()));
    for (const QString& line : lines)
        text.appendLine(line);
    ReportBand& band = report.band(u"MasterData"_s);
    text.setHeightUnits(double(lines.size()) * unitsPerLine);
    band.setHeightUnits(text.heightUnits() + bandExtraUnits);
}

} // namespace ListReport
