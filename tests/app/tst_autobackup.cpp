// The program's own backups: at the end of a run, and at its start when the
// last is more than a day old; a failure said once, the program going on.
#include "AppFixture.h"
#include "AutoBackup.h"
#include "Backup.h"
#include "Fixtures.h"
#include "Password.h"
#include "StorageFaults.h"
#include "TripSheetArchive.h"

#include <QApplication>
#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Each test gets a fresh fixture with the login window hidden and one trip-sheet archive written,
// so every backup has an archive whose bytes can be compared with its copy.
class TestAutoBackup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void endOfARunBacksUpTheFolder();
    void failureIsSaidOnceAndNothingHalfIsLeft();
    void startBacksUpOnlyWhenTheLastIsADayOld();

private:
    // Backups go in this folder under the fixture's program folder; each one is a subfolder named
    // after the minute it was made.
    QString backups() { return m_app->file(u"Backup"_s); }
    std::unique_ptr<AppFixture> m_app;
};

void TestAutoBackup::init()
{
    m_app = std::make_unique<AppFixture>();
    m_app->windows().password()->hide();
    // This runs before every test, so each test starts as a new run; the said-once test counts on
    // its first failure being said.
    AutoBackup::newRun();
    TripSheetArchive::append(m_app->file(u"2024.fdm"_s), TripSheetRecord());
}

void TestAutoBackup::cleanup()
{
    // Faults are disarmed before the fixture is released, so a fault armed by one test cannot
    // reach the next.
    StorageFaults::disarm();
    m_app.reset();
}

void TestAutoBackup::endOfARunBacksUpTheFolder()
{
    AutoBackup::atExit();
    QCOMPARE(m_app->takeMessages(), QStringList());
    // The folder name is the fake clock's minute as date, blank, hour.minute: 2024-03-05 09.07.
    const QString made = backups() + u"/2024-03-05 09.07"_s;
    QCOMPARE(Fixtures::readAll(made + u"/2024.fdm"_s),
             Fixtures::readAll(m_app->file(u"2024.fdm"_s)));
    // The whole program folder is copied, not only the archives, so a non-archive file is in the
    // backup too.
    QVERIFY(QFileInfo::exists(made + u"/unins000.dll"_s));
    QVERIFY(!AutoBackup::failureSaid());
}

void TestAutoBackup::failureIsSaidOnceAndNothingHalfIsLeft()
{
    StorageFaults::arm(StorageFaults::Stage::WriteCopy, 10, StorageFaults::Effect::Fail);
    AutoBackup::atExit();
    const QStringList said = m_app->takeMessages();
    QCOMPARE(said.size(), 1);
    QVERIFY(said[0].startsWith(u"Attenzione: non è stato possibile fare la copia di sicurezza "
                               u"automatica degli archivi.\n\r\n\r"_s));
    QVERIFY2(said[0].contains(u"2024.fdm"_s), qPrintable(said[0]));
    // After the failure only the lock file is left: the half-made backup folder is gone.
    QCOMPARE(Fixtures::entries(backups()), QStringList{u"Velandra-copia.lock"_s});
    QCOMPARE(m_app->platform().messages.size(), 0);

    // A second failure in the same run is not said again.
    StorageFaults::arm(StorageFaults::Stage::SyncCopy, 0, StorageFaults::Effect::Fail);
    AutoBackup::atExit();
    QCOMPARE(m_app->takeMessages(), QStringList());
    QCOMPARE(Fixtures::entries(backups()), QStringList{u"Velandra-copia.lock"_s});
}

void TestAutoBackup::startBacksUpOnlyWhenTheLastIsADayOld()
{
    FakePlatform& p = m_app->platform();
    const QDateTime start = p.now();
    // The start backup is awaited with QTRY_VERIFY, which keeps the event loop running, because it
    // may finish after startIfDue returns.
    AutoBackup::startIfDue(qApp);
    QTRY_VERIFY(QFileInfo::exists(backups() + u"/2024-03-05 09.07/2024.fdm"_s));

    // 23 hours on is less than a day since the last backup, so no backup is due and the count
    // stays at one.
    p.setNow(start.addSecs(23 * 3600));
    QVERIFY(!Backup::dueAtStart(p.programFolder(), p.now()));
    AutoBackup::startIfDue(qApp);
    // A fixed wait gives a backup started by mistake time to show before the count is checked.
    QTest::qWait(100);
    QCOMPARE(Backup::list(backups()).size(), 1u);

    // Two days on, a backup is due again and a second folder appears.
    p.setNow(start.addDays(2));
    AutoBackup::startIfDue(qApp);
    QTRY_COMPARE(Backup::list(backups()).size(), 2u);
    // Ending in the same minute: that minute's backup serves.
    AutoBackup::atExit();
    QCOMPARE(m_app->takeMessages(), QStringList());
    QCOMPARE(Backup::list(backups()).size(), 2u);
}

QTEST_MAIN(TestAutoBackup)
#include "tst_autobackup.moc"
