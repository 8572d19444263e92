#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// The arithmetic of a trip sheet, on the texts of its fields: amounts,
// totals and the numbering start. Numbers are read and written in the
// program's formats (see Formats).
namespace SheetMath {

// An amount as it is left in its field: four decimals at most, halves going
// up, and at least two decimals (12 -> 12,00; 12,34567 -> 12,3457). An empty
// text stays empty; a text that is not a number becomes "0,00".
QString normaliseAmount(QStringView text);

// The numbering start as it is left in its field: a whole number, halves
// going up ("007" -> 7, "12,5" -> 13); empty or not a number gives "1".
QString normaliseStart(QStringView text);

struct KmTotals
{
    QString partenza;
    QString rientro;
    QString percorsi;
};
// Kilometres driven: return reading minus start reading, empty readings
// counting as 0, a negative result kept. A reading that is not a number
// sets all three to "0".
KmTotals kmDriven(QStringView partenza, QStringView rientro);

struct FuelTotals
{
    QString litri;
    QString importo;
};
// Total litres and amount of the three stops, from the values of the scratch
// labels ("0" and "0,00" for an empty stop); nothing when one of them is not
// a number.
std::optional<FuelTotals> fuelTotals(const std::array<QString, 3>& litri,
                                     const std::array<QString, 3>& importi);

} // namespace SheetMath
