// Storage speed on generated archives of 1k and 100k trip sheets and 10k
// drivers. The figures are compared with BM_BaselineRead of the same file in
// the same run: a plain sequential read of every byte in 64 KiB blocks, with
// no decoding. BM_BaselineReadRecords reads the same bytes a record per call.
#include "ArchiveGenerator.h"
#include "BenchSupport.h"
#include "DriverRegistry.h"
#include "RecordFile.h"
#include "ShortText.h"
#include "TripSheetArchive.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <map>
#include <thread>
#include <vector>

namespace {

using Bench::fastest;
using Bench::folder;
using Bench::heapInUse;

// 0: trip sheets, 1k; 1: trip sheets, 100k; 2: drivers, 10k.
struct Archive
{
    QString path;
    int records;
    int recordSize;
};

const Archive& archive(int which)
{
    static std::map<int, Archive> made;
    auto it = made.find(which);
    if (it != made.end())
        return it->second;
    Archive a;
    if (which == 2) {
        a = {folder().filePath(QStringLiteral("Conducenti.pro")), 10000, DriverFields::RecordSize};
        ArchiveGenerator::drivers(a.path, a.records);
    } else {
        const int n = which == 0 ? 1000 : 100000;
        a = {folder().filePath(QStringLiteral("%1.fdm").arg(n)), n, TripSheetFields::RecordSize};
        ArchiveGenerator::tripSheets(a.path, a.records);
    }
    return made.emplace(which, a).first->second;
}

const RecordLayout& layoutOf(int which)
{
    return which == 2 ? DriverFields::layout() : TripSheetFields::layout();
}

void setLabel(benchmark::State& state, int which)
{
    static const char* names[] = {"trip sheets 1k", "trip sheets 100k", "drivers 10k"};
    state.SetLabel(names[which]);
}

constexpr int Small = 0;
constexpr int Large = 1;
constexpr int Drivers = 2;

void BM_BaselineRead(benchmark::State& state)
{
    const Archive& a = archive(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Bench::readPlainly(a.path));
    state.SetBytesProcessed(int64_t(state.iterations()) * a.records * a.recordSize);
    setLabel(state, int(state.range(0)));
}

// The same file read as the program reads one record: a call per record.
void BM_BaselineReadRecords(benchmark::State& state)
{
    const Archive& a = archive(int(state.range(0)));
    std::vector<char> record(std::size_t(a.recordSize));
    for (auto _ : state) {
        QFile f(a.path);
        f.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        qint64 total = 0;
        for (qint64 n; (n = f.read(record.data(), a.recordSize)) > 0;)
            total += n;
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * a.records * a.recordSize);
    setLabel(state, int(state.range(0)));
}

void BM_Scan(benchmark::State& state)
{
    const int which = int(state.range(0));
    const Archive& a = archive(which);
    const RecordLayout& layout = layoutOf(which);
    Record buffer(layout);
    RecordText text;
    long heapGrowth = 0;
    for (auto _ : state) {
        const long heapBefore = heapInUse();
        RecordStore::scan(a.path, buffer, [&](qint64 position) {
            text.decode(buffer);
            // Every field's text is used, so none of the decoding can be skipped.
            qsizetype characters = 0;
            for (int i = 0; i < text.fieldCount(); ++i)
                characters += text.field(i).size();
            benchmark::DoNotOptimize(characters);
            if (position % 997 == 0)
                heapGrowth = std::max(heapGrowth, heapInUse() - heapBefore);
            return true;
        });
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * a.records * a.recordSize);
    state.counters["heap_growth_bytes"] = double(heapGrowth);
    setLabel(state, which);
}

void BM_Count(benchmark::State& state)
{
    const Archive& a = archive(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(RecordStore::count(a.path, a.recordSize));
    setLabel(state, int(state.range(0)));
}

void BM_ReadOne(benchmark::State& state)
{
    const int which = int(state.range(0));
    const Archive& a = archive(which);
    Record r(layoutOf(which));
    for (auto _ : state)
        RecordStore::read(a.path, a.records / 2, r);
    setLabel(state, which);
}

void BM_Append(benchmark::State& state)
{
    const int which = int(state.range(0));
    const Archive& a = archive(which);
    Record r(layoutOf(which));
    r.setText(0, u"appended");
    for (auto _ : state)
        RecordStore::append(a.path, r);
    // Put the archive back as it was for the benchmarks that follow.
    QFile::resize(a.path, qint64(a.records) * a.recordSize);
    setLabel(state, which);
}

// A save while two other workstations scan the same archive back to back,
// without a pause: the scanners step aside between two blocks, so the save
// waits for one block read at most, however long their scans.
void BM_AppendNextToScanners(benchmark::State& state)
{
    const Archive& a = archive(Large);
    std::atomic<bool> stop{false};
    std::atomic<long> scans{0};
    auto scanner = [&] {
        Record buffer(layoutOf(Large));
        while (!stop.load()) {
            RecordStore::scan(a.path, buffer, [&](qint64) { return !stop.load(); });
            ++scans;
        }
    };
    std::thread first(scanner);
    std::thread second(scanner);
    while (scans.load() == 0 && !stop.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Record r(layoutOf(Large));
    r.setText(0, u"appended");
    double longest = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        RecordStore::append(a.path, r);
        longest = std::max(longest, std::chrono::duration<double, std::milli>(
                                        std::chrono::steady_clock::now() - start)
                                        .count());
    }
    stop = true;
    first.join();
    second.join();
    QFile::resize(a.path, qint64(a.records) * a.recordSize);
    state.counters["longest_ms"] = longest;
    setLabel(state, Large);
}

BENCHMARK(BM_BaselineRead)
    ->Arg(Small)
    ->Arg(Large)
    ->Arg(Drivers)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_BaselineReadRecords)
    ->Arg(Small)
    ->Arg(Large)
    ->Arg(Drivers)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_Scan)
    ->Arg(Small)
    ->Arg(Large)
    ->Arg(Drivers)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_Count)
    ->Arg(Small)
    ->Arg(Large)
    ->Arg(Drivers)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_ReadOne)
    ->Arg(Small)
    ->Arg(Large)
    ->Arg(Drivers)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_Append)
    ->Arg(Small)
    ->Arg(Large)
    ->Arg(Drivers)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_AppendNextToScanners)->Unit(benchmark::kMicrosecond)->Iterations(200)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
