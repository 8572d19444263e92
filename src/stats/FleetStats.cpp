#include "FleetStats.h"

#include "Cp1252.h"
#include "RecordFile.h"
#include "ShortText.h"
#include "TripSheetRecord.h"
#include "TypedCells.h"

#include <QDir>
#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <thread>

namespace FleetStats {
namespace {

// The archive's field of that name.
constexpr auto fieldNamed(std::string_view name)
{
    return TripSheetFields::Table[std::size_t(indexOfField(TripSheetFields::Table, name))];
}

constexpr auto NumFoglio = fieldNamed("NumFoglio");
static_assert(NumFoglio.capacity <= sizeof(Reading::number));
constexpr auto DataApertura = fieldNamed("DataApertura");
constexpr auto OraApertura = fieldNamed("OraApertura");
constexpr auto Conduttore = fieldNamed("Conduttore");
constexpr auto Veicolo = fieldNamed("Veicolo");
constexpr auto Targa = fieldNamed("Targa");
constexpr auto KmPartenza = fieldNamed("KmPartenza");
constexpr auto KmRientro = fieldNamed("KmRientro");
constexpr auto KmPercorsi = fieldNamed("KmPercorsi");
constexpr std::array Litri = {fieldNamed("Litri01"), fieldNamed("Litri02"), fieldNamed("Litri03")};
constexpr std::array Importo = {fieldNamed("Importo01"), fieldNamed("Importo02"),
                                fieldNamed("Importo03")};

// 30 December 1899, the day TypedCells counts from.
constexpr qint64 DayZero = 2415019;
constexpr int MinutesPerDay = 24 * 60;

QByteArrayView bytesOf(const char* record, const FieldSpec& f)
{
    return ShortText::trimmedBytes(record + f.offset, f.capacity);
}

QString textOf(QByteArrayView bytes)
{
    return ShortText::oneLine(Cp1252::decode(bytes.data(), bytes.size()));
}

QDate dayDate(qint64 serialDay)
{
    return QDate::fromJulianDay(DayZero + serialDay);
}

// Fields that do not read, named with what they hold.
class Complaints
{
public:
    void add(const FieldSpec& f, QByteArrayView bytes)
    {
        add(QStringLiteral("%1 «%2»").arg(f.latin1Name(), textOf(bytes)));
    }
    void add(const QString& what)
    {
        if (!m_text.isEmpty())
            m_text += QStringLiteral(", ");
        m_text += what;
    }
    QString text() const { return m_text; }

private:
    QString m_text;
};

// A field of numbers: nothing when empty, the number, or a complaint.
std::optional<double> numberIn(const char* record, const FieldSpec& f, bool amount,
                               Complaints& complaints, bool& bad)
{
    const QByteArrayView bytes = bytesOf(record, f);
    if (bytes.isEmpty())
        return std::nullopt;
    const auto v = readNumber(bytes, amount);
    if (!v) {
        complaints.add(f, bytes);
        bad = true;
    }
    return v;
}

// The three stops' litres or amounts added up: 0 when every one is empty,
// nothing when one does not read.
std::optional<double> stopsTotal(const char* record, const std::array<FieldSpec, 3>& fields,
                                 bool amount, Complaints& complaints)
{
    double sum = 0;
    bool bad = false;
    for (const FieldSpec& f : fields) {
        if (const auto v = numberIn(record, f, amount, complaints, bad))
            sum += *v;
    }
    return bad ? std::nullopt : std::optional<double>(sum);
}

// The reading of a sheet whose opening day and numbers are already known.
Reading readingOf(const char* r, int day, const SheetNumbers& n, std::uint16_t source,
                  qint64 position)
{
    Reading e;
    const auto time = TypedCells::dayFraction(bytesOf(r, OraApertura));
    // A time that does not read orders the sheet first in its day.
    e.when = qint64(day) * MinutesPerDay + (time ? qint64(std::lround(*time * MinutesPerDay)) : 0);
    e.hasStart = n.startKm.has_value();
    e.start = n.startKm.value_or(0);
    e.hasReturn = n.returnKm.has_value();
    e.ret = n.returnKm.value_or(0);
    e.position = position;
    e.source = source;
    const QByteArrayView number = bytesOf(r, NumFoglio);
    e.numberLength = std::uint8_t(number.size());
    std::copy(number.begin(), number.end(), e.number.begin());
    return e;
}

// A key made of a field's bytes: at most a field's 255.
struct KeyBuffer
{
    std::array<char, 256> bytes;
    std::size_t size = 0;
    std::string_view view() const { return std::string_view(bytes.data(), size); }
};

constexpr char asciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// Plates are one vehicle however they were typed: "ab 123 cd" is AB123CD.
std::string_view plateKeyIn(QByteArrayView bytes, KeyBuffer& key)
{
    std::size_t n = 0;
    for (qsizetype i = 0; i < bytes.size() && i < qsizetype(key.bytes.size()); ++i) {
        const char c = bytes[i];
        if (static_cast<unsigned char>(c) > 0x20)
            key.bytes[n++] = asciiUpper(c);
    }
    key.size = n;
    return key.view();
}

// Names are one person whatever the capitals and the blanks between words.
std::string_view nameKey(QByteArrayView bytes, KeyBuffer& key)
{
    std::size_t n = 0;
    bool blank = false;
    for (qsizetype i = 0; i < bytes.size() && n + 1 < key.bytes.size(); ++i) {
        const char c = bytes[i];
        if (static_cast<unsigned char>(c) <= 0x20) {
            blank = n > 0;
            continue;
        }
        if (blank)
            key.bytes[n++] = ' ';
        blank = false;
        key.bytes[n++] = asciiUpper(c);
    }
    key.size = n;
    return key.view();
}

// Groups found so far, by key. A scan looks a key up once per sheet for the
// vehicle and once for the driver: an open-addressed table of the keys'
// hashes, without building a string for the lookup.
class Groups
{
public:
    Group& at(std::string_view key, QByteArrayView label, const QString& empty,
              std::size_t* index = nullptr)
    {
        const std::size_t i = find(key);
        if (index)
            *index = i;
        if (i == m_groups.size()) {
            Group g;
            g.key = QString::fromLatin1(key.data(), qsizetype(key.size()));
            g.label = label.isEmpty() ? empty : textOf(label);
            insert(key, std::move(g));
        }
        return m_groups[i];
    }
    std::vector<Group>& groups() { return m_groups; }
    // The group's index, or groups().size() when there is none.
    std::size_t indexOf(std::string_view key) { return find(key); }

    // Another part of the same files, read after this one: its figures added
    // to the groups of the same key, its new groups after these. Where each
    // of its groups went, by its index.
    std::vector<std::size_t> merge(Groups&& later)
    {
        std::vector<std::size_t> to;
        to.reserve(later.m_groups.size());
        for (std::size_t j = 0; j < later.m_groups.size(); ++j) {
            const std::string_view key = later.m_keys[j];
            const std::size_t i = find(key);
            if (i == m_groups.size()) {
                insert(key, std::move(later.m_groups[j]));
            } else {
                Group& mine = m_groups[i];
                mine.figures.add(later.m_groups[j].figures);
                if (mine.vehicle.isEmpty())
                    mine.vehicle = later.m_groups[j].vehicle;
            }
            to.push_back(i);
        }
        return to;
    }

private:
    static std::uint64_t hashOf(std::string_view key)
    {
        std::uint64_t h = 14695981039346656037ULL; // FNV-1a
        for (char c : key)
            h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
        return h;
    }

    // The group's index, or groups().size() when the key is new (the slot
    // it will take is then remembered).
    std::size_t find(std::string_view key)
    {
        if (m_slots.empty())
            m_slots.assign(64, Empty);
        m_hash = hashOf(key);
        std::size_t slot = std::size_t(m_hash) & (m_slots.size() - 1);
        while (m_slots[slot] != Empty) {
            const std::uint32_t i = m_slots[slot];
            if (m_hashes[i] == m_hash && m_keys[i] == key)
                return i;
            slot = (slot + 1) & (m_slots.size() - 1);
        }
        m_free = slot;
        return m_groups.size();
    }

    // After find() said the key is new.
    void insert(std::string_view key, Group&& g)
    {
        m_slots[m_free] = std::uint32_t(m_groups.size());
        m_keys.emplace_back(key);
        m_hashes.push_back(m_hash);
        m_groups.push_back(std::move(g));
        // At most half full, so that a search ends soon.
        if (m_groups.size() * 2 > m_slots.size()) {
            std::vector<std::uint32_t> bigger(m_slots.size() * 2, Empty);
            for (std::uint32_t i = 0; i < m_groups.size(); ++i) {
                std::size_t slot = std::size_t(m_hashes[i]) & (bigger.size() - 1);
                while (bigger[slot] != Empty)
                    slot = (slot + 1) & (bigger.size() - 1);
                bigger[slot] = i;
            }
            m_slots.swap(bigger);
        }
    }

    static constexpr std::uint32_t Empty = 0xFFFFFFFF;
    std::vector<std::uint32_t> m_slots;
    std::vector<std::uint64_t> m_hashes;
    std::vector<std::string> m_keys;
    std::vector<Group> m_groups;
    std::uint64_t m_hash = 0;
    std::size_t m_free = 0;
};

// A vehicle's sheets as the scan meets them. Archives are written in time
// order, so each sheet is compared with the one met before it and only the
// first and the last are kept; a vehicle whose sheets come out of order is
// marked, and its sheets are gathered and sorted in a second reading.
struct Chain
{
    Reading first;
    Reading last;
    bool any = false;
    bool unordered = false;
};

// Two sheets of one vehicle whose readings differ.
struct Link
{
    std::size_t vehicle;
    Reading before;
    Reading after;
};

class Accumulator
{
public:
    Accumulator(const std::vector<Source>& sources, const Filter& filter) : m_sources(sources)
    {
        KeyBuffer key;
        m_plate = plateKeyIn(Cp1252::encode(filter.plate), key);
        m_driver = nameKey(Cp1252::encode(filter.driver), key);
        if (filter.from)
            m_from = filter.from->toJulianDay() - DayZero;
        if (filter.to)
            m_to = filter.to->toJulianDay() - DayZero;
    }

    void add(const char* r, std::uint16_t source, qint64 position)
    {
        ++m_result.sheetsRead;
        const QByteArrayView opened = bytesOf(r, DataApertura);
        const std::optional<TypedCells::Day> date = TypedCells::day(opened);
        if (!date) {
            // Without its date a sheet belongs to no period and no month.
            Complaints c;
            c.add(DataApertura, opened);
            m_result.unreadable.push_back({ref(r, source, position, QDate()), c.text()});
            return;
        }
        const int* day = &date->serial;
        if (*day < m_from || *day > m_to)
            return;
        const std::string_view plate = plateKeyIn(bytesOf(r, Targa), m_plateKey);
        if (!m_plate.empty() && plate != m_plate)
            return;

        const SheetNumbers n = sheetNumbers(r);
        std::size_t vehicleIndex = 0;
        // A plate is shown as its key, however its sheets spell it.
        Group& vehicle = m_vehicles.at(plate, QByteArrayView(plate.data(), qsizetype(plate.size())),
                                       QStringLiteral("(senza targa)"), &vehicleIndex);
        if (vehicle.vehicle.isEmpty())
            vehicle.vehicle = textOf(bytesOf(r, Veicolo));
        if (m_chains.size() <= vehicleIndex)
            m_chains.resize(vehicleIndex + 1);
        follow(vehicleIndex, readingOf(r, *day, n, source, position));

        const QByteArrayView driverBytes = bytesOf(r, Conduttore);
        const std::string_view driver = nameKey(driverBytes, m_nameKey);
        if (!m_driver.empty() && driver != m_driver)
            return;
        if (!n.unreadable.isEmpty())
            m_result.unreadable.push_back({ref(r, source, position, dayDate(*day)), n.unreadable});
        addTo(vehicle.figures, n);
        addTo(m_drivers.at(driver, driverBytes, QStringLiteral("(senza conducente)")).figures, n);
        // "yyyy-mm", which sorts the months in time order. The sheets of a
        // month mostly follow each other in the file.
        const int year = date->year;
        const int monthKey = year * 12 + date->month;
        if (monthKey != m_lastMonthKey) {
            const char month[] = {char('0' + year / 1000 % 10),
                                  char('0' + year / 100 % 10),
                                  char('0' + year / 10 % 10),
                                  char('0' + year % 10),
                                  '-',
                                  char('0' + date->month / 10),
                                  char('0' + date->month % 10)};
            Group& m =
                m_months.at(std::string_view(month, sizeof month), {}, QString(), &m_lastMonth);
            if (m.label.isEmpty())
                m.label = QStringLiteral("%1 %2").arg(
                    QLocale(QLocale::Italian).standaloneMonthName(date->month),
                    QString::number(year));
            m_lastMonthKey = monthKey;
        }
        Group& m = m_months.groups()[m_lastMonth];
        addTo(m.figures, n);
        addTo(m_result.total, n);
    }

    // The sheets after this accumulator's, read by another.
    void merge(Accumulator&& later)
    {
        const std::vector<std::size_t> vehicles = m_vehicles.merge(std::move(later.m_vehicles));
        m_chains.resize(m_vehicles.groups().size());
        for (std::size_t j = 0; j < later.m_chains.size(); ++j) {
            Chain& mine = m_chains[vehicles[j]];
            const Chain& theirs = later.m_chains[j];
            if (!theirs.any)
                continue;
            if (!mine.any) {
                mine = theirs;
                continue;
            }
            if (theirs.unordered || ::FleetStats::before(theirs.first, mine.last))
                mine.unordered = true;
            else if (!mine.unordered)
                link(vehicles[j], mine.last, theirs.first);
            mine.last = theirs.last;
        }
        for (Link& l : later.m_links) {
            l.vehicle = vehicles[l.vehicle];
            m_links.push_back(l);
        }
        m_drivers.merge(std::move(later.m_drivers));
        m_months.merge(std::move(later.m_months));
        m_lastMonthKey = -1;
        m_result.total.add(later.m_result.total);
        m_result.sheetsRead += later.m_result.sheetsRead;
        m_result.unreadable.insert(m_result.unreadable.end(),
                                   std::make_move_iterator(later.m_result.unreadable.begin()),
                                   std::make_move_iterator(later.m_result.unreadable.end()));
    }

    // The vehicles whose sheets came out of order: their sheets are read
    // again and given to gather().
    bool needsOrdering() const
    {
        return std::any_of(m_chains.begin(), m_chains.end(),
                           [](const Chain& c) { return c.unordered; });
    }

    // A second reading of the same files for the vehicles out of order.
    void gather(const char* r, std::uint16_t source, qint64 position)
    {
        const std::optional<TypedCells::Day> date = TypedCells::day(bytesOf(r, DataApertura));
        if (!date || date->serial < m_from || date->serial > m_to)
            return;
        const std::string_view plate = plateKeyIn(bytesOf(r, Targa), m_plateKey);
        if (!m_plate.empty() && plate != m_plate)
            return;
        const std::size_t i = m_vehicles.indexOf(plate);
        if (i < m_chains.size() && m_chains[i].unordered)
            m_gathered[i].push_back(readingOf(r, date->serial, sheetNumbers(r), source, position));
    }

    Result finish()
    {
        // The vehicles gathered again are linked in their true order.
        std::erase_if(m_links, [&](const Link& l) { return m_chains[l.vehicle].unordered; });
        for (auto& [vehicle, entries] : m_gathered) {
            std::sort(entries.begin(), entries.end(), ::FleetStats::before);
            for (std::size_t k = 1; k < entries.size(); ++k)
                link(vehicle, entries[k - 1], entries[k]);
        }
        m_gathered.clear();

        std::vector<Group>& vehicles = m_vehicles.groups();
        std::vector<std::size_t> order(vehicles.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return vehicles[a].key < vehicles[b].key; });
        std::vector<std::size_t> rank(vehicles.size());
        for (std::size_t k = 0; k < order.size(); ++k)
            rank[order[k]] = k;
        // By plate, then in time order.
        std::sort(m_links.begin(), m_links.end(), [&](const Link& a, const Link& b) {
            if (a.vehicle != b.vehicle)
                return rank[a.vehicle] < rank[b.vehicle];
            return ::FleetStats::before(a.before, b.before);
        });
        std::vector<VehicleGaps> sums(vehicles.size());
        for (const Link& l : m_links) {
            // A driver chosen shows the vehicles they drove; the gaps of
            // those vehicles are counted over every sheet, as a gap belongs
            // to the vehicle.
            if (vehicles[l.vehicle].figures.sheets == 0)
                continue;
            Gap gap{vehicles[l.vehicle].label, ref(l.before), ref(l.after), l.before.ret,
                    l.after.start};
            VehicleGaps& g = sums[l.vehicle];
            if (gap.backwards()) {
                ++g.regressions;
                g.backwardsKm += -gap.difference();
            } else {
                ++g.gaps;
                g.undocumentedKm += gap.difference();
            }
            m_result.gaps.push_back(std::move(gap));
        }
        for (std::size_t i : order) {
            if (vehicles[i].figures.sheets == 0)
                continue;
            m_result.vehicleGaps.push_back(sums[i]);
            m_result.byVehicle.push_back(std::move(vehicles[i]));
        }
        m_result.byDriver = sorted(std::move(m_drivers.groups()));
        m_result.byMonth = sorted(std::move(m_months.groups()));
        return std::move(m_result);
    }

private:
    static void addTo(Figures& f, const SheetNumbers& n)
    {
        ++f.sheets;
        if (!n.unreadable.isEmpty())
            ++f.unreadable;
        if (n.km)
            f.km += *n.km;
        if (n.litres) {
            f.litres += *n.litres;
            if (n.km) {
                f.kmWithLitres += *n.km;
                f.pooledLitres += *n.litres;
            }
        }
        if (n.amount) {
            f.amount += *n.amount;
            if (n.km) {
                f.kmWithAmount += *n.km;
                f.pooledAmount += *n.amount;
            }
        }
    }

    static std::vector<Group> sorted(std::vector<Group>&& groups)
    {
        std::sort(groups.begin(), groups.end(),
                  [](const Group& a, const Group& b) { return a.key < b.key; });
        return std::move(groups);
    }

    SheetRef ref(const char* r, std::uint16_t source, qint64 position, QDate opened) const
    {
        return {m_sources[source].label, position, textOf(bytesOf(r, NumFoglio)), opened};
    }

    SheetRef ref(const Reading& e) const
    {
        return {m_sources[e.source].label, e.position, e.numberText(), e.opened()};
    }

    // The vehicle's next sheet in the scan.
    void follow(std::size_t vehicle, const Reading& e)
    {
        Chain& c = m_chains[vehicle];
        if (!c.any) {
            c.first = c.last = e;
            c.any = true;
            return;
        }
        if (::FleetStats::before(e, c.last))
            c.unordered = true;
        else if (!c.unordered)
            link(vehicle, c.last, e);
        c.last = e;
    }

    // Two sheets of the vehicle one after the other. A reading that is
    // missing breaks the chain there: nothing to compare, and nothing guessed.
    void link(std::size_t vehicle, const Reading& a, const Reading& b)
    {
        if (kmBetween(a, b).value_or(0) != 0)
            m_links.push_back({vehicle, a, b});
    }

    const std::vector<Source>& m_sources;
    std::string m_plate;
    std::string m_driver;
    KeyBuffer m_plateKey;
    KeyBuffer m_nameKey;
    int m_lastMonthKey = -1;
    std::size_t m_lastMonth = 0;
    qint64 m_from = std::numeric_limits<qint64>::min();
    qint64 m_to = std::numeric_limits<qint64>::max();
    Groups m_vehicles;
    Groups m_drivers;
    Groups m_months;
    std::vector<Chain> m_chains;
    std::vector<Link> m_links;
    std::map<std::size_t, std::vector<Reading>> m_gathered;
    Result m_result;
};

// Records [from, to) of the file (to -1: up to its end), block by block,
// each with its position.
template <class Visit> void eachRecord(RecordFile& file, qint64 from, qint64 to, Visit visit)
{
    const qint64 perBlock = RecordFile::recordsPerBlock(TripSheetFields::RecordSize);
    std::vector<char> block(std::size_t(perBlock * TripSheetFields::RecordSize));
    file.seek(from);
    qint64 position = from;
    while (to < 0 || position < to) {
        const qint64 n =
            file.readBlock(block.data(), to < 0 ? perBlock : std::min(perBlock, to - position));
        if (n == 0)
            break;
        for (qint64 i = 0; i < n; ++i)
            visit(block.data() + i * TripSheetFields::RecordSize, ++position);
    }
}

void readRange(RecordFile& file, Accumulator& acc, std::uint16_t source, qint64 from, qint64 to)
{
    eachRecord(file, from, to,
               [&](const char* r, qint64 position) { acc.add(r, source, position); });
}

} // namespace

std::optional<double> Figures::litresPer100Km() const
{
    return kmWithLitres > 0 ? std::optional<double>(pooledLitres / kmWithLitres * 100)
                            : std::nullopt;
}

std::optional<double> Figures::euroPer100Km() const
{
    return kmWithAmount > 0 ? std::optional<double>(pooledAmount / kmWithAmount * 100)
                            : std::nullopt;
}

std::optional<double> Figures::euroPerKm() const
{
    return kmWithAmount > 0 ? std::optional<double>(pooledAmount / kmWithAmount) : std::nullopt;
}

void Figures::add(const Figures& o)
{
    sheets += o.sheets;
    unreadable += o.unreadable;
    km += o.km;
    litres += o.litres;
    amount += o.amount;
    kmWithLitres += o.kmWithLitres;
    pooledLitres += o.pooledLitres;
    kmWithAmount += o.kmWithAmount;
    pooledAmount += o.pooledAmount;
}

std::optional<double> readNumber(QByteArrayView bytes, bool amount)
{
    // Digits with at most one comma ("45210", "60,5", "72,00"), as most
    // kilometres, litres and amounts are typed, read at once: the digits as
    // one whole number divided by a power of ten, both exact, which rounds
    // as reading the decimal text does. Anything else the workbook's way.
    if (!bytes.isEmpty() && bytes.size() <= 15) {
        static constexpr double Powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        qint64 digits = 0;
        int decimals = -1;
        qsizetype i = 0;
        for (; i < bytes.size(); ++i) {
            const char c = bytes[i];
            if (c >= '0' && c <= '9') {
                digits = digits * 10 + (c - '0');
                if (decimals >= 0)
                    ++decimals;
            } else if (c == ',' && decimals < 0 && i > 0) {
                decimals = 0;
            } else {
                break;
            }
        }
        if (i == bytes.size() && decimals != 0)
            return double(digits) / Powers[std::max(decimals, 0)];
    }
    return TypedCells::number(bytes, amount);
}

SheetNumbers sheetNumbers(const char* r)
{
    SheetNumbers n;
    Complaints complaints;
    bool bad = false;
    n.startKm = numberIn(r, KmPartenza, false, complaints, bad);
    n.returnKm = numberIn(r, KmRientro, false, complaints, bad);
    bool badTotal = false;
    const auto total = numberIn(r, KmPercorsi, false, complaints, badTotal);
    if (total) {
        n.km = total;
    } else if (!badTotal && bytesOf(r, KmPercorsi).isEmpty() && n.startKm && n.returnKm) {
        // The total not worked out yet: the same subtraction its button makes.
        if (*n.returnKm >= *n.startKm)
            n.km = *n.returnKm - *n.startKm;
        else
            complaints.add(QStringLiteral("KmRientro «%1» sotto KmPartenza «%2»")
                               .arg(textOf(bytesOf(r, KmRientro)), textOf(bytesOf(r, KmPartenza))));
    }
    n.litres = stopsTotal(r, Litri, false, complaints);
    n.amount = stopsTotal(r, Importo, true, complaints);
    n.unreadable = complaints.text();
    return n;
}

QString Reading::numberText() const
{
    return textOf(QByteArrayView(number.data(), numberLength));
}

QDate Reading::opened() const
{
    return dayDate(when / MinutesPerDay);
}

bool before(const Reading& a, const Reading& b)
{
    if (a.when != b.when)
        return a.when < b.when;
    if (a.source != b.source)
        return a.source < b.source;
    return a.position < b.position;
}

std::optional<double> kmBetween(const Reading& a, const Reading& b)
{
    if (!a.hasReturn || !b.hasStart)
        return std::nullopt;
    return b.start - a.ret;
}

std::optional<Reading> readingOf(const char* record, qint64 position, std::uint16_t source)
{
    const std::optional<TypedCells::Day> day = TypedCells::day(bytesOf(record, DataApertura));
    if (!day)
        return std::nullopt;
    return readingOf(record, day->serial, sheetNumbers(record), source, position);
}

std::string plateKey(const char* record)
{
    KeyBuffer key;
    return std::string(plateKeyIn(bytesOf(record, Targa), key));
}

void eachSheet(const NativeFile::Path& path,
               const std::function<void(const char* record, qint64 position)>& visit)
{
    RecordFile file(path, TripSheetFields::RecordSize, RecordFile::Mode::Inspect);
    eachRecord(file, 0, -1, visit);
}

std::vector<Source> archivesIn(const QString& folder)
{
    std::vector<Source> sources;
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({QStringLiteral("*.fdm")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QString& name : names) {
        const QString year = name.first(name.size() - 4);
        if (year.size() != 4 || !ShortText::allDigits(year))
            continue;
        sources.push_back({RecordFile::nativePath(dir.filePath(name)), year});
    }
    return sources;
}

Result compute(const std::vector<Source>& sources, const Filter& filter, qint64 parallelFrom)
{
    Accumulator acc(sources, filter);
    for (std::size_t s = 0; s < sources.size(); ++s) {
        RecordFile file(sources[s].path, TripSheetFields::RecordSize, RecordFile::Mode::Inspect);
        const qint64 count = file.count();
        if (count < std::max<qint64>(2, parallelFrom)) {
            readRange(file, acc, std::uint16_t(s), 0, -1);
            continue;
        }
        // Reading and summing 100k sheets takes most of the time: the second
        // half goes to a thread of its own, through a file handle of its own,
        // and its sums are added after the first half's.
        const qint64 half = count / 2;
        Accumulator later(sources, filter);
        std::exception_ptr failed;
        std::thread second([&] {
            try {
                RecordFile own(sources[s].path, TripSheetFields::RecordSize,
                               RecordFile::Mode::Inspect);
                readRange(own, later, std::uint16_t(s), half, -1);
            } catch (...) {
                failed = std::current_exception();
            }
        });
        try {
            readRange(file, acc, std::uint16_t(s), 0, half);
        } catch (...) {
            second.join();
            throw;
        }
        second.join();
        if (failed)
            std::rethrow_exception(failed);
        acc.merge(std::move(later));
    }
    if (acc.needsOrdering()) {
        for (std::size_t s = 0; s < sources.size(); ++s) {
            RecordFile file(sources[s].path, TripSheetFields::RecordSize,
                            RecordFile::Mode::Inspect);
            eachRecord(file, 0, -1, [&](const char* r, qint64 position) {
                acc.gather(r, std::uint16_t(s), position);
            });
        }
    }
    return acc.finish();
}

} // namespace FleetStats
