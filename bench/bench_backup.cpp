// A backup of a program folder holding a 100k-sheet archive (337 MB) and a
// 10k-driver registry, against a plain copy of the same files by cp in the
// same run: within 1.5x (BM_Backup). A backup of files unchanged since the
// last one links them and costs next to nothing (BM_BackupUnchanged).
#include "ArchiveGenerator.h"
#include "Backup.h"
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <benchmark/benchmark.h>

namespace {

using Bench::fastest;

QString programFolder()
{
    const QString folder = Bench::folder().filePath(QStringLiteral("Velandra/"));
    if (!QFile::exists(folder + QStringLiteral("2024.fdm"))) {
        QDir().mkpath(folder);
        ArchiveGenerator::tripSheets(folder + QStringLiteral("2024.fdm"), 100000);
        ArchiveGenerator::drivers(folder + QStringLiteral("Conducenti.pro"), 10000);
    }
    return folder;
}

QString freshFolder(const QString& name)
{
    const QString path = Bench::folder().filePath(name);
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

void BM_PlainCopy(benchmark::State& state)
{
    const QString from = programFolder();
    for (auto _ : state) {
        state.PauseTiming();
        const QString to = freshFolder(QStringLiteral("cp"));
        state.ResumeTiming();
        // As an office copies the files by hand, flushed to the disk as the
        // backup's are.
        QProcess::execute(QStringLiteral("cp"), {from + QStringLiteral("2024.fdm"),
                                                 from + QStringLiteral("Conducenti.pro"), to});
        QProcess::execute(QStringLiteral("sync"), {QStringLiteral("-f"), to});
    }
}

void BM_Backup(benchmark::State& state)
{
    const QString program = programFolder();
    QDateTime now(QDate(2026, 12, 13), QTime(17, 0));
    for (auto _ : state) {
        state.PauseTiming();
        const QString root = freshFolder(QStringLiteral("copie"));
        state.ResumeTiming();
        const Backup::Made made = Backup::make(program, root, now);
        benchmark::DoNotOptimize(made.bytes);
    }
}

void BM_BackupUnchanged(benchmark::State& state)
{
    const QString program = programFolder();
    const QString root = freshFolder(QStringLiteral("collegate"));
    QDateTime now(QDate(2026, 12, 13), QTime(17, 0));
    Backup::make(program, root, now);
    for (auto _ : state) {
        now = now.addSecs(60);
        const Backup::Made made = Backup::make(program, root, now);
        if (made.linked != made.files)
            state.SkipWithError("an unchanged file was copied");
    }
}

BENCHMARK(BM_PlainCopy)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_Backup)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_BackupUnchanged)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(3)
    ->ComputeStatistics("min", fastest);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
