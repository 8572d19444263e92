#pragma once

#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

// What every benchmark program needs besides its data.
namespace Bench {

// The folder of the run's files, removed when the program ends.
QTemporaryDir& folder();

// On a shared machine the fastest of several runs is the cost of the code;
// the others carry whatever else the machine was doing.
double fastest(const std::vector<double>& runs);

// Milliseconds, several repetitions, the fastest of them reported as "min".
void timed(benchmark::internal::Benchmark* b, int repetitions = 5);

// Every byte of the file in 64 KiB blocks, with no decoding: the plain read
// the benchmarks compare the program's reading with. The bytes read.
qint64 readPlainly(const QString& path);

// The bytes the heap has handed out now, where the C library tells (0 elsewhere).
long heapInUse();

// The most the heap held beyond what it held before, while "work" ran:
// looked at every millisecond on a thread of its own.
long heapPeakDuring(const std::function<void()>& work);

} // namespace Bench
