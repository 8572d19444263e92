#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Small helpers to build and look at files byte by byte.
namespace Fixtures {

QByteArray readAll(const QString& path);
void writeAll(const QString& path, const QByteArray& bytes);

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
