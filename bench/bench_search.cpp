// Result list speed and memory on generated files: an archive of 100k trip
// sheets, a year of 12.5k sheets and a registry of 100k drivers. Every
// iteration first reads the whole file it works on as plainly as possible
// (64 KiB blocks, nothing decoded, as bench_storage's BM_BaselineRead) and
// then does the measured work on the same file; "x_plain_read" compares the
// two as measured in the same repetition.
//
// The windows are real ones on the offscreen platform: a search is timed
// from the click on Cerca until its list is filled, laid out and painted.
#include "ArchiveGenerator.h"
#include "BenchSupport.h"
#include "DriverRecord.h"
#include "RecordStore.h"
#include "ResultLines.h"
#include "ResultList.h"
#include "SearchOps.h"
#include "SearchWindows.h"
#include "TripSheetRecord.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Bench::fastest;
using Bench::folder;
using Bench::heapInUse;

// 0: trip sheets, 100k; 1: a year of trip sheets, 12.5k; 2: drivers, 100k.
constexpr int Sheets = 0;
constexpr int Year = 1;
constexpr int Registry = 2;

struct Generated
{
    QString path;
    int records;
    int recordSize;
};

const Generated& generated(int which)
{
    static std::map<int, Generated> made;
    auto it = made.find(which);
    if (it != made.end())
        return it->second;
    Generated g;
    if (which == Registry) {
        g = {folder().filePath(u"Conducenti.pro"_s), 100000, DriverFields::RecordSize};
        ArchiveGenerator::drivers(g.path, g.records);
    } else {
        const int n = which == Sheets ? 100000 : 12500;
        g = {folder().filePath(u"%1.fdm"_s.arg(n)), n, TripSheetFields::RecordSize};
        ArchiveGenerator::tripSheets(g.path, g.records);
    }
    return made.emplace(which, g).first->second;
}

void setLabel(benchmark::State& state, int which)
{
    static const char* names[] = {"trip sheets 100k", "trip sheets, a year of 12.5k",
                                  "drivers 100k"};
    state.SetLabel(names[which]);
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The seconds of a plain read of the file.
double plainRead(const QString& path)
{
    const auto start = Clock::now();
    benchmark::DoNotOptimize(Bench::readPlainly(path));
    return secondsSince(start);
}

// Each iteration: the plain read of the file, then work(), which returns the
// seconds of its measured part. On a shared machine the fastest of several
// runs is the cost of the code, the others carry whatever else the machine
// was doing: "best_ms" and "plain_read_ms" are the fastest of the
// repetition's iterations and "x_plain_read" is the one over the other.
template <class Work> void againstPlainRead(benchmark::State& state, int which, Work work)
{
    const Generated& g = generated(which);
    double bestRead = std::numeric_limits<double>::infinity();
    double bestWork = bestRead;
    for (auto _ : state) {
        bestRead = std::min(bestRead, plainRead(g.path));
        const double t = work();
        bestWork = std::min(bestWork, t);
        state.SetIterationTime(t);
    }
    state.counters["best_ms"] = 1000 * bestWork;
    state.counters["plain_read_ms"] = 1000 * bestRead;
    state.counters["x_plain_read"] = bestWork / bestRead;
    setLabel(state, which);
}

// The most heap in use while it lives, sampled from a thread of its own.
class HeapPeak
{
public:
    HeapPeak() : m_peak(heapInUse()), m_thread([this] { sample(); }) {}
    ~HeapPeak() { finish(); }

    long finish()
    {
        if (m_thread.joinable()) {
            m_stop = true;
            m_thread.join();
        }
        return std::max(m_peak.load(), heapInUse());
    }

private:
    void sample()
    {
        while (!m_stop.load()) {
            const long now = heapInUse();
            if (now > m_peak.load())
                m_peak = now;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    std::atomic<bool> m_stop{false};
    std::atomic<long> m_peak;
    std::thread m_thread;
};

// Notes the paint events of the list once the click is made.
class PaintWatch final : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

struct Search
{
    double clickToReady = 0; // seconds
    double clickReturned = 0;
    std::size_t rows = 0;
};

using Criteria = std::vector<std::pair<const char*, QString>>;

// Opens the window as an editor does, types the criteria, clicks Cerca and
// waits until the list is filled, laid out and painted; then closes it.
// Nothing but the click and the wait is timed.
Search searchThroughWindow(CriteriaSearchWindow& window, const Criteria& criteria,
                           const std::function<void()>& atReady = {})
{
    window.show();
    settle();
    for (const auto& [name, text] : criteria)
        window.findChild<QLineEdit*>(QLatin1StringView(name))->setText(text);
    auto* button = window.findChild<QPushButton*>(u"btnCerca"_s);
    auto* view = window.findChild<QListView*>(u"lstRecords"_s);
    PaintWatch watch;
    view->viewport()->installEventFilter(&watch);
    settle();
    watch.painted = false;

    Search s;
    const auto start = Clock::now();
    button->click();
    s.clickReturned = secondsSince(start);
    s.rows = window.lines().size();
    // The layout of the view and its paint come from the event loop.
    while (!watch.painted || (s.rows > 0 && !view->indexAt(QPoint(2, 2)).isValid()))
        QCoreApplication::processEvents();
    s.clickToReady = secondsSince(start);

    if (atReady)
        atReady();
    view->viewport()->removeEventFilter(&watch);
    window.reject();
    return s;
}

std::unique_ptr<CriteriaSearchWindow> window(int which)
{
    const QString& path = generated(which).path;
    if (which == Registry)
        return std::make_unique<TfrmTrovaAnagrafica>(nullptr, path, RecordAction(), RecordAction());
    return std::make_unique<TfrmTrovaFogli>(nullptr, path, RecordAction());
}

// The window's search, and the fastest time until the click returns (the
// file read, the lines made, sorted for the drivers, and given to the model)
// and the rest (the view's layout and paint).
void windowSearch(benchmark::State& state, int which, const Criteria& criteria)
{
    double returned = std::numeric_limits<double>::infinity();
    std::size_t rows = 0;
    againstPlainRead(state, which, [&] {
        auto w = window(which);
        const Search s = searchThroughWindow(*w, criteria);
        returned = std::min(returned, s.clickReturned);
        rows = s.rows;
        return s.clickToReady;
    });
    state.counters["click_returned_ms"] = 1000 * returned;
    state.counters["rows"] = double(rows);
}

// A selective criterion: the plate of the middle sheet, typed in small
// letters; a vehicle of the fleet makes a few dozen sheets of the 100k.
QString middlePlate()
{
    const Generated& g = generated(Sheets);
    TripSheetRecord r;
    RecordStore::read(g.path, g.records / 2, r);
    return r.text(u"Targa").toLower();
}

void BM_BlankSearch(benchmark::State& state)
{
    windowSearch(state, int(state.range(0)), {});
}

void BM_SelectiveSearch(benchmark::State& state)
{
    windowSearch(state, Sheets, {{"txtTarga", middlePlate()}});
}

// The same searches without the window, and the scan they read through,
// to show where the time of the window's search goes.
void BM_BlankSearchOps(benchmark::State& state)
{
    const int which = int(state.range(0));
    const bool drivers = which == Registry;
    const RecordLayout& records = drivers ? DriverFields::layout() : TripSheetFields::layout();
    const ResultLines::Layout& layout = drivers ? ResultLines::Driver : ResultLines::TripSheet;
    double sorting = std::numeric_limits<double>::infinity();
    againstPlainRead(state, which, [&] {
        const auto start = Clock::now();
        std::vector<QString> lines =
            SearchOps::criteriaSearch(generated(which).path, records, {}, layout);
        if (drivers) {
            const auto sortStart = Clock::now();
            ResultLines::sortForList(lines);
            sorting = std::min(sorting, secondsSince(sortStart));
        }
        const double t = secondsSince(start);
        benchmark::DoNotOptimize(lines.data());
        return t;
    });
    if (drivers)
        state.counters["sort_ms"] = 1000 * sorting;
}

void BM_ScanOnly(benchmark::State& state)
{
    const int which = int(state.range(0));
    Record buffer(which == Registry ? DriverFields::layout() : TripSheetFields::layout());
    againstPlainRead(state, which, [&] {
        const auto start = Clock::now();
        RecordStore::scan(generated(which).path, buffer, [](qint64) { return true; });
        return secondsSince(start);
    });
}

// A double-click on a line: the file read for the record with that line,
// which is the middle one or the last one of the file.
void BM_MatchLine(benchmark::State& state)
{
    const Generated& g = generated(Sheets);
    const qint64 position = state.range(0) == 0 ? g.records / 2 : g.records;
    TripSheetRecord record;
    RecordStore::read(g.path, position, record);
    const QString chosen = ResultLines::tripSheetLine(record);
    int matches = 0;
    qint64 found = 0;
    againstPlainRead(state, Sheets, [&] {
        const auto start = Clock::now();
        matches = SearchOps::matchLine(g.path, TripSheetFields::layout(), ResultLines::TripSheet,
                                       chosen, [&](const Record& r, qint64 at) {
                                           benchmark::DoNotOptimize(r.data());
                                           found = at;
                                       });
        return secondsSince(start);
    });
    if (found != position)
        state.SkipWithError("the chosen line was not matched to its record");
    state.counters["matches"] = matches;
    state.counters["record"] = double(position);
}

// A press of Trova with a new text that only a line near the end holds.
void BM_FindInList(benchmark::State& state)
{
    const Generated& g = generated(Sheets);
    const std::vector<QString> lines =
        SearchOps::criteriaSearch(g.path, TripSheetFields::layout(), {}, ResultLines::TripSheet);
    const int wanted = int(lines.size()) - 50;
    const QString text = ResultLines::foldAZ(u"Foglio n. %1"_s.arg(wanted + 1));
    int row = -1;
    for (auto _ : state) {
        row = SearchOps::findInList(lines, -1, text, QString());
        benchmark::DoNotOptimize(row);
    }
    if (row != wanted)
        state.SkipWithError("the find did not reach the line near the end");
    state.counters["lines"] = double(lines.size());
    state.counters["found_row"] = row;
    setLabel(state, Sheets);
}

// The heap while a blank search fills its window, beside the text of the
// lines it lists: the lines are what stays, and no more than a block of the
// file is held while it is read.
void BM_BlankSearchMemory(benchmark::State& state)
{
    const int which = int(state.range(0));
    long peakGrowth = 0;
    long retained = 0;
    double text = 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        auto w = window(which);
        long before = 0;
        std::unique_ptr<HeapPeak> peak;
        w->show();
        settle();
        // The heap is taken when the click starts and when the list is ready.
        QObject::connect(w->findChild<QPushButton*>(u"btnCerca"_s), &QPushButton::pressed, w.get(),
                         [&] {
                             before = heapInUse();
                             peak = std::make_unique<HeapPeak>();
                         });
        const Search s = searchThroughWindow(*w, {}, [&] {
            retained = heapInUse() - before;
            peakGrowth = peak->finish() - before;
            text = 0;
            for (const QString& line : w->lines())
                text += double(line.size()) * double(sizeof(QChar));
        });
        rows = s.rows;
        state.SetIterationTime(s.clickToReady);
    }
    const Generated& g = generated(which);
    state.counters["file_bytes"] = double(g.records) * g.recordSize;
    state.counters["rows"] = double(rows);
    state.counters["lines_text_bytes"] = text;
    state.counters["heap_retained_bytes"] = double(retained);
    state.counters["heap_peak_growth_bytes"] = double(peakGrowth);
    state.counters["retained_x_lines"] = double(retained) / text;
    state.counters["peak_x_lines"] = double(peakGrowth) / text;
    setLabel(state, which);
}

BENCHMARK(BM_BlankSearch)
    ->Arg(Sheets)
    ->Arg(Year)
    ->Arg(Registry)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(3)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_SelectiveSearch)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(3)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_BlankSearchOps)
    ->Arg(Sheets)
    ->Arg(Year)
    ->Arg(Registry)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(3)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_ScanOnly)
    ->Arg(Sheets)
    ->Arg(Registry)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(3)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_MatchLine)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(3)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_FindInList)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_BlankSearchMemory)
    ->Arg(Sheets)
    ->Arg(Registry)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(assets);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
