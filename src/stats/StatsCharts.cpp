/*
 * Turns a statistics result into bar charts and renders charts to images for the print. barsOf
 * picks where the bars come from: vehicleBars ranks the vehicles that have a figure and cuts them
 * to MostVehicles, while monthBars keeps the byMonth order and labels each month with a short
 * Italian name. title and fill both go through barsOf, so the "highest N of M" note in the title
 * counts the same bars the chart draws. fill rebuilds a chart already shown in a view, make wraps
 * fill for a new chart, and image draws a chart from its own scene or from a temporary one.
 */
#include "StatsCharts.h"

#include "FleetTables.h"

#include <QAbstractAxis>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsScene>
#include <QLocale>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace StatsCharts {
namespace {

struct Bar
{
    QString label;
    double value;
};

// Scales, rounds and scales back: 7.456 with 2 decimals gives round(745.6) / 100 = 7.46, the value
// both the bar and its label show.
double rounded(double v, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(v * scale) / scale;
}

// The vehicles with a figure, highest first, as many as a chart shows.
std::vector<Bar> vehicleBars(const FleetStats::Result& r, bool cost, qsizetype& all)
{
    std::vector<Bar> bars;
    for (const FleetStats::Group& g : r.byVehicle) {
        const auto v = cost ? g.figures.euroPer100Km() : g.figures.litresPer100Km();
        // A vehicle whose figure has no value gets no bar at all, not a bar at zero.
        if (!v)
            continue;
        const bool reliable = cost ? g.figures.costReliable() : g.figures.consumptionReliable();
        // An unreliable figure keeps its bar, with the mark appended to its label as the tables
        // show it.
        bars.push_back({reliable ? g.label : g.label + u" "_s + QChar(FleetTables::UnreliableMark),
                        rounded(*v, 2)});
    }
    // stable_sort keeps the byVehicle order among equal values, so ties come out the same way on
    // every run.
    std::stable_sort(bars.begin(), bars.end(),
                     [](const Bar& a, const Bar& b) { return a.value > b.value; });
    all = qsizetype(bars.size());
    // For example, 30 vehicles with a figure set all to 30 and leave only the 25 highest.
    if (bars.size() > std::size_t(MostVehicles))
        bars.resize(std::size_t(MostVehicles));
    return bars;
}

std::vector<Bar> monthBars(const FleetStats::Result& r, bool amount)
{
    std::vector<Bar> bars;
    // "gen 2026": a year of full month names does not fit under the bars.
    static const QLocale italian(QLocale::Italian, QLocale::Italy);
    for (const FleetStats::Group& g : r.byMonth) {
        // The key is read as four year characters, one separator and a month number: a key such as
        // "2026-03" gives month 3 and year "2026".
        const QString label =
            italian.standaloneMonthName(g.key.sliced(5).toInt(), QLocale::ShortFormat) + u' ' +
            g.key.first(4);
        // Amounts keep their cents, while kilometres are rounded to whole numbers.
        bars.push_back({label, amount ? rounded(g.figures.amount, 2) : rounded(g.figures.km, 0)});
    }
    return bars;
}

std::vector<Bar> barsOf(const FleetStats::Result& r, Which which, qsizetype& all)
{
    switch (which) {
    case Which::Consumption:
        return vehicleBars(r, false, all);
    case Which::Cost:
        return vehicleBars(r, true, all);
    case Which::KmByMonth:
        return monthBars(r, false);
    case Which::AmountByMonth:
        return monthBars(r, true);
    }
    return {};
}

} // namespace

QString title(const FleetStats::Result& r, Which which)
{
    qsizetype all = 0;
    const std::vector<Bar> bars = barsOf(r, which, all);
    QString more;
    // The note is added only for the two vehicle charts, and only when the cut dropped some: 25
    // shown of 30 gives " (i 25 più alti di 30)".
    if ((which == Which::Consumption || which == Which::Cost) && all > qsizetype(bars.size()))
        more = u" (i %1 più alti di %2)"_s.arg(bars.size()).arg(all);
    switch (which) {
    case Which::Consumption:
        return u"Litri per 100 km per veicolo"_s + more;
    case Which::Cost:
        return u"Euro per 100 km per veicolo"_s + more;
    case Which::KmByMonth:
        return u"Km per mese"_s;
    case Which::AmountByMonth:
        return u"Importo dei rifornimenti per mese (€)"_s;
    }
    return {};
}

QChart* make(const FleetStats::Result& r, Which which)
{
    auto* chart = new QChart;
    fill(chart, r, which);
    return chart;
}

void fill(QChart* chart, const FleetStats::Result& r, Which which)
{
    qsizetype all = 0;
    const std::vector<Bar> bars = barsOf(r, which, all);
    // What the chart showed before goes: a new chart costs a view more than
    // new bars in the one it has.
    chart->removeAllSeries();
    // removeAxis hands each axis back to the caller, so it is deleted here, or every refill would
    // leave the old axes behind.
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    chart->setTitle(title(r, which));
    chart->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    chart->setLocalizeNumbers(true);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);

    auto* set = new QBarSet(chart->title());
    set->setColor(which == Which::Consumption || which == Which::KmByMonth
                      ? QColor(0x46, 0x82, 0xB4)
                      : QColor(0xCD, 0x85, 0x3F));
    QStringList categories;
    // top starts at 0, so with no bars, or only zero values, the y range below falls back to 0..1.
    double top = 0;
    for (const Bar& b : bars) {
        set->append(b.value);
        categories << b.label;
        top = std::max(top, b.value);
    }
    auto* series = new QBarSeries;
    series->append(set);
    // Value labels appear only up to 12 bars, and past 6 bars the category labels are tilted by 45
    // degrees so they fit.
    series->setLabelsVisible(bars.size() <= 12);
    series->setLabelsFormat(u"@value"_s);
    chart->addSeries(series);

    auto* x = new QBarCategoryAxis;
    x->append(categories);
    x->setLabelsAngle(bars.size() > 6 ? -45 : 0);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto* y = new QValueAxis;
    // Leaves 10% of headroom over the highest bar: a top of 8.4 gives a range up to 9.24 before
    // applyNiceNumbers widens it to round ticks.
    y->setRange(0, top > 0 ? top * 1.1 : 1);
    y->setLabelFormat(which == Which::KmByMonth ? u"%.0f"_s : u"%.2f"_s);
    y->applyNiceNumbers();
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
}

QImage image(QChart* chart, QSize logical, qreal ratio)
{
    // The image has logical times ratio pixels, so 800x400 at ratio 2 gives 1600x800, while the
    // pixel ratio keeps painting in logical units.
    QImage out(logical * ratio, QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(ratio);
    out.fill(Qt::white);
    // A chart shown in a view belongs to its scene: it is drawn from there,
    // at this size for the while, and given its size back.
    QGraphicsScene* scene = chart->scene();
    // A chart that is in no scene is lent to this one and taken out again before it is destroyed,
    // since a scene deletes the items it still holds.
    QGraphicsScene own;
    if (!scene) {
        own.addItem(chart);
        scene = &own;
    }
    // The size and position are restored afterwards, or a chart shown in a view would stay at the
    // print size and at the origin.
    const QSizeF before = chart->size();
    const QPointF at = chart->pos();
    chart->setPos(0, 0);
    chart->resize(logical);
    {
        // The painter lives in its own scope so it has finished painting before the image is
        // returned.
        QPainter painter(&out);
        painter.setRenderHint(QPainter::Antialiasing);
        scene->render(&painter, QRectF(QPointF(0, 0), logical), QRectF(QPointF(0, 0), logical));
    }
    chart->resize(before);
    chart->setPos(at);
    if (scene == &own)
        own.removeItem(chart);
    return out;
}

} // namespace StatsCharts
