/*
 * Implements the trip-sheet field arithmetic on top of Formats: each function parses the field
 * texts with Formats::parseNumber, computes in double, and prints the result back with
 * Formats::number. An empty or unreadable input gives a fixed text instead.
 */
#include "SheetMath.h"

#include "Formats.h"
#include "ShortText.h"

#include <cmath>

namespace SheetMath {
namespace {

// Four decimals, halves going up, then at least two decimals.
QString asAmount(double v)
{
    // Rounds half up at the fourth decimal. For example, 12.34567 becomes 123456.7 + 0.5 =
    // 123457.2, floors to 123457, and gives 12.3457.
    QString text = Formats::number(std::floor(v * 10000 + 0.5) / 10000);
    // Formats::number writes a decimal comma. With no comma "12" becomes "12,00", and with one
    // decimal "12,5" has its comma at size - 2 and becomes "12,50".
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0)
        text += QStringLiteral(",00");
    else if (comma == text.size() - 2)
        text += u'0';
    return text;
}

} // namespace

QString normaliseAmount(QStringView text)
{
    if (ShortText::trimmed(text).isEmpty())
        return {};
    const auto v = Formats::parseNumber(text);
    return v ? asAmount(*v) : QStringLiteral("0,00");
}

QString normaliseStart(QStringView text)
{
    if (ShortText::trimmed(text).isEmpty())
        return QStringLiteral("1");
    const auto v = Formats::parseNumber(text);
    // floor(v + 0.5) rounds halves up, so 12.5 gives 13. A text that does not parse falls back to
    // "1", as an empty one does.
    return v ? Formats::number(std::floor(*v + 0.5)) : QStringLiteral("1");
}

KmTotals kmDriven(QStringView partenza, QStringView rientro)
{
    KmTotals t{ShortText::trimmed(partenza).toString(), ShortText::trimmed(rientro).toString(), {}};
    if (t.partenza.isEmpty())
        t.partenza = QStringLiteral("0");
    if (t.rientro.isEmpty())
        t.rientro = QStringLiteral("0");
    const auto a = Formats::parseNumber(t.partenza);
    const auto b = Formats::parseNumber(t.rientro);
    // One unreadable reading resets all three texts, including the valid reading.
    if (!a || !b)
        return {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    // No clamping is done, so a start of 100 and a return of 80 give "-20".
    t.percorsi = Formats::number(*b - *a);
    return t;
}

std::optional<FuelTotals> fuelTotals(const std::array<QString, 3>& litri,
                                     const std::array<QString, 3>& importi)
{
    double importo = 0;
    double litriTot = 0;
    for (const QString& text : importi) {
        const auto v = Formats::parseNumber(text);
        if (!v)
            return std::nullopt;
        importo += *v;
    }
    for (const QString& text : litri) {
        const auto v = Formats::parseNumber(text);
        if (!v)
            return std::nullopt;
        litriTot += *v;
    }
    // The total goes through its shortest form first, as the field would.
    const auto shown = Formats::parseNumber(Formats::number(importo));
    return FuelTotals{Formats::number(litriTot), asAmount(shown.value_or(importo))};
}

} // namespace SheetMath
