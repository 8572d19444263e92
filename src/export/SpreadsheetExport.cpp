#include "SpreadsheetExport.h"

#include "Cp1252.h"
#include "DriverRecord.h"
#include "RecordFile.h"
#include "ShortText.h"
#include "StorageError.h"
#include "TripSheetRecord.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace SpreadsheetExport {
namespace {

template <std::size_t N>
constexpr Column column(const std::array<FieldSpec, N>& table, const char16_t* gridHeader,
                        int gridWidth, const char16_t* header, int width,
                        std::initializer_list<std::string_view> fields)
{
    Column c{gridHeader, gridWidth, header, width, {-1, -1, -1}, 0};
    for (std::string_view f : fields)
        c.fields[std::size_t(c.fieldCount++)] = indexOfField(table, f);
    return c;
}

constexpr bool fieldsExist(std::span<const Column> columns)
{
    for (const Column& c : columns) {
        for (int i = 0; i < c.fieldCount; ++i) {
            if (c.fields[std::size_t(i)] < 0)
                return false;
        }
    }
    return true;
}

constexpr Column T(const char16_t* gridHeader, int gridWidth, const char16_t* header, int width,
                   std::initializer_list<std::string_view> fields)
{
    return column(TripSheetFields::Table, gridHeader, gridWidth, header, width, fields);
}

// Only the first of the eight legs; the refuelling stops only through their totals.
constexpr std::array<Column, 21> TripSheetColumns = {{
    T(u"Foglio di Marcia n.", 150, u"Foglio di Marcia n.", 200, {"NumFoglio"}),
    T(u"Data apertura", 140, u"Data apertura", 180, {"DataApertura"}),
    T(u"Ora apertura", 130, u"Ora apertura", 180, {"OraApertura"}),
    T(u"Data chiusura", 140, u"Data chiusura", 180, {"DataChiusura"}),
    T(u"Ora chiusura", 130, u"Ora chiusura", 180, {"OraChiusura"}),
    T(u"Ufficio emittente", 250, u"Ufficio emittente", 250, {"Ufficio"}),
    T(u"Conduttore", 250, u"Conduttore", 250, {"Conduttore"}),
    T(u"Tel. cellulare", 150, u"Tel. cel.", 200, {"TelCel"}),
    T(u"Marca e modello veicolo", 250, u"Marca e modello veicolo", 300, {"Veicolo"}),
    T(u"Targa", 150, u"Targa", 200, {"Targa"}),
    T(u"Data partenza", 140, u"Data partenza", 180, {"DataPar01"}),
    T(u"Ora partenza", 130, u"Ora partenza", 180, {"OraPar01"}),
    T(u"Km partenza", 150, u"Km partenza", 200, {"KmPar01"}),
    T(u"Luogo partenza", 250, u"Luogo partenza", 300, {"LuogoPar01"}),
    T(u"Data arrivo", 140, u"Data arrivo", 180, {"DataArr01"}),
    T(u"Ora arrivo", 130, u"Ora arrivo", 180, {"OraArr01"}),
    T(u"Km arrivo", 150, u"Km arrivo", 200, {"KmArr01"}),
    T(u"Luogo arrivo", 250, u"Luogo arrivo", 300, {"LuogoArr01"}),
    T(u"Tot. litri carburante", 150, u"Tot. litri carburante", 200, {"LitriTot"}),
    T(u"Tot. spesa carburante", 150, u"Tot. spesa carburante", 200, {"ImportoTot"}),
    T(u"Tot. km percorsi", 150, u"Tot. km percorsi", 400, {"KmPercorsi"}),
}};
static_assert(fieldsExist(TripSheetColumns));

constexpr Column D(const char16_t* gridHeader, int gridWidth, const char16_t* header, int width,
                   std::initializer_list<std::string_view> fields)
{
    return column(DriverFields::Table, gridHeader, gridWidth, header, width, fields);
}

// The city and the vehicle joined from their parts; the flags as stored.
constexpr std::array<Column, 25> DriverColumns = {{
    D(u"Cognome e nome", 250, u"Cognome e nome", 250, {"Conducente"}),
    D(u"Patenti di guida", 250, u"Patenti di guida", 250, {"Patenti"}),
    D(u"Recapito preferenziale", 180, u"Recapito preferenziale", 250, {"Recapito"}),
    D(u"Via / Piazza e numero civico", 250, u"Via e numero civico", 300, {"Via"}),
    D(u"Citt\u00E0", 250, u"Citt\u00E0", 250, {"Cap", "Citta", "Prov"}),
    D(u"Compensi pattuiti", 250, u"Compensi pattuiti", 250, {"Compensi"}),
    D(u"Tel. casa", 150, u"Tel. casa", 200, {"TelCasa"}),
    D(u"Tel. ufficio", 150, u"Tel. ufficio", 200, {"TelUff"}),
    D(u"Tel. cellulare", 150, u"Tel. cellulare", 200, {"TelCel"}),
    D(u"PEC", 200, u"PEC", 250, {"Pec"}),
    D(u"E-mail", 250, u"E-mail", 250, {"Email"}),
    D(u"Codice fiscale", 200, u"Codice fiscale", 250, {"CodFisc"}),
    D(u"Carta di credito n.", 250, u"Carta di credito n.", 250, {"Carta"}),
    D(u"Data scadenza", 150, u"Data scadenza", 250, {"ScadeCarta"}),
    D(u"Partita IVA", 150, u"Partita IVA", 250, {"PartitaIva"}),
    D(u"IBAN", 250, u"IBAN", 300, {"Iban"}),
    D(u"Tipo veicolo", 250, u"Tipo veicolo", 250, {"Veicolo"}),
    D(u"Marca e modello", 250, u"Marca e modello", 250, {"Marca", "Modello"}),
    D(u"Colore", 200, u"Colore", 200, {"Colore"}),
    D(u"Alimentazione", 200, u"Alimentazione", 200, {"Alimentazione"}),
    D(u"Targa", 200, u"Targa", 200, {"Targa"}),
    D(u"Programma ferie", 250, u"Programma ferie", 250, {"Programma"}),
    D(u"Note", 350, u"Note", 400, {"Note"}),
    D(u"In ferie", 120, u"In ferie", 150, {"Ferie"}),
    D(u"Trasferte", 120, u"Trasferte", 150, {"Trasferte"}),
}};
static_assert(fieldsExist(DriverColumns));

// What a spreadsheet program needs to open the table as a one-sheet
// workbook, up to the worksheet's name, and from there to the table.
constexpr std::string_view Head =
    "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
    "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
    "xmlns=\"http://www.w3.org/TR/REC-html40\">"
    "<head>"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
    "<!--[if gte mso 9]><xml>"
    "<x:ExcelWorkbook><x:ExcelWorksheets><x:ExcelWorksheet>"
    "<x:Name>";
constexpr std::string_view AfterName =
    "</x:Name>"
    "<x:WorksheetOptions><x:Selected/><x:Panes><x:Pane><x:Number>1</x:Number>"
    "<x:ActiveRow>3</x:ActiveRow></x:Pane></x:Panes>"
    "<x:ProtectContents>False</x:ProtectContents><x:ProtectObjects>False</x:ProtectObjects>"
    "<x:ProtectScenarios>False</x:ProtectScenarios>"
    "</x:WorksheetOptions></x:ExcelWorksheet></x:ExcelWorksheets></x:ExcelWorkbook>"
    "</xml><![endif]--></head><body><table x:str>";
constexpr std::string_view HeaderCell = "<td style=\"text-align: left; font-weight: bold;\" width=";
constexpr std::string_view EndCell = "</td>";
// A data row: each cell "<td style="text-align: left;">", its text, "</td>".
constexpr std::string_view RowStart = "<tr><td style=\"text-align: left;\">";
constexpr std::string_view BetweenCells = "</td><td style=\"text-align: left;\">";
constexpr std::string_view RowEnd = "</td></tr>";
constexpr std::string_view Tail = "</table></body></html>";

constexpr std::size_t BlockBytes = 1 << 20;

// The file's bytes, handed on a block at a time. A table of 100k rows makes
// millions of small pieces: each is copied straight into the block.
class Output
{
public:
    explicit Output(const Sink& sink)
        : m_sink(sink), m_block(BlockBytes), m_at(m_block.data()), m_end(m_at + BlockBytes)
    {}

    void put(std::string_view s)
    {
        room(s.size());
        std::memcpy(m_at, s.data(), s.size());
        m_at += s.size();
    }

    // Windows-1252 bytes, the three characters that would be read as markup
    // written as entities. Eight bytes at a time where none of them is one:
    // the cells of 100k rows are a good part of the file.
    void escaped(QByteArrayView bytes)
    {
        room(std::size_t(bytes.size()) * 5);
        const char* p = bytes.data();
        const char* end = p + bytes.size();
        for (; end - p >= 8; p += 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (hasMarkup(word)) {
                for (int i = 0; i < 8; ++i)
                    escapedByte(p[i]);
            } else {
                std::memcpy(m_at, &word, 8);
                m_at += 8;
            }
        }
        for (; p < end; ++p)
            escapedByte(*p);
    }
    // A text of the program: a character outside the code page as "?".
    void text(QStringView s) { escaped(Cp1252::encode(s)); }

    void flush()
    {
        if (m_at != m_block.data())
            m_sink(m_block.data(), qsizetype(m_at - m_block.data()));
        m_at = m_block.data();
    }

private:
    static constexpr std::uint64_t Ones = 0x0101010101010101;
    // Whether a byte of the word is 0 (exact: no false alarms).
    static constexpr std::uint64_t zeroByte(std::uint64_t v)
    {
        return (v - Ones) & ~v & (Ones * 0x80);
    }
    static constexpr bool hasMarkup(std::uint64_t w)
    {
        return (zeroByte(w ^ (Ones * '&')) | zeroByte(w ^ (Ones * '<')) |
                zeroByte(w ^ (Ones * '>'))) != 0;
    }

    void escapedByte(char c)
    {
        switch (c) {
        case '&':
            std::memcpy(m_at, "&amp;", 5);
            m_at += 5;
            break;
        case '<':
            std::memcpy(m_at, "&lt;", 4);
            m_at += 4;
            break;
        case '>':
            std::memcpy(m_at, "&gt;", 4);
            m_at += 4;
            break;
        default:
            *m_at++ = c;
        }
    }

    // Room for n more bytes: the block is handed on when full, and grows
    // only for a piece larger than a whole block.
    void room(std::size_t n)
    {
        if (std::size_t(m_end - m_at) >= n)
            return;
        flush();
        if (m_block.size() < n) {
            m_block.resize(n);
            m_at = m_block.data();
            m_end = m_at + n;
        }
    }

    const Sink& m_sink;
    std::vector<char> m_block;
    char* m_at;
    char* m_end;
};

} // namespace

QString CellTable::cell(qint64 row, int column) const
{
    const QByteArrayView bytes = encodedCell(row, column);
    return Cp1252::decode(bytes.data(), bytes.size());
}

void CellTable::append(QStringView text)
{
    const QByteArray encoded = Cp1252::encode(text);
    appendEncoded(encoded.constData(), encoded.size());
}

void CellTable::addRow(std::initializer_list<QStringView> cells)
{
    for (QStringView c : cells) {
        append(c);
        endCell();
    }
}

void CellTable::reserve(qint64 rows, qsizetype bytes)
{
    m_ends.reserve(std::size_t(rows) * std::size_t(m_columns));
    m_bytes.reserve(std::size_t(bytes));
}

void CellTable::clear()
{
    m_bytes.clear();
    m_ends.clear();
}

const Kind& tripSheets()
{
    static const Kind kind{TripSheetFields::layout(), TripSheetColumns,
                           u"Riepilogo Fogli di Marcia", u"Fogli_di_Marcia.xls"};
    return kind;
}

const Kind& drivers()
{
    static const Kind kind{DriverFields::layout(), DriverColumns, u"Anagrafica Conduttori",
                           u"Conducenti.xls"};
    return kind;
}

void load(RecordFile& file, const Kind& kind, CellTable& table)
{
    const auto size = std::size_t(kind.records.size);
    // Many records per read; each field's bytes are taken as they lie in the
    // block, trimmed, with no conversion: filling costs little more than
    // reading the file.
    const qint64 perBlock = std::max<qint64>(1, qint64(256 * 1024) / kind.records.size);
    std::vector<char> block(std::size_t(perBlock) * size);
    const qint64 firstRow = table.rowCount();
    const qsizetype firstByte = table.byteCount();
    table.reserve(firstRow + file.count(), firstByte);
    bool estimated = false;
    while (const qint64 n = file.readBlock(block.data(), perBlock)) {
        for (qint64 i = 0; i < n; ++i) {
            const char* record = block.data() + std::size_t(i) * size;
            for (const Column& c : kind.columns) {
                for (int f = 0; f < c.fieldCount; ++f) {
                    const FieldSpec& stored =
                        kind.records.fields[std::size_t(c.fields[std::size_t(f)])];
                    const QByteArrayView text =
                        ShortText::trimmedBytes(record + stored.offset, stored.capacity);
                    if (f > 0)
                        table.appendEncoded(" ", 1);
                    table.appendEncoded(text.data(), text.size());
                }
                table.endCell();
            }
        }
        // The first block tells how long a row is: room for every row at
        // once, rather than regrowing and copying a table of 100k rows.
        if (!estimated) {
            estimated = true;
            const qint64 read = table.rowCount() - firstRow;
            const double perRow = double(table.byteCount() - firstByte) / double(read);
            table.reserve(firstRow + file.count(),
                          table.byteCount() +
                              qsizetype(perRow * 1.25 * double(file.count() - read)));
        }
    }
}

void load(const QString& path, const Kind& kind, CellTable& table)
{
    RecordFile file(path, kind.records.size, RecordFile::Mode::Read);
    load(file, kind, table);
}

void write(const Kind& kind, const CellTable& table, const Sink& sink)
{
    Output out(sink);
    out.put(Head);
    out.text(QStringView(kind.sheetName));
    out.put(AfterName);

    out.put("<tr>");
    for (const Column& c : kind.columns) {
        out.put(HeaderCell);
        out.put(std::to_string(c.width));
        out.put(">");
        out.text(QStringView(c.header));
        out.put(EndCell);
    }
    out.put("</tr>");

    // The pieces between two cells of a row are written as one.
    const int columns = int(kind.columns.size());
    for (qint64 row = 0; row < table.rowCount(); ++row) {
        out.put(RowStart);
        for (int col = 0; col < columns; ++col) {
            if (col > 0)
                out.put(BetweenCells);
            out.escaped(ShortText::trimmedBytes(table.encodedCell(row, col)));
        }
        out.put(RowEnd);
    }
    out.put(Tail);
    out.flush();
}

QByteArray bytes(const Kind& kind, const CellTable& table)
{
    QByteArray all;
    write(kind, table, [&](const char* data, qsizetype size) { all.append(data, size); });
    return all;
}

void save(const QString& path, const Kind& kind, const CellTable& table)
{
    // A file marked read-only stays so even for an administrator, as the
    // attribute does on Windows; where another program holds the file open
    // Windows refuses the replacement itself.
    const QFileInfo target(path);
    constexpr auto anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    if (target.exists() && (!target.isFile() || !(target.permissions() & anyWrite)))
        throw StorageError(path, QStringLiteral("the file is read-only or not a file"));

    QSaveFile file(path);
    // Never write over the old file in place: a failure must leave it whole.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        throw StorageError(path, file.errorString());
    // Leaving by an exception discards the temporary file.
    write(kind, table, [&](const char* data, qsizetype size) {
        if (file.write(data, size) != size)
            throw StorageError(path, file.errorString());
    });
    if (!file.flush() || !file.commit())
        throw StorageError(path, file.errorString());
}

} // namespace SpreadsheetExport
