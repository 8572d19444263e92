// The trip-sheet editor's commands on archives of 1k and 100k sheets: each
// touches the file size and at most one record, so the two sizes must take
// the same time.
#include "ArchiveGenerator.h"
#include "BenchSupport.h"
#include "SheetOps.h"
#include "TripSheetArchive.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

using Bench::fastest;

QString archiveOf(int sheets)
{
    // Each archive size is generated once per process, and all the benchmarks that use it share
    // the same file.
    static std::map<int, QString> made;
    auto it = made.find(sheets);
    if (it == made.end()) {
        const QString path = Bench::folder().filePath(QStringLiteral("editor-%1.fdm").arg(sheets));
        ArchiveGenerator::tripSheets(path, sheets);
        it = made.emplace(sheets, path).first;
    }
    return it->second;
}

QString settings()
{
    return Bench::folder().filePath(QStringLiteral("Fogli_di_Marcia.ini"));
}

void label(benchmark::State& state)
{
    // Only 1000 and 100000 are registered, so any other value is reported as "100k sheets".
    state.SetLabel(state.range(0) == 1000 ? "1k sheets" : "100k sheets");
}

void BM_New(benchmark::State& state)
{
    const QString path = archiveOf(int(state.range(0)));
    for (auto _ : state) {
        // Both the start and the count are read inside the loop, so every iteration pays for the
        // settings lookup and the file size check.
        const QString start = SheetOps::numberingStart(settings());
        benchmark::DoNotOptimize(SheetOps::proposedNumber(start, TripSheetArchive::count(path)));
    }
    label(state);
}

void BM_SaveNew(benchmark::State& state)
{
    const int sheets = int(state.range(0));
    const QString path = archiveOf(sheets);
    TripSheetRecord sheet;
    sheet.setText(u"NumFoglio", u"999999");
    for (auto _ : state)
        benchmark::DoNotOptimize(SheetOps::save(path, QString(), sheet));
    // After the loop the file is cut back to sheets whole records, so later benchmarks on the same
    // cached archive see the size it was made with.
    QFile::resize(path, qint64(sheets) * TripSheetFields::RecordSize);
    label(state);
}

void BM_SaveOver(benchmark::State& state)
{
    const int sheets = int(state.range(0));
    const QString path = archiveOf(sheets);
    const QString middle = QString::number(sheets / 2);
    // The record read at position sheets / 2 is saved in every iteration under the number sheets /
    // 2, as a save over an existing sheet.
    TripSheetRecord sheet = TripSheetArchive::read(path, sheets / 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(SheetOps::save(path, middle, sheet));
    label(state);
}

template <SheetOps::Move move> void BM_Browse(benchmark::State& state)
{
    const int sheets = int(state.range(0));
    const QString path = archiveOf(sheets);
    const QString middle = QString::number(sheets / 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(SheetOps::browse(path, move, middle).position);
    label(state);
}

// This is appended to each registration: runs at 1000 and at 100000 sheets, timed in microseconds,
// with the "min" statistic.
#define SIZES                                                                                      \
    ->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest)
BENCHMARK(BM_New) SIZES;
BENCHMARK(BM_SaveNew) SIZES;
BENCHMARK(BM_SaveOver) SIZES;
BENCHMARK(BM_Browse<SheetOps::Move::First>)->Name("BM_BrowseFirst") SIZES;
BENCHMARK(BM_Browse<SheetOps::Move::Previous>)->Name("BM_BrowsePrevious") SIZES;
BENCHMARK(BM_Browse<SheetOps::Move::Next>)->Name("BM_BrowseNext") SIZES;
BENCHMARK(BM_Browse<SheetOps::Move::Last>)->Name("BM_BrowseLast") SIZES;

} // namespace

BENCHMARK_MAIN();
