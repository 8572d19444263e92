#include "SearchOps.h"

#include "Cp1252.h"
#include "RecordStore.h"
#include "ShortText.h"

#include <algorithm>
#include <stdexcept>

namespace SearchOps {

int countCriteria(const std::vector<Criterion>& criteria)
{
    int n = 0;
    for (const Criterion& c : criteria)
        n += ShortText::trimmed(c.text).isEmpty() ? 0 : 1;
    return n;
}

std::vector<QString> criteriaSearch(const QString& path, const RecordLayout& records,
                                    const std::vector<Criterion>& criteria,
                                    const ResultLines::Layout& layout)
{
    std::vector<Criterion> folded;
    for (const Criterion& c : criteria) {
        if (!ShortText::trimmed(c.text).isEmpty())
            folded.push_back({c.field, ResultLines::foldAZ(c.text)});
    }
    std::vector<QString> lines;
    if (folded.empty()) // every record is listed: the list is made once at its size
        lines.reserve(std::size_t(RecordStore::count(path, records.size)));
    Record buffer(records);
    QString text; // each field's untrimmed text in turn, in one buffer
    RecordStore::scan(path, buffer, [&](qint64) {
        // Every criterion must match; the first that does not ends the record.
        const bool all = std::all_of(folded.begin(), folded.end(), [&](const Criterion& c) {
            const FieldSpec& f = records.fields[std::size_t(c.field)];
            const char* stored = buffer.data() + f.offset;
            Cp1252::decodeInto(stored + 1, ShortText::length(stored, f.capacity), text);
            return ResultLines::containsFolded(text, c.text);
        });
        if (all)
            lines.push_back(layout.line(buffer));
        return true;
    });
    return lines;
}

std::vector<QString> fill(const QString& path, const RecordLayout& records,
                          const std::function<bool(const Record&)>& accept,
                          const ResultLines::Layout& layout)
{
    std::vector<QString> lines;
    Record buffer(records);
    try {
        RecordStore::scan(path, buffer, [&](qint64) {
            if (accept(buffer))
                lines.push_back(layout.line(buffer));
            return true;
        });
    } catch (const std::runtime_error&) {
        // The lines read so far stay.
    }
    return lines;
}

int matchLine(const QString& path, const RecordLayout& records, const ResultLines::Layout& layout,
              const QString& chosen, const std::function<void(const Record&, qint64)>& action)
{
    const QStringView wanted = ShortText::trimmed(chosen);
    Record buffer(records);
    int matches = 0;
    RecordStore::scan(path, buffer, [&](qint64 position) {
        // The line begins with its first column: a record whose first column
        // does not begin the chosen line is passed over without building it.
        const QString first = layout.first(buffer);
        const QStringView start = ShortText::trimmed(first);
        if (!start.isEmpty() && !wanted.startsWith(start))
            return true;
        if (ShortText::trimmed(layout.line(buffer)) == wanted) {
            ++matches;
            action(buffer, position);
        }
        return true;
    });
    return matches;
}

int findInList(const std::vector<QString>& lines, int selected, const QString& foldedText,
               const QString& lastFoldedText)
{
    const int n = int(lines.size());
    if (n == 0)
        return -1;
    const int current = selected < 0 || selected >= n ? 0 : selected;
    auto found = [&](int i) {
        return ResultLines::containsFolded(lines[std::size_t(i)], foldedText);
    };
    // The same text again goes on after the selection and looks at the
    // selected line last; a new text starts from the top.
    int i = foldedText == lastFoldedText ? current : 0;
    const int start = i;
    bool hit = foldedText != lastFoldedText && found(0);
    while (!hit) {
        i = (i + 1) % n;
        hit = found(i);
        if (i == start)
            break;
    }
    return hit ? i : current;
}

} // namespace SearchOps
