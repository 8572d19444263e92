/*
 * Builds and fills the driver card, a single portrait page laid out in millimetres. The layout
 * comes from the constant tables: a title banner, one framed row per entry of rows, a vertical
 * rule between labels and values, and a footer banner. make turns the tables into page objects.
 * fill finds the named value objects again, through the same tables, and sets their text, so the
 * tables are the one place that ties a row to its control.
 */
#include "DriverCard.h"

#include "ShortText.h"

using namespace Qt::StringLiterals;
using TemplateParts::Box;

namespace {

const QColor lightSteelBlue(0xB0, 0xC4, 0xDE);
const QColor gold(0xFF, 0xD7, 0x00);
const QString family = u"Arial"_s;

// A filled, framed rectangle with a centred text object inside it, named so that fill can find the
// text.
struct Banner
{
    Box box;
    QColor fill;
    const char16_t* name;
    Box textBox;
    double points;
    const char16_t* text;
};

const Banner title{{1, 1, 188, 5.8},
                   lightSteelBlue,
                   u"titArcataSup",
                   {2, 2, 185.8, 4.2},
                   9,
                   u"SCHEDA ANAGRAFICA CONDUTTORE"};
// The footer's top is 128: the last of the 24 rows starts at 7 + 23 × 5 = 122 and ends at 126.6,
// so the footer sits 1.4 below it.
const Banner footer{{1, 128, 188, 5.8},   gold, u"txtCalce",
                    {2, 129, 185.8, 4.2}, 8,    u"Data e ora stampa"};

// The rows: a framed rectangle each, a label and a value 0.5 below its top.
constexpr double rowLeft = 1;
constexpr double firstRowTop = 7;
// A pitch of 5 and a row height of 4.6 leave 0.4 between one row's frame and the next.
constexpr double rowPitch = 5;
constexpr double rowWidth = 188;
constexpr double rowHeight = 4.6;
// 42 lies between a label's right edge, 2 + 37.8 = 39.8, and the value's left edge at 44.
constexpr double splitAt = 42;
// The height of the rows together: 23 × 5 + 4.6 = 119.6, so the rule runs from the first row's top
// to the last row's bottom.
constexpr double splitHeight = 119.6;
constexpr double textDrop = 0.5;
constexpr double textHeight = 3.5;
constexpr double labelLeft = 2;
constexpr double labelWidth = 37.8;
constexpr double valueLeft = 44;
constexpr double valueWidth = 144;
constexpr double rowPoints = 7;

struct Row
{
    const char16_t* label;
    const char16_t* name;
};

// Top to bottom. Each name is both the value text object and the control it is read from. Label
// objects get no name, so Report::text never reaches them.
const Row rows[] = {
    {u"Cognome e nome:", u"txtConducente"},
    {u"Patenti di guida:", u"txtPatenti"},
    {u"Recapito preferenziale:", u"txtRecapito"},
    {u"Indirizzo:", u"txtVia"},
    {u"CAP:", u"txtCap"},
    {u"Città:", u"txtCitta"},
    {u"Compensi pattuiti:", u"txtCompensi"},
    {u"Tel. casa:", u"txtTelCasa"},
    {u"Tel. ufficio:", u"txtTelUff"},
    {u"Tel. cellulare:", u"txtTelCel"},
    {u"PEC:", u"txtFax"},
    {u"E-mail:", u"txtEmail"},
    {u"Codice fiscale:", u"txtCodFisc"},
    {u"Carta di credito n.", u"txtCarta"},
    {u"Partita IVA:", u"txtPartitaIva"},
    {u"IBAN:", u"txtIban"},
    {u"Tipo veicolo:", u"txtVeicolo"},
    {u"Marca:", u"txtMarca"},
    {u"Modello:", u"txtModello"},
    {u"Colore:", u"txtColore"},
    {u"Alimentazione:", u"txtAlimentazione"},
    {u"Targa:", u"txtTarga"},
    {u"Programma ferie:", u"txtProgramma"},
    {u"Note:", u"txtNote"},
};

// Rows whose value joins two controls with a separator.
struct Joined
{
    const char16_t* name;
    const char16_t* first;
    const char16_t* separator;
    const char16_t* second;
};

// A matching row's value becomes first + separator + second. For txtCitta, the row name and the
// first control are the same, so the city's own text still leads.
const Joined joined[] = {
    {u"txtCitta", u"txtCitta", u" ", u"txtProv"},
    {u"txtCarta", u"txtCarta", u"  Scadenza: ", u"txtScadeCarta"},
};

const char16_t* const footerDate = u"Stampa eseguita in data ";
const char16_t* const footerTime = u" alle ore ";

// Pushes the rectangle into out itself and returns the text for the caller to push next, so the
// rectangle always comes before its text in the list.
ReportObject banner(const Banner& b, std::vector<ReportObject>& out)
{
    out.push_back(TemplateParts::rect(b.box, b.fill, Qt::black));
    return TemplateParts::text(QString::fromUtf16(b.name), b.textBox, {family, b.points, false},
                               TextAlign::Centre, QString::fromUtf16(b.text));
}

QString trimmed(const ControlTexts& controls, const char16_t* name)
{
    return ShortText::trimmed(controls(QString::fromUtf16(name))).toString();
}

} // namespace

namespace DriverCard {

// The card goes in at page index 1, because the Report constructor has already put the data page
// at index 0.
Report make()
{
    ReportPage page;
    page.name = u"Page1"_s;
    page.orientation = QPageLayout::Portrait;
    auto& o = page.objects;

    o.push_back(banner(title, o));
    double top = firstRowTop;
    for (const Row& r : rows) {
        o.push_back(TemplateParts::rect({rowLeft, top, rowWidth, rowHeight}, QColor(), Qt::black));
        o.push_back(TemplateParts::text(
            QString(), {labelLeft, top + textDrop, labelWidth, textHeight},
            {family, rowPoints, false}, TextAlign::Left, QString::fromUtf16(r.label)));
        o.push_back(TemplateParts::text(QString::fromUtf16(r.name),
                                        {valueLeft, top + textDrop, valueWidth, textHeight},
                                        {family, rowPoints, false}, TextAlign::Left, QString()));
        top += rowPitch;
    }
    o.push_back(TemplateParts::line(splitAt, firstRowTop, 0, splitHeight));
    o.push_back(banner(footer, o));

    Report report(u"Scheda Conduttore"_s);
    report.addPage(std::move(page));
    return report;
}

QStringList valueNames()
{
    QStringList names;
    for (const Row& r : rows)
        names.append(QString::fromUtf16(r.name));
    names.append(QString::fromUtf16(footer.name));
    return names;
}

void fill(Report& report, const ControlTexts& controls, const QDateTime& now)
{
    report.page(1).setOrientation(QPageLayout::Portrait);
    // Each row is looked up by name, so report.text throws ReportError if the template lacks a
    // name from rows.
    for (const Row& r : rows) {
        QString value = trimmed(controls, r.name);
        // The joined table is checked for every row. A row absent from it keeps its own trimmed
        // control text.
        for (const Joined& j : joined) {
            if (QStringView(r.name) == QStringView(j.name))
                value = trimmed(controls, j.first) + QString::fromUtf16(j.separator) +
                        trimmed(controls, j.second);
        }
        report.text(QString::fromUtf16(r.name)).setText(value);
    }
    // The footer reads "Stampa eseguita in data " + the date as dd/MM/yyyy + " alle ore " + the
    // time as HH:mm:ss.
    report.text(QString::fromUtf16(footer.name))
        .setText(QString::fromUtf16(footerDate) + now.date().toString(u"dd/MM/yyyy"_s) +
                 QString::fromUtf16(footerTime) + now.time().toString(u"HH:mm:ss"_s));
}

} // namespace DriverCard
