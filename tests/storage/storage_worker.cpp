// A second workstation for the tests of shared files, one command a run:
//   append FILE TAG COUNT   appends sheets numbered "TAG-1".."TAG-COUNT"
//   hold FILE               holds the archive's writer lock until killed
//   scan FILE               scans the archive over and over until killed
//   saves FILE              overwrites record 1 and appends, version after
//                           version, printing "ack V" after each pair
//   ini FILE TAG COUNT      writes keys "TAG-1".."TAG-COUNT" of one section
//   turns FILE TAG COUNT    appends as "append" does, going on past a failed
//                           save; prints "failed N longest MS" at the end
//   burn FILE               keeps a processor busy until killed
// Each prints "ready" once it is at work.
#include "IniFile.h"
#include "RecordFile.h"
#include "StorageError.h"
#include "TripSheetArchive.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

void ready()
{
    std::printf("ready\n");
    std::fflush(stdout);
}

// Every field of the sheet holds the version's letter: a record mixed from
// two saves shows two letters.
TripSheetRecord versioned(int version)
{
    TripSheetRecord r;
    const QChar letter(u'A' + version % 26);
    const auto& fields = TripSheetFields::Table;
    for (std::size_t i = 0; i < fields.size(); ++i)
        r.setText(int(i), QString(fields[i].capacity, letter));
    r.setText(u"NumFoglio", QString::number(version));
    return r;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
#ifdef _WIN32
    // Lines end as the test reads them ("ready\n"), not with a carriage
    // return added by the console's text mode.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return 2;
    const QString& command = args[0];
    const QString& file = args[1];
    if (qEnvironmentVariableIsSet("VELANDRA_LOCK_WAIT_MS"))
        RecordFile::setLockWait(
            std::chrono::milliseconds(qEnvironmentVariableIntValue("VELANDRA_LOCK_WAIT_MS")));
    try {
        if (command == u"append" && args.size() == 4) {
            const int count = args[3].toInt();
            ready();
            for (int i = 1; i <= count; ++i) {
                TripSheetRecord r;
                r.setText(u"NumFoglio", args[2] + u'-' + QString::number(i));
                TripSheetArchive::append(file, r);
            }
        } else if (command == u"hold") {
            RecordFile held(file, TripSheetFields::RecordSize, RecordFile::Mode::Write);
            ready();
            for (;;)
                std::this_thread::sleep_for(std::chrono::seconds(1));
        } else if (command == u"scan") {
            ready();
            for (;;)
                TripSheetArchive::scan(file, [](qint64, const TripSheetRecord&) { return true; });
        } else if (command == u"saves") {
            ready();
            for (int v = 1;; ++v) {
                TripSheetArchive::overwrite(file, 1, versioned(v));
                TripSheetArchive::append(file, versioned(v));
                std::printf("ack %d\n", v);
                std::fflush(stdout);
            }
        } else if (command == u"turns" && args.size() == 4) {
            const int count = args[3].toInt();
            ready();
            int failed = 0;
            double longest = 0;
            for (int i = 1; i <= count; ++i) {
                TripSheetRecord r;
                r.setText(u"NumFoglio", args[2] + u'-' + QString::number(i));
                const auto start = std::chrono::steady_clock::now();
                try {
                    TripSheetArchive::append(file, r);
                } catch (const StorageError& e) {
                    ++failed;
                    std::fprintf(stderr, "%s\n", e.what());
                }
                const std::chrono::duration<double, std::milli> took =
                    std::chrono::steady_clock::now() - start;
                longest = std::max(longest, took.count());
            }
            std::printf("failed %d longest %.1f\n", failed, longest);
            return failed == 0 ? 0 : 1;
        } else if (command == u"burn") {
            ready();
            std::atomic<unsigned long> n{0};
            for (;;)
                n.fetch_add(1, std::memory_order_relaxed);
        } else if (command == u"ini" && args.size() == 4) {
            const int count = args[3].toInt();
            ready();
            for (int i = 1; i <= count; ++i)
                IniFile::write(file, u"Chiavi", args[2] + u'-' + QString::number(i),
                               QString::number(i));
        } else {
            return 2;
        }
    } catch (const StorageError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
