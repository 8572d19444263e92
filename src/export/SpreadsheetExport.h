#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>
#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

class RecordFile;
struct RecordLayout;

// The spreadsheet export of an archive: the grid's texts read from a record
// file, and the file a spreadsheet program opens as a one-sheet workbook (an
// HTML table with the spreadsheet markup, on one line, in Windows-1252).
// No window code: the export windows and the archive tool both use it.
namespace SpreadsheetExport {

// The texts of the grid's cells, every row with the same number of cells,
// kept in one buffer as the stored Windows-1252 bytes: a grid of 100k rows
// must cost neither millions of strings nor a conversion of every cell,
// and every stored text is exactly representable.
class CellTable
{
public:
    explicit CellTable(int columns = 0) : m_columns(columns) {}

    int columnCount() const { return m_columns; }
    qint64 rowCount() const { return m_columns == 0 ? 0 : qint64(m_ends.size()) / m_columns; }
    QString cell(qint64 row, int column) const;
    QByteArrayView encodedCell(qint64 row, int column) const
    {
        const std::size_t i = std::size_t(row) * std::size_t(m_columns) + std::size_t(column);
        const std::size_t begin = i == 0 ? 0 : m_ends[i - 1];
        return QByteArrayView(m_bytes.data() + begin, qsizetype(m_ends[i] - begin));
    }

    // A cell is built by appending to it, then ended; a row is complete once
    // columnCount() cells are ended. A character outside the code page is
    // kept as "?".
    void append(QStringView text);
    void appendEncoded(const char* bytes, qsizetype size)
    {
        m_bytes.insert(m_bytes.end(), bytes, bytes + size);
    }
    void endCell() { m_ends.push_back(m_bytes.size()); }
    // A row of whole cells at once.
    void addRow(std::initializer_list<QStringView> cells);
    // The rows of another table of as many columns, after these.
    void appendRows(const CellTable& other);

    qsizetype byteCount() const { return qsizetype(m_bytes.size()); }
    void reserve(qint64 rows, qsizetype bytes);
    void clear();

private:
    int m_columns;
    std::vector<char> m_bytes;
    std::vector<std::size_t> m_ends; // where each cell ends in m_bytes
};

// What a column's cells hold, for the writers that can type them.
enum class CellType
{
    Text,
    // An identifier or a code (a phone, a fiscal code, a postcode, a
    // plate...): always text. The .xls marks it so for LibreOffice, which
    // reads a cell of digits as a number and drops its leading zeros,
    // whatever the table says.
    Identifier,
    Count,    // kilometres: a number as typed ("123456", "1.234")
    Quantity, // litres: a number with two decimals ("60,5")
    Amount,   // euro: a number with two decimals and the euro sign
    Date,     // "dd/mm/yyyy"
    Time,     // "hh:mm"
};

// A column after the grid's first ("N.", the record's position): its header
// and width in the grid, its header and width in the file, and the record
// fields it shows (indexes in the record's layout), joined by single blanks.
struct Column
{
    const char16_t* gridHeader;
    int gridWidth;
    const char16_t* header;
    int width;
    std::array<int, 3> fields;
    int fieldCount;
    CellType type = CellType::Text;
};

// The grid's first column, which is not exported.
inline constexpr const char16_t* PositionHeader = u"N.";
inline constexpr int PositionWidth = 60;

// One kind of export: the records it reads and the columns it makes of them.
struct Kind
{
    const RecordLayout& records;
    std::span<const Column> columns;
    const char16_t* sheetName; // the worksheet's name in the file
    const char16_t* fileName;  // the file in the program folder

    CellTable newTable() const { return CellTable(int(columns.size())); }
};

const Kind& tripSheets();
const Kind& drivers();

// Appends a row for every whole record of the file, from the first, in file
// order; trailing bytes of an incomplete record are ignored. A failure throws
// StorageError, the rows read until then staying in the table.
void load(RecordFile& file, const Kind& kind, CellTable& table);
// The same for a file opened for reading: a missing file is created empty.
// A long file is read in two halves on two threads; the rows come in file
// order all the same.
void load(const QString& path, const Kind& kind, CellTable& table);
// The number of records from which load(path) reads on two threads.
inline constexpr qint64 ParallelFrom = 20000;

// Receives the file's bytes, a block at a time; it throws to stop.
using Sink = std::function<void(const char* bytes, qsizetype size)>;

// The file's bytes for the table: the header row, then one row per table row
// with its cells trimmed. Characters outside Windows-1252 are written as "?",
// and "&", "<" and ">" as "&amp;", "&lt;" and "&gt;", so that every
// spreadsheet program shows the text as it is stored.
void write(const Kind& kind, const CellTable& table, const Sink& sink);
QByteArray bytes(const Kind& kind, const CellTable& table);

// A target that is a read-only file or not a file is refused before anything
// is written: StorageError.
void refuseUnwritable(const QString& path);

// Writes the file in place of "path" through a temporary file beside it, so
// that a failure (a full disk, a file another program holds) leaves the
// previous file as it was and nothing half written. Throws StorageError.
// The bytes are made on a second thread while this one writes them.
void save(const QString& path, const Kind& kind, const CellTable& table);

} // namespace SpreadsheetExport
