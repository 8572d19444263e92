#include "IniFile.h"

#include "Cp1252.h"
#include "StorageError.h"

#include "NativeFile.h"
#include "RecordFile.h"
#include "StorageFaults.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <chrono>

#include <optional>
#include <vector>

namespace IniFile {
namespace {

const QString Crlf = QStringLiteral("\r\n");

enum class Encoding
{
    Cp1252, // what Windows writes unless told otherwise
    Utf8,   // only with its byte-order mark, as Notepad saves it
    Utf16LE,
    Utf16BE,
};

// The text of a file, as lines that keep their own line ends, so that what
// is not touched is written back exactly as it was read, in the encoding it
// was read in.
struct Document
{
    Encoding encoding = Encoding::Cp1252;
    QByteArray bom;  // written back as found (none, for a file without one)
    QByteArray tail; // an odd last byte of a UTF-16 file, kept as it is
    // False when decoding lost something: such a file is read, never rewritten.
    bool exact = true;
    std::vector<QString> lines; // each with its terminator, if it had one
};

// UTF-16 without a byte-order mark: Windows-1252 text never holds a zero
// byte, while the Latin letters of UTF-16 hold one in every pair, on the
// high side.
Encoding guessUnmarked(QByteArrayView bytes)
{
    if (!bytes.contains('\0'))
        return Encoding::Cp1252;
    qsizetype zerosEven = 0;
    qsizetype zerosOdd = 0;
    const qsizetype n = std::min<qsizetype>(bytes.size(), 4096);
    for (qsizetype i = 0; i < n; ++i) {
        if (bytes[i] == '\0')
            (i % 2 == 0 ? zerosEven : zerosOdd) += 1;
    }
    return zerosOdd >= zerosEven ? Encoding::Utf16LE : Encoding::Utf16BE;
}

QStringConverter::Encoding converterOf(Encoding e)
{
    switch (e) {
    case Encoding::Utf8:
        return QStringConverter::Utf8;
    case Encoding::Utf16LE:
        return QStringConverter::Utf16LE;
    case Encoding::Utf16BE:
        return QStringConverter::Utf16BE;
    case Encoding::Cp1252:
        break;
    }
    return QStringConverter::Latin1;
}

Document parse(const QByteArray& bytes)
{
    Document doc;
    QByteArrayView payload(bytes);
    struct Mark
    {
        const char* bytes;
        Encoding encoding;
    };
    constexpr Mark Marks[] = {{"\xEF\xBB\xBF", Encoding::Utf8},
                              {"\xFF\xFE", Encoding::Utf16LE},
                              {"\xFE\xFF", Encoding::Utf16BE}};
    doc.encoding = guessUnmarked(payload);
    for (const Mark& m : Marks) {
        if (payload.startsWith(m.bytes)) {
            doc.encoding = m.encoding;
            doc.bom = QByteArray(m.bytes);
            payload = payload.sliced(doc.bom.size());
            break;
        }
    }
    if ((doc.encoding == Encoding::Utf16LE || doc.encoding == Encoding::Utf16BE) &&
        payload.size() % 2 != 0) {
        doc.tail = payload.last(1).toByteArray();
        payload.chop(1);
    }

    QString text;
    if (doc.encoding == Encoding::Cp1252) {
        text = Cp1252::decode(payload.data(), payload.size());
    } else {
        QStringDecoder decoder(converterOf(doc.encoding), QStringConverter::Flag::Stateless);
        text = decoder(payload);
        if (decoder.hasError()) {
            doc.exact = false;
        } else {
            QStringEncoder encoder(converterOf(doc.encoding), QStringConverter::Flag::Stateless);
            doc.exact = QByteArray(encoder(text)) == payload;
        }
    }
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        if (end < text.size()) {
            const bool crlf = text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n';
            end += crlf ? 2 : 1;
        }
        doc.lines.push_back(text.sliced(start, end - start));
        start = end;
    }
    return doc;
}

QByteArray serialize(const Document& doc)
{
    QString text;
    for (const QString& line : doc.lines)
        text += line;
    if (doc.encoding == Encoding::Cp1252)
        return Cp1252::encode(text);
    QStringEncoder encoder(converterOf(doc.encoding), QStringConverter::Flag::Stateless);
    return doc.bom + QByteArray(encoder(text)) + doc.tail;
}

// Windows trims blanks and tabs around names and values.
QStringView trimmed(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && (s[b] == u' ' || s[b] == u'\t'))
        ++b;
    while (e > b && (s[e - 1] == u' ' || s[e - 1] == u'\t'))
        --e;
    return s.sliced(b, e - b);
}

QStringView withoutTerminator(const QString& line)
{
    qsizetype n = line.size();
    while (n > 0 && (line[n - 1] == u'\r' || line[n - 1] == u'\n'))
        --n;
    return QStringView(line).left(n);
}

std::optional<QStringView> sectionName(const QString& line)
{
    const QStringView t = trimmed(withoutTerminator(line));
    if (!t.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = t.indexOf(u']');
    return trimmed(t.sliced(1, (close < 0 ? t.size() : close) - 1));
}

struct KeyValue
{
    QStringView key;
    QStringView value;
};

std::optional<KeyValue> keyValue(const QString& line)
{
    const QStringView t = withoutTerminator(line);
    const qsizetype eq = t.indexOf(u'=');
    if (eq < 0)
        return std::nullopt;
    return KeyValue{trimmed(t.left(eq)), trimmed(t.sliced(eq + 1))};
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Index of the header line of the first section of that name.
std::optional<std::size_t> findSection(const Document& doc, QStringView section)
{
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        const auto name = sectionName(doc.lines[i]);
        if (name && sameName(*name, section))
            return i;
    }
    return std::nullopt;
}

// One past the last line of the section whose header is at "header".
std::size_t sectionEnd(const Document& doc, std::size_t header)
{
    std::size_t i = header + 1;
    while (i < doc.lines.size() && !sectionName(doc.lines[i]))
        ++i;
    return i;
}

std::optional<std::size_t> findKey(const Document& doc, std::size_t header, QStringView key)
{
    const std::size_t end = sectionEnd(doc, header);
    for (std::size_t i = header + 1; i < end; ++i) {
        const auto kv = keyValue(doc.lines[i]);
        if (kv && sameName(kv->key, key))
            return i;
    }
    return std::nullopt;
}

QString unquoted(QStringView v)
{
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        return v.sliced(1, v.size() - 2).toString();
    return v.toString();
}

// A value is one line: a line break in it would make its tail a line of its own.
QString singleLine(QStringView value)
{
    QString v = value.toString();
    v.replace(u'\r', u' ').replace(u'\n', u' ');
    return v;
}

void ensureTerminated(QString& line)
{
    if (!line.endsWith(u'\n') && !line.endsWith(u'\r'))
        line += Crlf;
}

QString textOf(const NativeFile::Error& e)
{
    return QString::fromUtf8(e.text.data(), qsizetype(e.text.size()));
}

NativeFile::Path withSuffix(const QString& path, const char* suffix)
{
    return RecordFile::nativePath(path + QLatin1StringView(suffix));
}

// Empty on success, the system's reason otherwise.
QString readWhole(const QString& path, QByteArray& out)
{
    NativeFile::File file;
    if (NativeFile::Error e =
            file.open(RecordFile::nativePath(path), NativeFile::Open::ReadExisting);
        e.failed())
        return textOf(e);
    std::int64_t size = 0;
    if (NativeFile::Error e = file.size(size); e.failed())
        return textOf(e);
    out.resize(qsizetype(size));
    std::size_t got = 0;
    if (NativeFile::Error e = file.readAt(0, out.data(), std::size_t(out.size()), got); e.failed())
        return textOf(e);
    out.truncate(qsizetype(got));
    return {};
}

// The lock of the settings file: an exclusive lock on a file beside it
// ("Fogli_di_Marcia.ini.lock"), held while the file is read, changed and
// replaced. The lock file is never removed: removing it while another
// workstation waits for it would let two writers in at once.
class Lock
{
public:
    explicit Lock(const QString& path)
    {
        if (NativeFile::Error e =
                m_file.open(withSuffix(path, ".lock"), NativeFile::Open::ReadWriteOrCreate);
            e.failed())
            throw StorageError(path, textOf(e));
        const bool got = RecordFile::retryUntil(
            [&] {
                bool acquired = false;
                if (NativeFile::Error e = m_file.tryLock(0, true, acquired); e.failed())
                    throw StorageError(path, textOf(e));
                return acquired;
            },
            RecordFile::lockDeadline());
        if (!got)
            throw StorageError(path, RecordFile::busy());
    }
    ~Lock() { m_file.unlock(0); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    NativeFile::File m_file;
};

// Writes the new text to a temporary file of fixed name beside the file,
// then puts it in the file's place in one step. A writer that dies leaves
// at most that one temporary file, which the next writer reuses.
void replaceWith(const QString& path, const QByteArray& bytes)
{
    using StorageFaults::Stage;
    const NativeFile::Path target = RecordFile::nativePath(path);
    const NativeFile::Path temp = withSuffix(path, ".tmp");
    NativeFile::Error e;
    {
        NativeFile::File out;
        e = out.open(temp, NativeFile::Open::WriteTruncate);
        if (!e.failed())
            e = StorageFaults::write(out, Stage::WriteTemp, 0, bytes.constData(),
                                     std::size_t(bytes.size()));
        if (!e.failed())
            e = StorageFaults::step(Stage::SyncTemp, [&] { return out.sync(); });
    }
    if (!e.failed()) {
        // A reader of another program may hold the file open for a moment
        // (Windows then refuses to replace it): try again for a while.
        const auto until = std::chrono::steady_clock::now() + RecordFile::lockWait();
        for (;;) {
            e = StorageFaults::step(Stage::ReplaceFile,
                                    [&] { return NativeFile::replace(temp, target); });
            if (e.kind != NativeFile::Error::AccessDenied ||
                std::chrono::steady_clock::now() >= until)
                break;
            NativeFile::sleepMicroseconds(20000);
        }
    }
    if (e.failed()) {
        NativeFile::remove(temp);
        throw StorageError(path, textOf(e));
    }
    NativeFile::syncFolderOf(target);
}

} // namespace

QString read(const QString& path, QStringView section, QStringView key)
{
    QByteArray bytes;
    if (!readWhole(path, bytes).isEmpty())
        return {};
    const Document doc = parse(bytes);
    const auto header = findSection(doc, section);
    if (!header)
        return {};
    const auto line = findKey(doc, *header, key);
    if (!line)
        return {};
    return unquoted(keyValue(doc.lines[*line])->value);
}

void write(const QString& path, QStringView section, QStringView key, QStringView value)
{
    // Workstations sharing the folder change the file one at a time: each
    // reads, changes and replaces it under the lock of a file beside it that
    // stays in place (the settings file itself is replaced on every write).
    const Lock lock(path);

    Document doc;
    if (QFileInfo::exists(path)) {
        // A file we may not change is an error, as it is for Windows, even
        // where the folder would let us replace it.
        // The write bits are asked too: a read-only file stays read-only even
        // for an administrator, as the attribute does on Windows.
        if (!QFileInfo(path).isWritable() || RecordFile::markedReadOnly(path))
            throw StorageError(path, QStringLiteral("il file è di sola lettura"));
        QByteArray bytes;
        if (const QString reason = readWhole(path, bytes); !reason.isEmpty())
            throw StorageError(path, reason);
        doc = parse(bytes);
        if (!doc.exact)
            throw StorageError(path,
                               QStringLiteral("il testo del file non è valido nella sua "
                                              "codifica e non può essere riscritto così com'è"));
    }

    const QString entry = key.toString() + u'=' + singleLine(value) + Crlf;
    if (const auto header = findSection(doc, section)) {
        if (const auto line = findKey(doc, *header, key)) {
            // The key keeps its spelling and the line its own line end.
            QString& old = doc.lines[*line];
            const QString ending = old.sliced(withoutTerminator(old).size());
            old = keyValue(old)->key.toString() + u'=' + singleLine(value) + ending;
        } else {
            // After the last non-blank line of the section, as Windows does.
            std::size_t at = sectionEnd(doc, *header);
            while (at > *header + 1 && trimmed(withoutTerminator(doc.lines[at - 1])).isEmpty())
                --at;
            ensureTerminated(doc.lines[at - 1]);
            doc.lines.insert(doc.lines.begin() + std::ptrdiff_t(at), entry);
        }
    } else {
        if (!doc.lines.empty())
            ensureTerminated(doc.lines.back());
        doc.lines.push_back(u'[' + section.toString() + u']' + Crlf);
        doc.lines.push_back(entry);
    }
    replaceWith(path, serialize(doc));
}

} // namespace IniFile
