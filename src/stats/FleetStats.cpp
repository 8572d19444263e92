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
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>

namespace FleetStats {
namespace {

constexpr FieldSpec spec(std::string_view name)
{
    return TripSheetFields::Table[std::size_t(indexOfField(TripSheetFields::Table, name))];
}

constexpr FieldSpec NumFoglio = spec("NumFoglio");
constexpr FieldSpec DataApertura = spec("DataApertura");
constexpr FieldSpec OraApertura = spec("OraApertura");
constexpr FieldSpec Conduttore = spec("Conduttore");
constexpr FieldSpec Veicolo = spec("Veicolo");
constexpr FieldSpec Targa = spec("Targa");
constexpr FieldSpec KmPartenza = spec("KmPartenza");
constexpr FieldSpec KmRientro = spec("KmRientro");
constexpr FieldSpec KmPercorsi = spec("KmPercorsi");
constexpr std::array<FieldSpec, 3> Litri = {spec("Litri01"), spec("Litri02"), spec("Litri03")};
constexpr std::array<FieldSpec, 3> Importo = {spec("Importo01"), spec("Importo02"),
                                              spec("Importo03")};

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

// Plates are one vehicle however they were typed: "ab 123 cd" is AB123CD.
std::string plateKey(QByteArrayView bytes)
{
    std::string key;
    key.reserve(std::size_t(bytes.size()));
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) <= 0x20)
            continue;
        key += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    }
    return key;
}

// Names are one person whatever the capitals and the blanks between words.
std::string nameKey(QByteArrayView bytes)
{
    std::string key;
    key.reserve(std::size_t(bytes.size()));
    bool blank = false;
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) <= 0x20) {
            blank = !key.empty();
            continue;
        }
        if (blank)
            key += ' ';
        blank = false;
        key += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    }
    return key;
}

struct KeyHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Groups found so far, by key; a scan looks a key up without building a
// string of its own.
class Groups
{
public:
    Group& at(const std::string& key, QByteArrayView label, const QString& empty,
              std::size_t* index = nullptr)
    {
        auto it = m_index.find(std::string_view(key));
        if (it == m_index.end()) {
            it = m_index.emplace(key, m_groups.size()).first;
            Group g;
            g.key = QString::fromLatin1(key.data(), qsizetype(key.size()));
            g.label = label.isEmpty() ? empty : textOf(label);
            m_groups.push_back(std::move(g));
        }
        if (index)
            *index = it->second;
        return m_groups[it->second];
    }
    std::vector<Group>& groups() { return m_groups; }

private:
    std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> m_index;
    std::vector<Group> m_groups;
};

// What ordering a vehicle's sheets needs of each: a few numbers, and the
// sheet number's bytes for the list of gaps.
struct ChainEntry
{
    qint64 when = 0; // days * minutes per day + minutes
    double start = 0;
    double ret = 0;
    qint64 position = 0;
    std::uint16_t source = 0;
    bool hasStart = false;
    bool hasReturn = false;
    std::uint8_t numberLength = 0;
    std::array<char, 20> number{};
};
static_assert(NumFoglio.capacity <= 20);

class Accumulator
{
public:
    Accumulator(const std::vector<Source>& sources, const Filter& filter) : m_sources(sources)
    {
        const QByteArray plate = Cp1252::encode(filter.plate);
        m_plate = plateKey(plate);
        const QByteArray driver = Cp1252::encode(filter.driver);
        m_driver = nameKey(driver);
        if (filter.from)
            m_from = filter.from->toJulianDay() - DayZero;
        if (filter.to)
            m_to = filter.to->toJulianDay() - DayZero;
    }

    void add(const char* r, std::uint16_t source, qint64 position)
    {
        ++m_result.sheetsRead;
        const QByteArrayView opened = bytesOf(r, DataApertura);
        const auto day = TypedCells::serialDay(opened);
        if (!day) {
            // Without its date a sheet belongs to no period and no month.
            Complaints c;
            c.add(DataApertura, opened);
            m_result.unreadable.push_back({ref(r, source, position, QDate()), c.text()});
            return;
        }
        if (*day < m_from || *day > m_to)
            return;
        const QByteArrayView plateBytes = bytesOf(r, Targa);
        const std::string plate = plateKey(plateBytes);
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
        m_chains[vehicleIndex].push_back(chainEntry(r, *day, n, source, position));

        const QByteArrayView driverBytes = bytesOf(r, Conduttore);
        const std::string driver = nameKey(driverBytes);
        if (!m_driver.empty() && driver != m_driver)
            return;
        const QDate date = dayDate(*day);
        if (!n.unreadable.isEmpty())
            m_result.unreadable.push_back({ref(r, source, position, date), n.unreadable});
        addTo(vehicle.figures, n);
        addTo(m_drivers.at(driver, driverBytes, QStringLiteral("(senza conducente)")).figures, n);
        const std::string month = QStringLiteral("%1-%2")
                                      .arg(date.year(), 4, 10, QLatin1Char('0'))
                                      .arg(date.month(), 2, 10, QLatin1Char('0'))
                                      .toStdString();
        Group& m = m_months.at(month, {}, QString());
        if (m.label.isEmpty())
            m.label = QStringLiteral("%1 %2").arg(
                QLocale(QLocale::Italian).standaloneMonthName(date.month()),
                QString::number(date.year()));
        addTo(m.figures, n);
        addTo(m_result.total, n);
    }

    Result finish()
    {
        std::vector<Group>& vehicles = m_vehicles.groups();
        m_chains.resize(vehicles.size());
        std::vector<std::size_t> order(vehicles.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return vehicles[a].key < vehicles[b].key; });
        for (std::size_t i : order) {
            // A driver chosen shows the vehicles they drove; the gaps of
            // those vehicles are counted over every sheet, as a gap belongs
            // to the vehicle.
            if (vehicles[i].figures.sheets == 0)
                continue;
            m_result.vehicleGaps.push_back(gapsOf(vehicles[i], m_chains[i]));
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

    static ChainEntry chainEntry(const char* r, int day, const SheetNumbers& n,
                                 std::uint16_t source, qint64 position)
    {
        ChainEntry e;
        const auto time = TypedCells::dayFraction(bytesOf(r, OraApertura));
        // A time that does not read orders the sheet first in its day.
        e.when =
            qint64(day) * MinutesPerDay + (time ? qint64(std::lround(*time * MinutesPerDay)) : 0);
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

    SheetRef ref(const char* r, std::uint16_t source, qint64 position, QDate opened) const
    {
        return {m_sources[source].label, position, textOf(bytesOf(r, NumFoglio)), opened};
    }

    SheetRef ref(const ChainEntry& e) const
    {
        return {m_sources[e.source].label, e.position,
                textOf(QByteArrayView(e.number.data(), e.numberLength)),
                dayDate(e.when / MinutesPerDay)};
    }

    VehicleGaps gapsOf(const Group& vehicle, std::vector<ChainEntry>& chain)
    {
        std::sort(chain.begin(), chain.end(), [](const ChainEntry& a, const ChainEntry& b) {
            if (a.when != b.when)
                return a.when < b.when;
            if (a.source != b.source)
                return a.source < b.source;
            return a.position < b.position;
        });
        VehicleGaps g;
        for (std::size_t i = 1; i < chain.size(); ++i) {
            const ChainEntry& before = chain[i - 1];
            const ChainEntry& after = chain[i];
            // A reading that is missing breaks the chain there: nothing to
            // compare, and nothing guessed.
            if (!before.hasReturn || !after.hasStart || after.start == before.ret)
                continue;
            Gap gap{vehicle.label, ref(before), ref(after), before.ret, after.start};
            if (gap.backwards()) {
                ++g.regressions;
                g.backwardsKm += -gap.difference();
            } else {
                ++g.gaps;
                g.undocumentedKm += gap.difference();
            }
            m_result.gaps.push_back(std::move(gap));
        }
        std::vector<ChainEntry>().swap(chain);
        return g;
    }

    const std::vector<Source>& m_sources;
    std::string m_plate;
    std::string m_driver;
    qint64 m_from = std::numeric_limits<qint64>::min();
    qint64 m_to = std::numeric_limits<qint64>::max();
    Groups m_vehicles;
    Groups m_drivers;
    Groups m_months;
    std::vector<std::vector<ChainEntry>> m_chains;
    Result m_result;
};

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

Result compute(const std::vector<Source>& sources, const Filter& filter)
{
    Accumulator acc(sources, filter);
    const qint64 perBlock = RecordFile::recordsPerBlock(TripSheetFields::RecordSize);
    std::vector<char> block(std::size_t(perBlock * TripSheetFields::RecordSize));
    for (std::size_t s = 0; s < sources.size(); ++s) {
        RecordFile file(sources[s].path, TripSheetFields::RecordSize, RecordFile::Mode::Inspect);
        qint64 position = 0;
        while (const qint64 n = file.readBlock(block.data(), perBlock)) {
            for (qint64 i = 0; i < n; ++i)
                acc.add(block.data() + i * TripSheetFields::RecordSize, std::uint16_t(s),
                        ++position);
        }
    }
    return acc.finish();
}

} // namespace FleetStats
