#include "Fixtures.h"

#include <QDir>
#include <QProcess>
#include <QTest>

#include <algorithm>

#include <QFile>

#include <stdexcept>

namespace Fixtures {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("fixture cannot be read: " + path.toStdString());
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("fixture cannot be written: " + path.toStdString());
}

void storeRaw(Record& record, const QString& field, const QString& text)
{
    const int index = record.layout().indexOf(field);
    QVERIFY2(index >= 0, qPrintable(field));
    const FieldSpec& f = record.layout().fields[std::size_t(index)];
    const QByteArray bytes = text.toLatin1();
    QVERIFY2(bytes.size() <= f.capacity, qPrintable(field));
    record.data()[f.offset] = char(bytes.size());
    std::copy(bytes.begin(), bytes.end(), record.data() + f.offset + 1);
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
}

Run run(const QString& program, const QStringList& args, const QProcessEnvironment& environment)
{
    QProcess p;
    p.setProcessEnvironment(environment);
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return {-1, {}, {}};
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

} // namespace Fixtures
