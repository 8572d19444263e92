/*
 * Reads one year's trip-sheet archive into two indexes held in memory. One holds each plate's
 * sheet readings, sorted by FleetStats::before; the other holds every sheet's number with its
 * position, sorted by number. read fills both in one pass and stamps the file first. previous and
 * numbered then answer lookups with binary searches and never touch the file.
 */
#include "ArchiveHistory.h"

#include "Cp1252.h"
#include "RecordFile.h"
#include "ShortText.h"
#include "TripSheetRecord.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// The number field's offset and capacity, found at compile time.
constexpr FieldSpec NumFoglio =
    TripSheetFields::Table[std::size_t(indexOfField(TripSheetFields::Table, "NumFoglio"))];

// Thrown through the reading to stop it.
struct Cancelled
{};

} // namespace

ArchiveHistory::Stamp ArchiveHistory::stampOf(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    // A missing file gets the default stamp of size -1, which read takes as an archive not yet
    // written.
    return {info.size(), info.lastModified().toMSecsSinceEpoch()};
}

ArchiveHistory ArchiveHistory::read(const QString& path, const std::atomic<bool>* cancel)
{
    ArchiveHistory h;
    // Taken before the reading: a save during it makes the next look read
    // the file again.
    h.m_stamp = stampOf(path);
    if (h.m_stamp.size < 0)
        return h;
    try {
        FleetStats::eachSheet(RecordFile::nativePath(path), [&](const char* r, qint64 position) {
            // Checked once per record; throwing Cancelled leaves eachSheet from inside its loop.
            if (cancel && cancel->load(std::memory_order_relaxed))
                throw Cancelled{};
            ++h.m_sheets;
            Numbered n;
            const QByteArrayView number =
                ShortText::trimmedBytes(r + NumFoglio.offset, NumFoglio.capacity);
            // At most 20 bytes of the trimmed number are kept, so a longer number is stored cut
            // short.
            n.length = std::uint8_t(std::min<qsizetype>(number.size(), qsizetype(n.number.size())));
            std::copy_n(number.begin(), n.length, n.number.begin());
            n.position = position;
            // A sheet whose opening date does not read keeps julianDay 0 and joins no plate's
            // list, but it is still counted and numbered.
            if (const auto reading = FleetStats::readingOf(r, position)) {
                n.julianDay = reading->opened().toJulianDay();
                h.m_plates[FleetStats::plateKey(r)].push_back(*reading);
            }
            h.m_numbers.push_back(n);
        });
    } catch (const Cancelled&) {
        // A cancelled read returns a default history, whose stamp has size -1 just like a missing
        // file's.
        return {};
    }
    for (auto& [plate, sheets] : h.m_plates)
        std::stable_sort(sheets.begin(), sheets.end(), FleetStats::before);
    // A stable sort keeps sheets with equal numbers in the order they were met in the file, which
    // is the file order numbered promises.
    std::stable_sort(h.m_numbers.begin(), h.m_numbers.end(),
                     [](const Numbered& a, const Numbered& b) { return a.view() < b.view(); });
    return h;
}

std::optional<FleetStats::Reading> ArchiveHistory::previous(const std::string& plate,
                                                            const FleetStats::Reading& sheet) const
{
    const auto found = m_plates.find(plate);
    if (found == m_plates.end())
        return std::nullopt;
    const std::vector<FleetStats::Reading>& sheets = found->second;
    // it is the first stored sheet not before `sheet`. Stepping back skips only the record at
    // sheet.position. Example: stored [1 May pos 5, 3 May pos 12], and sheet 12 is edited to 5
    // May: it lands at the end, pos 12 is skipped and pos 5 is returned.
    auto it = std::lower_bound(sheets.begin(), sheets.end(), sheet, FleetStats::before);
    while (it != sheets.begin()) {
        --it;
        if (it->position != sheet.position)
            return *it;
    }
    return std::nullopt;
}

std::vector<ArchiveHistory::Sheet> ArchiveHistory::numbered(QByteArrayView number,
                                                            qint64 except) const
{
    std::vector<Sheet> sheets;
    // An empty number matches nothing, not even sheets whose number is blank.
    if (number.isEmpty())
        return sheets;
    const std::string_view key(number.data(), std::size_t(number.size()));
    const auto range =
        std::equal_range(m_numbers.begin(), m_numbers.end(), key, [](const auto& a, const auto& b) {
            if constexpr (std::is_same_v<std::decay_t<decltype(a)>, Numbered>)
                return a.view() < b;
            else
                return a < b.view();
        });
    for (auto it = range.first; it != range.second; ++it) {
        if (it->position == except)
            continue;
        const Numbered& n = *it;
        // A julianDay of 0 marks a date that did not read and becomes an invalid QDate.
        sheets.push_back({n.position, ShortText::oneLine(Cp1252::decode(n.number.data(), n.length)),
                          n.julianDay ? QDate::fromJulianDay(n.julianDay) : QDate()});
    }
    return sheets;
}
