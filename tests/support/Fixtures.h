#pragma once

#include "Record.h"
#include "StorageFaults.h"

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

// Small helpers to build and look at files byte by byte.
namespace Fixtures {

QByteArray readAll(const QString& path);
void writeAll(const QString& path, const QByteArray& bytes);

// Field texts by field name.
using Fields = QList<std::pair<QString, QString>>;

// Stores the characters exactly as given, blanks at either end included:
// the editors store trimmed texts, but a file may hold anything.
void storeRaw(Record& record, const QString& field, const QString& text);

// A record of the given kind holding the texts, stored raw.
template <class R> R record(const Fields& fields)
{
    R r;
    for (const auto& [name, text] : fields)
        storeRaw(r, name, text);
    return r;
}

// Runs a save that a process dying at that stage of it (after "bytes"
// bytes) stops: true when it stopped there, false when it ran to its end.
bool crashDuring(StorageFaults::Stage stage, std::size_t bytes, const std::function<void()>& save);

// The file converted by LibreOffice, headless, as an office's user in Italy
// runs it, with a profile and home of its own under folder (the user's
// settings are never touched): "format" as --convert-to takes it, ending
// says the converted file's. The converted file's path; the empty text when
// LibreOffice failed, its output then in log.
QString convertWithLibreOffice(const QString& file, const QString& format, const QString& ending,
                               const QString& folder, QByteArray& log);

// The files and folders in a folder, by name.
QStringList entries(const QString& folder);

// A program run to its end (a minute at most, or exit code -1).
struct Run
{
    int exitCode;
    QByteArray out;
    QByteArray err;
};
Run run(const QString& program, const QStringList& args,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

} // namespace Fixtures
