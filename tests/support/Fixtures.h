#pragma once

#include <QByteArray>
#include <QString>

// Small helpers to build and look at files byte by byte.
namespace Fixtures {

QByteArray readAll(const QString& path);
void writeAll(const QString& path, const QByteArray& bytes);

} // namespace Fixtures
