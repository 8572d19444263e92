/*
 * Checks a trip sheet's record bytes for values that contradict each other or the rest of the
 * archive, and returns each finding as a Notice with its text, the field names involved and, where
 * there is one, another sheet's number. Field finds a named field in TripSheetFields::Table and
 * holds a view of its trimmed bytes, which it reads as text, number, day or time. Member builds
 * the numbered names of legs and refuelling stops. withinSheet runs the checks that need only the
 * record; acrossArchive compares the record with an ArchiveHistory. Every Field views the caller's
 * record, so the record must outlive it.
 */
#include "SheetChecks.h"

#include "Cp1252.h"
#include "Formats.h"
#include "ShortText.h"
#include "TripSheetRecord.h"
#include "TypedCells.h"

#include <cmath>
#include <limits>
#include <string>

using namespace Qt::StringLiterals;

namespace SheetChecks {
namespace {

// Legs are numbered 1 to 8 and stops 1 to 3; numbered() turns these into the two-digit suffixes of
// field names.
constexpr int Legs = 8;
constexpr int Stops = 3;

// One field of the sheet, read the ways the checks need it.
class Field
{
public:
    // indexOfField's result is used as an index unchecked, so the name must be one the table has.
    // The bytes are a view into the record, not a copy.
    Field(const char* record, std::string_view name) : m_name(name)
    {
        const int i = indexOfField(TripSheetFields::Table, name);
        const FieldSpec& f = TripSheetFields::Table[std::size_t(i)];
        m_bytes = ShortText::trimmedBytes(record + f.offset, f.capacity);
    }

    // m_name is a view, so for a Member it points at that Member's own string.
    QString name() const { return QString::fromLatin1(m_name.data(), qsizetype(m_name.size())); }
    // As typed, for the notice to quote.
    QString text() const
    {
        // The field's bytes decoded from Windows-1252, through ShortText::oneLine so the notice
        // stays on one line.
        return ShortText::oneLine(Cp1252::decode(m_bytes.data(), m_bytes.size()));
    }
    // Empty fields give nothing rather than a value, which is what keeps empty fields from
    // tripping any check. amount is passed on to FleetStats::readNumber for Importo fields.
    std::optional<double> number(bool amount = false) const
    {
        return m_bytes.isEmpty() ? std::nullopt : FleetStats::readNumber(m_bytes, amount);
    }
    // The day's serial number, so two dates compare as plain integers.
    std::optional<int> day() const
    {
        const auto d = TypedCells::day(m_bytes);
        return d ? std::optional<int>(d->serial) : std::nullopt;
    }
    // Minutes past midnight.
    std::optional<int> minutes() const
    {
        const auto t = TypedCells::dayFraction(m_bytes);
        // The fraction of a day times 1440, rounded: 0.5 gives 720 and 0.75 gives 1080.
        return t ? std::optional<int>(int(std::lround(*t * 24 * 60))) : std::nullopt;
    }

private:
    std::string_view m_name;
    QByteArrayView m_bytes;
};

// Appends n as exactly two digits, so it holds only for 0 to 99: ("KmPar", 2) gives "KmPar02".
std::string numbered(std::string_view group, int n)
{
    std::string name(group);
    name += char('0' + n / 10);
    name += char('0' + n % 10);
    return name;
}

// A field of a leg or a stop, kept with its name's storage.
struct Member
{
    // Declared before field, so the name is built first and field's view points at a string that
    // already exists.
    std::string name;
    Field field;
    Member(const char* record, std::string_view group, int n)
        : name(numbered(group, n)), field(record, name)
    {}
    // Copying is deleted because a copy's field would still view the source Member's name.
    Member(const Member&) = delete;
    Member& operator=(const Member&) = delete;
};

// Date and time as typed, joined by a space; the time is left out when empty.
QString moment(const Field& date, const Field& time)
{
    const QString t = time.text();
    return t.isEmpty() ? date.text() : date.text() + u' ' + t;
}

// For the list of sheets sharing a number: "il foglio n. 12", the opening date when valid, then
// "(posizione 3)".
QString nameOf(const ArchiveHistory::Sheet& s)
{
    QString name = u"il foglio n. %1"_s.arg(s.number);
    if (s.opened.isValid())
        name += u" del %1"_s.arg(Formats::date(s.opened));
    return name + u" (posizione %1)"_s.arg(s.position);
}

void legKm(const char* r, std::vector<Notice>& out)
{
    // The latest arrival seen on an earlier leg; legs whose arrival is empty or unreadable are
    // skipped over, not treated as zero.
    std::optional<double> lastArrival;
    int lastArrivalLeg = 0;
    for (int leg = 1; leg <= Legs; ++leg) {
        const Member par(r, "KmPar", leg);
        const Member arr(r, "KmArr", leg);
        const auto departure = par.field.number();
        const auto arrival = arr.field.number();
        // The first test is inside one leg: arrival below departure.
        if (departure && arrival && *arrival < *departure)
            out.push_back(
                {u"Tratta %1: i Km arrivo (%2) sono inferiori ai Km partenza (%3)."_s.arg(leg).arg(
                     arr.field.text(), par.field.text()),
                 {arr.field.name(), par.field.name()},
                 {}});
        // The second test compares this leg's departure with the last arrival before it. For leg 1
        // arrival 1200, leg 2 empty and leg 3 departure 1150, the notice names leg 1.
        if (departure && lastArrival && *departure < *lastArrival) {
            // The earlier leg's field is read again only to quote its text and name in the notice.
            const Member before(r, "KmArr", lastArrivalLeg);
            out.push_back({u"Tratta %1: i Km partenza (%2) sono inferiori ai Km arrivo della "
                           u"tratta %3 (%4)."_s.arg(leg)
                               .arg(par.field.text())
                               .arg(lastArrivalLeg)
                               .arg(before.field.text()),
                           {par.field.name(), before.field.name()},
                           {}});
        }
        // Updated after both tests, so a leg's departure is never compared with its own arrival.
        if (arrival) {
            lastArrival = arrival;
            lastArrivalLeg = leg;
        }
    }
}

// The start is compared only with the first leg that has a departure, and the return only with the
// last leg that has an arrival; the break ends each search at the first leg found, whether or not
// it raised a notice.
void startAndReturn(const char* r, std::vector<Notice>& out)
{
    const Field start(r, "KmPartenza");
    const Field ret(r, "KmRientro");
    if (const auto s = start.number()) {
        for (int leg = 1; leg <= Legs; ++leg) {
            const Member par(r, "KmPar", leg);
            const auto first = par.field.number();
            if (!first)
                continue;
            if (*s > *first)
                out.push_back({u"I Km alla partenza (%1) superano i Km partenza della tratta %2 "
                               u"(%3)."_s.arg(start.text())
                                   .arg(leg)
                                   .arg(par.field.text()),
                               {start.name(), par.field.name()},
                               {}});
            break;
        }
    }
    if (const auto e = ret.number()) {
        for (int leg = Legs; leg >= 1; --leg) {
            const Member arr(r, "KmArr", leg);
            const auto last = arr.field.number();
            if (!last)
                continue;
            if (*e < *last)
                out.push_back({u"I Km al rientro (%1) sono inferiori ai Km arrivo della tratta %2 "
                               u"(%3)."_s.arg(ret.text())
                                   .arg(leg)
                                   .arg(arr.field.text()),
                               {ret.name(), arr.field.name()},
                               {}});
            break;
        }
    }
}

void openingAndClosing(const char* r, std::vector<Notice>& out)
{
    const Field openDate(r, "DataApertura");
    const Field openTime(r, "OraApertura");
    const Field closeDate(r, "DataChiusura");
    const Field closeTime(r, "OraChiusura");
    const auto opened = openDate.day();
    const auto closed = closeDate.day();
    if (!opened || !closed)
        return;
    // Different days decide from the dates alone; only on the same day do the times matter, and
    // then both must be readable.
    bool early = *closed < *opened;
    QStringList fields = {closeDate.name(), openDate.name()};
    if (*closed == *opened) {
        const auto from = openTime.minutes();
        const auto to = closeTime.minutes();
        early = from && to && *to < *from;
        // On the same day the notice points at the time fields instead of the dates.
        fields = {closeTime.name(), openTime.name()};
    }
    if (early)
        out.push_back({u"La chiusura (%1) è precedente all'apertura (%2): controllare Data e Ora "
                       u"chiusura."_s.arg(moment(closeDate, closeTime), moment(openDate, openTime)),
                       fields,
                       {}});
}

// A leg's or a stop's date as its column is headed.
QString dateHeading(const Field& date)
{
    // The name's prefix picks the heading: DataRif is a stop's date, DataPar a departure and
    // anything else an arrival.
    const QString name = date.name();
    if (name.startsWith(u"DataRif"))
        return u"Data"_s;
    return name.startsWith(u"DataPar") ? u"Data partenza"_s : u"Data arrivo"_s;
}

// A date of a leg or a stop against the sheet's opening and closing days.
void withinPeriod(const char* r, const Field& date, const QString& what, std::vector<Notice>& out)
{
    // An empty or unreadable date is skipped, as is a sheet without a readable opening or closing
    // day for that side.
    const auto d = date.day();
    if (!d)
        return;
    const Field openDate(r, "DataApertura");
    const Field closeDate(r, "DataChiusura");
    // The else means a date gives at most one notice; the opening is tested first.
    if (const auto opened = openDate.day(); opened && *d < *opened)
        out.push_back({u"%1: la %2 (%3) precede la Data apertura del foglio (%4)."_s.arg(
                           what, dateHeading(date), date.text(), openDate.text()),
                       {date.name(), openDate.name()},
                       {}});
    else if (const auto closed = closeDate.day(); closed && *d > *closed)
        out.push_back({u"%1: la %2 (%3) segue la Data chiusura del foglio (%4)."_s.arg(
                           what, dateHeading(date), date.text(), closeDate.text()),
                       {date.name(), closeDate.name()},
                       {}});
}

// Each leg's departure and arrival dates, then each stop's date, are checked against the sheet's
// period.
void dates(const char* r, std::vector<Notice>& out)
{
    for (int leg = 1; leg <= Legs; ++leg) {
        for (std::string_view group : {"DataPar", "DataArr"}) {
            const Member m(r, group, leg);
            withinPeriod(r, m.field, u"Tratta %1"_s.arg(leg), out);
        }
    }
    for (int stop = 1; stop <= Stops; ++stop) {
        const Member m(r, "DataRif", stop);
        withinPeriod(r, m.field, u"Rifornimento %1"_s.arg(stop), out);
    }
}

void prices(const char* r, std::vector<Notice>& out)
{
    for (int stop = 1; stop <= Stops; ++stop) {
        const Member litres(r, "Litri", stop);
        const Member paid(r, "Importo", stop);
        const auto l = litres.field.number();
        const auto a = paid.field.number(true);
        // Litres of zero or less are skipped, which also keeps the division below from dividing by
        // zero.
        if (!l || !a || *l <= 0)
            continue;
        // To the cent, as the user would work it out from the receipt.
        const double price = std::floor(*a / *l * 100 + 0.5) / 100;
        if (price >= LowestPrice && price <= HighestPrice)
            continue;
        // The limits quoted in the text are written out by hand and have to match LowestPrice and
        // HighestPrice.
        out.push_back({u"Rifornimento %1: %2 € per %3 litri fanno %4 € al litro, fuori da "
                       u"%5–%6 €: controllare Litri e Importo."_s.arg(stop)
                           .arg(paid.field.text(), litres.field.text(), Formats::number(price),
                                u"0,50"_s, u"5,00"_s),
                       {litres.field.name(), paid.field.name()},
                       {}});
    }
}

} // namespace

// Notices come in the order of the calls: legs, start and return, opening and closing, dates,
// prices.
std::vector<Notice> withinSheet(const char* record)
{
    std::vector<Notice> out;
    legKm(record, out);
    startAndReturn(record, out);
    openingAndClosing(record, out);
    dates(record, out);
    prices(record, out);
    return out;
}

std::vector<Notice> acrossArchive(const char* record, std::optional<qint64> position,
                                  const ArchiveHistory& history, double unrecordedKm)
{
    std::vector<Notice> out;
    // A sheet not saved yet gets the largest position, so it is placed after every stored sheet.
    const qint64 at = position.value_or(std::numeric_limits<qint64>::max());
    const Field start(record, "KmPartenza");
    const std::string plate = FleetStats::plateKey(record);
    const auto sheet = FleetStats::readingOf(record, at);
    // The comparison with the previous sheet runs only with a plate and a readable start;
    // otherwise only the number check below runs.
    if (!plate.empty() && sheet && sheet->hasStart) {
        if (const auto before = history.previous(plate, *sheet)) {
            const QString other = before->numberText();
            const QString otherName =
                u"foglio n. %1 del %2"_s.arg(other, Formats::date(before->opened()));
            // The distance from the previous sheet's return to this start: a negative distance is
            // a start below that return, a distance over unrecordedKm is a gap without a sheet,
            // and anything between raises nothing.
            const auto km = FleetStats::kmBetween(*before, *sheet);
            if (km && *km < 0)
                out.push_back({u"I Km alla partenza (%1) sono inferiori ai Km al rientro (%2) del "
                               u"%3, il precedente del veicolo %4."_s.arg(
                                   start.text(), Formats::number(before->ret), otherName,
                                   QString::fromLatin1(plate)),
                               {start.name()},
                               other});
            else if (km && *km > unrecordedKm)
                out.push_back(
                    {u"I Km alla partenza (%1) superano di %2 km i Km al rientro (%3) "
                     u"del %4, il precedente del veicolo %5: più di %6 km senza "
                     u"foglio."_s.arg(start.text(), Formats::number(*km),
                                      Formats::number(before->ret), otherName,
                                      QString::fromLatin1(plate), Formats::number(unrecordedKm)),
                     {start.name()},
                     other});
        }
    }
    // NumFoglio is located directly because its raw trimmed bytes, not a Field, are what
    // history.numbered takes.
    const int n = indexOfField(TripSheetFields::Table, "NumFoglio");
    const FieldSpec& f = TripSheetFields::Table[std::size_t(n)];
    const std::vector<ArchiveHistory::Sheet> same =
        history.numbered(ShortText::trimmedBytes(record + f.offset, f.capacity), at);
    if (!same.empty()) {
        QStringList names;
        for (const ArchiveHistory::Sheet& s : same)
            names << nameOf(s);
        // One notice for all the sheets with this number, listing them all; otherSheet carries
        // only the first one's number.
        out.push_back({u"Il numero %1 è già di un altro foglio dell'archivio: %2."_s.arg(
                           same.front().number, names.join(u"; ")),
                       {f.latin1Name()},
                       same.front().number});
    }
    return out;
}

// Only the text is built here; the field is always Conduttore and no other sheet is involved.
Notice onHoliday(const QString& driver)
{
    return {u"Il conduttore %1 risulta in ferie nell'archivio conducenti."_s.arg(driver),
            {u"Conduttore"_s},
            {}};
}

} // namespace SheetChecks
