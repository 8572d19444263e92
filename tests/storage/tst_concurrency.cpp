// Workstations sharing the program folder, played by other processes: no
// save is lost or mixed with another, none waits without end, and a save
// gets its turn next to readers that never stop.
#include "IniFile.h"
#include "RecordFile.h"
#include "StorageError.h"
#include "TripSheetArchive.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A worker process, killed when the test is done with it.
class Worker
{
public:
    // lockWait: the longest wait for a lock in the worker, 0 for the usual.
    explicit Worker(const QStringList& args, int lockWaitMs = 0)
    {
        if (lockWaitMs > 0) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(u"VELANDRA_LOCK_WAIT_MS"_s, QString::number(lockWaitMs));
            m_process.setProcessEnvironment(env);
        }
        m_process.start(QStringLiteral(STORAGE_WORKER), args);
    }
    ~Worker()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    bool waitUntilReady()
    {
        while (!m_output.contains("ready\n")) {
            if (!m_process.waitForReadyRead(30000))
                return false;
            m_output += m_process.readAllStandardOutput();
        }
        return true;
    }
    QProcess& process() { return m_process; }
    QByteArray output()
    {
        m_output += m_process.readAllStandardOutput();
        return m_output;
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

// The version a sheet written by the "saves" worker holds, or -1 when its
// fields hold more than one version's letter (a record mixed from two saves).
int versionOf(const TripSheetRecord& r)
{
    const QString first = r.text(1);
    if (first.isEmpty())
        return -1;
    const QChar letter = first[0];
    const auto& fields = TripSheetFields::Table;
    for (std::size_t i = 1; i < fields.size(); ++i) {
        if (r.text(int(i)) != QString(fields[i].capacity, letter))
            return -1;
    }
    bool ok = false;
    const int v = r.text(0).toInt(&ok);
    if (!ok || QChar(u'A' + v % 26) != letter)
        return -1;
    return v;
}

int lastAck(const QByteArray& output)
{
    int v = 0;
    for (const QByteArray& line : output.split('\n')) {
        if (line.startsWith("ack "))
            v = line.mid(4).toInt();
    }
    return v;
}

} // namespace

class TestConcurrency : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { RecordFile::setLockWait(5000ms); }

    void concurrentAppendsLoseNothing();
    void killedSavesLeaveWholeRecords();
    void waitsForABusyFileAreBounded_data();
    void waitsForABusyFileAreBounded();
    void aSaveGetsItsTurnNextToBusyScanners();
    void aWaitingSaveIsNotOvertaken();
    void writersAreServedInTurn();
    void concurrentSettingsWritersKeepEveryKey();
};

void TestConcurrency::concurrentAppendsLoseNothing()
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(u"2024.fdm"_s);
    constexpr int PerProcess = 300;

    // What is tested is that no save is lost, not how long one may wait: a
    // virtual machine's disk right after a build can hold a flush, and the
    // other workstation with it, past the program's few seconds.
    constexpr int LockWaitMs = 60000;
    Worker a({u"append"_s, archive, u"A"_s, QString::number(PerProcess)}, LockWaitMs);
    Worker b({u"append"_s, archive, u"B"_s, QString::number(PerProcess)}, LockWaitMs);
    QVERIFY(a.process().waitForFinished(240000));
    QVERIFY(b.process().waitForFinished(240000));
    QVERIFY2(a.process().exitCode() == 0, a.process().readAllStandardError().constData());
    QVERIFY2(b.process().exitCode() == 0, b.process().readAllStandardError().constData());

    QCOMPARE(TripSheetArchive::count(archive), 2 * PerProcess);
    QSet<QString> numbers;
    TripSheetArchive::scan(archive, [&](qint64, const TripSheetRecord& r) {
        numbers.insert(r.text(u"NumFoglio"));
        return true;
    });
    for (const char16_t* tag : {u"A", u"B"}) {
        for (int i = 1; i <= PerProcess; ++i) {
            const QString n = QString::fromUtf16(tag) + u'-' + QString::number(i);
            QVERIFY2(numbers.contains(n), qPrintable(n + u" was lost"_s));
        }
    }
}

// A workstation killed at a random moment of its saves, many times over:
// the next operation finds every record whole, each save that was
// acknowledged is there, and the one under way is either done or not.
// VELANDRA_KILLS sets how many kills (a long run for a release).
void TestConcurrency::killedSavesLeaveWholeRecords()
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(u"2024.fdm"_s);
    TripSheetRecord first;
    first.setText(u"NumFoglio", u"0");
    TripSheetArchive::append(archive, first);

    const int kills = qEnvironmentVariableIsSet("VELANDRA_KILLS")
                          ? qEnvironmentVariableIntValue("VELANDRA_KILLS")
                          : 60;
    auto* random = QRandomGenerator::global();
    for (int k = 0; k < kills; ++k) {
        const qint64 before = TripSheetArchive::count(archive);
        int acked = 0;
        {
            Worker w({u"saves"_s, archive});
            QVERIFY(w.waitUntilReady());
            std::this_thread::sleep_for(std::chrono::microseconds(random->bounded(30000)));
            w.process().kill();
            QVERIFY(w.process().waitForFinished(10000));
            acked = lastAck(w.output());
        }
        // The first operation after the crash puts an unfinished save back.
        const qint64 after = TripSheetArchive::count(archive);
        QVERIFY2(after == before + acked || after == before + acked + 1,
                 qPrintable(u"kill %1: %2 records after %3 and %4 acknowledged saves"_s.arg(k)
                                .arg(after)
                                .arg(before)
                                .arg(acked)));
        if (before > 1 || acked > 0) {
            const int v = versionOf(TripSheetArchive::read(archive, 1));
            QVERIFY2(v >= 0, qPrintable(u"kill %1: record 1 is mixed"_s.arg(k)));
            if (acked > 0)
                QVERIFY2(
                    v == acked || v == acked + 1,
                    qPrintable(u"kill %1: record 1 holds %2 after %3"_s.arg(k).arg(v).arg(acked)));
        }
        for (qint64 p = before + 1; p <= after; ++p) {
            const int v = versionOf(TripSheetArchive::read(archive, p));
            QVERIFY2(v == int(p - before),
                     qPrintable(u"kill %1: appended record %2 holds %3"_s.arg(k).arg(p).arg(v)));
        }
        QVERIFY(!QFile::exists(archive + u".jnl"_s));
        // Each round starts from a small archive.
        if (after > 50) {
            QFile f(archive);
            QVERIFY(f.resize(qint64(TripSheetFields::RecordSize)));
        }
    }
}

void TestConcurrency::waitsForABusyFileAreBounded_data()
{
    QTest::addColumn<std::function<void(const QString&)>>("operation");
    QTest::newRow("count") << std::function<void(const QString&)>(
        [](const QString& p) { TripSheetArchive::count(p); });
    QTest::newRow("read") << std::function<void(const QString&)>(
        [](const QString& p) { TripSheetArchive::read(p, 1); });
    QTest::newRow("scan") << std::function<void(const QString&)>([](const QString& p) {
        TripSheetArchive::scan(p, [](qint64, const TripSheetRecord&) { return true; });
    });
    QTest::newRow("overwrite") << std::function<void(const QString&)>(
        [](const QString& p) { TripSheetArchive::overwrite(p, 1, TripSheetRecord()); });
    QTest::newRow("append") << std::function<void(const QString&)>(
        [](const QString& p) { TripSheetArchive::append(p, TripSheetRecord()); });
}

// Another workstation that keeps the file (hung, or paused in a debugger):
// the operation gives up after the wait and says so, so the user can retry.
void TestConcurrency::waitsForABusyFileAreBounded()
{
    QFETCH(std::function<void(const QString&)>, operation);
    QTemporaryDir dir;
    const QString archive = dir.filePath(u"2024.fdm"_s);
    TripSheetArchive::append(archive, TripSheetRecord());

    Worker holder({u"hold"_s, archive});
    QVERIFY(holder.waitUntilReady());
    RecordFile::setLockWait(300ms);
    QVERIFY_THROWS_EXCEPTION(StorageError, operation(archive));
    QCOMPARE(holder.process().state(), QProcess::Running);

    holder.process().kill();
    holder.process().waitForFinished(10000);
    // Once it is gone, the same operation goes through.
    operation(archive);
}

// Two workstations scanning back to back, without a pause: saves still get
// the file between two blocks of a scan, long before the scanners stop.
void TestConcurrency::aSaveGetsItsTurnNextToBusyScanners()
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(u"2024.fdm"_s);
    {
        QFile f(archive);
        QVERIFY(f.open(QIODevice::WriteOnly));
        const TripSheetRecord blank;
        for (int i = 0; i < 3000; ++i)
            f.write(blank.data(), blank.size());
    }
    Worker a({u"scan"_s, archive});
    Worker b({u"scan"_s, archive});
    QVERIFY(a.waitUntilReady());
    QVERIFY(b.waitUntilReady());

    // A save waits for one block of each scan, a few milliseconds; without
    // the scanners stepping back for it, it waits seconds.
    RecordFile::setLockWait(250ms);
    for (int i = 0; i < 60; ++i) {
        TripSheetRecord r;
        r.setText(u"NumFoglio", QString::number(i));
        TripSheetArchive::append(archive, r); // throws after the wait
    }
    QCOMPARE(a.process().state(), QProcess::Running);
    QCOMPARE(b.process().state(), QProcess::Running);
    QCOMPARE(TripSheetArchive::count(archive), 3060);
}

// A save that has been waiting for another workstation's lock goes first
// when the lock is free, ahead of a save that came just before that
// moment, round after round.
void TestConcurrency::aWaitingSaveIsNotOvertaken()
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(u"2024.fdm"_s);
    TripSheetArchive::append(archive, TripSheetRecord());
    for (int round = 1; round <= 5; ++round) {
        auto holder = std::make_unique<Worker>(QStringList{u"hold"_s, archive});
        QVERIFY(holder->waitUntilReady());
        TripSheetRecord waiting;
        waiting.setText(u"NumFoglio", u"attesa"_s);
        bool saved = false;
        std::thread first([&] {
            try {
                TripSheetArchive::append(archive, waiting);
                saved = true;
            } catch (const StorageError&) {
            }
        });
        std::this_thread::sleep_for(300ms);
        Worker newcomer({u"append"_s, archive, u"nuovo"_s, u"1"_s});
        const bool ready = newcomer.waitUntilReady();
        std::this_thread::sleep_for(10ms);
        holder.reset(); // the lock is free
        first.join();
        QVERIFY(saved);
        QVERIFY(ready);
        QVERIFY(newcomer.process().waitForFinished(30000));
        QCOMPARE(newcomer.process().exitCode(), 0);
        const qint64 n = TripSheetArchive::count(archive);
        QCOMPARE(TripSheetArchive::read(archive, n - 1).text(u"NumFoglio"), u"attesa"_s);
        QCOMPARE(TripSheetArchive::read(archive, n).text(u"NumFoglio"), u"nuovo-1"_s);
    }
}

// Six workstations saving back to back next to two that scan without a
// pause, on a machine kept busy: no save fails after the wait while the
// others keep going through. VELANDRA_TURNS sets the saves per workstation;
// the longest wait of each is printed (a figure, not a limit: a disk that
// stalls its flushes makes every writer wait alike).
void TestConcurrency::writersAreServedInTurn()
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(u"2024.fdm"_s);
    TripSheetArchive::append(archive, TripSheetRecord());
    const int saves = qEnvironmentVariableIsSet("VELANDRA_TURNS")
                          ? qEnvironmentVariableIntValue("VELANDRA_TURNS")
                          : 500;
    constexpr int Writers = 6;

    std::vector<std::unique_ptr<Worker>> load;
    for (int i = 0; i < 2; ++i) {
        load.push_back(std::make_unique<Worker>(QStringList{u"scan"_s, archive}));
        load.push_back(std::make_unique<Worker>(QStringList{u"burn"_s, archive}));
    }
    for (auto& w : load)
        QVERIFY(w->waitUntilReady());
    std::vector<std::unique_ptr<Worker>> writers;
    // Turns are what is tested: a writer left behind while the others go on.
    // On a shared two-core machine, right after a build, every workstation
    // has been seen held at once for up to 13 s (all six alike, so not by
    // the order of turns), and the sanitizers make each save several times
    // slower: the writers wait up to 60 s, and the longest waits are printed.
    constexpr int LockWaitMs = 60000;
    for (int w = 0; w < Writers; ++w)
        writers.push_back(std::make_unique<Worker>(
            QStringList{u"turns"_s, archive, u"W%1"_s.arg(w), QString::number(saves)}, LockWaitMs));
    QStringList figures;
    for (auto& w : writers) {
        QVERIFY(w->process().waitForFinished(600000));
        const QByteArray said = w->output().trimmed();
        figures << QString::fromLatin1(said.mid(said.lastIndexOf('\n') + 1));
        QVERIFY2(w->process().exitCode() == 0,
                 qPrintable(figures.last() + u": "_s +
                            QString::fromLocal8Bit(w->process().readAllStandardError())));
    }
    qInfo("%d workstations x %d saves next to 2 scanners and 2 busy processors: %s", Writers, saves,
          qPrintable(figures.join(u"; "_s)));
    QCOMPARE(TripSheetArchive::count(archive), 1 + Writers * saves);
}

// The settings file shared by workstations: each one's changes survive the
// others' (read, change and replace happen one workstation at a time), and
// a replaced file leaves nothing behind it.
void TestConcurrency::concurrentSettingsWritersKeepEveryKey()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(u"Fogli_di_Marcia.ini"_s);
    constexpr int Writers = 4;
    constexpr int PerWriter = 50;
    std::vector<std::unique_ptr<Worker>> workers;
    for (int w = 0; w < Writers; ++w)
        workers.push_back(std::make_unique<Worker>(
            QStringList{u"ini"_s, ini, u"W%1"_s.arg(w), QString::number(PerWriter)}));
    for (auto& w : workers) {
        QVERIFY(w->process().waitForFinished(120000));
        QCOMPARE(w->process().exitCode(), 0);
    }
    for (int w = 0; w < Writers; ++w) {
        for (int i = 1; i <= PerWriter; ++i) {
            const QString key = u"W%1-%2"_s.arg(w).arg(i);
            QVERIFY2(IniFile::read(ini, u"Chiavi", key) == QString::number(i),
                     qPrintable(key + u" was lost"_s));
        }
    }
    const QStringList left = QDir(dir.path()).entryList(QDir::Files);
    QCOMPARE(left, (QStringList{u"Fogli_di_Marcia.ini"_s, u"Fogli_di_Marcia.ini.lock"_s}));
}

QTEST_GUILESS_MAIN(TestConcurrency)
#include "tst_concurrency.moc"
