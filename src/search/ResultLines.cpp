#include "ResultLines.h"

#include "DriverRecord.h"
#include "ShortText.h"
#include "TripSheetRecord.h"

#include <algorithm>

namespace ResultLines {
namespace {

constexpr char16_t fold(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

constexpr char16_t foldUp(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - (u'a' - u'A')) : c;
}

template <std::size_t N>
constexpr int field(const std::array<FieldSpec, N>& table, std::string_view name)
{
    return indexOfField(table, name);
}

namespace T {
constexpr int NumFoglio = field(TripSheetFields::Table, "NumFoglio");
constexpr int DataApertura = field(TripSheetFields::Table, "DataApertura");
constexpr int OraApertura = field(TripSheetFields::Table, "OraApertura");
constexpr int Conduttore = field(TripSheetFields::Table, "Conduttore");
constexpr int TelCel = field(TripSheetFields::Table, "TelCel");
constexpr int Veicolo = field(TripSheetFields::Table, "Veicolo");
constexpr int Targa = field(TripSheetFields::Table, "Targa");
} // namespace T

namespace D {
constexpr int Conducente = field(DriverFields::Table, "Conducente");
constexpr int TelCel = field(DriverFields::Table, "TelCel");
constexpr int Marca = field(DriverFields::Table, "Marca");
constexpr int Modello = field(DriverFields::Table, "Modello");
constexpr int Targa = field(DriverFields::Table, "Targa");
constexpr int Note = field(DriverFields::Table, "Note");
constexpr int Programma = field(DriverFields::Table, "Programma");
} // namespace D

QString driver(const Record& d, int wide, QStringView separator, int last)
{
    QString line;
    line.reserve(160);
    line += column(d.text(D::Conducente), wide);
    line += u"  Cel. ";
    line += column(d.text(D::TelCel), 14);
    line += u"  ";
    line += column(d.text(D::Marca) + u' ' + d.text(D::Modello), wide);
    line += u"  Targa: ";
    line += column(d.text(D::Targa), 12);
    line += separator;
    line += d.text(last);
    return line;
}

} // namespace

QString column(QStringView text, int width)
{
    const QStringView t = ShortText::trimmed(text);
    QString out = t.left(width).toString();
    if (out.size() < width)
        out.append(QString(width - out.size(), u' '));
    return out;
}

QString tripSheetLine(const Record& s)
{
    QString line;
    line.reserve(160);
    line += u"Foglio n. ";
    line += column(s.text(T::NumFoglio), 12);
    line += u"  Data: ";
    line += column(s.text(T::DataApertura), 10);
    line += u"  Ora: ";
    line += column(s.text(T::OraApertura), 5);
    line += u"  ";
    line += column(s.text(T::Conduttore), 25);
    line += u"  Cel. ";
    line += column(s.text(T::TelCel), 15);
    line += u"  Mezzo: ";
    line += column(s.text(T::Veicolo), 25);
    line += u"  Targa: ";
    line += s.text(T::Targa);
    return line;
}

QString driverLine(const Record& d)
{
    return driver(d, 30, u"  Note: ", D::Note);
}

QString holidayDriverLine(const Record& d)
{
    return driver(d, 26, u"  ", D::Programma);
}

QString foldAZ(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = QChar(fold(text[i].unicode()));
    return out;
}

bool containsFolded(QStringView haystack, QStringView needle)
{
    if (needle.isEmpty() || needle.size() > haystack.size())
        return false;
    const char16_t first = needle[0].unicode();
    const qsizetype last = haystack.size() - needle.size();
    for (qsizetype i = 0; i <= last; ++i) {
        if (fold(haystack[i].unicode()) != first)
            continue;
        qsizetype k = 1;
        while (k < needle.size() && fold(haystack[i + k].unicode()) == needle[k].unicode())
            ++k;
        if (k == needle.size())
            return true;
    }
    return false;
}

bool before(const QString& a, const QString& b)
{
    // Letters compare as capitals, so they come before [ \ ] ^ _ and `.
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = foldUp(a[i].unicode());
        const char16_t y = foldUp(b[i].unicode());
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

namespace {
QString tripSheetFirst(const Record& s)
{
    return QStringLiteral("Foglio n. ") + column(s.text(T::NumFoglio), 12);
}
QString driverFirst(const Record& d)
{
    return column(d.text(D::Conducente), 30);
}
QString holidayDriverFirst(const Record& d)
{
    return column(d.text(D::Conducente), 26);
}
} // namespace

const Layout TripSheet{tripSheetLine, tripSheetFirst};
const Layout Driver{driverLine, driverFirst};
const Layout HolidayDriver{holidayDriverLine, holidayDriverFirst};

void sortForList(std::vector<QString>& lines)
{
    std::stable_sort(lines.begin(), lines.end(), before);
}

} // namespace ResultLines
