// A browsing step of the trip-sheet editor on an archive of 100k sheets,
// through its real window, with the notices off (the settings file's
// "Attivi=No") and on: within 2x of each other. With the notices on a step
// checks the sheet against itself and against the archive's history, read
// once in the background and kept while the file stays as it was (Arg 2 sets
// the threshold to 0 km, so that a step also shows notices); the reading
// itself (BM_HistoryRead) and its memory are reported beside.
#include "ArchiveGenerator.h"
#include "ArchiveHistory.h"
#include "Avvisi.h"
#include "BenchSupport.h"
#include "Fogli.h"
#include "IniFile.h"
#include "PictureButton.h"
#include "Platform.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

using Bench::fastest;

constexpr int Sheets = 100000;

// The program folder of the run, and nothing shown or asked.
class BenchPlatform final : public Platform
{
public:
    bool message(MessageKind, QWidget*, const QString&) override { return true; }
    int showModal(QDialog&) override { return 0; }
    bool shellOpen(const QString&) override { return false; }
    QDateTime now() const override { return QDateTime(QDate(2024, 6, 1), QTime(9, 0)); }
    QString programFolder() const override { return Bench::folder().path() + QLatin1Char('/'); }
    void quit() override {}
    QString chooseFile(QWidget*, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    QString chooseSaveFile(QWidget*, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    void print(QWidget*, const PreparedReport&) override {}
};

QString archive()
{
    const QString path = Bench::folder().filePath(QStringLiteral("2024.fdm"));
    if (!QFile::exists(path))
        ArchiveGenerator::tripSheets(path, Sheets);
    return path;
}

void BM_BrowseStep(benchmark::State& state)
{
    // 0: off; 1: on; 2: on, with every kilometre between two sheets of a
    // vehicle noticed, so that steps also show notices.
    const int mode = int(state.range(0));
    const QString path = archive();
    const QString settings = Bench::folder().filePath(QStringLiteral("Fogli_di_Marcia.ini"));
    IniFile::write(settings, SheetNotices::Section, SheetNotices::OnKey,
                   mode ? QStringLiteral("Sì") : QStringLiteral("No"));
    IniFile::write(settings, SheetNotices::Section, SheetNotices::UnrecordedKmKey,
                   mode == 2 ? QStringLiteral("0") : QStringLiteral("2000"));
    TfrmFogli editor;
    editor.setArchivePath(path);
    editor.resize(1280, 800);
    editor.show();
    auto* position = editor.findChild<QLabel*>(QStringLiteral("lblPosizione"));
    position->setText(QString::number(Sheets / 2));
    auto* next = editor.findChild<PictureButton*>(QStringLiteral("cmdAvanti"));
    auto* strip = editor.findChild<NoticeStrip*>(QStringLiteral("lblAvvisi"));
    auto* checks = strip->findChild<SheetNotices*>();
    // The first step starts the history's reading; the steps measured find
    // it read, as every step after the first does in the office.
    QTest::mouseClick(next, Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return !checks->reading(); }, 60000))
        state.SkipWithError("the archive's history was not read in a minute");
    QCoreApplication::processEvents();
    // Forward through the second half: a run takes far fewer steps than
    // there are sheets, so that every step shows a sheet not shown before.
    qint64 shown = 0;
    for (auto _ : state) {
        QTest::mouseClick(next, Qt::LeftButton);
        shown += qint64(strip->notices().size());
    }
    if (position->text().toLongLong() >= Sheets)
        state.SkipWithError("the steps reached the archive's end");
    benchmark::DoNotOptimize(shown);
    state.SetLabel(mode == 0 ? "notices off" : mode == 1 ? "notices on" : "notices on, every gap");
    state.counters["notices_per_step"] = double(shown) / double(state.iterations());
}

void BM_HistoryRead(benchmark::State& state)
{
    const QString path = archive();
    long peak = 0;
    for (auto _ : state) {
        peak = Bench::heapPeakDuring([&] {
            const ArchiveHistory h = ArchiveHistory::read(path);
            benchmark::DoNotOptimize(h.sheets());
        });
    }
    state.counters["heap_peak_MB"] = double(peak) / 1e6;
}

BENCHMARK(BM_BrowseStep)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_HistoryRead)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ComputeStatistics("min", fastest);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(assets);
    BenchPlatform bench;
    setPlatform(&bench);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    setPlatform(nullptr);
    return 0;
}
