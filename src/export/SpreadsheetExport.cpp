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
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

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

constexpr Column typed(CellType type, Column c)
{
    c.type = type;
    return c;
}

// A column whose cells are identifiers or codes.
constexpr Column asText(Column c)
{
    return typed(CellType::Identifier, c);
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
    asText(T(u"Foglio di Marcia n.", 150, u"Foglio di Marcia n.", 200, {"NumFoglio"})),
    typed(CellType::Date, T(u"Data apertura", 140, u"Data apertura", 180, {"DataApertura"})),
    typed(CellType::Time, T(u"Ora apertura", 130, u"Ora apertura", 180, {"OraApertura"})),
    typed(CellType::Date, T(u"Data chiusura", 140, u"Data chiusura", 180, {"DataChiusura"})),
    typed(CellType::Time, T(u"Ora chiusura", 130, u"Ora chiusura", 180, {"OraChiusura"})),
    T(u"Ufficio emittente", 250, u"Ufficio emittente", 250, {"Ufficio"}),
    T(u"Conduttore", 250, u"Conduttore", 250, {"Conduttore"}),
    asText(T(u"Tel. cellulare", 150, u"Tel. cel.", 200, {"TelCel"})),
    T(u"Marca e modello veicolo", 250, u"Marca e modello veicolo", 300, {"Veicolo"}),
    asText(T(u"Targa", 150, u"Targa", 200, {"Targa"})),
    typed(CellType::Date, T(u"Data partenza", 140, u"Data partenza", 180, {"DataPar01"})),
    typed(CellType::Time, T(u"Ora partenza", 130, u"Ora partenza", 180, {"OraPar01"})),
    typed(CellType::Count, T(u"Km partenza", 150, u"Km partenza", 200, {"KmPar01"})),
    T(u"Luogo partenza", 250, u"Luogo partenza", 300, {"LuogoPar01"}),
    typed(CellType::Date, T(u"Data arrivo", 140, u"Data arrivo", 180, {"DataArr01"})),
    typed(CellType::Time, T(u"Ora arrivo", 130, u"Ora arrivo", 180, {"OraArr01"})),
    typed(CellType::Count, T(u"Km arrivo", 150, u"Km arrivo", 200, {"KmArr01"})),
    T(u"Luogo arrivo", 250, u"Luogo arrivo", 300, {"LuogoArr01"}),
    typed(CellType::Quantity,
          T(u"Tot. litri carburante", 150, u"Tot. litri carburante", 200, {"LitriTot"})),
    typed(CellType::Amount,
          T(u"Tot. spesa carburante", 150, u"Tot. spesa carburante", 200, {"ImportoTot"})),
    typed(CellType::Count, T(u"Tot. km percorsi", 150, u"Tot. km percorsi", 400, {"KmPercorsi"})),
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
    asText(D(u"Citt\u00E0", 250, u"Citt\u00E0", 250, {"Cap", "Citta", "Prov"})),
    typed(CellType::Amount, D(u"Compensi pattuiti", 250, u"Compensi pattuiti", 250, {"Compensi"})),
    asText(D(u"Tel. casa", 150, u"Tel. casa", 200, {"TelCasa"})),
    asText(D(u"Tel. ufficio", 150, u"Tel. ufficio", 200, {"TelUff"})),
    asText(D(u"Tel. cellulare", 150, u"Tel. cellulare", 200, {"TelCel"})),
    D(u"PEC", 200, u"PEC", 250, {"Pec"}),
    D(u"E-mail", 250, u"E-mail", 250, {"Email"}),
    asText(D(u"Codice fiscale", 200, u"Codice fiscale", 250, {"CodFisc"})),
    asText(D(u"Carta di credito n.", 250, u"Carta di credito n.", 250, {"Carta"})),
    // "03/27", a card's month and year, is not a date of March.
    asText(D(u"Data scadenza", 150, u"Data scadenza", 250, {"ScadeCarta"})),
    asText(D(u"Partita IVA", 150, u"Partita IVA", 250, {"PartitaIva"})),
    asText(D(u"IBAN", 250, u"IBAN", 300, {"Iban"})),
    D(u"Tipo veicolo", 250, u"Tipo veicolo", 250, {"Veicolo"}),
    D(u"Marca e modello", 250, u"Marca e modello", 250, {"Marca", "Modello"}),
    D(u"Colore", 200, u"Colore", 200, {"Colore"}),
    D(u"Alimentazione", 200, u"Alimentazione", 200, {"Alimentazione"}),
    asText(D(u"Targa", 200, u"Targa", 200, {"Targa"})),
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
// A data row: each cell "<td style="text-align: left;">", its text, "</td>";
// the cells of a text column carry LibreOffice's number format "@" (text,
// in the Italian locale 1040), which Excel ignores.
constexpr std::string_view RowStart = "<tr>";
constexpr std::string_view Cell = "<td style=\"text-align: left;\">";
constexpr std::string_view TextCell = "<td style=\"text-align: left;\" sdnum=\"1040;0;@\">";
constexpr std::string_view RowEnd = "</td></tr>";
constexpr std::string_view Tail = "</table></body></html>";

constexpr std::size_t BlockBytes = 1 << 20;

// A block of the file's bytes: its memory and how much of it is used.
struct Block
{
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
    std::size_t size = 0;

    static Block make(std::size_t capacity)
    {
        return {std::make_unique_for_overwrite<char[]>(capacity), capacity, 0};
    }
};

// Takes a full block and leaves an empty one in its place.
using HandOver = std::function<void(Block&)>;

// The file's bytes, handed on a block at a time. A table of 100k rows makes
// millions of small pieces: each is copied straight into the block, and a
// row checks for room once.
class Output
{
public:
    explicit Output(HandOver handOver) : m_handOver(std::move(handOver))
    {
        m_block = Block::make(BlockBytes);
        m_at = m_block.bytes.get();
        m_end = m_at + m_block.capacity;
    }

    void put(std::string_view s)
    {
        room(s.size());
        putUnchecked(s);
    }
    // A text of the program: a character outside the code page as "?".
    void text(QStringView s)
    {
        const QByteArray bytes = Cp1252::encode(s);
        room(std::size_t(bytes.size()) * MaxEscaped);
        escaped(bytes);
    }

    // A data row: every cell trimmed and escaped, between the row's markup.
    void row(const Kind& kind, const CellTable& table, qint64 row)
    {
        const int columns = table.columnCount();
        std::size_t most = RowStart.size() + RowEnd.size();
        for (int col = 0; col < columns; ++col)
            most += EndCell.size() + TextCell.size() +
                    std::size_t(table.encodedCell(row, col).size()) * MaxEscaped;
        room(most);
        putUnchecked(RowStart);
        for (int col = 0; col < columns; ++col) {
            if (col > 0)
                putUnchecked(EndCell);
            // Two calls of constant sizes, each copied without a call.
            if (kind.columns[std::size_t(col)].type == CellType::Identifier)
                putUnchecked(TextCell);
            else
                putUnchecked(Cell);
            escaped(ShortText::trimmedBytes(table.encodedCell(row, col)));
        }
        putUnchecked(RowEnd);
    }

    void flush()
    {
        m_block.size = std::size_t(m_at - m_block.bytes.get());
        if (m_block.size > 0)
            m_handOver(m_block);
        m_block.size = 0;
        m_at = m_block.bytes.get();
        m_end = m_at + m_block.capacity;
    }

private:
    // The longest a byte becomes: "&amp;".
    static constexpr std::size_t MaxEscaped = 5;
    static constexpr std::uint64_t Ones = 0x0101010101010101;
    // Whether a byte of the word is 0 (exact: no false alarms).
    static constexpr std::uint64_t zeroByte(std::uint64_t v)
    {
        return (v - Ones) & ~v & (Ones * 0x80);
    }
    // A byte below n (n at most 0x80), exactly: a borrow starts only at one.
    static constexpr std::uint64_t lessThan(std::uint64_t v, unsigned n)
    {
        return (v - Ones * n) & ~v & (Ones * 0x80);
    }
    // Markup, or a control byte: below 0x20, or in 0x7F..0x9F (DEL and the
    // five bytes the code page leaves undefined, beside a few common
    // characters such as the euro sign, which then take the slow way).
    static constexpr bool hasMarkup(std::uint64_t w)
    {
        return (zeroByte(w ^ (Ones * '&')) | zeroByte(w ^ (Ones * '<')) |
                zeroByte(w ^ (Ones * '>')) | lessThan(w, 0x20) | zeroByte(w ^ (Ones * 0x7F)) |
                lessThan(w ^ (Ones * 0x80), 0x20)) != 0;
    }

    void putUnchecked(std::string_view s)
    {
        std::memcpy(m_at, s.data(), s.size());
        m_at += s.size();
    }

    // Windows-1252 bytes, the three characters that would be read as markup
    // written as entities. Eight bytes at a time where none of them is one:
    // the cells of 100k rows are a good part of the file.
    void escaped(QByteArrayView bytes)
    {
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
            // A cell is one line: a line break or other control character
            // stored by another program is written as a blank.
            *m_at++ = ShortText::isControlByte(static_cast<unsigned char>(c)) ? ' ' : c;
        }
    }

    // Room for n more bytes: the block is handed on when full, and is
    // replaced by a larger one only for a piece larger than a whole block.
    void room(std::size_t n)
    {
        if (std::size_t(m_end - m_at) >= n)
            return;
        flush();
        if (m_block.capacity < n) {
            m_block = Block::make(n);
            m_at = m_block.bytes.get();
            m_end = m_at + n;
        }
    }

    HandOver m_handOver;
    Block m_block;
    char* m_at;
    char* m_end;
};

// The file's pieces before the data rows and after them.
void writeHead(Output& out, const Kind& kind)
{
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
}

void writeTail(Output& out)
{
    out.put(Tail);
    out.flush();
}

// The data rows are made in runs of this many, so that two threads can
// share the work and the file still gets them in order: the writing thread
// makes one run in six, as handing every block to the system costs it
// about as much as the other thread's five.
constexpr qint64 RunRows = 1024;
constexpr bool writerMakes(qint64 run)
{
    return run % 6 == 0;
}

// The blocks of the file on their way from the thread that makes them to
// the one that writes them. A few blocks go round and round, handed over
// whole: neither fresh memory nor a copy for each block of a 100 MB file.
class BlockPipe
{
public:
    // Thrown in the making thread once the writing one has given up.
    struct Cancelled
    {};

    // The maker's side: the full block goes on, an empty one comes back.
    // A block of size 0 ends a run of rows.
    void handOver(Block& block)
    {
        std::unique_lock lock(m_mutex);
        m_full.push_back(std::move(block));
        m_changed.notify_all();
        m_changed.wait(lock,
                       [&] { return !m_free.empty() || m_blocks < MaxBlocks || m_cancelled; });
        if (m_cancelled)
            throw Cancelled{};
        if (m_free.empty()) {
            ++m_blocks;
            block = Block::make(BlockBytes);
        } else {
            block = std::move(m_free.back());
            m_free.pop_back();
        }
    }
    // The writer's side: the next full block (the one written before comes
    // back for reuse), or false once the maker has finished and all are
    // taken. A block without bytes ends a run.
    bool next(Block& block)
    {
        std::unique_lock lock(m_mutex);
        if (block.bytes) {
            block.size = 0;
            m_free.push_back(std::move(block));
            m_changed.notify_all();
        }
        m_changed.wait(lock, [&] { return !m_full.empty() || m_finished; });
        if (m_full.empty())
            return false;
        block = std::move(m_full.front());
        m_full.pop_front();
        return true;
    }
    // The maker's side: the end of a run.
    void endRun()
    {
        const std::lock_guard lock(m_mutex);
        m_full.push_back(Block{});
        m_changed.notify_all();
    }
    void finish(std::exception_ptr error)
    {
        const std::lock_guard lock(m_mutex);
        m_finished = true;
        m_error = std::move(error);
        m_changed.notify_all();
    }
    void cancel()
    {
        const std::lock_guard lock(m_mutex);
        m_cancelled = true;
        m_changed.notify_all();
    }
    // What stopped the maker, if anything did; read once it has finished.
    std::exception_ptr error() const { return m_error; }

private:
    // The maker's own block is one of them.
    static constexpr int MaxBlocks = 4;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Block> m_full;
    std::vector<Block> m_free;
    int m_blocks = 1;
    bool m_finished = false;
    bool m_cancelled = false;
    std::exception_ptr m_error;
};

// Where a row's cells come from in a record: each stored field, in column
// order, and whether it opens a new cell or joins the previous one.
struct Piece
{
    int offset;
    int capacity;
    bool joins;
};

// Appends rows for the records [from, to) of the file, or to its end when
// to is negative, with room for more rows besides when more will follow.
void loadRange(RecordFile& file, const Kind& kind, CellTable& table, qint64 from, qint64 to,
               qint64 rowsAfter = 0)
{
    const auto size = std::size_t(kind.records.size);
    std::vector<Piece> pieces;
    for (const Column& c : kind.columns) {
        for (int f = 0; f < c.fieldCount; ++f) {
            const FieldSpec& stored = kind.records.fields[std::size_t(c.fields[std::size_t(f)])];
            pieces.push_back({stored.offset, stored.capacity, f > 0});
        }
    }
    // Many records per read; each field's bytes are taken as they lie in the
    // block, trimmed, with no conversion: filling costs little more than
    // reading the file.
    const qint64 perBlock = RecordFile::recordsPerBlock(kind.records.size);
    std::vector<char> block(std::size_t(perBlock) * size);
    const qint64 expected = (to < 0 ? file.count() : to) - from + rowsAfter;
    const qint64 firstRow = table.rowCount();
    const qsizetype firstByte = table.byteCount();
    table.reserve(firstRow + expected, firstByte);
    file.seek(from);
    bool estimated = false;
    qint64 at = from;
    while (to < 0 || at < to) {
        const qint64 n =
            file.readBlock(block.data(), to < 0 ? perBlock : std::min(perBlock, to - at));
        if (n == 0)
            break;
        at += n;
        for (qint64 i = 0; i < n; ++i) {
            const char* record = block.data() + std::size_t(i) * size;
            for (std::size_t p = 0; p < pieces.size(); ++p) {
                const Piece& piece = pieces[p];
                if (piece.joins)
                    table.appendEncoded(" ", 1);
                const QByteArrayView text =
                    ShortText::trimmedBytes(record + piece.offset, piece.capacity);
                table.appendEncoded(text.data(), text.size());
                if (p + 1 == pieces.size() || !pieces[p + 1].joins)
                    table.endCell();
            }
        }
        // The first block tells how long a row is: room for every row at
        // once, rather than regrowing and copying a table of 100k rows.
        if (!estimated) {
            estimated = true;
            const qint64 read = table.rowCount() - firstRow;
            const double perRow = double(table.byteCount() - firstByte) / double(read);
            table.reserve(firstRow + expected,
                          table.byteCount() + qsizetype(perRow * 1.25 * double(expected - read)));
        }
    }
}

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

void CellTable::appendRows(const CellTable& other)
{
    const std::size_t shift = m_bytes.size();
    m_bytes.insert(m_bytes.end(), other.m_bytes.begin(), other.m_bytes.end());
    m_ends.reserve(m_ends.size() + other.m_ends.size());
    for (const std::size_t end : other.m_ends)
        m_ends.push_back(shift + end);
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
    loadRange(file, kind, table, 0, -1);
}

void load(const QString& path, const Kind& kind, CellTable& table)
{
    RecordFile file(path, kind.records.size, RecordFile::Mode::Read);
    const qint64 count = file.count();
    if (count < ParallelFrom) {
        load(file, kind, table);
        return;
    }
    // Reading and picking the cells of 100k records is most of an export:
    // the second half goes to a thread of its own, through a file handle of
    // its own, and its rows are put after the first half's.
    const qint64 half = count / 2;
    CellTable second(table.columnCount());
    std::exception_ptr secondError;
    std::thread reader([&] {
        try {
            RecordFile own(path, kind.records.size, RecordFile::Mode::Read);
            loadRange(own, kind, second, half, count);
        } catch (...) {
            secondError = std::current_exception();
        }
    });
    try {
        // Room for the second half's rows too: putting them after the first
        // half's then costs one copy, not a reallocation of the whole table.
        loadRange(file, kind, table, 0, half, count - half);
    } catch (...) {
        reader.join();
        throw;
    }
    reader.join();
    table.appendRows(second);
    if (secondError)
        std::rethrow_exception(secondError);
}

void write(const Kind& kind, const CellTable& table, const Sink& sink)
{
    Output out([&](Block& block) { sink(block.bytes.get(), qsizetype(block.size)); });
    writeHead(out, kind);
    for (qint64 row = 0; row < table.rowCount(); ++row)
        out.row(kind, table, row);
    writeTail(out);
}

QByteArray bytes(const Kind& kind, const CellTable& table)
{
    QByteArray all;
    write(kind, table, [&](const char* data, qsizetype size) { all.append(data, size); });
    return all;
}

void refuseUnwritable(const QString& path)
{
    // A file marked read-only stays so even for an administrator, as the
    // attribute does on Windows; where another program holds the file open
    // Windows refuses the replacement itself.
    const QFileInfo target(path);
    if (target.exists() && (!target.isFile() || RecordFile::markedReadOnly(path)))
        throw StorageError(path, QStringLiteral("il file è di sola lettura o non è un file"));
}

void save(const QString& path, const Kind& kind, const CellTable& table)
{
    refuseUnwritable(path);

    QSaveFile file(path);
    // Never write over the old file in place: a failure must leave it whole.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        throw StorageError(path, file.errorString());
    // The rows are made in runs, most on a second thread, while this thread
    // makes the others and hands every block to the system in file order:
    // making and writing overlap. Leaving by an exception
    // discards the temporary file.
    const qint64 runs = (table.rowCount() + RunRows - 1) / RunRows;
    const auto rowsOf = [&](Output& out, qint64 run) {
        const qint64 end = std::min(table.rowCount(), (run + 1) * RunRows);
        for (qint64 row = run * RunRows; row < end; ++row)
            out.row(kind, table, row);
        out.flush();
    };
    BlockPipe pipe;
    std::thread maker([&] {
        std::exception_ptr error;
        try {
            Output out([&](Block& block) { pipe.handOver(block); });
            for (qint64 run = 0; run < runs; ++run) {
                if (writerMakes(run))
                    continue;
                rowsOf(out, run);
                pipe.endRun();
            }
        } catch (const BlockPipe::Cancelled&) {
        } catch (...) {
            error = std::current_exception();
        }
        pipe.finish(std::move(error));
    });
    try {
        const auto put = [&](const char* data, std::size_t size) {
            if (file.write(data, qint64(size)) != qint64(size))
                throw StorageError(path, file.errorString());
        };
        Output out([&](Block& block) { put(block.bytes.get(), block.size); });
        writeHead(out, kind);
        Block block;
        for (qint64 run = 0; run < runs; ++run) {
            if (writerMakes(run)) {
                rowsOf(out, run);
                continue;
            }
            while (pipe.next(block) && block.bytes)
                put(block.bytes.get(), block.size);
            if (!block.bytes && pipe.error())
                break;
        }
        writeTail(out);
    } catch (...) {
        pipe.cancel();
        maker.join();
        throw;
    }
    maker.join();
    if (pipe.error())
        std::rethrow_exception(pipe.error());
    if (!file.flush() || !file.commit())
        throw StorageError(path, file.errorString());
}

} // namespace SpreadsheetExport
