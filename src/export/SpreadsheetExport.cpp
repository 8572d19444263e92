#include "SpreadsheetExport.h"

#include "Cp1252.h"
#include "DriverRecord.h"
#include "Record.h"
#include "RecordFile.h"
#include "ShortText.h"
#include "StorageError.h"
#include "TripSheetRecord.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <string>
#include <string_view>
#include <type_traits>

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
constexpr std::string_view DataCell = "<td style=\"text-align: left;\">";
constexpr std::string_view EndCell = "</td>";
constexpr std::string_view Tail = "</table></body></html>";

constexpr std::size_t BlockBytes = 1 << 20;

// The file's bytes, handed on a block at a time.
class Output
{
public:
    explicit Output(const Sink& sink) : m_sink(sink) { m_buffer.reserve(BlockBytes + 4096); }

    void put(std::string_view s) { m_buffer.append(s); }
    void put(char c) { m_buffer.push_back(c); }

    // Windows-1252, a character outside it as "?"; in a cell's text the three
    // characters that would be read as markup are written as entities.
    void text(QStringView s)
    {
        const qsizetype n = s.size();
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = s[i].unicode();
            if (c < 0x80) {
                switch (c) {
                case u'&':
                    put("&amp;");
                    break;
                case u'<':
                    put("&lt;");
                    break;
                case u'>':
                    put("&gt;");
                    break;
                default:
                    put(char(c));
                }
            } else if (c >= 0xA0 && c <= 0xFF) {
                put(char(c));
            } else {
                // The rare characters where the code page differs from
                // Latin-1, or that it lacks, go through the codec in runs,
                // so that a surrogate pair stays one character.
                qsizetype end = i + 1;
                while (end < n && s[end].unicode() >= 0x80 &&
                       !(s[end].unicode() >= 0xA0 && s[end].unicode() <= 0xFF))
                    ++end;
                const QByteArray encoded = Cp1252::encode(s.sliced(i, end - i));
                m_buffer.append(encoded.constData(), std::size_t(encoded.size()));
                i = end - 1;
            }
        }
    }

    void endOfPiece()
    {
        if (m_buffer.size() >= BlockBytes)
            flush();
    }

    void flush()
    {
        if (!m_buffer.empty())
            m_sink(m_buffer.data(), qsizetype(m_buffer.size()));
        m_buffer.clear();
    }

private:
    const Sink& m_sink;
    std::string m_buffer;
};

} // namespace

QStringView CellTable::cell(qint64 row, int column) const
{
    const std::size_t i = std::size_t(row) * std::size_t(m_columns) + std::size_t(column);
    const std::size_t begin = i == 0 ? 0 : m_ends[i - 1];
    return QStringView(m_chars.data() + begin, qsizetype(m_ends[i] - begin));
}

void CellTable::append(QAnyStringView text)
{
    text.visit([this](auto view) {
        using View = decltype(view);
        if constexpr (std::is_same_v<View, QLatin1StringView>) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(view.data());
            m_chars.insert(m_chars.end(), bytes, bytes + view.size());
        } else if constexpr (std::is_same_v<View, QStringView>) {
            m_chars.insert(m_chars.end(), view.utf16(), view.utf16() + view.size());
        } else {
            const QString s = view.toString();
            m_chars.insert(m_chars.end(), s.utf16(), s.utf16() + s.size());
        }
    });
}

void CellTable::addRow(std::initializer_list<QStringView> cells)
{
    for (QStringView c : cells) {
        append(c);
        endCell();
    }
}

void CellTable::reserve(qint64 rows, qsizetype characters)
{
    m_ends.reserve(std::size_t(rows) * std::size_t(m_columns));
    m_chars.reserve(std::size_t(characters));
}

void CellTable::clear()
{
    m_chars.clear();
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
    // Many records per read, seen where they lie in the block: reading the
    // records costs no more than reading the file.
    const qint64 perBlock = std::max<qint64>(1, qint64(256 * 1024) / kind.records.size);
    std::vector<char> block(std::size_t(perBlock) * size + Record::Padding);
    Record record(kind.records);
    RecordScanView view(record);
    RecordText fields;
    table.reserve(table.rowCount() + file.count(), qsizetype(file.count()) * 160);
    while (const qint64 n = file.readBlock(block.data(), perBlock)) {
        for (qint64 i = 0; i < n; ++i) {
            view.show(block.data() + std::size_t(i) * size);
            fields.decode(record);
            for (const Column& c : kind.columns) {
                for (int f = 0; f < c.fieldCount; ++f) {
                    if (f > 0)
                        table.append(u' ');
                    table.append(fields.field(c.fields[std::size_t(f)]));
                }
                table.endCell();
            }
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
        out.put('>');
        out.text(QStringView(c.header));
        out.put(EndCell);
    }
    out.put("</tr>");

    const int columns = int(kind.columns.size());
    for (qint64 row = 0; row < table.rowCount(); ++row) {
        out.put("<tr>");
        for (int col = 0; col < columns; ++col) {
            out.put(DataCell);
            out.text(ShortText::trimmed(table.cell(row, col)));
            out.put(EndCell);
        }
        out.put("</tr>");
        out.endOfPiece();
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
