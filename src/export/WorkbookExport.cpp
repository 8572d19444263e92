#include "WorkbookExport.h"

#include "Cp1252.h"
#include "RecordFile.h"
#include "ShortText.h"
#include "StorageError.h"
#include "TypedCells.h"

#include <QCoreApplication>

#include <xlsxwriter.h>

#include <memory>

using SpreadsheetExport::CellType;

namespace WorkbookExport {
namespace {

// The .xls's widths are pixels; a workbook's are characters of its font.
constexpr double PixelsPerCharacter = 7.0;

struct Formats
{
    lxw_format* header;
    lxw_format* count;
    lxw_format* quantity;
    lxw_format* amount;
    lxw_format* date;
    lxw_format* time;
};

Formats makeFormats(lxw_workbook* book)
{
    Formats f{};
    f.header = workbook_add_format(book);
    format_set_bold(f.header);
    // Built-in codes shown with the reader's separators: "1.234,50" in Italy.
    f.count = workbook_add_format(book);
    format_set_num_format(f.count, "#,##0");
    f.quantity = workbook_add_format(book);
    format_set_num_format(f.quantity, "#,##0.00");
    f.amount = workbook_add_format(book);
    format_set_num_format(f.amount, "[$\xE2\x82\xAC-410] #,##0.00");
    f.date = workbook_add_format(book);
    format_set_num_format(f.date, "dd/mm/yyyy");
    f.time = workbook_add_format(book);
    format_set_num_format(f.time, "hh:mm");
    return f;
}

QString displayName(const NativeFile::Path& path)
{
    return RecordFile::displayPath(path);
}

[[noreturn]] void fail(const NativeFile::Path& path, const QString& reason)
{
    throw StorageError(displayName(path), reason);
}

// One cell: typed where its text reads cleanly, else the text as stored.
lxw_error writeCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, CellType type,
                    const QString& text, const Formats& f)
{
    switch (type) {
    case CellType::Count:
    case CellType::Quantity:
    case CellType::Amount:
        if (const auto n = TypedCells::number(text, type == CellType::Amount)) {
            lxw_format* format = type == CellType::Count      ? f.count
                                 : type == CellType::Quantity ? f.quantity
                                                              : f.amount;
            return worksheet_write_number(sheet, row, col, *n, format);
        }
        break;
    case CellType::Date:
        if (const auto d = TypedCells::date(text)) {
            lxw_datetime when{d->year(), d->month(), d->day(), 0, 0, 0};
            return worksheet_write_datetime(sheet, row, col, &when, f.date);
        }
        break;
    case CellType::Time:
        if (const auto t = TypedCells::time(text)) {
            lxw_datetime when{0, 0, 0, t->hour(), t->minute(), 0};
            return worksheet_write_datetime(sheet, row, col, &when, f.time);
        }
        break;
    case CellType::Text:
    case CellType::Identifier:
        break;
    }
    return worksheet_write_string(sheet, row, col, text.toUtf8().constData(), nullptr);
}

void writeWorkbook(const NativeFile::Path& temp, const SpreadsheetExport::Kind& kind,
                   const SpreadsheetExport::CellTable& table, const NativeFile::Path& shownAs)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE; // a long archive makes a large sheet
    const std::string name(temp.begin(), temp.end());
    lxw_workbook* book = workbook_new_opt(name.c_str(), &options);
    if (!book)
        fail(shownAs, QStringLiteral("non scritto: impossibile creare il file"));
    const QByteArray sheetName = QString::fromUtf16(kind.sheetName).toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName.constData());
    const Formats f = makeFormats(book);

    const auto columns = lxw_col_t(kind.columns.size());
    lxw_error e = LXW_NO_ERROR;
    for (lxw_col_t c = 0; c < columns && !e; ++c) {
        const SpreadsheetExport::Column& column = kind.columns[c];
        e = worksheet_set_column(sheet, c, c, column.width / PixelsPerCharacter, nullptr);
        if (!e)
            e = worksheet_write_string(
                sheet, 0, c, QString::fromUtf16(column.header).toUtf8().constData(), f.header);
    }
    worksheet_freeze_panes(sheet, 1, 0);
    if (!e && columns > 0)
        e = worksheet_autofilter(sheet, 0, 0, lxw_row_t(table.rowCount()), columns - 1);
    QString text;
    for (qint64 r = 0; r < table.rowCount() && !e; ++r) {
        for (lxw_col_t c = 0; c < columns && !e; ++c) {
            const QByteArrayView bytes = ShortText::trimmedBytes(table.encodedCell(r, int(c)));
            if (bytes.isEmpty())
                continue;
            Cp1252::decodeInto(bytes.data(), bytes.size(), text);
            e = writeCell(sheet, lxw_row_t(r + 1), c, kind.columns[c].type,
                          ShortText::oneLine(text), f);
        }
    }
    // Closing writes the file and frees the workbook, whatever happened.
    const lxw_error closed = workbook_close(book);
    if (e || closed)
        fail(shownAs, QStringLiteral("non scritto, un file precedente è rimasto com'era: %1")
                          .arg(QString::fromUtf8(lxw_strerror(e ? e : closed))));
}

} // namespace

bool isWorkbookName(const QString& fileName)
{
    return fileName.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive);
}

void save(const NativeFile::Path& path, const SpreadsheetExport::Kind& kind,
          const SpreadsheetExport::CellTable& table)
{
    SpreadsheetExport::refuseUnwritable(displayName(path));
    const NativeFile::Path temp =
        path +
        RecordFile::nativePath(QStringLiteral(".%1.tmp").arg(QCoreApplication::applicationPid()));
    try {
        writeWorkbook(temp, kind, table, path);
    } catch (...) {
        NativeFile::remove(temp);
        throw;
    }
    NativeFile::Error e;
    {
        NativeFile::File written;
        e = written.open(temp, NativeFile::Open::ReadWriteOrCreate);
        if (!e.failed())
            e = written.sync();
    }
    if (!e.failed())
        e = NativeFile::replace(temp, path);
    if (e.failed()) {
        NativeFile::remove(temp);
        fail(path, QStringLiteral("non scritto, un file precedente è rimasto com'era: %1")
                       .arg(QString::fromStdString(e.text)));
    }
    NativeFile::syncFolderOf(path);
}

void save(const QString& path, const SpreadsheetExport::Kind& kind,
          const SpreadsheetExport::CellTable& table)
{
    save(RecordFile::nativePath(path), kind, table);
}

} // namespace WorkbookExport
