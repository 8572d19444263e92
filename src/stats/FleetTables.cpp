/*
 * Turns a FleetStats::Result into titled tables of cells and writes any table as aligned plain
 * text or as CSV. table() picks a builder by Kind. The vehicle, driver and month tables share one
 * set of figure columns and end with a "Totale" row taken from Result::total. The vehicle table
 * then inserts a vehicle column and two gap columns into every row. Each numeric cell keeps its
 * text and the value rounded to the column's decimals, so the text and CSV outputs show the same
 * number.
 */
#include "FleetTables.h"

#include "Formats.h"

#include <algorithm>
#include <cmath>

namespace FleetTables {
namespace {

using FleetStats::Figures;

// "05/03/2024", written directly: a list of gaps names thousands of days.
QString dayText(QDate d)
{
    // Day and month always take two digits and the year four, so 5 March 2024 gives "05/03/2024";
    // callers pass only valid dates.
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    const char16_t text[] = {
        char16_t(u'0' + day / 10),      char16_t(u'0' + day % 10),     u'/',
        char16_t(u'0' + m / 10),        char16_t(u'0' + m % 10),       u'/',
        char16_t(u'0' + y / 1000 % 10), char16_t(u'0' + y / 100 % 10), char16_t(u'0' + y / 10 % 10),
        char16_t(u'0' + y % 10)};
    return QString::fromUtf16(text, 10);
}

// A value rounded as its text shows it, so that every output agrees.
Cell numberCell(double value, int decimals, bool unreliable = false)
{
    // Powers covers 0 to 3 decimals, and the clamp keeps the index inside it; std::round rounds
    // halves away from zero, so 2.5 with 0 decimals stores 3 and -2.5 stores -3.
    static constexpr double Powers[] = {1, 10, 100, 1000};
    const double scale = Powers[std::clamp(decimals, 0, 3)];
    const double rounded = std::round(value * scale) / scale;
    // The cell stores the rounded value, not the raw one, so CSV written from the value agrees
    // with the text; the unreliable mark changes only the text.
    Cell c{number(rounded, decimals), rounded, unreliable};
    if (unreliable)
        c.text += QLatin1Char(' ') + QChar(UnreliableMark);
    return c;
}

Cell textCell(const QString& text)
{
    return Cell{text, std::nullopt, false};
}

Cell optionalCell(const std::optional<double>& value, int decimals, bool unreliable)
{
    // An absent figure becomes an empty text cell with no value, which CSV writes as an empty
    // field.
    return value ? numberCell(*value, decimals, unreliable) : textCell(QString());
}

const std::vector<Column>& figureColumns()
{
    static const std::vector<Column> columns = {
        {QStringLiteral("Fogli"), 0},    {QStringLiteral("Km"), 0},
        {QStringLiteral("Litri"), 2},    {QStringLiteral("Importo €"), 2},
        {QStringLiteral("l/100 km"), 2}, {QStringLiteral("€/100 km"), 2},
        {QStringLiteral("€/km"), 3},
    };
    return columns;
}

void appendFigures(std::vector<Cell>& row, const Figures& f)
{
    // The order must match figureColumns(); the three ratios are marked unreliable when their
    // pooled kilometres are under ReliableKm.
    row.push_back(numberCell(double(f.sheets), 0));
    row.push_back(numberCell(f.km, 0));
    row.push_back(numberCell(f.litres, 2));
    row.push_back(numberCell(f.amount, 2));
    row.push_back(optionalCell(f.litresPer100Km(), 2, !f.consumptionReliable()));
    row.push_back(optionalCell(f.euroPer100Km(), 2, !f.costReliable()));
    row.push_back(optionalCell(f.euroPerKm(), 3, !f.costReliable()));
}

Table figuresTable(Kind kind, const QString& title, const QString& keyHeader,
                   const std::vector<FleetStats::Group>& groups, const Figures& total)
{
    Table t;
    t.kind = kind;
    t.title = title;
    t.columns.push_back({keyHeader});
    // The layout is: key first, the seven figure columns, then "Non leggibili" last;
    // vehicleTable's insertions rely on these places.
    t.columns.insert(t.columns.end(), figureColumns().begin(), figureColumns().end());
    t.columns.push_back({QStringLiteral("Non leggibili"), 0});
    for (const FleetStats::Group& g : groups) {
        std::vector<Cell> row{textCell(g.label)};
        appendFigures(row, g.figures);
        row.push_back(numberCell(double(g.figures.unreadable), 0));
        t.rows.push_back(std::move(row));
    }
    // The total row is appended even when there are no groups, and it is always the last row.
    std::vector<Cell> row{textCell(QStringLiteral("Totale"))};
    appendFigures(row, total);
    row.push_back(numberCell(double(total.unreadable), 0));
    t.rows.push_back(std::move(row));
    t.hasTotal = true;
    return t;
}

Table vehicleTable(const FleetStats::Result& r)
{
    Table t = figuresTable(Kind::Vehicles, QStringLiteral("Per veicolo"), QStringLiteral("Targa"),
                           r.byVehicle, r.total);
    // Every row below gets the same two insertions, at index 1 and before the last cell, so cells
    // stay under their headers.
    t.columns.insert(t.columns.begin() + 1, Column{QStringLiteral("Veicolo")});
    t.columns.insert(t.columns.end() - 1, {{QStringLiteral("Km non documentati"), 0},
                                           {QStringLiteral("Km a ritroso"), 0}});
    FleetStats::VehicleGaps all;
    // Rows match byVehicle and vehicleGaps one to one, except the final total row. That row shows
    // the sums built up from the rows before it, which works only because it comes last. With 120
    // and 30 undocumented km, the total row shows 150.
    for (std::size_t i = 0; i < t.rows.size(); ++i) {
        const bool total = i + 1 == t.rows.size();
        const FleetStats::VehicleGaps& g = total ? all : r.vehicleGaps[i];
        std::vector<Cell>& row = t.rows[i];
        row.insert(row.begin() + 1, textCell(total ? QString() : r.byVehicle[i].vehicle));
        row.insert(row.end() - 1, {numberCell(g.undocumentedKm, 0), numberCell(g.backwardsKm, 0)});
        if (!total) {
            all.undocumentedKm += g.undocumentedKm;
            all.backwardsKm += g.backwardsKm;
        }
    }
    return t;
}

Table gapTable(const FleetStats::Result& r)
{
    Table t;
    t.kind = Kind::Gaps;
    t.title = QStringLiteral("Chilometri non documentati e contachilometri a ritroso");
    // Columns given decimals are numeric; the others are text.
    t.columns = {{QStringLiteral("Targa")},       {QStringLiteral("Foglio")},
                 {QStringLiteral("Rientro"), 0},  {QStringLiteral("Foglio seguente")},
                 {QStringLiteral("Partenza"), 0}, {QStringLiteral("Km"), 0},
                 {QStringLiteral("Tipo")}};
    for (const FleetStats::Gap& g : r.gaps) {
        // With a return of 45.000 and a next start of 45.120, the difference is 120 and the type
        // is "non documentati"; a next start of 44.900 gives -100 and "a ritroso".
        t.rows.push_back({textCell(g.plate), textCell(sheet(g.before)), numberCell(g.returnKm, 0),
                          textCell(sheet(g.after)), numberCell(g.startKm, 0),
                          numberCell(g.difference(), 0),
                          textCell(g.backwards() ? QStringLiteral("a ritroso")
                                                 : QStringLiteral("non documentati"))});
    }
    return t;
}

Table unreadableTable(const FleetStats::Result& r)
{
    Table t;
    t.kind = Kind::Unreadable;
    t.title = QStringLiteral("Dati non leggibili");
    t.columns = {{QStringLiteral("Archivio")},
                 {QStringLiteral("Posizione"), 0},
                 {QStringLiteral("Foglio")},
                 {QStringLiteral("Apertura")},
                 {QStringLiteral("Campi")}};
    for (const FleetStats::Unreadable& u : r.unreadable) {
        // A sheet whose opening date does not read gets an empty date cell.
        t.rows.push_back({textCell(u.sheet.archive), numberCell(double(u.sheet.position), 0),
                          textCell(u.sheet.number),
                          textCell(u.sheet.opened.isValid() ? dayText(u.sheet.opened) : QString()),
                          textCell(u.fields)});
    }
    return t;
}

// A CSV field: quoted when it holds a separator, a quote or a line break.
QString csvField(const QString& text)
{
    // Only text cells pass through here, because CSV writes numeric cells from their values. A
    // text such as 1,5 "x" becomes "1,5 ""x""".
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool isFigures(Kind kind)
{
    // Only these kinds carry Figures rows and get the extra CSV flag column.
    return kind == Kind::Vehicles || kind == Kind::Drivers || kind == Kind::Months;
}

} // namespace

QString unreliableNote()
{
    // The 1.000 km here is FleetStats::ReliableKm.
    return QStringLiteral("* su meno di 1.000 km: il carburante nel serbatoio all'inizio e alla "
                          "fine pesa troppo, il dato è poco affidabile");
}

QStringList methodSentences()
{
    return {QStringLiteral("Consumo e costo sul periodo: litri (o euro) di tutti i fogli diviso "
                           "i km di tutti i fogli, per 100; non la media dei singoli fogli."),
            QStringLiteral("Un numero non leggibile non è indovinato: il foglio è elencato e "
                           "resta fuori dal dato che guasterebbe.")};
}

QString methodLine()
{
    return methodSentences().join(QLatin1Char(' '));
}

QString number(double value, int decimals)
{
    // As QLocale(Italian) writes it, without its cost: the tables of a large
    // fleet hold tens of thousands of numbers. The digits come from the value
    // rounded to the column's decimals, as one whole number.
    static constexpr double Powers[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    // The clamp keeps the index inside Powers. The sign is dropped here and written at the end.
    decimals = std::clamp(decimals, 0, 6);
    const double scaled = std::round(std::abs(value) * Powers[decimals]);
    // Values at or beyond 1e15 would not fit the qint64 digit loop exactly; NaN also fails the
    // comparison and falls back to QString::number.
    if (!(scaled < 1e15)) // beyond what a double counts exactly, or not a number
        return QString::number(value, 'f', decimals);
    auto digits = qint64(scaled);
    char16_t text[40];
    int at = 40;
    // Example: -1234.5 with 2 decimals scales to 123450; the digits "50" are written first, then
    // the comma, then "1.234", then the sign, giving "-1.234,50".
    for (int i = 0; i < decimals; ++i) {
        text[--at] = char16_t(u'0' + digits % 10);
        digits /= 10;
    }
    if (decimals > 0)
        text[--at] = u',';
    int grouped = 0;
    do {
        // A dot goes before every fourth integer digit counting from the right.
        if (grouped > 0 && grouped % 3 == 0)
            text[--at] = u'.';
        text[--at] = char16_t(u'0' + digits % 10);
        digits /= 10;
        ++grouped;
    } while (digits > 0);
    // Never "-0" for a value that rounds to zero.
    if (value < 0 && scaled > 0)
        text[--at] = u'-';
    // Forty places hold the widest output: 6 decimals, a comma, 15 integer digits, 4 dots and a
    // sign.
    return QString::fromUtf16(text + at, 40 - at);
}

QString sheet(const FleetStats::SheetRef& ref)
{
    // This gives "123 del 05/03/2024", or just the number when the opening date is invalid.
    return ref.opened.isValid() ? ref.number + QStringLiteral(" del ") + dayText(ref.opened)
                                : ref.number;
}

QString period(const FleetStats::Filter& filter)
{
    if (filter.from && filter.to)
        return QStringLiteral("dal %1 al %2")
            .arg(Formats::date(*filter.from), Formats::date(*filter.to));
    if (filter.from)
        return QStringLiteral("dal %1").arg(Formats::date(*filter.from));
    if (filter.to)
        return QStringLiteral("fino al %1").arg(Formats::date(*filter.to));
    return QStringLiteral("tutti i fogli");
}

Table table(const FleetStats::Result& r, Kind kind)
{
    switch (kind) {
    case Kind::Vehicles:
        return vehicleTable(r);
    case Kind::Drivers:
        return figuresTable(kind, QStringLiteral("Per conducente"), QStringLiteral("Conducente"),
                            r.byDriver, r.total);
    case Kind::Months:
        return figuresTable(kind, QStringLiteral("Per mese"), QStringLiteral("Mese"), r.byMonth,
                            r.total);
    case Kind::Gaps:
        return gapTable(r);
    case Kind::Unreadable:
        return unreadableTable(r);
    }
    // Reached only for a Kind outside the listed cases, which yields an empty table.
    return {};
}

QString asText(const Table& t)
{
    // Each width is the longest of the header and that column's cell texts; every row must have
    // one cell per column.
    std::vector<qsizetype> widths(t.columns.size());
    for (std::size_t c = 0; c < t.columns.size(); ++c) {
        widths[c] = t.columns[c].header.size();
        for (const auto& row : t.rows)
            widths[c] = std::max(widths[c], row[c].text.size());
    }
    auto line = [&](auto cellText) {
        QString out;
        for (std::size_t c = 0; c < t.columns.size(); ++c) {
            const QString text = cellText(c);
            const int width = int(widths[c]);
            if (c > 0)
                out += QStringLiteral("  ");
            // Numbers are right-aligned and text is left-aligned. A text column that comes last is
            // not padded at all.
            out += t.columns[c].numeric()
                       ? text.rightJustified(width)
                       : (c + 1 == t.columns.size() ? text : text.leftJustified(width));
        }
        // Right-justified last columns leave no blanks behind; text ones may.
        while (out.endsWith(QLatin1Char(' ')))
            out.chop(1);
        return out + QLatin1Char('\n');
    };
    QString out = t.title + QLatin1Char('\n');
    out += line([&](std::size_t c) { return t.columns[c].header; });
    for (const auto& row : t.rows)
        out += line([&](std::size_t c) { return row[c].text; });
    // Figure tables always hold their total row, so only the gap and unreadable tables can print
    // "(nessuno)".
    if (t.rows.empty())
        out += QStringLiteral("(nessuno)\n");
    return out + QLatin1Char('\n');
}

QString asCsv(const Table& t)
{
    // Numeric cells are written with a point and the column's decimals and no grouping, so the
    // text "1.234,50" appears as 1234.50.
    const bool figures = isFigures(t.kind);
    QStringList header;
    for (const Column& c : t.columns)
        header << csvField(c.header);
    if (figures)
        header << QStringLiteral("meno_di_1000_km");
    QString out = header.join(QLatin1Char(',')) + QLatin1Char('\n');
    for (const auto& row : t.rows) {
        QStringList fields;
        bool unreliable = false;
        for (std::size_t c = 0; c < row.size(); ++c) {
            const Cell& cell = row[c];
            // A row's flag becomes 1 when any of its ratio cells is marked unreliable.
            unreliable = unreliable || cell.unreliable;
            fields << (cell.value ? QString::number(*cell.value, 'f', t.columns[c].decimals)
                                  : csvField(cell.text));
        }
        if (figures)
            fields << (unreliable ? QStringLiteral("1") : QStringLiteral("0"));
        out += fields.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return out;
}

} // namespace FleetTables
