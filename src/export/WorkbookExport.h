#pragma once

#include "SpreadsheetExport.h"

#include <QString>

// The export as a true Excel workbook (.xlsx), beside the .xls: the same
// columns, headers and order, from the same table. Kilometres, litres and
// amounts that read cleanly as the users type them are numbers (amounts
// with the euro sign), dates are dates and times are times, each shown in
// the Italian way; anything else stays text exactly as stored. The header
// row is bold and frozen, with a filter; the columns are as wide as the
// .xls's. The sheet is made and compressed in pieces on worker threads, a
// few at a time: the memory used does not grow with the archive.
namespace WorkbookExport {

// The most rows of records a sheet holds, below its header row.
inline constexpr qint64 MaxRows = 1048575;

// The workbook's bytes, handed to sink in order. A table of more than
// MaxRows rows is refused before a byte is made: StorageError naming
// "shownAs".
void write(const SpreadsheetExport::Kind& kind, const SpreadsheetExport::CellTable& table,
           const QString& shownAs, const SpreadsheetExport::Sink& sink);

// The workbook in place of "path", written beside it under a temporary name
// and put in its place once whole: a failure leaves the old file as it was
// and nothing half written. Throws StorageError.
void save(const QString& path, const SpreadsheetExport::Kind& kind,
          const SpreadsheetExport::CellTable& table);

// Whether a file name asks for the workbook (".xlsx", in any case).
bool isWorkbookName(const QString& fileName);

} // namespace WorkbookExport
