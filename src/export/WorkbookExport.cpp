/*
 * Writes a table as an .xlsx workbook: a zip package of small fixed XML parts and one worksheet
 * whose cells come from the stored Windows-1252 bytes. write() checks the row limit, adds the
 * content types, relations, workbook and styles, then streams the sheet as its head, the row
 * pieces that pieces() has worker threads build and compress, and its tail, all through
 * ZipPackage::Writer to a Sink. In a typed column, a cell that TypedCells reads cleanly becomes a
 * number with a style index; any other cell becomes an inline string. save() feeds that Sink into
 * a QSaveFile, so the old file is replaced only by a complete one.
 */
#include "WorkbookExport.h"

#include "Cp1252.h"
#include "RecordFile.h"
#include "ShortText.h"
#include "StorageError.h"
#include "TypedCells.h"
#include "ZipPackage.h"

#include <QLocale>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

using SpreadsheetExport::CellTable;
using SpreadsheetExport::CellType;
using SpreadsheetExport::Kind;

namespace WorkbookExport {
namespace {

// The rows of one piece of the sheet: about a megabyte of XML.
constexpr qint64 RunRows = 1024;
// The most a row or a cell adds to the bytes of its texts, and the most a
// stored byte becomes ("&" as "&amp;").
constexpr std::size_t RowMarkup = 32;
constexpr std::size_t CellMarkup = 80;
// Five covers both cases: "&amp;" is five bytes, and a Windows-1252 byte decodes to a character
// that takes at most three bytes in UTF-8 (the euro sign takes three).
constexpr std::size_t BytesPerByte = 5;
// Room for the last character's eight-byte copy.
constexpr std::size_t Slack = 8;

// The styles of styles.xml, by their index.
enum Style : char
{
    // Each value is the character written into the cell's s="0", so an index must be a single
    // digit; the order matches the seven xf entries of cellXfs in styles().
    Plain = '0',
    Header = '1',
    CountStyle = '2',
    QuantityStyle = '3',
    AmountStyle = '4',
    DateStyle = '5',
    TimeStyle = '6',
};

// A growing buffer written through a pointer: the rows are made without a
// check or a zeroing per character.
class Buffer
{
public:
    // Returns where the next bytes go without changing the size; the caller writes through the
    // pointer and then calls used(). A growth takes the largest of the need, twice the capacity
    // and 64 KiB, so a first request of 100 bytes gets 65536. The new bytes are not zeroed, and a
    // growth moves the data, so a pointer from an earlier call is no longer valid.
    char* room(std::size_t bytes)
    {
        if (m_size + bytes > m_capacity) {
            const std::size_t capacity =
                std::max({m_size + bytes, m_capacity * 2, std::size_t(1) << 16});
            auto grown = std::make_unique_for_overwrite<char[]>(capacity);
            if (m_size)
                std::memcpy(grown.get(), m_data.get(), m_size);
            m_data = std::move(grown);
            m_capacity = capacity;
        }
        return m_data.get() + m_size;
    }
    // end must point into the current data, at most room()'s bytes past the size.
    void used(const char* end) { m_size = std::size_t(end - m_data.get()); }
    void append(std::string_view s) { used(put(room(s.size()), s)); }
    void clear() { m_size = 0; }
    QByteArrayView view() const { return QByteArrayView(m_data.get(), qsizetype(m_size)); }

    // Checks nothing: the caller must already hold the room from room().
    static char* put(char* p, std::string_view s)
    {
        std::memcpy(p, s.data(), s.size());
        return p + s.size();
    }

private:
    std::unique_ptr<char[]> m_data;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

// Each Windows-1252 byte as UTF-8, escaped for XML; a control character is
// a blank, as the one-line fields show it.
struct Utf8
{
    // putText copies all eight bytes whatever the length, so the buffer needs room for up to seven
    // bytes past the text.
    char bytes[8];
    unsigned char length;
};

const std::array<Utf8, 256>& utf8Table()
{
    // Built once on first use; a function-local static is initialised only once even when the
    // worker threads reach it together, and after that it is only read.
    static const std::array<Utf8, 256> table = [] {
        std::array<Utf8, 256> t{};
        for (int b = 0; b < 256; ++b) {
            QByteArray u;
            if (ShortText::isControlByte(static_cast<unsigned char>(b)))
                u = " ";
            else if (b == '&')
                u = "&amp;";
            else if (b == '<')
                u = "&lt;";
            else if (b == '>')
                u = "&gt;";
            else {
                const char c = char(b);
                // Any other byte is decoded as Windows-1252 and stored as its UTF-8 bytes.
                u = Cp1252::decode(&c, 1).toUtf8();
            }
            std::memcpy(t[std::size_t(b)].bytes, u.constData(), std::size_t(u.size()));
            t[std::size_t(b)].length = static_cast<unsigned char>(u.size());
        }
        return t;
    }();
    return table;
}

// Copies a fixed eight bytes per input byte and moves on by the entry's length, so the write runs
// up to seven bytes past the text's end; the Slack in appendRow's bound covers this.
char* putText(char* p, QByteArrayView bytes)
{
    const std::array<Utf8, 256>& table = utf8Table();
    for (const char c : bytes) {
        const Utf8& u = table[static_cast<unsigned char>(c)];
        std::memcpy(p, u.bytes, sizeof u.bytes);
        p += u.length;
    }
    return p;
}

// "A", "B", ... "Z", "AA", ...
std::string columnLetters(int index)
{
    // Bijective base 26: index 25 gives n=26 and "Z"; index 27 gives n=28, so 'B' comes first,
    // then n=1 gives 'A', making "AB".
    std::string letters;
    for (int n = index + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), char('A' + (n - 1) % 26));
    return letters;
}

QByteArray escaped(QStringView text)
{
    // Used for the headers and the sheet name, which are QStrings and not stored cell bytes.
    return text.toString().toHtmlEscaped().toUtf8();
}

QByteArray lastCell(const Kind& kind, qint64 rows)
{
    // Row 1 holds the headers, so 3 columns and 10 rows give "C11".
    return QByteArray::fromStdString(columnLetters(int(kind.columns.size()) - 1)) +
           QByteArray::number(rows + 1);
}

// The column of a sheet: the start of its cells' markup and what they hold.
struct SheetColumn
{
    std::string open; // <c r="AB
    CellType type;
};

// The opening of every cell's markup is made once per write, so appendRow does not rebuild column
// letters for each cell.
std::vector<SheetColumn> sheetColumns(const Kind& kind)
{
    std::vector<SheetColumn> columns;
    for (std::size_t c = 0; c < kind.columns.size(); ++c)
        columns.push_back({"<c r=\"" + columnLetters(int(c)), kind.columns[c].type});
    return columns;
}

// A typed value as the sheet stores it, with its style; nothing when the
// text does not read cleanly.
char* putNumber(char* p, double value)
{
    // Writes the shortest text that reads back as the same double, with "." as the separator:
    // "1.234,50" read as 1234.5 is written "1234.5". appendRow's per-cell bound includes these 32
    // bytes.
    return std::to_chars(p, p + 32, value).ptr;
}

// Returns the end of the written value, or nullptr for a text column or a text that does not read
// cleanly; style is changed only when a value is written.
char* putTyped(char* p, CellType type, QByteArrayView bytes, char& style)
{
    switch (type) {
    case CellType::Count:
    case CellType::Quantity:
    case CellType::Amount:
        if (const auto n = TypedCells::number(bytes, type == CellType::Amount)) {
            style = type == CellType::Count      ? CountStyle
                    : type == CellType::Quantity ? QuantityStyle
                                                 : AmountStyle;
            return putNumber(p, *n);
        }
        return nullptr;
    case CellType::Date:
        if (const auto d = TypedCells::serialDay(bytes)) {
            style = DateStyle;
            // An integer serial day: "01/03/1900" becomes 61.
            return std::to_chars(p, p + 16, *d).ptr;
        }
        return nullptr;
    case CellType::Time:
        if (const auto t = TypedCells::dayFraction(bytes)) {
            style = TimeStyle;
            // "12:30" becomes 750/1440, about 0.5208.
            return putNumber(p, *t);
        }
        return nullptr;
    case CellType::Text:
    case CellType::Identifier:
        return nullptr;
    }
    return nullptr;
}

void appendRow(Buffer& out, const std::vector<SheetColumn>& columns, const CellTable& table,
               qint64 row)
{
    // One upper bound per row, taken from the untrimmed sizes, so room() is called once and p
    // stays valid for the whole row.
    std::size_t bound = RowMarkup + Slack;
    for (int c = 0; c < int(columns.size()); ++c)
        bound += CellMarkup + BytesPerByte * std::size_t(table.encodedCell(row, c).size());
    char* p = out.room(bound);
    char number[16];
    // Table row 0 is sheet row 2, below the header row.
    const char* numberEnd = std::to_chars(number, number + sizeof number, row + 2).ptr;
    const std::string_view rowNumber(number, std::size_t(numberEnd - number));
    p = Buffer::put(p, "<row r=\"");
    p = Buffer::put(p, rowNumber);
    p = Buffer::put(p, "\">");
    for (int c = 0; c < int(columns.size()); ++c) {
        const QByteArrayView bytes = ShortText::trimmedBytes(table.encodedCell(row, c));
        // A cell that is empty after trimming is left out of the row.
        if (bytes.isEmpty())
            continue;
        const SheetColumn& column = columns[std::size_t(c)];
        p = Buffer::put(p, column.open);
        p = Buffer::put(p, rowNumber);
        // The value is written where it would go, then moved past the
        // style's markup once it is known to read cleanly.
        constexpr std::string_view typedOpen = "\" s=\"0\"><v>";
        // The position of the '0' inside the quotes after s=, counted from the opening quote at 0.
        constexpr std::size_t styleAt = 5;
        static_assert(typedOpen[styleAt] == '0');
        char style = Plain;
        // The value is written at its final place before the opening exists. On success the
        // opening is put in front of it and its style is patched in; on failure the inline-string
        // markup is written over those bytes.
        if (char* end = putTyped(p + typedOpen.size(), column.type, bytes, style)) {
            Buffer::put(p, typedOpen);
            p[styleAt] = style;
            p = Buffer::put(end, "</v></c>");
            continue;
        }
        p = Buffer::put(p, "\" t=\"inlineStr\"><is><t");
        // A control character at an end shows as a blank, which the reader
        // keeps only when told.
        const std::array<Utf8, 256>& table8 = utf8Table();
        // Checks the table's output, so both a blank and a control byte, which becomes a blank,
        // count at either end.
        if (table8[static_cast<unsigned char>(bytes.front())].bytes[0] == ' ' ||
            table8[static_cast<unsigned char>(bytes.back())].bytes[0] == ' ')
            p = Buffer::put(p, " xml:space=\"preserve\"");
        *p++ = '>';
        p = putText(p, bytes);
        p = Buffer::put(p, "</t></is></c>");
    }
    p = Buffer::put(p, "</row>");
    // Records the bytes written through p as used.
    out.used(p);
}

QByteArray sheetHead(const Kind& kind, qint64 rows)
{
    // The head holds the dimension, a frozen pane under the header row, one width per column and
    // the header row, which uses style 1 (bold).
    QByteArray x =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
    x += "<dimension ref=\"A1:" + lastCell(kind, rows) + "\"/>";
    // The header row stays in view.
    x += "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\">"
         "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
         "<selection pane=\"bottomLeft\" activeCell=\"A2\" sqref=\"A2\"/>"
         "</sheetView></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/><cols>";
    // The .xls's widths are pixels; a sheet's are characters of its font's
    // seven-pixel digits, in 256ths.
    for (std::size_t c = 0; c < kind.columns.size(); ++c) {
        // Truncates to whole 256ths: 100 pixels give 25600/7 = 3657, which is 14.28515625
        // characters.
        const double width = double(int(kind.columns[c].width * 256 / 7)) / 256;
        const QByteArray n = QByteArray::number(qsizetype(c + 1));
        x += "<col min=\"" + n + "\" max=\"" + n + "\" width=\"" +
             QByteArray::number(width, 'g', 12) + "\" customWidth=\"1\"/>";
    }
    x += "</cols><sheetData><row r=\"1\">";
    for (std::size_t c = 0; c < kind.columns.size(); ++c) {
        x += "<c r=\"" + QByteArray::fromStdString(columnLetters(int(c))) +
             "1\" s=\"1\" t=\"inlineStr\"><is><t>" + escaped(kind.columns[c].header) +
             "</t></is></c>";
    }
    x += "</row>";
    return x;
}

QByteArray sheetTail(const Kind& kind, qint64 rows)
{
    // The filter spans the header and every row, matching the dimension in the head.
    return "</sheetData><autoFilter ref=\"A1:" + lastCell(kind, rows) +
           "\"/><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
           "header=\"0.3\" footer=\"0.3\"/></worksheet>";
}

// The declaration that begins each small part.
constexpr char Declaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

QByteArray contentTypes()
{
    return QByteArray(Declaration) +
           "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" "
           "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
           "<Override PartName=\"/xl/workbook.xml\" "
           "ContentType=\"application/"
           "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
           "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
           "ContentType=\"application/"
           "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
           "<Override PartName=\"/xl/styles.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/"
           ">"
           "</Types>";
}

QByteArray packageRelations()
{
    return QByteArray(Declaration) +
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
           "officeDocument\" "
           "Target=\"xl/workbook.xml\"/></Relationships>";
}

QByteArray workbookRelations()
{
    return QByteArray(Declaration) +
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
           "Target=\"worksheets/sheet1.xml\"/>"
           "<Relationship Id=\"rId2\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
           "Target=\"styles.xml\"/></Relationships>";
}

QByteArray workbook(const Kind& kind, qint64 rows)
{
    // The sheet name is XML-escaped for the attribute; in the defined name it is also quoted, with
    // each "'" doubled, so "A'B" becomes 'A''B'.
    const QByteArray name = escaped(QString::fromUtf16(kind.sheetName));
    // With 3 columns and 10 rows this gives "$C$11".
    const QByteArray last = "$" +
                            QByteArray::fromStdString(columnLetters(int(kind.columns.size()) - 1)) +
                            "$" + QByteArray::number(rows + 1);
    // The filter's range is named as the spreadsheet programs name it.
    return QByteArray(Declaration) +
           "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
           "<workbookPr/><bookViews><workbookView/></bookViews><sheets><sheet name=\"" +
           name + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets><definedNames>" +
           "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"0\" hidden=\"1\">'" +
           escaped(QString::fromUtf16(kind.sheetName)
                       .replace(QStringLiteral("'"), QStringLiteral("''"))) +
           "'!$A$1:" + last +
           "</definedName></definedNames><calcPr fullCalcOnLoad=\"1\"/></workbook>";
}

// Kilometres with thousands, litres and amounts with two decimals, amounts
// in euro, dates and times in the Italian way; the reader's separators.
QByteArray styles()
{
    // The cellXfs order matches the Style enum: plain, bold header, built-in formats 3 ("#,##0")
    // and 4 ("#,##0.00"), then custom 164 (euro), 165 (date) and 166 (time).
    return QByteArray(Declaration) +
           "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<numFmts count=\"3\">"
           "<numFmt numFmtId=\"164\" formatCode=\"[$\xE2\x82\xAC-410] #,##0.00\"/>"
           "<numFmt numFmtId=\"165\" formatCode=\"dd/mm/yyyy\"/>"
           "<numFmt numFmtId=\"166\" formatCode=\"hh:mm\"/></numFmts>"
           "<fonts count=\"2\">"
           "<font><sz val=\"11\"/><color rgb=\"FF000000\"/><name val=\"Calibri\"/><family "
           "val=\"2\"/></font>"
           "<font><b/><sz val=\"11\"/><color rgb=\"FF000000\"/><name val=\"Calibri\"/><family "
           "val=\"2\"/></font>"
           "</fonts><fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
           "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
           "<borders "
           "count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
           "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
           "borderId=\"0\"/></cellStyleXfs>"
           "<cellXfs count=\"7\">"
           "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
           "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
           "applyFont=\"1\"/>"
           "<xf numFmtId=\"3\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
           "applyNumberFormat=\"1\"/>"
           "<xf numFmtId=\"4\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
           "applyNumberFormat=\"1\"/>"
           "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
           "applyNumberFormat=\"1\"/>"
           "<xf numFmtId=\"165\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
           "applyNumberFormat=\"1\"/>"
           "<xf numFmtId=\"166\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
           "applyNumberFormat=\"1\"/>"
           "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" "
           "builtinId=\"0\"/></cellStyles>"
           "<dxfs count=\"0\"/><tableStyles count=\"0\"/></styleSheet>";
}

// The rows' pieces, made and compressed by worker threads, handed to
// "write" in row order. At most two pieces per worker wait to be written:
// the memory used does not grow with the archive.
void pieces(qint64 runs, const std::function<void(qint64 run, Buffer& xml)>& make,
            const std::function<void(const ZipPackage::Piece&)>& write)
{
    // hardware_concurrency() may return 0; the clamp still gives one worker, and never more than
    // four.
    const int workers = std::clamp(int(std::thread::hardware_concurrency()), 1, 4);
    // Run r goes into slot r % slotCount. With four workers there are eight slots, so run 8 reuses
    // slot 0, which becomes free once run 0 is written.
    const qint64 slotCount = 2 * qint64(workers);
    struct Slot
    {
        ZipPackage::Piece piece;
        bool ready = false;
    };
    std::vector<Slot> slots(std::size_t(slotCount), Slot{});
    std::mutex mutex;
    std::condition_variable changed;
    qint64 next = 0;
    qint64 written = 0;
    bool stopped = false;
    std::exception_ptr error;
    // Keeps only the first exception; a call with nullptr just sets stopped and wakes every
    // waiter.
    const auto stop = [&](std::exception_ptr e) {
        {
            const std::lock_guard lock(mutex);
            if (e && !error)
                error = std::move(e);
            stopped = true;
        }
        changed.notify_all();
    };
    const auto work = [&] {
        try {
            ZipPackage::Compressor compressor;
            Buffer xml;
            for (;;) {
                qint64 run = 0;
                {
                    std::unique_lock lock(mutex);
                    changed.wait(lock, [&] {
                        // A worker takes the next run only while its slot is free, meaning fewer
                        // than slotCount runs are taken and not yet written.
                        return stopped || next >= runs || next < written + slotCount;
                    });
                    if (stopped || next >= runs)
                        return;
                    run = next++;
                }
                xml.clear();
                make(run, xml);
                Slot& slot = slots[std::size_t(run % slotCount)];
                // Each worker has its own compressor and compresses its run as a piece that does
                // not end the stream; the tail in write() ends it.
                compressor.compress(xml.view(), false, slot.piece);
                {
                    const std::lock_guard lock(mutex);
                    slot.ready = true;
                }
                changed.notify_all();
            }
        } catch (...) {
            stop(std::current_exception());
        }
    };
    std::vector<std::thread> threads;
    const auto joinAll = [&] {
        for (std::thread& t : threads)
            t.join();
    };
    try {
        // No more threads than runs; with no rows no thread starts and the loop below does
        // nothing.
        for (int i = 0; i < workers && i < runs; ++i)
            threads.emplace_back(work);
        for (qint64 run = 0; run < runs; ++run) {
            Slot& slot = slots[std::size_t(run % slotCount)];
            {
                std::unique_lock lock(mutex);
                // The writer takes the pieces strictly in run order, waiting for each one's slot.
                changed.wait(lock, [&] { return slot.ready || stopped; });
                // A slot that is not ready means a worker stopped everything; the loop ends, and
                // its error is rethrown after the join.
                if (!slot.ready)
                    break;
            }
            // Written without the lock, so workers keep filling the other slots meanwhile.
            write(slot.piece);
            {
                const std::lock_guard lock(mutex);
                slot.ready = false;
                ++written;
            }
            changed.notify_all();
        }
    } catch (...) {
        // An exception from write (a Sink that throws) stops the workers, which must be joined
        // before the locals they use go away, then goes on unchanged.
        stop(nullptr);
        joinAll();
        throw;
    }
    joinAll();
    if (error)
        std::rethrow_exception(error);
}

} // namespace

void write(const Kind& kind, const CellTable& table, const QString& shownAs,
           const SpreadsheetExport::Sink& sink)
{
    const qint64 rows = table.rowCount();
    // Too many rows are refused before any byte reaches the sink.
    if (rows > MaxRows)
        throw StorageError(shownAs,
                           QStringLiteral("troppe righe per una cartella di lavoro: %1, al "
                                          "massimo %2; il file .xls le contiene tutte")
                               .arg(QLocale(QLocale::Italian).toString(rows),
                                    QLocale(QLocale::Italian).toString(MaxRows)));
    ZipPackage::Writer zip(sink, shownAs);
    zip.addPart("[Content_Types].xml", contentTypes());
    zip.addPart("_rels/.rels", packageRelations());
    zip.addPart("xl/workbook.xml", workbook(kind, rows));
    zip.addPart("xl/_rels/workbook.xml.rels", workbookRelations());
    zip.addPart("xl/styles.xml", styles());

    // The sheet last: it may be large, and a reader finds the small parts
    // first. Its sizes take the 64-bit form only when they might need it.
    const std::uint64_t mostBytes = (1 << 16) + std::uint64_t(rows) * RowMarkup +
                                    std::uint64_t(rows) * kind.columns.size() * CellMarkup +
                                    BytesPerByte * std::uint64_t(table.byteCount());
    // A bound on the sheet's size: 64 KiB for head and tail, markup per row and cell, five bytes
    // per stored byte. The part takes 64-bit sizes only if this bound can reach 4 GiB.
    zip.beginPart("xl/worksheets/sheet1.xml", mostBytes >= 0xFFFFFFFFu);
    ZipPackage::Compressor compressor;
    ZipPackage::Piece piece;
    compressor.compress(sheetHead(kind, rows), false, piece);
    zip.addPiece(piece);
    const std::vector<SheetColumn> columns = sheetColumns(kind);
    // The number of runs is rows/RunRows rounded up: 2500 rows give 3 runs, the last covering rows
    // 2048 to 2499.
    pieces((rows + RunRows - 1) / RunRows,
           [&](qint64 run, Buffer& xml) {
               const qint64 end = std::min(rows, (run + 1) * RunRows);
               for (qint64 row = run * RunRows; row < end; ++row)
                   appendRow(xml, columns, table, row);
           },
           [&](const ZipPackage::Piece& p) { zip.addPiece(p); });
    // The tail is compressed with final set, which ends the part's compressed data.
    compressor.compress(sheetTail(kind, rows), true, piece);
    zip.addPiece(piece);
    zip.endPart();
    zip.finish();
}

bool isWorkbookName(const QString& fileName)
{
    // Case does not matter: "Export.XLSX" matches, "export.xls" does not.
    return fileName.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive);
}

void save(const QString& path, const Kind& kind, const CellTable& table)
{
    // A read-only or non-file target is refused before a temporary file is made.
    SpreadsheetExport::refuseUnwritable(path);
    QSaveFile file(path);
    // Never write over the old file in place: a failure must leave it whole.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        throw StorageError(path, file.errorString());
    // Leaving by an exception discards the temporary file.
    write(kind, table, path, [&](const char* bytes, qsizetype size) {
        // A short write throws from inside the Sink, which stops pieces() and leaves write() by
        // that exception.
        if (file.write(bytes, size) != size)
            throw StorageError(path, file.errorString());
    });
    // Only commit() puts the temporary file in place of path.
    if (!file.flush() || !file.commit())
        throw StorageError(path, file.errorString());
}

} // namespace WorkbookExport
