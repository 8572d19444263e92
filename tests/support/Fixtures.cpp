#include "Fixtures.h"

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

} // namespace Fixtures
