#include "ArchiveTool.h"

#include "DriverRecord.h"
#include "RecordFile.h"
#include "ShortText.h"
#include "StorageError.h"
#include "TripSheetRecord.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <vector>

namespace ArchiveTool {
namespace {

const RecordLayout& layoutFor(const NativeFile::Path& path)
{
    if (QFileInfo(RecordFile::displayPath(path)).suffix().compare(u"pro", Qt::CaseInsensitive) == 0)
        return DriverFields::layout();
    return TripSheetFields::layout();
}

void appendJsonString(QString& out, const QString& s)
{
    out += u'"';
    for (QChar c : s) {
        switch (c.unicode()) {
        case u'"':
            out += u"\\\"";
            break;
        case u'\\':
            out += u"\\\\";
            break;
        case u'\n':
            out += u"\\n";
            break;
        case u'\r':
            out += u"\\r";
            break;
        case u'\t':
            out += u"\\t";
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += u'"';
}

void print(std::FILE* f, const QString& line)
{
    const QByteArray utf8 = (line + u'\n').toUtf8();
    std::fwrite(utf8.constData(), 1, std::size_t(utf8.size()), f);
}

// Output that cannot be written (a full disk, a closed pipe) ends the run
// with an error: a report cut short must never look complete.
struct LostOutput
{
    int error;
};

void checkOutput(std::FILE* out)
{
    if (std::ferror(out))
        throw LostOutput{errno};
}

constexpr qint64 BlockRecords = 16;

// Every record in file order, a block at a time: the file's lock is held
// while a block is read, never while its records are printed, so that a
// reader who pauses the output keeps no workstation from saving.
template <class Visit> void eachRecord(RecordFile& file, const RecordLayout& layout, Visit visit)
{
    const auto size = std::size_t(layout.size);
    std::vector<char> block(std::size_t(BlockRecords) * size);
    Record record(layout);
    qint64 position = 0;
    while (const qint64 n = file.readBlock(block.data(), BlockRecords)) {
        for (qint64 i = 0; i < n; ++i) {
            std::memcpy(record.data(), block.data() + std::size_t(i) * size, size);
            visit(++position, record);
        }
    }
}

int dump(const NativeFile::Path& path, std::FILE* out)
{
    const RecordLayout& layout = layoutFor(path);
    RecordFile file(path, layout.size, RecordFile::Mode::Inspect);
    QString line;
    eachRecord(file, layout, [&](qint64 position, const Record& record) {
        line = QStringLiteral("{\"_position\":%1").arg(position);
        for (std::size_t i = 0; i < layout.fields.size(); ++i) {
            line += QStringLiteral(",\"") + layout.fields[i].latin1Name() + QStringLiteral("\":");
            appendJsonString(line, record.text(int(i)));
        }
        line += u'}';
        print(out, line);
        checkOutput(out);
    });
    return 0;
}

bool everyRequiredFieldEmpty(const RecordLayout& layout, const Record& record)
{
    if (layout.required.empty())
        return false;
    for (std::string_view name : layout.required) {
        const int i = layout.indexOf(QString::fromLatin1(name.data(), qsizetype(name.size())));
        if (!ShortText::trimmed(record.text(i)).isEmpty())
            return false;
    }
    return true;
}

int check(const NativeFile::Path& path, std::FILE* out)
{
    const RecordLayout& layout = layoutFor(path);
    RecordFile file(path, layout.size, RecordFile::Mode::Inspect);
    int findings = 0;
    print(out, QStringLiteral("%1: %2 whole records of %3 bytes")
                   .arg(file.path())
                   .arg(file.count())
                   .arg(layout.size));
    if (const qint64 partial = file.trailingBytes()) {
        ++findings;
        print(out, QStringLiteral("trailing partial record: %1 bytes").arg(partial));
    }
    if (file.unfinishedSave()) {
        ++findings;
        print(out, QStringLiteral("unfinished save: its journal %1 is still there; the record it "
                                  "was writing may be half written until the program's next "
                                  "operation on the file puts it back")
                       .arg(RecordFile::displayPath(RecordFile::journalPath(path))));
    }
    eachRecord(file, layout, [&](qint64 position, const Record& record) {
        for (std::size_t i = 0; i < layout.fields.size(); ++i) {
            const FieldSpec& f = layout.fields[i];
            const int stored = record.storedLength(int(i));
            if (stored > f.capacity) {
                ++findings;
                print(out, QStringLiteral("record %1, field %2: length %3 exceeds capacity %4")
                               .arg(position)
                               .arg(f.latin1Name())
                               .arg(stored)
                               .arg(f.capacity));
            }
        }
        // Such as the zero-filled record a crash can leave on some file systems.
        if (everyRequiredFieldEmpty(layout, record)) {
            ++findings;
            print(out, QStringLiteral("record %1: suspicious, every required field is empty (the "
                                      "program never saves such a record)")
                           .arg(position));
        }
        checkOutput(out);
    });
    print(out, findings == 0 ? QStringLiteral("no problems found")
                             : QStringLiteral("%1 problems found").arg(findings));
    return findings == 0 ? 0 : 1;
}

} // namespace

int run(const std::vector<NativeFile::Path>& args, std::FILE* out, std::FILE* err)
{
    auto is = [&](std::size_t i, const char* word) {
        return args.size() > i &&
               args[i] == NativeFile::Path(word, word + std::char_traits<char>::length(word));
    };
    if (args.size() != 2 || (!is(0, "dump") && !is(0, "check"))) {
        print(err, QStringLiteral("usage: velandra-archive dump FILE\n"
                                  "       velandra-archive check FILE\n"
                                  "A file ending in .pro is read as the driver registry, any "
                                  "other as a trip-sheet archive. The file is only read."));
        return 2;
    }
    try {
        const int code = is(0, "dump") ? dump(args[1], out) : check(args[1], out);
        if (std::fflush(out) != 0 || std::ferror(out))
            throw LostOutput{errno};
        return code;
    } catch (const StorageError& e) {
        print(err, e.message());
        return 2;
    } catch (const LostOutput& lost) {
        print(err, QStringLiteral("velandra-archive: the output could not be written: %1")
                       .arg(QString::fromLocal8Bit(std::strerror(lost.error))));
        return 2;
    }
}

} // namespace ArchiveTool
