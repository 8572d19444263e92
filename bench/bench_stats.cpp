// The fleet statistics of 100k trip sheets (337 MB) against a plain read of
// the same file in the same run (BM_BaselineRead: every byte in 64 KiB
// blocks, no decoding): the three tables computed within 1.5x of it
// (BM_StatsTables), the window shown and painted with its charts within 2x
// (BM_StatsWindow: computed, its five tables filled, its charts made and
// drawn). BM_StatsTables also reports the heap's peak, which must not grow
// with the file: the groups and the gaps, nothing per sheet.
#include "ArchiveGenerator.h"
#include "BenchSupport.h"
#include "FleetStats.h"
#include "FleetTables.h"
#include "RecordFile.h"
#include "Statistiche.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QTabWidget>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using Bench::fastest;
using Bench::folder;
using Bench::heapPeakDuring;
using Bench::timed;

constexpr int Sheets = 100000;

// 2024.fdm of 100k sheets and, in a folder of its own, 2024.fdm of 10k.
QString archiveOf(int sheets)
{
    const QString dir = folder().filePath(QString::number(sheets));
    const QString path = dir + QStringLiteral("/2024.fdm");
    if (!QFile::exists(path)) {
        QDir().mkpath(dir);
        ArchiveGenerator::tripSheets(path, sheets);
    }
    return path;
}

void BM_BaselineRead(benchmark::State& state)
{
    const QString path = archiveOf(Sheets);
    for (auto _ : state)
        benchmark::DoNotOptimize(Bench::readPlainly(path));
    state.SetBytesProcessed(int64_t(state.iterations()) * Sheets * 3373);
}

// The storage layer's locked block reads alone, which the statistics add to.
void BM_BlockRead(benchmark::State& state)
{
    const QString path = archiveOf(Sheets);
    const qint64 perBlock = RecordFile::recordsPerBlock(3373);
    std::vector<char> block(std::size_t(perBlock * 3373));
    for (auto _ : state) {
        RecordFile file(path, 3373, RecordFile::Mode::Inspect);
        qint64 total = 0;
        while (const qint64 n = file.readBlock(block.data(), perBlock))
            total += n;
        benchmark::DoNotOptimize(total);
    }
}

void BM_StatsTables(benchmark::State& state)
{
    const int sheets = int(state.range(0));
    const std::vector<FleetStats::Source> sources = {
        {RecordFile::nativePath(archiveOf(sheets)), QStringLiteral("2024")}};
    std::size_t gaps = 0;
    auto tables = [&] {
        const FleetStats::Result r = FleetStats::compute(sources, {});
        for (FleetTables::Kind k :
             {FleetTables::Kind::Vehicles, FleetTables::Kind::Drivers, FleetTables::Kind::Months}) {
            const FleetTables::Table t = FleetTables::table(r, k);
            benchmark::DoNotOptimize(t.rows.data());
        }
        gaps = r.gaps.size();
    };
    // The heap's peak in a run of its own: looking at it every millisecond
    // takes a core from the two the computation uses.
    const long peak = heapPeakDuring(tables);
    for (auto _ : state)
        tables();
    state.counters["heap_peak_MB"] = double(peak) / 1e6;
    state.counters["gaps"] = double(gaps);
    state.SetBytesProcessed(int64_t(state.iterations()) * sheets * 3373);
}

void BM_StatsWindow(benchmark::State& state)
{
    const QString path = archiveOf(Sheets);
    const QString programFolder = QFileInfo(path).absolutePath() + QLatin1Char('/');
    for (auto _ : state) {
        TfrmStatistiche window(nullptr, programFolder, QStringLiteral("2024"));
        window.resize(1280, 800);
        // Opened on its charts: the tables are filled all the same.
        window.findChild<QTabWidget*>(QStringLiteral("tabStatistiche"))->setCurrentIndex(5);
        window.show();
        const QPixmap shown = window.grab();
        benchmark::DoNotOptimize(shown.cacheKey());
    }
}

const bool registered = [] {
    timed(benchmark::RegisterBenchmark("BM_BaselineRead", &BM_BaselineRead));
    timed(benchmark::RegisterBenchmark("BM_BlockRead", &BM_BlockRead));
    timed(benchmark::RegisterBenchmark("BM_StatsTables", &BM_StatsTables)
              ->Arg(Sheets)
              ->Arg(Sheets / 10));
    timed(benchmark::RegisterBenchmark("BM_StatsWindow", &BM_StatsWindow), 3);
    return true;
}();

} // namespace

int main(int argc, char** argv)
{
    // The toolkit's pictures, as the program's start-up loads them.
    Q_INIT_RESOURCE(assets);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
