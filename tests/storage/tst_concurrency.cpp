// Workstations sharing the program folder: two processes appending to the
// same archive at the same moment must each keep every one of their sheets.
#include "TripSheetArchive.h"

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestConcurrency : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void concurrentAppendsLoseNothing();
};

void TestConcurrency::concurrentAppendsLoseNothing()
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(u"2024.fdm"_s);
    constexpr int PerProcess = 300;

    QProcess a;
    QProcess b;
    const QString worker = QStringLiteral(APPEND_WORKER);
    a.start(worker, {archive, u"A"_s, QString::number(PerProcess)});
    b.start(worker, {archive, u"B"_s, QString::number(PerProcess)});
    QVERIFY(a.waitForFinished(120000));
    QVERIFY(b.waitForFinished(120000));
    QCOMPARE(a.exitCode(), 0);
    QCOMPARE(b.exitCode(), 0);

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

QTEST_GUILESS_MAIN(TestConcurrency)
#include "tst_concurrency.moc"
