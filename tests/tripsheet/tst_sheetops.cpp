// The trip-sheet editor's file work without the window: numbering, saving
// and the four browsing commands.
#include "SheetOps.h"
#include "StorageError.h"
#include "TripSheetArchive.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using SheetOps::Browse;
using SheetOps::Move;

// Exercises SheetOps directly on an archive file in a fresh temporary folder per row: the proposed
// sheet number, the stored numbering start, saving a record by position, and browsing with First,
// Previous, Next and Last. makeArchive gives each sheet a NumFoglio of 100 times its 1-based
// position, so a loaded record proves which position was read. Positions arrive as the editor's
// text, which may be empty for an unsaved sheet or padded with blanks. browse returns a Browse
// whose outcome says whether to load a record, do nothing or report an empty archive. The metatype
// declaration lets Move serve as a column type in the data tables.
Q_DECLARE_METATYPE(SheetOps::Move)

class TestSheetOps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void proposedNumbers_data();
    void proposedNumbers();
    void numberingStartDefaultsToOne();
    void saveAppendsThenOverwrites();
    void saveRefusesBadPositions_data();
    void saveRefusesBadPositions();
    void browsing_data();
    void browsing();
    void browsingAnEmptyArchive_data();
    void browsingAnEmptyArchive();
    void browsingFailures_data();
    void browsingFailures();

private:
    void makeArchive(int sheets);
    QString m_archive;
    std::unique_ptr<QTemporaryDir> m_dir;
};

// A new QTemporaryDir for every row leaves the archive absent until makeArchive or the call under
// test creates it. The previous folder is removed when its owner is replaced.
void TestSheetOps::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_archive = m_dir->filePath(u"2024.fdm"_s);
}

// Appends the sheets at positions 1 to sheets, with NumFoglio set to the position times 100; the
// third sheet, for example, gets 300.
void TestSheetOps::makeArchive(int sheets)
{
    for (int i = 1; i <= sheets; ++i) {
        TripSheetRecord r;
        r.setText(u"NumFoglio", QString::number(i * 100));
        TripSheetArchive::append(m_archive, r);
    }
}

// The proposed number is the trimmed start plus the count: 500 + 12 gives 512, and " 7 " with 3
// gives 10.
void TestSheetOps::proposedNumbers_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<qint64>("number");
    QTest::newRow("default start, empty") << u"1"_s << qint64(0) << qint64(1);
    QTest::newRow("twelve sheets") << u"1"_s << qint64(12) << qint64(13);
    QTest::newRow("start 500") << u"500"_s << qint64(12) << qint64(512);
    QTest::newRow("start 0") << u"0"_s << qint64(0) << qint64(0);
    QTest::newRow("blanks around") << u" 7 "_s << qint64(3) << qint64(10);
}

void TestSheetOps::proposedNumbers()
{
    QFETCH(QString, start);
    QFETCH(qint64, count);
    QTEST(SheetOps::proposedNumber(start, count), "number");
}

void TestSheetOps::numberingStartDefaultsToOne()
{
    const QString ini = m_dir->filePath(u"Fogli_di_Marcia.ini"_s);
    // With no ini file in the folder, numberingStart falls back to 1.
    QCOMPARE(SheetOps::numberingStart(ini), u"1"_s);
    QVERIFY_THROWS_EXCEPTION(SheetOps::BadValue, SheetOps::proposedNumber(u"dieci"_s, 0));
    // The start is the largest qint64, so adding one archived sheet cannot be represented, and
    // BadValue is expected.
    QVERIFY_THROWS_EXCEPTION(SheetOps::BadValue,
                             SheetOps::proposedNumber(u"9223372036854775807"_s, 1));
}

void TestSheetOps::saveAppendsThenOverwrites()
{
    makeArchive(2);
    TripSheetRecord r;
    r.setText(u"NumFoglio", u"7");
    // An empty position appends, and the new 1-based position comes back: 3 after two sheets.
    QCOMPARE(SheetOps::save(m_archive, QString(), r), 3);
    r.setText(u"NumFoglio", u"8");
    // The trimmed position 3 overwrites the third sheet, so the count stays 3 and the stored
    // NumFoglio becomes 8.
    QCOMPARE(SheetOps::save(m_archive, u" 3 "_s, r), 3);
    QCOMPARE(TripSheetArchive::count(m_archive), 3);
    QCOMPARE(TripSheetArchive::read(m_archive, 3).text(u"NumFoglio"), u"8"_s);
}

// Positions that are not a number, that are 0, or that lie beyond the two sheets are refused.
void TestSheetOps::saveRefusesBadPositions_data()
{
    QTest::addColumn<QString>("position");
    QTest::newRow("not a number") << u"tre"_s;
    QTest::newRow("zero") << u"0"_s;
    QTest::newRow("past the end") << u"4"_s;
}

void TestSheetOps::saveRefusesBadPositions()
{
    QFETCH(QString, position);
    makeArchive(2);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             SheetOps::save(m_archive, position, TripSheetRecord()));
    // The unchanged count shows that nothing was written before the throw.
    QCOMPARE(TripSheetArchive::count(m_archive), 2);
}

// From an empty position, First, Previous and Next load sheet 1 and Last loads sheet 3. Previous
// from 1 and Next from the last sheet do nothing, and blanks around a position are ignored.
void TestSheetOps::browsing_data()
{
    QTest::addColumn<int>("sheets");
    QTest::addColumn<QString>("position");
    QTest::addColumn<Move>("move");
    QTest::addColumn<int>("result"); // 0: nothing happens

    // The table of the four commands on an archive of three sheets.
    QTest::newRow("new sheet, First") << 3 << QString() << Move::First << 1;
    QTest::newRow("new sheet, Previous") << 3 << QString() << Move::Previous << 1;
    QTest::newRow("new sheet, Next") << 3 << QString() << Move::Next << 1;
    QTest::newRow("new sheet, Last") << 3 << QString() << Move::Last << 3;
    QTest::newRow("1, First") << 3 << u"1"_s << Move::First << 1;
    QTest::newRow("1, Previous") << 3 << u"1"_s << Move::Previous << 0;
    QTest::newRow("1, Next") << 3 << u"1"_s << Move::Next << 2;
    QTest::newRow("1, Last") << 3 << u"1"_s << Move::Last << 3;
    QTest::newRow("2, Previous") << 3 << u"2"_s << Move::Previous << 1;
    QTest::newRow("2, Next") << 3 << u"2"_s << Move::Next << 3;
    QTest::newRow("3, Previous") << 3 << u"3"_s << Move::Previous << 2;
    QTest::newRow("3, Next") << 3 << u"3"_s << Move::Next << 0;
    QTest::newRow("3, First") << 3 << u"3"_s << Move::First << 1;
    QTest::newRow("one sheet, Next from it") << 1 << u"1"_s << Move::Next << 0;
    QTest::newRow("one sheet, Previous from it") << 1 << u"1"_s << Move::Previous << 0;
    QTest::newRow("blanks around 1") << 3 << u" 1 "_s << Move::Previous << 0;
    // Shortened from outside since the sheet was loaded.
    QTest::newRow("past the end, Next") << 3 << u"7"_s << Move::Next << 0;
}

void TestSheetOps::browsing()
{
    QFETCH(int, sheets);
    QFETCH(QString, position);
    QFETCH(Move, move);
    QFETCH(int, result);
    makeArchive(sheets);
    const Browse b = SheetOps::browse(m_archive, move, position);
    // Nothing rows end here. Otherwise both the position and the record are checked, so result 2
    // must load NumFoglio "200".
    if (result == 0) {
        QCOMPARE(b.outcome, Browse::Nothing);
        return;
    }
    QCOMPARE(b.outcome, Browse::Load);
    QCOMPARE(b.position, result);
    QCOMPARE(b.record.text(u"NumFoglio"), QString::number(result * 100));
}

// On an empty archive most moves report EmptyArchive, and Next also asks for the position to be
// cleared. Previous from 1 gives Nothing instead.
void TestSheetOps::browsingAnEmptyArchive_data()
{
    QTest::addColumn<QString>("position");
    QTest::addColumn<Move>("move");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<bool>("clearPosition");
    QTest::newRow("First") << QString() << Move::First << int(Browse::EmptyArchive) << false;
    QTest::newRow("Last") << u"4"_s << Move::Last << int(Browse::EmptyArchive) << false;
    QTest::newRow("Previous") << u"4"_s << Move::Previous << int(Browse::EmptyArchive) << false;
    QTest::newRow("Next empties the position")
        << u"4"_s << Move::Next << int(Browse::EmptyArchive) << true;
    QTest::newRow("Previous from 1 says nothing")
        << u"1"_s << Move::Previous << int(Browse::Nothing) << false;
}

void TestSheetOps::browsingAnEmptyArchive()
{
    QFETCH(QString, position);
    QFETCH(Move, move);
    QFETCH(bool, clearPosition);
    // No file yet: browsing creates it empty.
    const Browse b = SheetOps::browse(m_archive, move, position);
    QTEST(int(b.outcome), "outcome");
    QCOMPARE(b.clearPosition, clearPosition);
    // The archive file exists afterwards even though no sheet was ever saved.
    QVERIFY(QFile::exists(m_archive));
}

// Each of these positions makes browsing over three sheets throw: non-numeric, beyond the end for
// Previous, 0, or negative.
void TestSheetOps::browsingFailures_data()
{
    QTest::addColumn<QString>("position");
    QTest::addColumn<Move>("move");
    QTest::newRow("Next from a position that is not a number") << u"x"_s << Move::Next;
    QTest::newRow("Previous from a position that is not a number") << u"x"_s << Move::Previous;
    QTest::newRow("Previous from past the end") << u"9"_s << Move::Previous;
    QTest::newRow("Previous from 0") << u"0"_s << Move::Previous;
    QTest::newRow("Next from a negative position") << u"-2"_s << Move::Next;
}

void TestSheetOps::browsingFailures()
{
    QFETCH(QString, position);
    QFETCH(Move, move);
    makeArchive(3);
    // Any exception derived from std::runtime_error satisfies the check.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, SheetOps::browse(m_archive, move, position));
}

QTEST_GUILESS_MAIN(TestSheetOps)
#include "tst_sheetops.moc"
