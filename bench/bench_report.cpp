// The report engine: the trip sheet filled, prepared and written as PDF
// (against a PDF of one line written the same way), and a list of 100k
// lines prepared and drawn page by page, each page's image dropped before
// the next is drawn (against copying the same lines).
#include "BenchSupport.h"
#include "ListReport.h"
#include "Report.h"
#include "ReportRender.h"
#include "TripSheetDocument.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

using Bench::folder;

// A fixed moment handed to every prepare, so each iteration and each run prepares from the same
// date and time rather than from the clock.
const QDateTime moment(QDate(2026, 3, 5), QTime(14, 7, 9));

// The peak resident memory of the process so far, in MiB.
double peakMiB()
{
    // Where this file cannot be opened, the function gives 0, and the peakMiBGrowth counters then
    // read 0.
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The line reads like "VmHWM:   123456 kB": past the six characters of the key, trimmed
        // and split on spaces, the first piece is the kB, so 123456 / 1024 gives about 120.6 MiB.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').at(0).toDouble() / 1024;
    }
    // No VmHWM line: 0, the same as an unreadable file.
    return 0;
}

ControlTexts sheetTexts()
{
    // Each control gets its name from the fourth character on plus " 12", so "lblTarga" gives
    // "Targa 12" and every field holds a short text.
    return [](const QString& control) { return control.mid(3) + u" 12"_s; };
}

std::vector<QString> listLines(int count)
{
    std::vector<QString> lines;
    lines.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        // The numbers are zero-padded to fixed widths: i = 42 gives "Conducente 000042", "333
        // 0000042" and "AB042CD". Below a million lines, every line therefore has the same length.
        lines.push_back(u"Conducente %1          Cel. 333 %2  Fiat Panda 1.2 Easy            "
                        "Targa: AB%3CD  Note: trasferta a Modena"_s.arg(i, 6, 10, QLatin1Char('0'))
                            .arg(i % 9999991, 7, 10, QLatin1Char('0'))
                            .arg(i % 1000, 3, 10, QLatin1Char('0')));
    }
    return lines;
}

void baselineOneLinePdf(benchmark::State& state)
{
    const QString path = folder().filePath(u"riga.pdf"_s);
    for (auto _ : state) {
        // The painter is declared after the writer and is destroyed first, which ends the painting
        // and finishes the file within each iteration.
        QPdfWriter writer(path);
        QPainter painter(&writer);
        // The font goes through ReportRender::font, so the baseline pays the same font setup as
        // the report.
        painter.setFont(ReportRender::font({u"Arial"_s, 8, true}));
        painter.drawText(QPointF(1000, 1000), u"FOGLIO DI MARCIA N. 12"_s);
    }
}
BENCHMARK(baselineOneLinePdf)->Unit(benchmark::kMillisecond);

void tripSheetToPdf(benchmark::State& state)
{
    const QString path = folder().filePath(u"foglio.pdf"_s);
    for (auto _ : state) {
        // Made and filled anew each time, so the figure covers make, fill, prepare and the PDF
        // write together.
        Report report = TripSheetDocument::make();
        TripSheetDocument::fill(report, sheetTexts());
        ReportRender::toPdf(report.prepare(moment), path);
    }
    // The size of the file written by the last iteration.
    state.counters["bytes"] = double(QFile(path).size());
}
BENCHMARK(tripSheetToPdf)->Unit(benchmark::kMillisecond);

void tripSheetPrepare(benchmark::State& state)
{
    for (auto _ : state) {
        Report report = TripSheetDocument::make();
        TripSheetDocument::fill(report, sheetTexts());
        benchmark::DoNotOptimize(report.prepare(moment).pages.size());
    }
}
BENCHMARK(tripSheetPrepare)->Unit(benchmark::kMillisecond);

void baselineCopyLines(benchmark::State& state)
{
    // Built before the loop, so only the copying is timed.
    const std::vector<QString> lines = listLines(int(state.range(0)));
    for (auto _ : state) {
        QStringList copy;
        copy.reserve(qsizetype(lines.size()));
        for (const QString& l : lines)
            copy.append(l);
        benchmark::DoNotOptimize(copy.size());
    }
}
BENCHMARK(baselineCopyLines)->Arg(100000)->Unit(benchmark::kMillisecond);

void listPrepare(benchmark::State& state)
{
    const std::vector<QString> lines = listLines(int(state.range(0)));
    size_t pages = 0;
    for (auto _ : state) {
        Report report = ListReport::make();
        ListReport::fill(report, u"Riepilogo conducenti"_s, lines);
        // Only the last iteration's page count is kept; every iteration prepares the same lines.
        pages = report.prepare(moment).pages.size();
    }
    state.counters["pages"] = double(pages);
}
BENCHMARK(listPrepare)->Arg(100000)->Unit(benchmark::kMillisecond);

void listPageImages(benchmark::State& state)
{
    const std::vector<QString> lines = listLines(int(state.range(0)));
    Report report = ListReport::make();
    ListReport::fill(report, u"Riepilogo conducenti"_s, lines);
    // Prepared once outside the loop, so only the drawing is timed. The reference needs report to
    // stay alive, which it does until the function returns.
    const PreparedReport& prepared = report.prepare(moment);
    // VmHWM only rises, so the growth is how far drawing pushed the peak past what preparing
    // reached. Each image dies at the end of its pass, so only one page's image is held at a time.
    const double before = peakMiB();
    for (auto _ : state) {
        for (const PreparedPage& page : prepared.pages) {
            const QImage image = ReportRender::pageImage(page, 96);
            benchmark::DoNotOptimize(image.constBits());
        }
    }
    state.counters["pages"] = double(prepared.pages.size());
    state.counters["peakMiBGrowth"] = peakMiB() - before;
}
// One iteration, because a high-water mark cannot show what a second pass holds.
BENCHMARK(listPageImages)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

void listToPdf(benchmark::State& state)
{
    const std::vector<QString> lines = listLines(int(state.range(0)));
    Report report = ListReport::make();
    ListReport::fill(report, u"Riepilogo conducenti"_s, lines);
    const PreparedReport& prepared = report.prepare(moment);
    const QString path = folder().filePath(u"elenco.pdf"_s);
    const double before = peakMiB();
    for (auto _ : state)
        ReportRender::toPdf(prepared, path);
    state.counters["pages"] = double(prepared.pages.size());
    state.counters["MiB"] = double(QFile(path).size()) / (1024 * 1024);
    state.counters["peakMiBGrowth"] = peakMiB() - before;
}
BENCHMARK(listToPdf)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Offscreen unless a platform is already chosen, so the runs need no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The fonts and painting of the PDF and of the page images need a QGuiApplication.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
