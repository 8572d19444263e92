// The spreadsheet export of 100k trip sheets (the grid's model filled from
// the archive, then the file written through its safe save) against writing
// a file of the same size in the same run: through the same safe save
// (BM_BaselineSafeWrite, the target is within 2x of it) and plainly, without
// flushing to the disk (BM_BaselinePlainWrite); and the same export as a
// workbook (BM_ExportWorkbook, within 3x of BM_Export; and of a tenth as many
// sheets, its heap's peak the same). The parts are timed apart,
// and the grid showing the 100k rows on the offscreen platform.
#include "ArchiveGenerator.h"
#include "BenchSupport.h"
#include "ExportWindow.h"
#include "SpreadsheetExport.h"
#include "WorkbookExport.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QSaveFile>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <algorithm>

#include <vector>

namespace {

using Bench::fastest;
using Bench::folder;
using Bench::heapPeakDuring;
using Bench::timed;

constexpr int Sheets = 100000;

const QString& archive()
{
    static const QString path = [] {
        const QString p = folder().filePath(QStringLiteral("2024.fdm"));
        ArchiveGenerator::tripSheets(p, Sheets);
        return p;
    }();
    return path;
}

// A tenth as long, to show what grows with the archive.
const QString& shortArchive()
{
    static const QString path = [] {
        const QString p = folder().filePath(QStringLiteral("2023.fdm"));
        ArchiveGenerator::tripSheets(p, Sheets / 10);
        return p;
    }();
    return path;
}

QString target(const char* name)
{
    return folder().filePath(QString::fromLatin1(name));
}

const SpreadsheetExport::Kind& kind()
{
    return SpreadsheetExport::tripSheets();
}

// The size of the export, to write as much in the baselines.
qint64 exportSize()
{
    static const qint64 size = [] {
        SpreadsheetExport::CellTable table = kind().newTable();
        SpreadsheetExport::load(archive(), kind(), table);
        return SpreadsheetExport::bytes(kind(), table).size();
    }();
    return size;
}

void BM_Export(benchmark::State& state)
{
    const QString out = target("Fogli_di_Marcia.xls");
    for (auto _ : state) {
        CellTableModel model(kind(), nullptr);
        SpreadsheetExport::CellTable table = kind().newTable();
        SpreadsheetExport::load(archive(), kind(), table);
        model.setTable(std::move(table));
        SpreadsheetExport::save(out, kind(), model.table());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * exportSize());
    state.counters["file_MB"] = double(exportSize()) / 1e6;
}

// The same export as a workbook (.xlsx), of 100k sheets and of 10k: the
// target is within 3x of BM_Export. The heap's peak during the save is
// reported beside the table's own bytes: it stays the same however long the
// archive, as the sheet is made a few pieces at a time.
void BM_ExportWorkbook(benchmark::State& state)
{
    const QString out = target("Fogli_di_Marcia.xlsx");
    const QString& from = state.range(0) == Sheets ? archive() : shortArchive();
    for (auto _ : state) {
        CellTableModel model(kind(), nullptr);
        SpreadsheetExport::CellTable table = kind().newTable();
        SpreadsheetExport::load(from, kind(), table);
        model.setTable(std::move(table));
        const long peak = heapPeakDuring([&] { WorkbookExport::save(out, kind(), model.table()); });
        state.counters["heap_peak_MB"] = double(peak) / 1e6;
        state.counters["table_MB"] = double(model.table().byteCount()) / 1e6;
    }
    state.counters["file_MB"] = double(QFileInfo(out).size()) / 1e6;
}

void BM_ExportFillOnly(benchmark::State& state)
{
    for (auto _ : state) {
        CellTableModel model(kind(), nullptr);
        SpreadsheetExport::CellTable table = kind().newTable();
        SpreadsheetExport::load(archive(), kind(), table);
        model.setTable(std::move(table));
        benchmark::DoNotOptimize(model.rowCount());
    }
}

void BM_ExportWriteOnly(benchmark::State& state)
{
    SpreadsheetExport::CellTable table = kind().newTable();
    SpreadsheetExport::load(archive(), kind(), table);
    const QString out = target("Fogli_di_Marcia.xls");
    for (auto _ : state)
        SpreadsheetExport::save(out, kind(), table);
    state.SetBytesProcessed(int64_t(state.iterations()) * exportSize());
}

// The file's bytes made and thrown away: the writer's own work.
void BM_ExportFormatOnly(benchmark::State& state)
{
    SpreadsheetExport::CellTable table = kind().newTable();
    SpreadsheetExport::load(archive(), kind(), table);
    for (auto _ : state) {
        qint64 total = 0;
        SpreadsheetExport::write(kind(), table,
                                 [&](const char*, qsizetype size) { total += size; });
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * exportSize());
}

// As many bytes in blocks of 1 MiB, through a temporary file flushed and
// renamed over the old one.
void BM_BaselineSafeWrite(benchmark::State& state)
{
    const QByteArray block(1 << 20, 'x');
    const QString out = target("baseline.xls");
    for (auto _ : state) {
        QSaveFile f(out);
        f.setDirectWriteFallback(false);
        f.open(QIODevice::WriteOnly);
        for (qint64 left = exportSize(); left > 0; left -= block.size())
            f.write(block.constData(), std::min<qint64>(left, block.size()));
        f.commit();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * exportSize());
}

void BM_BaselinePlainWrite(benchmark::State& state)
{
    const QByteArray block(1 << 20, 'x');
    const QString out = target("baseline.xls");
    for (auto _ : state) {
        QFile f(out);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        for (qint64 left = exportSize(); left > 0; left -= block.size())
            f.write(block.constData(), std::min<qint64>(left, block.size()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * exportSize());
}

// The grid given the filled model and shown: fixed row heights let the
// view lay out 100k rows without asking for each.
void BM_GridShows(benchmark::State& state)
{
    SpreadsheetExport::CellTable filled = kind().newTable();
    SpreadsheetExport::load(archive(), kind(), filled);
    for (auto _ : state) {
        state.PauseTiming();
        CellTableModel model(kind(), nullptr);
        SpreadsheetExport::CellTable table = filled;
        QTableView view;
        view.resize(860, 420);
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.verticalHeader()->setMinimumSectionSize(1);
        view.verticalHeader()->setDefaultSectionSize(21);
        view.setModel(&model);
        state.ResumeTiming();
        model.setTable(std::move(table));
        view.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(view.verticalScrollBar());
    }
}

const bool registered = [] {
    for (auto [name, run] : {std::pair{"BM_Export", &BM_Export},
                             std::pair{"BM_BaselineSafeWrite", &BM_BaselineSafeWrite},
                             std::pair{"BM_BaselinePlainWrite", &BM_BaselinePlainWrite},
                             std::pair{"BM_ExportFillOnly", &BM_ExportFillOnly},
                             std::pair{"BM_ExportWriteOnly", &BM_ExportWriteOnly},
                             std::pair{"BM_ExportFormatOnly", &BM_ExportFormatOnly}})
        timed(benchmark::RegisterBenchmark(name, run));
    timed(benchmark::RegisterBenchmark("BM_ExportWorkbook", &BM_ExportWorkbook)
              ->Arg(Sheets)
              ->Arg(Sheets / 10));
    timed(benchmark::RegisterBenchmark("BM_GridShows", &BM_GridShows), 3);
    return true;
}();

} // namespace

int main(int argc, char** argv)
{
    // The grid is a real view, on the offscreen platform unless told otherwise.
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
