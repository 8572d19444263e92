#pragma once

#include "NativeFile.h"

#include <QDate>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class RecordFile;

// What the trip-sheet archives say about the fleet: sheets, kilometres,
// litres and amounts by vehicle, by driver and by month, and the kilometres
// that no sheet accounts for. The window, its print and export, and the
// support tool all take their numbers from here.
//
// Numbers are read as the users type them ("1.234,50", "60,5", "60"); a
// field that does not read is not guessed: its sheet is listed as unreadable
// and left out of the figures that field would spoil. Consumption and cost
// are pooled over the period (the litres of every sheet over the kilometres
// of every sheet), never an average of per-sheet figures.
namespace FleetStats {

// Below this many kilometres the fuel left in the tank at either end weighs
// too much for a consumption figure to be trusted.
inline constexpr double ReliableKm = 1000;

struct Filter
{
    // On the sheet's opening date, both ends included.
    std::optional<QDate> from;
    std::optional<QDate> to;
    // A plate and a driver as typed; blanks and capitals do not count.
    // Empty: all.
    QString plate;
    QString driver;
};

struct Figures
{
    qint64 sheets = 0;
    // Sheets with a field that does not read among those the figures use.
    qint64 unreadable = 0;
    double km = 0;
    double litres = 0;
    double amount = 0;
    // The kilometres of the sheets whose litres (amounts) read too, and
    // those litres (amounts): what consumption (cost) is pooled over.
    double kmWithLitres = 0;
    double pooledLitres = 0;
    double kmWithAmount = 0;
    double pooledAmount = 0;

    std::optional<double> litresPer100Km() const;
    std::optional<double> euroPer100Km() const;
    std::optional<double> euroPerKm() const;
    bool consumptionReliable() const { return kmWithLitres >= ReliableKm; }
    bool costReliable() const { return kmWithAmount >= ReliableKm; }

    void add(const Figures& other);
};

struct Group
{
    QString key;     // what the rows are grouped and sorted by
    QString label;   // as first written in a sheet ("(senza targa)" when empty)
    QString vehicle; // by vehicle: the make and model of its first sheet
    Figures figures;
};

// A sheet as the lists name it.
struct SheetRef
{
    QString archive; // the archive's label ("2024")
    qint64 position = 0;
    QString number;
    QDate opened;
};

// Between two sheets of one vehicle in order of opening: the second starts
// above the first's return (kilometres with no sheet) or below it (the
// odometer went backwards: a typing error).
struct Gap
{
    QString plate;
    SheetRef before;
    SheetRef after;
    double returnKm = 0;
    double startKm = 0;
    double difference() const { return startKm - returnKm; }
    bool backwards() const { return startKm < returnKm; }
};

struct VehicleGaps
{
    double undocumentedKm = 0;
    double backwardsKm = 0;
    int gaps = 0;
    int regressions = 0;
};

struct Unreadable
{
    SheetRef sheet;
    // The fields that did not read, with what they hold: "Litri02 «6O»".
    QString fields;
};

struct Result
{
    std::vector<Group> byVehicle;         // by plate
    std::vector<VehicleGaps> vehicleGaps; // beside byVehicle
    std::vector<Group> byDriver;          // by name
    std::vector<Group> byMonth;           // in time order; key "yyyy-mm"
    Figures total;
    std::vector<Gap> gaps;              // by plate, then in time order
    std::vector<Unreadable> unreadable; // in file order
    qint64 sheetsRead = 0;              // every sheet of the archives, in the period or not
};

// An archive taking part, and how its sheets are named in the lists.
struct Source
{
    NativeFile::Path path;
    QString label;
};

// The trip-sheet archives of the program folder ("2024.fdm", a year of four
// digits), oldest first.
std::vector<Source> archivesIn(const QString& folder);

// Reads the archives, each under the storage layer's shared lock one block at
// a time and never changed (an unfinished save is read as it was before it),
// and computes everything the filter asks for. Memory holds the groups and
// the gaps, nothing per sheet; the sheets of a vehicle found out of time
// order are read a second time.
// An archive that cannot be read throws StorageError.
// An archive of at least parallelFrom sheets is read in two halves on two
// threads; the result is the same.
inline constexpr qint64 ParallelFrom = 20000;
Result compute(const std::vector<Source>& sources, const Filter& filter,
               qint64 parallelFrom = ParallelFrom);

// The figures of one sheet's fields, for the editor's checks and the tests.
// Empty fields read as nothing; fields that do not read are named in
// "unreadable".
struct SheetNumbers
{
    std::optional<double> km;       // documented: its total, else return - start
    std::optional<double> startKm;  // odometer at the start
    std::optional<double> returnKm; // odometer at the return
    std::optional<double> litres;   // the refuelling stops', 0 when none
    std::optional<double> amount;
    QString unreadable;
};
SheetNumbers sheetNumbers(const char* record);

// A sheet as its vehicle's history orders it: the opening day and time, the
// two odometer readings, where it is and its number. What the statistics'
// gaps and the editor's notices compare.
struct Reading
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

    QString numberText() const;
    QDate opened() const;
};

// The order of a vehicle's sheets: opening day and time, then the archive,
// then the place in the file.
bool before(const Reading& a, const Reading& b);

// The reading of a stored sheet; nothing when its opening date does not read
// (a time that does not read orders it first in its day).
std::optional<Reading> readingOf(const char* record, qint64 position, std::uint16_t source = 0);

// Kilometres from one sheet of a vehicle to the next: the second's start
// minus the first's return, negative when the odometer went backwards;
// nothing when either reading is missing.
std::optional<double> kmBetween(const Reading& a, const Reading& b);

// Every sheet of an archive in file order, read under the storage layer's
// shared lock one block at a time and never changed: visit(record,
// position), positions counting from 1. Throws StorageError.
void eachSheet(const NativeFile::Path& path,
               const std::function<void(const char* record, qint64 position)>& visit);

// The sheet's plate as one key however it was typed: "ab 123 cd" is AB123CD.
std::string plateKey(const char* record);

// A number as the users type it, from the stored bytes: nothing for a text
// that does not read (see TypedCells::number). Amounts may carry the euro sign.
std::optional<double> readNumber(QByteArrayView bytes, bool amount = false);

} // namespace FleetStats
