#include "FleetFixture.h"

#include "Fixtures.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace FleetFixture {

TripSheetRecord recordOf(const Sheet& s)
{
    // Stored as the editor stores them, in Windows-1252 (the euro sign too).
    TripSheetRecord r;
    const std::pair<const char16_t*, QString> fields[] = {
        {u"NumFoglio", s.number},  {u"DataApertura", s.opened}, {u"OraApertura", s.time},
        {u"Ufficio", u"Sede"_s},   {u"Conduttore", s.driver},   {u"TelCel", u"333 1234567"_s},
        {u"Veicolo", s.vehicle},   {u"Targa", s.plate},         {u"KmPartenza", s.start},
        {u"KmRientro", s.ret},     {u"KmPercorsi", s.total},    {u"Litri01", s.litres1},
        {u"Importo01", s.amount1}, {u"Litri02", s.litres2},     {u"Importo02", s.amount2},
    };
    for (const auto& [name, text] : fields)
        r.setText(QStringView(name), text);
    return r;
}

void writeArchive(const QString& path, const std::vector<Sheet>& sheets)
{
    QByteArray bytes;
    for (const Sheet& s : sheets) {
        const TripSheetRecord r = recordOf(s);
        bytes.append(r.data(), r.size());
    }
    Fixtures::writeAll(path, bytes);
}

// Two vehicles, three drivers, March and April 2024, in the file out of
// time order (sheet 4 before sheet 3).
//
// AB123CD: sheets 1, 3, 4: 400 + 250 (3 has no total: 10650 - 10400) + 600
//   = 1250 km; 30 + 0 + 45 = 75 l; 54,00 + 0 + 80,10 = 134,10 EUR.
//   6,00 l/100 km; 10,728 EUR/100 km; 0,10728 EUR/km. Sheet 3 returns at
//   10650 and sheet 4 starts at 10700: 50 km with no sheet.
// EF456GH: sheets 2, 5, 6: 800 + 750 + 800 = 2350 km. Sheet 5's litres
//   ("6O", a letter O) do not read: litres 60,5 + 50 = 110,5 over the 1600
//   km of sheets 2 and 6: 6,90625 l/100 km. Amounts 108,90 + 70 + 90 =
//   268,90 over 2350 km: 11,4426 EUR/100 km. Sheet 2 returns at 50800 and
//   sheet 5 starts at 50750: the odometer went back 50 km.
// Sheet 7's opening date is not a day: it belongs to no period.
const std::vector<Sheet>& fleet()
{
    static const std::vector<Sheet> sheets = {
        {u"1"_s, u"05/03/2024"_s, u"08:00"_s, u"AB123CD"_s, u"Fiat Ducato"_s, u"Rossi Mario"_s,
         u"10000"_s, u"10400"_s, u"400"_s, u"30"_s, u"54,00"_s},
        {u"2"_s, u"12/03/2024"_s, u"09:30"_s, u"EF456GH"_s, u"Iveco Daily"_s, u"Bianchi Anna"_s,
         u"50000"_s, u"50800"_s, u"800"_s, u"40"_s, u"72,00"_s, u"20,5"_s, u"36,90"_s},
        {u"4"_s, u"02/04/2024"_s, u"08:00"_s, u"ab 123 cd"_s, u"Fiat Ducato"_s, u"ROSSI  MARIO"_s,
         u"10700"_s, u"11.300"_s, u"600"_s, u"45"_s, u"\u20AC 80,10"_s},
        {u"3"_s, u"20/03/2024"_s, u"07:15"_s, u"AB123CD"_s, u"Fiat Ducato"_s, u"Verdi Luca"_s,
         u"10400"_s, u"10650"_s, u""_s, u""_s, u""_s},
        {u"5"_s, u"10/04/2024"_s, u"10:00"_s, u"EF456GH"_s, u"Iveco Daily"_s, u"Bianchi Anna"_s,
         u"50750"_s, u"51500"_s, u"750"_s, u"6O"_s, u"70,00"_s},
        {u"6"_s, u"15/04/2024"_s, u"14:00"_s, u"EF456GH"_s, u"Iveco Daily"_s, u"Verdi Luca"_s,
         u"51500"_s, u"52300"_s, u"800"_s, u"50"_s, u"90,00"_s},
        {u"7"_s, u"31/02/2024"_s, u"08:00"_s, u"EF456GH"_s, u"Iveco Daily"_s, u"Verdi Luca"_s,
         u"52300"_s, u"52400"_s, u"100"_s, u""_s, u""_s},
    };
    return sheets;
}

// The row of a table whose first cell is label, as header -> text.
QHash<QString, QString> rowOf(const FleetTables::Table& t, const QString& label)
{
    QHash<QString, QString> cells;
    for (const auto& row : t.rows) {
        if (row.front().text != label)
            continue;
        for (std::size_t c = 0; c < row.size(); ++c)
            cells.insert(t.columns[c].header, row[c].text);
    }
    return cells;
}

} // namespace FleetFixture
