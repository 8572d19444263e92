#pragma once

#include <QString>

// Writes archives of realistic sheets and drivers, fast, for the benchmarks.
namespace ArchiveGenerator {

void tripSheets(const QString& path, int count);
void drivers(const QString& path, int count);

} // namespace ArchiveGenerator
