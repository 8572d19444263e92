/*
 * Writes benchmark archives of fixed trip-sheet and driver records, filled with Italian-looking
 * data that is the same on every run for the same count. Each public function gives write a lambda
 * that fills record i, counted from 1; write reuses one record, clears it, lets the lambda fill it
 * and appends its bytes to a truncated file. Every value comes from mix of the record number, or
 * of a key derived from it, taken modulo the length of one of the constant tables. tripSheets also
 * carries each vehicle's odometer from one record to the next, so it relies on write's loop
 * running i from 1 up in order.
 */
#include "ArchiveGenerator.h"

#include "DriverRecord.h"
#include "TripSheetRecord.h"

#include <QDate>
#include <QFile>

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace ArchiveGenerator {
namespace {

// The file ends up as the records' bytes back to back in order of i, with nothing between them; a
// count of 0 or less leaves an empty file, and a file that can't be opened throws
// std::runtime_error before anything is written.
template <class R, class Fill> void write(const QString& path, int count, Fill fill)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + path.toStdString());
    R r;
    for (int i = 1; i <= count; ++i) {
        // Clearing is what keeps optional fields, such as a closing date or a refuel that only
        // some sheets set, from carrying over into the next record.
        r.clear();
        fill(r, i);
        f.write(r.data(), r.size());
    }
}

// The same number always gives the same spread of values, run after run.
std::uint32_t mix(std::uint32_t x)
{
    // The shifts and the multiplications, taken modulo 2^32, spread every input bit over the whole
    // result, so that neighbouring numbers such as 1 and 2 give unrelated values; callers then
    // read separate bit ranges of one result (h >> 4, h >> 9, ...) as independent choices.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Wraps any number onto the table; for example Fuels with n = 6 gives index 6 % 4 = 2.
template <std::size_t N> QString pick(const std::array<QStringView, N>& from, std::uint32_t n)
{
    return from[n % N].toString();
}

constexpr std::array<QStringView, 100> Surnames = {
    u"Rossi",      u"Russo",      u"Ferrari",    u"Esposito",   u"Bianchi",    u"Romano",
    u"Colombo",    u"Ricci",      u"Marino",     u"Greco",      u"Bruno",      u"Gallo",
    u"Conti",      u"De Luca",    u"Mancini",    u"Costa",      u"Giordano",   u"Rizzo",
    u"Lombardi",   u"Moretti",    u"Barbieri",   u"Fontana",    u"Santoro",    u"Mariani",
    u"Rinaldi",    u"Caruso",     u"Ferrara",    u"Galli",      u"Martini",    u"Leone",
    u"Longo",      u"Gentile",    u"Martinelli", u"Vitale",     u"Lombardo",   u"Serra",
    u"Coppola",    u"De Santis",  u"D'Angelo",   u"Marchetti",  u"Parisi",     u"Villa",
    u"Conte",      u"Ferraro",    u"Ferri",      u"Fabbri",     u"Bianco",     u"Marini",
    u"Grasso",     u"Valentini",  u"Messina",    u"Sala",       u"De Angelis", u"Gatti",
    u"Pellegrini", u"Palumbo",    u"Sanna",      u"Farina",     u"Rizzi",      u"Monti",
    u"Cattaneo",   u"Morelli",    u"Amato",      u"Silvestri",  u"Mazza",      u"Testa",
    u"Grassi",     u"Carbone",    u"Giuliani",   u"Benedetti",  u"Barone",     u"Rossetti",
    u"Caputo",     u"Montanari",  u"Guerra",     u"Palmieri",   u"Bernardi",   u"Martino",
    u"Fiore",      u"De Rosa",    u"Ferretti",   u"Bellini",    u"Basile",     u"Riva",
    u"Donati",     u"Piras",      u"Vitali",     u"Battaglia",  u"Sartori",    u"Neri",
    u"Costantini", u"Milani",     u"Pagano",     u"Ruggiero",   u"Sorrentino", u"D'Amico",
    u"Orlando",    u"Cant\u00F9", u"Negri",      u"Mosc\u00E0",
};

constexpr std::array<QStringView, 60> FirstNames = {
    u"Giuseppe",  u"Giovanni", u"Antonio",    u"Mario",     u"Luigi",      u"Francesco",
    u"Angelo",    u"Vincenzo", u"Pietro",     u"Salvatore", u"Carlo",      u"Franco",
    u"Domenico",  u"Bruno",    u"Paolo",      u"Michele",   u"Giorgio",    u"Aldo",
    u"Sergio",    u"Luciano",  u"Marco",      u"Andrea",    u"Alessandro", u"Matteo",
    u"Lorenzo",   u"Davide",   u"Stefano",    u"Roberto",   u"Fabrizio",   u"Nicol\u00F2",
    u"Maria",     u"Anna",     u"Giuseppina", u"Rosa",      u"Angela",     u"Giovanna",
    u"Teresa",    u"Lucia",    u"Carmela",    u"Caterina",  u"Francesca",  u"Antonella",
    u"Elena",     u"Chiara",   u"Sara",       u"Giulia",    u"Martina",    u"Alessia",
    u"Valentina", u"Federica", u"Silvia",     u"Paola",     u"Laura",      u"Simona",
    u"Barbara",   u"Monica",   u"Cristina",   u"Daniela",   u"Ilaria",     u"Rosalba",
};

// The empty first entry stands for a person with no second name; personName leaves it out, spaces
// included.
constexpr std::array<QStringView, 20> SecondNames = {
    u"",       u"Maria",   u"Luca",   u"Paolo",  u"Giovanni", u"Anna",    u"Carlo",
    u"Rita",   u"Pio",     u"Enrico", u"Grazia", u"Luigi",    u"Teresa",  u"Alberto",
    u"Chiara", u"Massimo", u"Sofia",  u"Piero",  u"Emilia",   u"Rosario",
};

// City, province and postal code are kept together so that a driver's address fields agree with
// one another.
struct Place
{
    QStringView city;
    QStringView province;
    QStringView cap;
};

constexpr std::array<Place, 24> Places = {{
    {u"Milano", u"MI", u"20121"},     {u"Bergamo", u"BG", u"24121"},
    {u"Brescia", u"BS", u"25121"},    {u"Torino", u"TO", u"10121"},
    {u"Genova", u"GE", u"16121"},     {u"Bologna", u"BO", u"40121"},
    {u"Verona", u"VR", u"37121"},     {u"Padova", u"PD", u"35121"},
    {u"Venezia", u"VE", u"30121"},    {u"Firenze", u"FI", u"50121"},
    {u"Roma", u"RM", u"00184"},       {u"Napoli", u"NA", u"80133"},
    {u"Bari", u"BA", u"70121"},       {u"Palermo", u"PA", u"90133"},
    {u"Catania", u"CT", u"95121"},    {u"Cagliari", u"CA", u"09124"},
    {u"Forl\u00EC", u"FC", u"47121"}, {u"Cant\u00F9", u"CO", u"22063"},
    {u"Como", u"CO", u"22100"},       {u"Pavia", u"PV", u"27100"},
    {u"Trento", u"TN", u"38122"},     {u"Ancona", u"AN", u"60121"},
    {u"Perugia", u"PG", u"06121"},    {u"Lecce", u"LE", u"73100"},
}};

constexpr std::array<QStringView, 16> Streets = {
    u"Via Roma",
    u"Via Garibaldi",
    u"Corso Italia",
    u"Via Mazzini",
    u"Via Cavour",
    u"Piazza Duomo",
    u"Via Dante",
    u"Viale Europa",
    u"Via Verdi",
    u"Corso Vittorio Emanuele",
    u"Via XX Settembre",
    u"Via Manzoni",
    u"Piazza della Libert\u00E0",
    u"Via Marconi",
    u"Via dei Mille",
    u"Viale Trieste",
};

struct Vehicle
{
    QStringView make;
    QStringView model;
};

constexpr std::array<Vehicle, 14> Vehicles = {{
    {u"Fiat", u"Ducato 2.3 Multijet"},
    {u"Fiat", u"Dobl\u00F2 Cargo"},
    {u"Iveco", u"Daily 35S14"},
    {u"Renault", u"Master dCi 150"},
    {u"Ford", u"Transit Custom"},
    {u"Mercedes-Benz", u"Sprinter 314 CDI"},
    {u"Volkswagen", u"Crafter 2.0 TDI"},
    {u"Peugeot", u"Boxer HDi"},
    {u"Citro\u00EBn", u"Jumper BlueHDi"},
    {u"Opel", u"Vivaro"},
    {u"Toyota", u"Proace"},
    {u"Fiat", u"Panda 1.2"},
    {u"Volkswagen", u"Golf 1.6 TDI"},
    {u"Alfa Romeo", u"Giulia 2.2"},
}};

constexpr std::array<QStringView, 6> Offices = {
    u"Ufficio trasporti - Sede centrale di Milano", u"Ufficio trasporti - Filiale di Bergamo",
    u"Servizi generali - Sede di Brescia",          u"Logistica - Deposito di Verona",
    u"Ufficio acquisti - Sede centrale di Milano",  u"Direzione commerciale - Filiale di Torino",
};

constexpr std::array<QStringView, 8> Stations = {
    u"Distributore Autostrada A4", u"Eni Station via Emilia", u"Q8 Tangenziale Est",
    u"IP viale Certosa",           u"Tamoil statale 11",      u"Esso area di servizio Agip",
    u"Api piazzale Lotto",         u"Distributore comunale",
};

constexpr std::array<QStringView, 8> Licences = {
    u"B", u"B, C", u"B, C, CQC", u"B, C, E, CQC", u"B, D, CQC", u"A, B", u"B, C1", u"B, BE",
};

constexpr std::array<QStringView, 8> Notes = {
    u"",
    u"Disponibile nei fine settimana.",
    u"Solo turni diurni.",
    u"Abilitato al trasporto merci pericolose (ADR).",
    u"",
    u"Preferisce tratte brevi.",
    u"Conosce bene la zona di Bergamo e Brescia.",
    u"",
};

constexpr std::array<QStringView, 6> Colours = {
    u"Bianco", u"Grigio metallizzato", u"Nero", u"Blu", u"Rosso", u"Argento"};
constexpr std::array<QStringView, 4> Fuels = {u"Gasolio", u"Benzina", u"Metano", u"GPL"};

// A name of Surnames x FirstNames x SecondNames: n below their product gives
// a different name for every n.
QString personName(std::uint32_t n)
{
    // Reads n as mixed-radix digits, surname first: 6123 gives surname 23 (Mariani), then 61 gives
    // first name 1 (Giovanni), then 1 gives second name 1 (Maria), so "Mariani Giovanni Maria".
    // Above the product, the last modulo wraps and names repeat.
    const std::uint32_t s = n % Surnames.size();
    n /= Surnames.size();
    const std::uint32_t f = n % FirstNames.size();
    n /= FirstNames.size();
    const QStringView second = SecondNames[n % SecondNames.size()];
    QString out = Surnames[s].toString() + u' ' + FirstNames[f].toString();
    if (!second.isEmpty())
        out += u' ' + second.toString();
    return out;
}

// This is 100 x 60 x 20 = 120000, and it follows the table sizes if the tables are edited.
constexpr std::uint32_t DifferentNames =
    std::uint32_t(Surnames.size() * FirstNames.size() * SecondNames.size());

// The offset keeps a plate's bits apart from mix(vehicle) itself, which tripSheets uses for the
// starting odometer. The plate has two letters, three zero-padded digits and two letters; each
// letter takes five bits of h starting at k * 5, and the digits take h >> 10 modulo 1000.
QString plate(std::uint32_t vehicle)
{
    const std::uint32_t h = mix(vehicle + 7777);
    // The literal holds 22 letters plus its terminator, and the % 22 below keeps every index off
    // the terminator.
    const char16_t letters[] = u"ABCDEFGHJKLMNPRSTVWXYZ";
    auto letter = [&](int k) { return QChar(letters[(h >> (k * 5)) % 22]); };
    return QString(letter(0)) + letter(1) + u"%1"_s.arg((h >> 10) % 1000, 3, 10, QLatin1Char('0')) +
           letter(3) + letter(4);
}

QString phone(std::uint32_t n)
{
    const std::uint32_t h = mix(n + 31337);
    // The result is "+39 3" followed by 20 to 99, then a seven-digit number from 1000000 to
    // 9999999. The same n always gives the same number, so a driver's number is the same on each
    // of their sheets.
    return u"+39 3%1 %2"_s.arg(20 + h % 80).arg(1000000 + (h >> 8) % 9000000);
}

QString date(const QDate& d)
{
    return d.toString(u"dd/MM/yyyy");
}

// Hours wrap past midnight: 1530 minutes gives 25 % 24 = 1, so "01:30".
QString hourMinute(std::uint32_t minutes)
{
    return u"%1:%2"_s.arg(minutes / 60 % 24, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString place(std::uint32_t n)
{
    const Place& p = Places[n % Places.size()];
    // City, street and house number come from different divisions of n: n = 50 gives Places[2]
    // (Brescia), Streets[7 % 16] (Viale Europa) and 1 + 50 % 120 = 51, so "Brescia, Viale Europa
    // 51".
    return p.city.toString() + u", "_s + pick(Streets, n / 7) + u' ' + QString::number(1 + n % 120);
}

QString asciiLower(QStringView text)
{
    QString out;
    for (QChar c : text) {
        const char16_t u = c.toLower().unicode();
        if (u >= u'a' && u <= u'z')
            out += QChar(u);
    }
    return out;
}

} // namespace

void tripSheets(const QString& path, int count)
{
    // An office's year: sheets numbered in order over the days of the year,
    // a few hundred drivers and a fleet of vehicles.
    constexpr std::uint32_t DriverPool = 600;
    // The 1500 vehicle numbers share the 14 models, but each number has its own plate and its own
    // odometer.
    constexpr std::uint32_t Fleet = 1500;
    const QDate january(2024, 1, 1);
    // Each vehicle's odometer runs on from sheet to sheet, as in an office's
    // archive: now and then kilometres with no sheet, rarely a typing error
    // that sends it back.
    std::vector<std::uint32_t> odometer(Fleet);
    // Starting readings lie between 10000 and 159999 km.
    for (std::uint32_t v = 0; v < Fleet; ++v)
        odometer[v] = 10000 + mix(v) % 150000;
    write<TripSheetRecord>(path, count, [&](TripSheetRecord& r, int i) {
        const auto u = std::uint32_t(i);
        const std::uint32_t h = mix(u);
        // Sheet i opens (i - 1) * 366 / count days after 1 January. With 100000 sheets, sheet 1
        // opens on 01/01/2024 and sheet 100000 opens 365 days later, on 31/12/2024. The product is
        // taken in 64 bits so that large counts can't overflow.
        const QDate opened = january.addDays(qint64(i - 1) * 366 / std::max(count, 1));
        const std::uint32_t driver = mix(u * 3 + 1) % DriverPool;
        const std::uint32_t vehicle = mix(u * 5 + 2) % Fleet;
        r.setText(u"NumFoglio", QString::number(i));
        r.setText(u"DataApertura", date(opened));
        // Through the day in file order, from 06:00 to 20:00, so that a
        // vehicle's sheets of one day keep their order.
        const auto sameDay = std::uint32_t((qint64(i - 1) * 366) % std::max(count, 1));
        r.setText(u"OraApertura",
                  hourMinute(6 * 60 + std::uint32_t(qint64(sameDay) * 840 / std::max(count, 1))));
        // About six sheets in seven are closed, 0 to 2 days after opening, between 15:00 and
        // 18:59.
        if (h % 7) {
            r.setText(u"DataChiusura", date(opened.addDays(h % 3)));
            r.setText(u"OraChiusura", hourMinute(15 * 60 + (h >> 8) % 240));
        }
        r.setText(u"Ufficio", pick(Offices, h >> 4));
        // The name depends only on the driver number, so a driver keeps one name across sheets;
        // two of the 600 drivers can still land on the same name.
        r.setText(u"Conduttore", personName(mix(driver) % DifferentNames));
        r.setText(u"TelCel", phone(driver));
        const Vehicle& v = Vehicles[vehicle % Vehicles.size()];
        r.setText(u"Veicolo", v.make.toString() + u' ' + v.model.toString());
        r.setText(u"Targa", plate(vehicle));
        // One to three legs.
        const int legs = 1 + int(h >> 12) % 3;
        std::uint32_t km = odometer[vehicle];
        // About one sheet in 40 adds 5 to 304 km driven with no sheet. One in 500 sends the
        // reading back 10 to 99 km, and the min keeps the unsigned value from wrapping below zero.
        if (h % 40 == 7)
            km += 5 + (h >> 5) % 300;
        else if (h % 500 == 3)
            km -= std::min<std::uint32_t>(km, 10 + (h >> 5) % 90);
        const std::uint32_t start = km;
        // Each leg starts at the previous leg's arrival reading. Departures are at 10:00, 12:00
        // and 14:00, and an arrival comes 20 minutes plus half the distance later: a 100 km first
        // leg runs from 10:00 to 11:10.
        for (int leg = 1; leg <= legs; ++leg) {
            // The field suffixes are 01, 02 and 03.
            const QString s = u"%1"_s.arg(leg, 2, 10, QLatin1Char('0'));
            // Since leg never reaches 8, u * 8 + leg gives each leg of each sheet its own key.
            const std::uint32_t legHash = mix(u * 8 + std::uint32_t(leg));
            const std::uint32_t distance = 15 + legHash % 220;
            r.setText(u"DataPar"_s + s, date(opened));
            r.setText(u"OraPar"_s + s, hourMinute(8 * 60 + std::uint32_t(leg) * 120));
            r.setText(u"KmPar"_s + s, QString::number(km));
            r.setText(u"LuogoPar"_s + s, place(legHash));
            km += distance;
            r.setText(u"DataArr"_s + s, date(opened));
            r.setText(u"OraArr"_s + s,
                      hourMinute(8 * 60 + std::uint32_t(leg) * 120 + 20 + distance / 2));
            r.setText(u"KmArr"_s + s, QString::number(km));
            r.setText(u"LuogoArr"_s + s, place(legHash >> 5));
        }
        // One sheet in three has a single refuel of 20 to 69 litres. Its amount is litres * 1.8
        // for the whole part, written with a comma, and two other bits of h for the decimals: 30
        // litres gives "54,xx". The totals repeat that one refuel.
        if (h % 3 == 0) {
            const std::uint32_t litres = 20 + (h >> 16) % 50;
            const QString amount =
                u"%1,%2"_s.arg(litres * 18 / 10).arg((h >> 3) % 100, 2, 10, QLatin1Char('0'));
            r.setText(u"DataRif01", date(opened));
            r.setText(u"OraRif01", hourMinute(12 * 60 + (h >> 20) % 60));
            r.setText(u"Stazione01", pick(Stations, h >> 9));
            r.setText(u"Litri01", QString::number(litres));
            r.setText(u"Importo01", amount);
            r.setText(u"LitriTot", QString::number(litres));
            r.setText(u"ImportoTot", amount);
        }
        // The vehicle's next sheet starts from here.
        odometer[vehicle] = km;
        r.setText(u"KmPartenza", QString::number(start));
        r.setText(u"KmRientro", QString::number(km));
        // Any step back happened before start was taken, so this difference is never negative.
        r.setText(u"KmPercorsi", QString::number(km - start));
    });
}

void drivers(const QString& path, int count)
{
    // Every driver has a name of its own (up to DifferentNames drivers), in
    // no particular order in the file.
    write<DriverRecord>(path, count, [](DriverRecord& r, int i) {
        const auto u = std::uint32_t(i);
        const std::uint32_t h = mix(u);
        // 7919 is prime and doesn't divide 120000, so u * 7919 modulo DifferentNames gives every i
        // up to DifferentNames its own name, scattered through the tables. i = 1 gives 7919, which
        // is "Moretti Luciano Maria", and for those i the product stays below 2^32.
        const QString name = personName((u * 7919U) % DifferentNames);
        const Place& p = Places[h % Places.size()];
        const Vehicle& v = Vehicles[(h >> 5) % Vehicles.size()];
        // One driver in ten is on holiday; the Programma text and the Ferie flag are set from the
        // same bool, so they agree.
        const bool holiday = (h >> 9) % 10 == 0;
        r.setText(u"Conducente", name);
        r.setText(u"Patenti", pick(Licences, h >> 13));
        r.setText(u"Via", pick(Streets, h >> 17) + u' ' + QString::number(1 + (h >> 3) % 150));
        r.setText(u"Cap", p.cap);
        r.setText(u"Citta", p.city);
        r.setText(u"Prov", p.province);
        // The offset gives keys from 100001 up, apart from the driver numbers below 600 that
        // tripSheets passes to phone.
        r.setText(u"TelCel", phone(u + 100000));
        const QString initial = asciiLower(name.section(u' ', 1, 1)).left(1);
        const QString surname = asciiLower(name.section(u' ', 0, 0));
        r.setText(u"Email",
                  initial + u'.' + surname + QString::number(i % 1000) + u"@example.it"_s);
        // The first three ASCII letters of the surname, in capitals and padded with X if there are
        // fewer, then a year from 60 to 99, "A", a day from 01 to 28 and a fixed tail.
        r.setText(
            u"CodFisc",
            surname.toUpper().left(3).leftJustified(3, u'X') +
                u"%1A%2F205X"_s.arg(60 + h % 40).arg(1 + (h >> 7) % 28, 2, 10, QLatin1Char('0')));
        // Three drivers in four get "Furgone".
        r.setText(u"Veicolo", (h >> 21) % 4 ? u"Furgone"_s : u"Autovettura"_s);
        r.setText(u"Marca", v.make);
        r.setText(u"Modello", v.model);
        r.setText(u"Colore", pick(Colours, h >> 11));
        r.setText(u"Alimentazione", pick(Fuels, h >> 23));
        // Keys start at 5001, above the vehicle numbers below 1500 that tripSheets uses.
        r.setText(u"Targa", plate(u + 5000));
        if (holiday)
            r.setText(u"Programma",
                      u"Ferie dal %1/08 al %2/08"_s.arg(1 + h % 10, 2, 10, QLatin1Char('0'))
                          .arg(15 + h % 14));
        r.setText(u"Note", pick(Notes, h >> 15));
        r.setFlag(DriverFields::Ferie, holiday);
        r.setFlag(DriverFields::Trasferte, (h >> 19) % 5 < 2);
    });
}

} // namespace ArchiveGenerator
