// The automatic backups of the program folder: what a backup holds, links
// to the last one, retention, a full disk half way, an archive growing during
// the copy, two workstations at once; and restore.
#include "Backup.h"
#include "DriverRegistry.h"
#include "Fixtures.h"
#include "IniFile.h"
#include "RecordFile.h"
#include "StorageError.h"
#include "StorageFaults.h"
#include "TripSheetArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

// Registered so that std::vector<QDateTime> can be a QTest data column and be fetched with QFETCH
// in retention().
Q_DECLARE_METATYPE(std::vector<QDateTime>)

namespace {

// A fixed clock keeps folder names predictable: 17:05:12 gives the folder "2026-12-13 17.05",
// since seconds are dropped. Two backups taken at this same time therefore want the same folder.
const QDateTime Now(QDate(2026, 12, 13), QTime(17, 5, 12));

// Number and driver name vary with n, so every sheet's bytes differ and a changed or misplaced
// record shows in a byte comparison.
TripSheetRecord sheet(int n)
{
    TripSheetRecord r;
    r.setText(u"NumFoglio", QString::number(n));
    r.setText(u"Conduttore", u"Rossi Mario %1"_s.arg(n));
    return r;
}

// Every file under the folder, by relative name, with its bytes.
QMap<QString, QByteArray> contentsOf(const QString& folder)
{
    // Keys are relative paths, so a program folder and a backup folder can be compared map against
    // map. Hidden files are included so that nothing written by a backup escapes the comparison.
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        files.insert(dir.relativeFilePath(it.filePath()), Fixtures::readAll(it.filePath()));
    }
    return files;
}

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A fresh temporary folder per test keeps one test's backups from being linked to, or pruned
    // by, another's.
    void init();
    // Disarms the failure armed by fullDiskHalfWayLeavesNoHalfBackup, so it cannot strike a later
    // test's copy.
    void cleanup() { StorageFaults::disarm(); }

    void backupHoldsEveryFileWhole();
    void unchangedFilesAreLinkedYetEachFolderIsWhole();
    void settingsChooseFolderAndRetention();
    void retention_data();
    void retention();
    void pruneRemovesOnlyWhatRetentionDrops();
    void fullDiskHalfWayLeavesNoHalfBackup();
    void archiveGrowingDuringTheCopyGivesWholeRecords();
    void twoWorkstationsEndingTogether();
    void restoreRefusesWhileAProgramHasAFile();
    void restoreKeepsWhatItReplaces();
    void restoreRefusesWhatIsNotABackup();

private:
    // The trailing slash lets callers append file names directly. Because root() lies inside this
    // folder, a backup sees its own Backup subfolder, and the tests leave it out of comparisons.
    QString program() const { return m_dir->filePath(u"Velandra/"_s); }
    QString root() const { return m_dir->filePath(u"Velandra/Backup"_s); }
    void makeProgramFolder();

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestBackup::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    makeProgramFolder();
}

// Seven files belong in a backup: both archives, Conducenti.pro, the ini, unins000.dll and the two
// attachments. That count is the 7 the tests expect.
void TestBackup::makeProgramFolder()
{
    // The nested attachment folder must exist before rossi.jpg is written into it.
    QDir().mkpath(program() + u"Documenti_Allegati/patenti"_s);
    for (int n = 1; n <= 3; ++n)
        TripSheetArchive::append(program() + u"2025.fdm"_s, sheet(n));
    TripSheetArchive::append(program() + u"2026.fdm"_s, sheet(4));
    DriverRecord d;
    d.setText(u"Conducente", u"ROSSI MARIO");
    DriverRegistry::append(program() + u"Conducenti.pro"_s, d);
    IniFile::write(program() + u"Fogli_di_Marcia.ini"_s, u"Fogli di Marcia", u"Ufficio Emittente",
                   u"Sede");
    Fixtures::writeAll(program() + u"unins000.dll"_s, "[Password]\r\nPassword=xyz\r\n");
    Fixtures::writeAll(program() + u"Documenti_Allegati/contratto.pdf"_s, QByteArray(5000, 'p'));
    Fixtures::writeAll(program() + u"Documenti_Allegati/patenti/rossi.jpg"_s, "jpg");
    // Not the program's data: left out.
    Fixtures::writeAll(program() + u"velandra.exe"_s, "exe");
    Fixtures::writeAll(program() + u"appunti.txt"_s, "notes");
}

// The expected set is the program folder minus the two foreign files, the Backup subtree and any
// .lock files left by the appends. The copy must match it exactly, apart from a single manifest.
void TestBackup::backupHoldsEveryFileWhole()
{
    const Backup::Made made = Backup::make(program(), root(), Now);
    QCOMPARE(made.folder, root() + u"/2026-12-13 17.05"_s);
    // The seven files listed in makeProgramFolder.
    QCOMPARE(made.files, 7);
    // There is no earlier backup to link to.
    QCOMPARE(made.linked, 0);
    QMap<QString, QByteArray> expected = contentsOf(program());
    for (const QString& left : {u"velandra.exe"_s, u"appunti.txt"_s})
        expected.remove(left);
    for (auto it = expected.begin(); it != expected.end();) {
        if (it.key().startsWith(u"Backup/") || it.key().endsWith(u".lock"))
            it = expected.erase(it);
        else
            ++it;
    }
    QMap<QString, QByteArray> copied = contentsOf(made.folder);
    QVERIFY(copied.remove(Backup::Manifest.toString()) == 1);
    // Keys are compared first so that a missing or extra file is reported by name before any byte
    // difference.
    QCOMPARE(copied.keys(), expected.keys());
    QCOMPARE(copied, expected);
    // Nothing but the backup and the lock that takes turns.
    QCOMPARE(Fixtures::entries(root()),
             (QStringList{u"2026-12-13 17.05"_s, u"Velandra-copia.lock"_s}));
}

void TestBackup::unchangedFilesAreLinkedYetEachFolderIsWhole()
{
    // The second backup, a minute later, finds every file unchanged: all are linked and no bytes
    // are copied.
    const Backup::Made first = Backup::make(program(), root(), Now);
    const Backup::Made second = Backup::make(program(), root(), Now.addSecs(60));
    QCOMPARE(second.files, first.files);
    QCOMPARE(second.linked, second.files);
    QCOMPARE(second.bytes, 0);

    // The wait gives the next save a later modification time than the one the previous backup saw.
    QTest::qWait(5); // a save later than the backup's look at the file
    TripSheetArchive::append(program() + u"2026.fdm"_s, sheet(5));
    // Only 2026.fdm changed, so one file is copied. It now holds sheets 4 and 5, which gives 2 ×
    // RecordSize bytes.
    const Backup::Made third = Backup::make(program(), root(), Now.addSecs(120));
    QCOMPARE(third.linked, third.files - 1);
    QCOMPARE(third.bytes, 2 * TripSheetFields::RecordSize);

    // Each folder stands alone: the first removed, the others are whole.
    const QMap<QString, QByteArray> secondBefore = contentsOf(second.folder);
    // The second folder links the first one's files. After the first is removed, it must still
    // read the same.
    QVERIFY(QDir(first.folder).removeRecursively());
    QCOMPARE(contentsOf(second.folder), secondBefore);
    QCOMPARE(Fixtures::readAll(third.folder + u"/2026.fdm"_s),
             Fixtures::readAll(program() + u"2026.fdm"_s));
}

// With no settings in the ini, the defaults apply: root under the program folder, keep 10 and 12
// months.
void TestBackup::settingsChooseFolderAndRetention()
{
    Backup::Settings s = Backup::settingsFor(program());
    QCOMPARE(QDir::cleanPath(s.root), QDir::cleanPath(root()));
    QCOMPARE(s.keep, 10);
    QCOMPARE(s.months, 12);
    const QString ini = program() + u"Fogli_di_Marcia.ini"_s;
    const QString share = m_dir->filePath(u"rete/copie"_s);
    IniFile::write(ini, Backup::Section, Backup::FolderKey, share);
    IniFile::write(ini, Backup::Section, Backup::KeepKey, u"3");
    // A zero is taken as given and is not replaced by the default.
    IniFile::write(ini, Backup::Section, Backup::MonthsKey, u"0");
    s = Backup::settingsFor(program());
    QCOMPARE(s.root, share);
    QCOMPARE(s.keep, 3);
    QCOMPARE(s.months, 0);
    // A figure that is not one keeps the default.
    IniFile::write(ini, Backup::Section, Backup::KeepKey, u"dieci");
    QCOMPARE(Backup::settingsFor(program()).keep, 10);

    // makeAndPrune reads the settings itself. The backup goes to the share, and the default root
    // is never created.
    const Backup::Made made = Backup::makeAndPrune(program(), Now);
    QVERIFY(made.folder.startsWith(share));
    QVERIFY(!QFileInfo::exists(root()));
}

// The newest `keep` backups are always kept. Each of the last `months` calendar months, counting
// the current one, also keeps its newest backup. Each row's expected flags follow these two rules.
void TestBackup::retention_data()
{
    QTest::addColumn<std::vector<QDateTime>>("times");
    QTest::addColumn<int>("keep");
    QTest::addColumn<int>("months");
    QTest::addColumn<QList<bool>>("kept");

    const QDate today(2026, 12, 13);
    // Defaults to 18:00, so one backup per day sorts by date.
    auto at = [](int y, int m, int d, int h = 18) {
        return QDateTime(QDate(y, m, d), QTime(h, 0));
    };

    std::vector<QDateTime> days;
    QList<bool> tenNewest;
    for (int d = 1; d <= 13; ++d) {
        days.push_back(at(2026, 12, d));
        tenNewest << (d > 3);
    }
    // Thirteen backups in December: December's newest is the 13th, already among the ten newest,
    // so days 1–3 go.
    QTest::newRow("a day each: the ten newest") << days << 10 << 12 << tenNewest;

    std::vector<QDateTime> monthly;
    QList<bool> monthlyKept;
    for (int i = 0; i < 15; ++i) { // October 2025 to December 2026
        const QDate d = QDate(2025, 10, 1).addMonths(i);
        monthly.push_back(at(d.year(), d.month(), 28));
        monthlyKept << (i >= 3); // the last 12 months; the ten newest are among them
    }
    QTest::newRow("a month each: twelve months") << monthly << 10 << 12 << monthlyKept;

    // With keep 2, Dec 10 and 12 are the newest. January keeps only its newest, the 30th; the 3rd
    // goes.
    QTest::newRow("the newest of a month, not the first")
        << std::vector<QDateTime>{at(2026, 1, 3), at(2026, 1, 30), at(2026, 12, 10),
                                  at(2026, 12, 12)}
        << 2 << 12 << QList<bool>{false, true, true, true};
    // The twelve months run January to December 2026. Dec 31 2025 at 23:00 falls outside, while
    // Jan 1 at midnight is inside.
    QTest::newRow("a month just out of the twelve")
        << std::vector<QDateTime>{at(2025, 12, 31, 23), at(2026, 1, 1, 0), at(2026, 12, 12)} << 1
        << 12 << QList<bool>{false, true, true};
    QTest::newRow("no months: the newest only")
        << std::vector<QDateTime>{at(2026, 11, 1), at(2026, 12, 1)} << 1 << 0
        << QList<bool>{false, true};
    // Flags follow the input positions, not date order.
    QTest::newRow("out of order in the list")
        << std::vector<QDateTime>{at(2026, 12, 12), at(2026, 12, 1), at(2026, 12, 5)} << 1 << 0
        << QList<bool>{true, false, false};
    QTest::newRow("none") << std::vector<QDateTime>{} << 10 << 12 << QList<bool>{};
}

void TestBackup::retention()
{
    QFETCH(std::vector<QDateTime>, times);
    QFETCH(int, keep);
    QFETCH(int, months);
    // The result is parallel to `times`, one flag per backup.
    const std::vector<bool> kept = Backup::kept(times, keep, months, QDate(2026, 12, 13));
    QTEST(QList<bool>(kept.begin(), kept.end()), "kept");
}

// Only timestamped folders count for retention. The "prima del ripristino" copy and the user's
// folder are kept whatever the figures. The .tmp folder is absent afterwards but is not reported
// among the removed.
void TestBackup::pruneRemovesOnlyWhatRetentionDrops()
{
    QDir().mkpath(root());
    for (const QString& name :
         {u"2026-12-01 09.00"_s, u"2026-12-02 09.00"_s, u"2026-12-03 09.00"_s,
          u"2026-12-02 09.00 prima del ripristino"_s, u"mie copie"_s, u"2026-12-03 10.00.tmp"_s})
        QVERIFY(QDir(root()).mkpath(name + u"/dentro"_s));
    // With keep 2 and no months, only the oldest of the three timestamped backups goes.
    const QStringList removed = Backup::prune(root(), 2, 0, QDate(2026, 12, 13));
    QCOMPARE(removed, QStringList{root() + u"/2026-12-01 09.00"_s});
    QCOMPARE(Fixtures::entries(root()),
             (QStringList{u"2026-12-02 09.00"_s, u"2026-12-02 09.00 prima del ripristino"_s,
                          u"2026-12-03 09.00"_s, u"mie copie"_s}));
}

void TestBackup::fullDiskHalfWayLeavesNoHalfBackup()
{
    const QMap<QString, QByteArray> before = contentsOf(program());
    // The third file's first block: two files are whole by then.
    StorageFaults::arm(StorageFaults::Stage::WriteCopy, 1000, StorageFaults::Effect::Fail, 2);
    // The failed backup leaves only the lock file in the root, with no partial folder.
    QVERIFY_THROWS_EXCEPTION(StorageError, Backup::make(program(), root(), Now));
    QCOMPARE(Fixtures::entries(root()), QStringList{u"Velandra-copia.lock"_s});
    QMap<QString, QByteArray> after = contentsOf(program());
    // The lock file sits inside the program folder, but did not exist when `before` was read.
    after.remove(u"Backup/Velandra-copia.lock"_s);
    QCOMPARE(after, before);
    // The next backup is made as if nothing had happened.
    QCOMPARE(Backup::make(program(), root(), Now).files, 7);
}

// The archive is made large with 3000 records, so the copy takes long enough for a parallel saver
// to append meanwhile.
void TestBackup::archiveGrowingDuringTheCopyGivesWholeRecords()
{
    const QString archive = program() + u"2026.fdm"_s;
    QByteArray bytes;
    for (int n = 1; n <= 3000; ++n) {
        const TripSheetRecord r = sheet(n);
        bytes.append(r.data(), r.size());
    }
    Fixtures::writeAll(archive, bytes);
    std::atomic<bool> stop = false;
    std::atomic<int> appended = 0;
    std::thread saver([&] {
        // Another workstation keeps saving new sheets meanwhile.
        for (int n = 5000; !stop; ++n) {
            TripSheetArchive::append(archive, sheet(n));
            ++appended;
        }
    });
    Backup::Made made;
    // The saver must be stopped and joined before the exception goes on: destroying a joinable
    // std::thread calls std::terminate.
    try {
        made = Backup::make(program(), root(), Now);
    } catch (...) {
        stop = true;
        saver.join();
        throw;
    }
    stop = true;
    saver.join();
    // At least one append ran before the stop, so the saver was active.
    QVERIFY(appended > 0);
    const QByteArray copy = Fixtures::readAll(made.folder + u"/2026.fdm"_s);
    // The copy ends on a record boundary, holds at least the starting records, and matches the
    // live archive's prefix of the same length.
    QCOMPARE(copy.size() % TripSheetFields::RecordSize, 0);
    QVERIFY(copy.size() >= bytes.size());
    QCOMPARE(copy, Fixtures::readAll(archive).left(copy.size()));
}

void TestBackup::twoWorkstationsEndingTogether()
{
    // Each thread stores its exception rather than letting it escape, since an exception leaving a
    // std::thread function terminates the program.
    Backup::Made made[2];
    std::exception_ptr failed[2];
    std::thread other([&] {
        try {
            made[1] = Backup::makeAndPrune(program(), Now);
        } catch (...) {
            failed[1] = std::current_exception();
        }
    });
    try {
        made[0] = Backup::makeAndPrune(program(), Now);
    } catch (...) {
        failed[0] = std::current_exception();
    }
    other.join();
    QVERIFY(!failed[0] && !failed[1]);
    // Both calls use the same time and so the same folder. One makes it and the other reports it
    // as made by another.
    QCOMPARE(made[0].folder, made[1].folder);
    QCOMPARE(int(made[0].madeByAnother) + int(made[1].madeByAnother), 1);
    QCOMPARE(Fixtures::entries(root()),
             (QStringList{u"2026-12-13 17.05"_s, u"Velandra-copia.lock"_s}));
    // The seven files plus the manifest.
    QCOMPARE(contentsOf(made[0].folder).size(), 8);
}

void TestBackup::restoreRefusesWhileAProgramHasAFile()
{
    const Backup::Made made = Backup::make(program(), root(), Now);
    // The added sheet makes the folder differ from the backup, so a refused restore that still
    // wrote something would show.
    TripSheetArchive::append(program() + u"2026.fdm"_s, sheet(9));
    QMap<QString, QByteArray> before = contentsOf(program());
    {
        // A program running on the folder, its start screen only.
        const Backup::Running velandra(program());
        // Read again after Running is constructed, because it may leave a file of its own in the
        // folder.
        before = contentsOf(program());
        QVERIFY(Backup::programRunning(program()));
        QVERIFY_THROWS_EXCEPTION(StorageError,
                                 Backup::restore(made.folder, program(), Now.addSecs(60)));
        QCOMPARE(contentsOf(program()), before);
    }
    QVERIFY(!Backup::programRunning(program()));
    // A save going on on another workstation: the archive's data lock.
    {
        NativeFile::File saving;
        QVERIFY(!saving
                     .open(RecordFile::nativePath(program() + u"2026.fdm"_s),
                           NativeFile::Open::ReadExisting)
                     .failed());
        bool held = false;
        QVERIFY(!saving.tryLock(std::int64_t(1) << 62, false, held).failed() && held);
        QVERIFY(RecordFile::inUse(program() + u"2026.fdm"_s));
        QVERIFY_THROWS_EXCEPTION(StorageError,
                                 Backup::restore(made.folder, program(), Now.addSecs(60)));
        QCOMPARE(contentsOf(program()), before);
    }
    // Once the lock is released, the archive is no longer reported in use.
    QVERIFY(!RecordFile::inUse(program() + u"2026.fdm"_s));
}

void TestBackup::restoreKeepsWhatItReplaces()
{
    // The backup is taken before the damage, so restore has something to undo.
    const Backup::Made made = Backup::make(program(), root(), Now);
    const QMap<QString, QByteArray> backedUp = contentsOf(made.folder);
    // The day after: an archive damaged, an attachment changed, one added.
    Fixtures::writeAll(program() + u"2025.fdm"_s, "rovinato");
    Fixtures::writeAll(program() + u"Documenti_Allegati/contratto.pdf"_s, "nuovo");
    Fixtures::writeAll(program() + u"Documenti_Allegati/fattura.pdf"_s, "aggiunto");

    // The safety copy's name comes from the time passed to restore, a day later: "2026-12-14
    // 17.05".
    const Backup::Restored r = Backup::restore(made.folder, program(), Now.addDays(1));
    QCOMPARE(r.files.size(), 7);
    for (auto it = backedUp.begin(); it != backedUp.end(); ++it) {
        // The manifest describes the backup and is not restored into the program folder.
        if (it.key() != Backup::Manifest)
            QCOMPARE(Fixtures::readAll(program() + it.key()), it.value());
    }
    // What the backup does not hold stays; nothing temporary is left.
    QCOMPARE(Fixtures::readAll(program() + u"Documenti_Allegati/fattura.pdf"_s), "aggiunto");
    for (const QString& name : contentsOf(program()).keys())
        QVERIFY2(!name.endsWith(u".tmp"), qPrintable(name));
    // The replaced files are in the copy made first, not pruned later.
    QCOMPARE(r.safetyCopy, root() + u"/2026-12-14 17.05 prima del ripristino"_s);
    QCOMPARE(Fixtures::readAll(r.safetyCopy + u"/2025.fdm"_s), "rovinato");
    QCOMPARE(Fixtures::readAll(r.safetyCopy + u"/Documenti_Allegati/contratto.pdf"_s), "nuovo");
    // With keep 1, the only timestamped backup stays. The safety copy is not counted, so nothing
    // is removed.
    QVERIFY(Backup::prune(root(), 1, 0, QDate(2026, 12, 20)).isEmpty());
    QVERIFY(QFileInfo::exists(r.safetyCopy));
}

// A folder holding program files but no manifest is refused before anything is written. Even the
// safety copy's root is not created.
void TestBackup::restoreRefusesWhatIsNotABackup()
{
    const QMap<QString, QByteArray> before = contentsOf(program());
    QDir().mkpath(m_dir->filePath(u"altro"_s));
    Fixtures::writeAll(m_dir->filePath(u"altro/2025.fdm"_s), "x");
    QVERIFY_THROWS_EXCEPTION(StorageError,
                             Backup::restore(m_dir->filePath(u"altro"_s), program(), Now));
    QCOMPARE(contentsOf(program()), before);
    QVERIFY(!QFileInfo::exists(root()));
}

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
