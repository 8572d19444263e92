#pragma once

#include "Record.h"
#include "ResultLines.h"

#include <QString>

#include <functional>
#include <vector>

// What the result lists do with their file, without the window: each reads
// the file once from the first record to the last, one block at a time,
// keeping only the lines it lists. Failures throw StorageError unless said.
namespace SearchOps {

// A criterion of a search window: the record field it looks in and the text
// as typed.
struct Criterion
{
    int field;
    QString text;
};

// The criteria whose text, trimmed, is not empty.
int countCriteria(const std::vector<Criterion>& criteria);

// The lines of the records on which every non-blank criterion matches (all
// records when every criterion is blank), in file order. A criterion
// matches when its untrimmed text, A-Z folded, occurs in the untrimmed field
// text folded the same way.
std::vector<QString> criteriaSearch(const QString& path, const RecordLayout& records,
                                    const std::vector<Criterion>& criteria,
                                    const ResultLines::Layout& layout);

// The lines of the records the rule accepts, in file order. A failure ends
// the reading quietly: the lines read before it are kept.
std::vector<QString> fill(const QString& path, const RecordLayout& records,
                          const std::function<bool(const Record&)>& accept,
                          const ResultLines::Layout& layout);

// Calls action with every record whose line, trimmed, equals the chosen
// line, trimmed, and its 1-based position, in file order (the file is read
// to its end: the last equal record is acted on last). Returns how many.
int matchLine(const QString& path, const RecordLayout& records, const ResultLines::Layout& layout,
              const QString& chosen, const std::function<void(const Record&, qint64)>& action);

// The in-list find: the line to select for the text (A-Z folded, not
// trimmed) with the given selection (-1 for none) and the previous find
// text of the window's kind. Returns the selection to show: the found line,
// or the selection as it was (the first line when there was none).
int findInList(const std::vector<QString>& lines, int selected, const QString& foldedText,
               const QString& lastFoldedText);

} // namespace SearchOps
