#include "IniFile.h"

#include "Cp1252.h"
#include "StorageError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>
#include <vector>

namespace IniFile {
namespace {

const QByteArray Utf16Bom("\xFF\xFE", 2);
const QString Crlf = QStringLiteral("\r\n");

// The text of a file, as lines that keep their own line ends, so that what
// is not touched is written back exactly as it was read.
struct Document
{
    bool utf16 = false;
    std::vector<QString> lines; // each with its terminator, if it had one
};

Document parse(const QByteArray& bytes)
{
    Document doc;
    QString text;
    if (bytes.startsWith(Utf16Bom)) {
        doc.utf16 = true;
        QStringDecoder decoder(QStringConverter::Utf16LE);
        text = decoder(QByteArrayView(bytes).sliced(2));
    } else {
        text = Cp1252::decode(bytes);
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
    if (doc.utf16) {
        QStringEncoder encoder(QStringConverter::Utf16LE);
        return Utf16Bom + QByteArray(encoder(text));
    }
    return Cp1252::encode(text);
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

} // namespace

QString read(const QString& path, QStringView section, QStringView key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const Document doc = parse(file.readAll());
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
    Document doc;
    QFile existing(path);
    if (existing.exists()) {
        // A file we may not change is an error, as it is for Windows, even
        // where the folder would let us replace it.
        // The write bits are asked too: a read-only file stays read-only even
        // for an administrator, as the attribute does on Windows.
        const QFileInfo info(path);
        constexpr auto anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
        if (!info.isWritable() || !(info.permissions() & anyWrite))
            throw StorageError(path, QStringLiteral("the file is read-only"));
        if (!existing.open(QIODevice::ReadOnly))
            throw StorageError(path, existing.errorString());
        doc = parse(existing.readAll());
        existing.close();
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

    QSaveFile out(path);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        throw StorageError(path, out.errorString());
    const QByteArray bytes = serialize(doc);
    if (out.write(bytes) != bytes.size() || !out.flush()) {
        const QString reason = out.errorString();
        out.cancelWriting();
        throw StorageError(path, reason);
    }
    if (!out.commit())
        throw StorageError(path, out.errorString());
}

} // namespace IniFile
