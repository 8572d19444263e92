#include "ArchiveTool.h"

#include "DriverRecord.h"
#include "RecordFile.h"
#include "ShortText.h"
#include "StorageError.h"
#include "TripSheetRecord.h"

#include <QFileInfo>
#include <QStringList>

namespace ArchiveTool {
namespace {

const RecordLayout& layoutFor(const QString& path)
{
    if (QFileInfo(path).suffix().compare(u"pro", Qt::CaseInsensitive) == 0)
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

int dump(const QString& path, std::FILE* out)
{
    const RecordLayout& layout = layoutFor(path);
    RecordFile file(path, layout.size, RecordFile::Access::ReadOnly, RecordFile::Lock::Shared);
    Record record(layout);
    QString line;
    while (!file.atEnd()) {
        file.read(record.data());
        line = QStringLiteral("{\"_position\":%1").arg(file.position());
        for (std::size_t i = 0; i < layout.fields.size(); ++i) {
            line += QStringLiteral(",\"") + layout.fields[i].latin1Name() + QStringLiteral("\":");
            appendJsonString(line, record.text(int(i)));
        }
        line += u'}';
        print(out, line);
    }
    return 0;
}

int check(const QString& path, std::FILE* out)
{
    const RecordLayout& layout = layoutFor(path);
    RecordFile file(path, layout.size, RecordFile::Access::ReadOnly, RecordFile::Lock::Shared);
    Record record(layout);
    int findings = 0;
    print(out, QStringLiteral("%1: %2 whole records of %3 bytes")
                   .arg(path)
                   .arg(file.count())
                   .arg(layout.size));
    if (const qint64 partial = file.trailingBytes()) {
        ++findings;
        print(out, QStringLiteral("trailing partial record: %1 bytes").arg(partial));
    }
    while (!file.atEnd()) {
        file.read(record.data());
        for (std::size_t i = 0; i < layout.fields.size(); ++i) {
            const FieldSpec& f = layout.fields[i];
            const int stored = record.storedLength(int(i));
            if (stored > f.capacity) {
                ++findings;
                print(out, QStringLiteral("record %1, field %2: length %3 exceeds capacity %4")
                               .arg(file.position())
                               .arg(f.latin1Name())
                               .arg(stored)
                               .arg(f.capacity));
            }
        }
    }
    print(out, findings == 0 ? QStringLiteral("no problems found")
                             : QStringLiteral("%1 problems found").arg(findings));
    return findings == 0 ? 0 : 1;
}

} // namespace

int run(const QStringList& args, std::FILE* out, std::FILE* err)
{
    if (args.size() != 2 || (args[0] != u"dump" && args[0] != u"check")) {
        print(err, QStringLiteral("usage: velandra-archive dump FILE\n"
                                  "       velandra-archive check FILE\n"
                                  "A file ending in .pro is read as the driver registry, any "
                                  "other as a trip-sheet archive."));
        return 2;
    }
    try {
        return args[0] == u"dump" ? dump(args[1], out) : check(args[1], out);
    } catch (const StorageError& e) {
        print(err, e.message());
        return 2;
    }
}

} // namespace ArchiveTool
