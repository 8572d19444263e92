#include "ArchiveTool.h"

#include "DriverRecord.h"
#include "RecordFile.h"
#include "ShortText.h"
#include "SpreadsheetExport.h"
#include "StorageError.h"
#include "StorageFaults.h"
#include "TripSheetRecord.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

namespace ArchiveTool {
namespace {

bool isDriverRegistry(const NativeFile::Path& path)
{
    return QFileInfo(RecordFile::displayPath(path)).suffix().compare(u"pro", Qt::CaseInsensitive) ==
           0;
}

const RecordLayout& layoutFor(const NativeFile::Path& path)
{
    return isDriverRegistry(path) ? DriverFields::layout() : TripSheetFields::layout();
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

// A target that cannot be written is refused before anything is written:
// a read-only file stays so even for an administrator, as on Windows.
void checkTarget(const NativeFile::Path& out)
{
    NativeFile::File existing;
    const NativeFile::Error e = existing.open(out, NativeFile::Open::ReadExisting);
    if (e.kind == NativeFile::Error::NotRegular)
        throw StorageError(RecordFile::displayPath(out),
                           QStringLiteral("not written: it is not a regular file"));
    if (!e.failed() && !existing.writable())
        throw StorageError(RecordFile::displayPath(out),
                           QStringLiteral("not written: the file is read-only"));
}

// OUT is written whole beside itself, then put in its place in one step:
// a failure leaves no half-written OUT, and an earlier OUT as it was.
void writeReplacing(const NativeFile::Path& out,
                    const std::function<void(const SpreadsheetExport::Sink&)>& produce)
{
    using StorageFaults::Stage;
    checkTarget(out);
    const NativeFile::Path temp =
        out +
        RecordFile::nativePath(QStringLiteral(".%1.tmp").arg(QCoreApplication::applicationPid()));
    NativeFile::Error e;
    {
        NativeFile::File file;
        e = file.open(temp, NativeFile::Open::WriteTruncate);
        std::int64_t offset = 0;
        if (!e.failed()) {
            struct Stop
            {};
            try {
                produce([&](const char* bytes, qsizetype size) {
                    e = StorageFaults::write(file, Stage::WriteTemp, offset, bytes,
                                             std::size_t(size));
                    if (e.failed())
                        throw Stop{};
                    offset += size;
                });
            } catch (const Stop&) {
            }
        }
        if (!e.failed())
            e = StorageFaults::step(Stage::SyncTemp, [&] { return file.sync(); });
    }
    if (!e.failed())
        e = StorageFaults::step(Stage::ReplaceFile, [&] { return NativeFile::replace(temp, out); });
    if (e.failed()) {
        NativeFile::remove(temp);
        throw StorageError(RecordFile::displayPath(out),
                           QStringLiteral("not written, any earlier file left as it was: %1")
                               .arg(QString::fromStdString(e.text)));
    }
    NativeFile::syncFolderOf(out);
}

int exportTo(const NativeFile::Path& path, const NativeFile::Path& out)
{
    const SpreadsheetExport::Kind& kind =
        isDriverRegistry(path) ? SpreadsheetExport::drivers() : SpreadsheetExport::tripSheets();
    // The whole file is read before OUT is touched: a file that cannot be
    // read leaves OUT alone.
    SpreadsheetExport::CellTable table = kind.newTable();
    {
        RecordFile file(path, kind.records.size, RecordFile::Mode::Inspect);
        SpreadsheetExport::load(file, kind, table);
    }
    writeReplacing(out, [&](const SpreadsheetExport::Sink& sink) {
        SpreadsheetExport::write(kind, table, sink);
    });
    return 0;
}

} // namespace

int run(const std::vector<NativeFile::Path>& args, std::FILE* out, std::FILE* err)
{
    auto is = [&](std::size_t i, const char* word) {
        return args.size() > i &&
               args[i] == NativeFile::Path(word, word + std::char_traits<char>::length(word));
    };
    const bool exporting = is(0, "export");
    if (args.size() != (exporting ? 3 : 2) || (!exporting && !is(0, "dump") && !is(0, "check"))) {
        print(err, QStringLiteral("usage: velandra-archive dump FILE\n"
                                  "       velandra-archive check FILE\n"
                                  "       velandra-archive export FILE OUT.xls\n"
                                  "A file ending in .pro is read as the driver registry, any "
                                  "other as a trip-sheet archive. The file is only read; export "
                                  "writes OUT.xls as the program's export window does, and "
                                  "leaves it as it was when it cannot write it whole."));
        return 2;
    }
    try {
        const int code = exporting       ? exportTo(args[1], args[2])
                         : is(0, "dump") ? dump(args[1], out)
                                         : check(args[1], out);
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
