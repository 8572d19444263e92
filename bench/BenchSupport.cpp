/*
 * Helpers shared by the benchmark programs: one temporary folder per process, a "min" statistic
 * added to timed benchmarks, a plain block read to compare with, and heap measurement.
 * heapPeakDuring runs the work on the calling thread while a second thread samples heapInUse every
 * millisecond, and it reports the highest sample minus the starting value.
 */
#include "BenchSupport.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

QTemporaryDir& Bench::folder()
{
    static QTemporaryDir dir;
    return dir;
}

double Bench::fastest(const std::vector<double>& runs)
{
    return *std::min_element(runs.begin(), runs.end());
}

void Bench::timed(benchmark::internal::Benchmark* b, int repetitions)
{
    b->Unit(benchmark::kMillisecond)->Repetitions(repetitions)->ComputeStatistics("min", fastest);
}

qint64 Bench::readPlainly(const QString& path)
{
    // A single buffer, kept across calls, so that each read costs no allocation.
    static std::vector<char> block(64 * 1024);
    QFile f(path);
    f.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    qint64 total = 0;
    for (qint64 n; (n = f.read(block.data(), qint64(block.size()))) > 0;)
        total += n;
    return total;
}

long Bench::heapInUse()
{
#ifdef __GLIBC__
    // Small blocks and the large ones glibc maps on their own (a whole-file
    // buffer would be one of these).
    const struct mallinfo2 m = mallinfo2();
    return long(m.uordblks + m.hblkhd);
#else
    return 0;
#endif
}

long Bench::heapPeakDuring(const std::function<void()>& work)
{
    const long before = heapInUse();
    std::atomic<bool> done = false;
    std::atomic<long> peak = before;
    std::thread watcher([&] {
        while (!done) {
            peak = std::max(peak.load(), heapInUse());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // The watcher is joined on both the error path and the normal path, because destroying a
    // std::thread that is still joinable calls std::terminate.
    try {
        work();
    } catch (...) {
        done = true;
        watcher.join();
        throw;
    }
    done = true;
    watcher.join();
    // A last sample after the join also counts what is still held when the work ends.
    return std::max(peak.load(), heapInUse()) - before;
}
