#include "ResultLines.h"

#include "Cp1252.h"
#include "DriverRecord.h"
#include "ShortText.h"
#include "TripSheetRecord.h"

#include <QByteArrayView>

#include <algorithm>
#include <array>
#include <cstdint>
#include <thread>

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

// A line put together in a buffer of its own, each field's bytes converted
// straight into it, and made into a string once: no string for each field.
// The same text as the column() and text() calls it stands for. The widest
// layout makes fewer than 400 characters, far from the buffer's size.
class LineBuilder
{
public:
    explicit LineBuilder(const Record& record) : m_record(record) {}

    void add(QStringView text)
    {
        const qsizetype n = room(text.size());
        std::copy_n(text.utf16(), n, m_chars.data() + m_size);
        m_size += n;
    }
    // The field's text, trimmed.
    void addText(int field)
    {
        const QByteArrayView b = trimmedBytes(field);
        addBytes(b.data(), b.size());
    }
    // column() of the field's text.
    void addColumn(int field, int width)
    {
        const qsizetype start = m_size;
        const QByteArrayView b = trimmedBytes(field);
        addBytes(b.data(), std::min<qsizetype>(b.size(), width));
        pad(start, width);
    }
    // column() of the two fields' texts with a blank between them.
    void addColumn(int first, int second, int width)
    {
        const qsizetype start = m_size;
        const QByteArrayView a = trimmedBytes(first);
        const QByteArrayView b = trimmedBytes(second);
        addBytes(a.data(), a.size());
        if (!a.isEmpty() && !b.isEmpty())
            add(u" ");
        addBytes(b.data(), b.size());
        pad(start, width);
    }
    QString take() const { return QString(reinterpret_cast<const QChar*>(m_chars.data()), m_size); }

private:
    qsizetype room(qsizetype wanted) const
    {
        return std::min(wanted, qsizetype(m_chars.size()) - m_size);
    }
    // The stored bytes without the blanks at either end: blanks are the same
    // bytes in Windows-1252 as the characters in UTF-16.
    QByteArrayView trimmedBytes(int field) const
    {
        const FieldSpec& f = m_record.layout().fields[std::size_t(field)];
        return ShortText::trimmedBytes(m_record.data() + f.offset, f.capacity);
    }
    // A line break or other control character stored by another program
    // shows as a blank: the list's lines are one line each.
    void addBytes(const char* bytes, qsizetype n)
    {
        n = room(n);
        char16_t* added = m_chars.data() + m_size;
        Cp1252::decodeTo(bytes, n, added);
        for (qsizetype i = 0; i < n; ++i) {
            if (ShortText::isControl(added[i]))
                added[i] = u' ';
        }
        m_size += n;
    }
    // Cuts or fills with blanks what was added since start to width.
    void pad(qsizetype start, int width)
    {
        const qsizetype end = start + width;
        if (end <= m_size) {
            m_size = end;
            return;
        }
        const qsizetype n = room(end - m_size);
        std::fill_n(m_chars.data() + m_size, n, u' ');
        m_size += n;
    }

    const Record& m_record;
    std::array<char16_t, 2048> m_chars;
    qsizetype m_size = 0;
};

QString driver(const Record& d, int wide, QStringView separator, int last)
{
    LineBuilder line(d);
    line.addColumn(D::Conducente, wide);
    line.add(u"  Cel. ");
    line.addColumn(D::TelCel, 14);
    line.add(u"  ");
    line.addColumn(D::Marca, D::Modello, wide);
    line.add(u"  Targa: ");
    line.addColumn(D::Targa, 12);
    line.add(separator);
    line.addText(last);
    return line.take();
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
    LineBuilder line(s);
    line.add(u"Foglio n. ");
    line.addColumn(T::NumFoglio, 12);
    line.add(u"  Data: ");
    line.addColumn(T::DataApertura, 10);
    line.add(u"  Ora: ");
    line.addColumn(T::OraApertura, 5);
    line.add(u"  ");
    line.addColumn(T::Conduttore, 25);
    line.add(u"  Cel. ");
    line.addColumn(T::TelCel, 15);
    line.add(u"  Mezzo: ");
    line.addColumn(T::Veicolo, 25);
    line.add(u"  Targa: ");
    line.addText(T::Targa);
    return line.take();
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
    // sortForList() packs its keys with the same foldUp().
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
    LineBuilder first(s);
    first.add(u"Foglio n. ");
    first.addColumn(T::NumFoglio, 12);
    return first.take();
}
QString driverFirst(const Record& d)
{
    LineBuilder first(d);
    first.addColumn(D::Conducente, 30);
    return first.take();
}
QString holidayDriverFirst(const Record& d)
{
    LineBuilder first(d);
    first.addColumn(D::Conducente, 26);
    return first.take();
}
} // namespace

const Layout TripSheet{tripSheetLine, tripSheetFirst};
const Layout Driver{driverLine, driverFirst};
const Layout HolidayDriver{holidayDriverLine, holidayDriverFirst};

void sortForList(std::vector<QString>& lines)
{
    // The order of a stable sort of the lines by before(), found faster: a
    // key of each line's first characters, taken as before() takes them, one
    // byte each, sits beside the others and decides most comparisons; the
    // lines themselves, scattered on the heap, are read only when two keys
    // are equal. A character from U+00FF up ends its key with FF, so that
    // two keys that differ always differ as their lines do; a character
    // missing from a short line counts as 0, below every other, so a line
    // that begins another still comes first.
    constexpr int KeyWords = 4;
    constexpr qsizetype KeyChars = KeyWords * 8;
    struct Keyed
    {
        std::array<std::uint64_t, KeyWords> key;
        std::size_t index;
    };
    std::vector<Keyed> keyed(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QStringView line = lines[i];
        const char16_t* chars = line.utf16();
        Keyed& k = keyed[i];
        k.index = i;
        if (line.size() >= KeyChars) {
            // Most lines: long enough, and every character below U+00FF.
            std::array<unsigned char, KeyChars> bytes;
            bool wide = false;
            for (qsizetype c = 0; c < KeyChars; ++c) {
                const char16_t unit = foldUp(chars[c]);
                wide = wide || unit >= 0xFF;
                bytes[std::size_t(c)] = static_cast<unsigned char>(unit);
            }
            if (!wide) {
                for (std::size_t w = 0; w < k.key.size(); ++w) {
                    std::uint64_t word = 0;
                    for (std::size_t b = 0; b < 8; ++b)
                        word = word << 8 | bytes[w * 8 + b];
                    k.key[w] = word;
                }
                continue;
            }
        }
        const qsizetype n = std::min(line.size(), KeyChars);
        qsizetype c = 0;
        bool ended = false;
        for (std::uint64_t& word : k.key) {
            word = 0;
            for (int b = 0; b < 8; ++b, ++c) {
                const char16_t unit = c < n && !ended ? foldUp(chars[c]) : u'\0';
                const std::uint64_t byte = std::min<char16_t>(unit, 0xFF);
                ended = ended || byte == 0xFF;
                word = word << 8 | byte;
            }
        }
    }
    const auto less = [&lines](const Keyed& a, const Keyed& b) {
        for (std::size_t w = 0; w < a.key.size(); ++w) {
            if (a.key[w] != b.key[w])
                return a.key[w] < b.key[w];
        }
        return before(lines[a.index], lines[b.index]);
    };
    // A long list is sorted in two halves at once, then merged: the merge
    // keeps equal lines in their order, so the result is the same.
    if (keyed.size() >= ParallelSortFrom) {
        const auto middle = keyed.begin() + std::ptrdiff_t(keyed.size() / 2);
        std::thread first([&] { std::stable_sort(keyed.begin(), middle, less); });
        std::stable_sort(middle, keyed.end(), less);
        first.join();
        std::inplace_merge(keyed.begin(), middle, keyed.end(), less);
    } else {
        std::stable_sort(keyed.begin(), keyed.end(), less);
    }
    std::vector<QString> sorted;
    sorted.reserve(lines.size());
    for (const Keyed& k : keyed)
        sorted.push_back(std::move(lines[k.index]));
    lines = std::move(sorted);
}

} // namespace ResultLines
