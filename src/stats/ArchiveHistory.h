#pragma once

#include "FleetStats.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>

#include <atomic>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// What one year's archive says about the sheet on screen: each vehicle's
// sheets in the order of their opening, and which sheets carry which number.
// Read once and kept while the file stays as it was (same size, same
// modification time): the editor's notices look a sheet up in it at every
// browsing step without reading the archive again.
class ArchiveHistory
{
public:
    // What tells a changed file from the one read.
    struct Stamp
    {
        qint64 size = -1; // -1: no file
        qint64 modified = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stampOf(const QString& path);

    // Another sheet of the archive, as a notice names it.
    struct Sheet
    {
        qint64 position = 0;
        QString number;
        QDate opened; // invalid when its date does not read
    };

    ArchiveHistory() = default;

    // Reads the archive under the storage layer's shared lock, one block at
    // a time, never changing it; an archive not yet written reads as empty.
    // Throws StorageError. Setting *cancel stops the reading early with an
    // empty history.
    static ArchiveHistory read(const QString& path, const std::atomic<bool>* cancel = nullptr);

    Stamp stamp() const { return m_stamp; }
    qint64 sheets() const { return m_sheets; }

    // The sheet of the plate just before `sheet` in its vehicle's order,
    // leaving out the record at sheet.position (the sheet itself, stored).
    std::optional<FleetStats::Reading> previous(const std::string& plate,
                                                const FleetStats::Reading& sheet) const;

    // The sheets with this number (trimmed, as stored), in file order,
    // leaving out the record at `except`.
    std::vector<Sheet> numbered(QByteArrayView number, qint64 except) const;

private:
    struct Numbered
    {
        std::array<char, 20> number{};
        std::uint8_t length = 0;
        qint64 position = 0;
        qint64 julianDay = 0; // 0: the date does not read

        std::string_view view() const { return {number.data(), length}; }
    };

    Stamp m_stamp;
    qint64 m_sheets = 0;
    std::unordered_map<std::string, std::vector<FleetStats::Reading>> m_plates;
    std::vector<Numbered> m_numbers; // by number, then position
};
