/*
 * Validates an 11-digit partita IVA. partitaIvaCheckDigit computes the expected last digit from
 * the first ten, and checkPartitaIva compares it with the eleventh character. Only a valid number
 * goes on to ufficioIva, which reads characters 8 to 10 as an office code and looks it up in a
 * table built once on first use. The place found is added to the success message. Every outcome is
 * returned as a CheckResult with its message box kind and text.
 */
#include "PartitaIvaCheck.h"

#include "CheckText.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace Checks {
namespace {

// All 11 characters, check digit included; the check-digit loop reads only the first NumberLength
// - 1 = 10.
constexpr int NumberLength = 11;

// Built on the first call and shared afterwards. Codes 0, 103 to 119 and anything above 121 have
// no entry, so value() gives an empty text for them.
const QHash<int, QString>& offices()
{
    static const QHash<int, QString> table = {
        {1, u"Torino"_s},
        {2, u"Vercelli"_s},
        {3, u"Novara"_s},
        {4, u"Cuneo"_s},
        {5, u"Asti"_s},
        {6, u"Alessandria"_s},
        {7, u"Aosta"_s},
        {8, u"Imperia"_s},
        {9, u"Savona"_s},
        {10, u"Genova 1"_s},
        {11, u"La Spezia"_s},
        {12, u"Varese"_s},
        {13, u"Como"_s},
        {14, u"Sondrio"_s},
        {15, u"Milano 1"_s},
        {16, u"Bergamo"_s},
        {17, u"Brescia 1"_s},
        {18, u"Pavia"_s},
        {19, u"Cremona"_s},
        {20, u"Mantova"_s},
        {21, u"Bolzano"_s},
        {22, u"Trento"_s},
        {23, u"Verona"_s},
        {24, u"Vicenza"_s},
        {25, u"Belluno"_s},
        {26, u"Treviso"_s},
        {27, u"Venezia"_s},
        {28, u"Padova"_s},
        {29, u"Rovigo"_s},
        {30, u"Udine"_s},
        {31, u"Gorizia"_s},
        {32, u"Trieste"_s},
        {33, u"Piacenza"_s},
        {34, u"Parma"_s},
        {35, u"Reggio Emilia"_s},
        {36, u"Modena"_s},
        {37, u"Bologna 1"_s},
        {38, u"Ferrara"_s},
        {39, u"Ravenna"_s},
        {40, u"Forlì"_s},
        {41, u"Pesaro"_s},
        {42, u"Ancona"_s},
        {43, u"Macerata"_s},
        {44, u"Ascoli Piceno"_s},
        {45, u"Massa Carrara"_s},
        {46, u"Lucca"_s},
        {47, u"Pistoia"_s},
        {48, u"Firenze 1"_s},
        {49, u"Livorno"_s},
        {50, u"Pisa"_s},
        {51, u"Arezzo"_s},
        {52, u"Siena"_s},
        {53, u"Grosseto"_s},
        {54, u"Perugia"_s},
        {55, u"Terni"_s},
        {56, u"Viterbo"_s},
        {57, u"Rieti"_s},
        {58, u"Roma 1"_s},
        {59, u"Latina"_s},
        {60, u"Frosinone"_s},
        {61, u"Caserta"_s},
        {62, u"Benevento"_s},
        {63, u"Napoli 1"_s},
        {64, u"Avellino"_s},
        {65, u"Salerno"_s},
        {66, u"Aquila"_s},
        {67, u"Teramo"_s},
        {68, u"Pescara"_s},
        {69, u"Chieti"_s},
        {70, u"Campobasso"_s},
        {71, u"Foggia"_s},
        {72, u"Bari"_s},
        {73, u"Taranto"_s},
        {74, u"Brindisi"_s},
        {75, u"Lecce"_s},
        {76, u"Potenza"_s},
        {77, u"Matera"_s},
        {78, u"Cosenza"_s},
        {79, u"Catanzaro"_s},
        {80, u"Reggio Calabria"_s},
        {81, u"Trapani"_s},
        {82, u"Palermo"_s},
        {83, u"Messina"_s},
        {84, u"Agrigento"_s},
        {85, u"Caltanissetta"_s},
        {86, u"Enna"_s},
        {87, u"Catania"_s},
        {88, u"Ragusa"_s},
        {89, u"Siracusa"_s},
        {90, u"Sassari"_s},
        {91, u"Nuoro"_s},
        {92, u"Cagliari"_s},
        {93, u"Pordenone"_s},
        {94, u"Isernia"_s},
        {95, u"Oristano"_s},
        {96, u"Monza (Milano 2)"_s},
        {97, u"Prato (Firenze 2)"_s},
        {98, u"Brescia 2"_s},
        {99, u"Chiavari (Genova 2)"_s},
        {100, u"Roma 2"_s},
        {101, u"Bologna 2"_s},
        {102, u"Napoli 2"_s},
        // Two later codes for the second offices of Bologna and Napoli.
        {120, u"Bologna 2"_s},
        {121, u"Napoli 2"_s},
    };
    return table;
}

} // namespace

std::optional<int> partitaIvaCheckDigit(QStringView number)
{
    // Characters past the tenth are not read, so the full 11-character number can be passed as it
    // is.
    if (number.size() < NumberLength - 1)
        return std::nullopt;
    int sum = 0;
    for (int i = 0; i < NumberLength - 1; ++i) {
        if (!Text::isDigit(number[i]))
            return std::nullopt;
        const int d = Text::digitValue(number[i]);
        // Positions counted from 1: the even ones (odd i) are doubled and
        // their two digits added.
        if (i % 2 == 0) {
            sum += d;
        } else {
            const int t = 2 * d;
            // Example: digit 7 doubles to 14, which adds 1 + 4 = 5; digit 4 doubles to 8, which
            // adds 8.
            sum += t / 10 + t % 10;
        }
    }
    // The outer % 10 makes a sum that is already a multiple of 10 give 0 rather than 10. For
    // example, a sum of 30 gives 0 and a sum of 27 gives 3.
    return (10 - sum % 10) % 10;
}

QString ufficioIva(QStringView code)
{
    // Exactly three digits: "001" reads as 1, while "12" or "0012" give no place.
    if (code.size() != 3)
        return {};
    int n = 0;
    for (QChar c : code) {
        if (!Text::isDigit(c))
            return {};
        // Three digits keep n between 0 and 999, and leading zeros simply vanish.
        n = n * 10 + Text::digitValue(c);
    }
    return offices().value(n);
}

CheckResult checkPartitaIva(const QString& text)
{
    // The text is not trimmed, so a leading or trailing blank counts toward the 11 characters and
    // then fails the digit tests.
    const QString s = Text::asciiUpper(text);
    if (s.size() != NumberLength) {
        return {CheckResult::Outcome::NoVerdict, CheckResult::Box::Warning,
                u"Attenzione: la partita IVA deve essere composta da 11 caratteri numerici."_s};
    }
    const std::optional<int> expected = partitaIvaCheckDigit(s);
    const QChar last = s[NumberLength - 1];
    // Wrong covers three cases: a non-digit among the first ten characters (no expected digit), a
    // non-digit last character, and a last digit that differs from the computed one.
    if (!expected || !Text::isDigit(last) || Text::digitValue(last) != *expected) {
        return {CheckResult::Outcome::Wrong, CheckResult::Box::Warning,
                u"Attenzione: il numero di partita IVA digitato risulta ERRATO!\r\n\r\n"
                u"Non è quindi possibile fornire informazioni relative all'Ufficio IVA che lo ha "
                u"rilasciato."_s};
    }
    QString message =
        u"Il numero di partita IVA digitato risulta VALIDO.\r\n\r\nE' stato rilasciato dall'Ufficio IVA"_s;
    // An office code outside the table still makes a valid number; the
    // sentence then ends without naming a place.
    const QString place = ufficioIva(QStringView(text).sliced(7, 3));
    if (!place.isEmpty())
        message += u" del Comune di "_s + place;
    // The full stop ends the sentence whether or not a place was named.
    message += u'.';
    return {CheckResult::Outcome::Valid, CheckResult::Box::Information, message};
}

} // namespace Checks
