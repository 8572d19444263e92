#include "StatsReport.h"

#include "ListReport.h"
#include "TemplateParts.h"

using namespace Qt::StringLiterals;
using TemplateParts::Box;

namespace StatsReport {
namespace {

const QColor slateGrey(0x70, 0x80, 0x90);
// Landscape A4 less 10 mm margins.
constexpr double Width = 277;
constexpr double LineUnits = ListReport::unitsPerLine;

ReportBand textBand(const QString& name, const QStringList& lines, const ReportFont& font)
{
    ReportBand band;
    band.name = name;
    band.kind = ReportBand::Kind::Data;
    band.canSplit = true;
    ReportObject text =
        TemplateParts::text(name + u"Testo"_s, {3, 0, Width - 4, 0}, font, TextAlign::Left, {});
    text.lines = lines;
    text.linePitch = ReportUnits::toMm(LineUnits);
    text.setHeightUnits(double(lines.size()) * LineUnits);
    band.objects.push_back(std::move(text));
    band.setHeightUnits(double(lines.size()) * LineUnits + ListReport::bandExtraUnits);
    return band;
}

} // namespace

Report make(const QString& heading, const std::vector<FleetTables::Table>& tables,
            const std::vector<Chart>& charts)
{
    ReportPage page;
    page.name = u"Page"_s;
    page.orientation = QPageLayout::Landscape;

    ReportBand title;
    title.name = u"ReportTitle"_s;
    title.kind = ReportBand::Kind::Title;
    title.height = 8;
    ReportObject t =
        TemplateParts::text(u"txtTitolo"_s, {2, 1, Width - 4, 5}, {u"Verdana"_s, 9, true},
                            TextAlign::Centre, u"Statistiche dei Fogli di Marcia"_s, Qt::white);
    t.fill = slateGrey;
    t.vCentre = true;
    title.objects.push_back(std::move(t));
    page.bands.push_back(std::move(title));

    const ReportFont body{u"Verdana"_s, 8, false};
    page.bands.push_back(textBand(u"Intestazione"_s,
                                  QStringList{heading} << FleetTables::methodSentences()
                                                       << FleetTables::unreliableNote()
                                                       << QString(),
                                  body));
    const ReportFont mono{u"Courier New"_s, 8, false};
    int n = 0;
    for (const FleetTables::Table& table : tables)
        page.bands.push_back(
            textBand(u"Tabella%1"_s.arg(++n), FleetTables::asText(table).split(u'\n'), mono));
    n = 0;
    for (const Chart& chart : charts) {
        ReportBand band;
        band.name = u"Grafico%1"_s.arg(++n);
        band.kind = ReportBand::Kind::Data;
        band.height = ChartHeightMm;
        ReportObject picture;
        picture.kind = ReportObject::Kind::Picture;
        picture.name = band.name + u"Immagine"_s;
        picture.box = QRectF(2, 1, Width - 4, ChartHeightMm - 2);
        picture.image = chart.image;
        band.objects.push_back(std::move(picture));
        page.bands.push_back(std::move(band));
    }

    ReportBand footer;
    footer.name = u"Footer"_s;
    footer.kind = ReportBand::Kind::Footer;
    footer.height = 8;
    ReportObject f =
        TemplateParts::text(u"txtPagina"_s, {3, 2, Width - 5, 5}, {u"Verdana"_s, 8, true},
                            TextAlign::Centre, u"Stampa eseguita in data [DATE]"_s, Qt::white);
    f.fill = slateGrey;
    f.vCentre = true;
    footer.objects.push_back(std::move(f));
    page.bands.push_back(std::move(footer));

    Report report(u"Statistiche"_s);
    report.addPage(std::move(page));
    return report;
}

} // namespace StatsReport
