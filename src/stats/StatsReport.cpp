/*
 * Builds the print of the statistics as one landscape page of bands, which the report engine lays
 * out over as many pages as it needs. The bands come in a fixed order: the title banner, a heading
 * text with the method sentences and the unreliable note, one fixed-width text band per table, one
 * picture band per chart image, and the footer banner.
 */
#include "StatsReport.h"

#include "ListReport.h"
#include "TemplateParts.h"

using namespace Qt::StringLiterals;
using TemplateParts::Box;

namespace StatsReport {
namespace {

// The fill behind the title and footer banners.
const QColor slateGrey(0x70, 0x80, 0x90);
// Landscape A4 less 10 mm margins.
constexpr double Width = 277;
// Height of one text line in report units; both the line pitch and every text band's height come
// from it.
constexpr double LineUnits = ListReport::unitsPerLine;

ReportBand textBand(const QString& name, const QStringList& lines, const ReportFont& font)
{
    ReportBand band;
    band.name = name;
    band.kind = ReportBand::Kind::Data;
    // A table longer than what is left of a page may continue on the next one.
    band.canSplit = true;
    ReportObject text =
        TemplateParts::text(name + u"Testo"_s, {3, 0, Width - 4, 0}, font, TextAlign::Left, {});
    text.lines = lines;
    text.linePitch = ReportUnits::toMm(LineUnits);
    // Ten lines give a text ten line units high, inside a band of ten line units plus
    // bandExtraUnits.
    text.setHeightUnits(double(lines.size()) * LineUnits);
    band.objects.push_back(std::move(text));
    band.setHeightUnits(double(lines.size()) * LineUnits + ListReport::bandExtraUnits);
    return band;
}

// The title and the footer: white bold Verdana on the slate band, as the
// list print has them.
ReportBand banner(const QString& name, ReportBand::Kind kind, const QString& object,
                  TemplateParts::Box box, double points, const QString& text)
{
    ReportBand band;
    band.name = name;
    band.kind = kind;
    band.height = 8;
    ReportObject o = TemplateParts::text(object, box, {u"Verdana"_s, points, true},
                                         TextAlign::Centre, text, Qt::white);
    o.fill = slateGrey;
    o.vCentre = true;
    band.objects.push_back(std::move(o));
    return band;
}

} // namespace

Report make(const QString& heading, const std::vector<FleetTables::Table>& tables,
            const std::vector<QImage>& charts)
{
    ReportPage page;
    page.name = u"Page"_s;
    page.orientation = QPageLayout::Landscape;

    page.bands.push_back(banner(u"ReportTitle"_s, ReportBand::Kind::Title, u"txtTitolo"_s,
                                {2, 1, Width - 4, 5}, 9, u"Statistiche dei Fogli di Marcia"_s));

    const ReportFont body{u"Verdana"_s, 8, false};
    // The trailing empty string adds a blank line between the note and the first table.
    page.bands.push_back(textBand(u"Intestazione"_s,
                                  QStringList{heading} << FleetTables::methodSentences()
                                                       << FleetTables::unreliableNote()
                                                       << QString(),
                                  body));
    // A fixed-width font, so columns laid out by character count keep their alignment on paper.
    const ReportFont mono{u"Courier New"_s, 8, false};
    int n = 0;
    // Each table's text is split at its newlines, one report line each, in bands named Tabella1,
    // Tabella2 and so on in the order given.
    for (const FleetTables::Table& table : tables)
        page.bands.push_back(
            textBand(u"Tabella%1"_s.arg(++n), FleetTables::asText(table).split(u'\n'), mono));
    n = 0;
    for (const QImage& chart : charts) {
        ReportBand band;
        band.name = u"Grafico%1"_s.arg(++n);
        band.kind = ReportBand::Kind::Data;
        band.height = ChartHeightMm;
        ReportObject picture;
        picture.kind = ReportObject::Kind::Picture;
        picture.name = band.name + u"Immagine"_s;
        // The picture sits 1 mm below the band's top and ends 1 mm above its bottom: a 92 mm band
        // holds a 90 mm box.
        picture.box = QRectF(2, 1, Width - 4, ChartHeightMm - 2);
        picture.image = chart;
        band.objects.push_back(std::move(picture));
        page.bands.push_back(std::move(band));
    }

    page.bands.push_back(banner(u"Footer"_s, ReportBand::Kind::Footer, u"txtPagina"_s,
                                {3, 2, Width - 5, 5}, 8, u"Stampa eseguita in data [DATE]"_s));

    Report report(u"Statistiche"_s);
    report.addPage(std::move(page));
    return report;
}

} // namespace StatsReport
