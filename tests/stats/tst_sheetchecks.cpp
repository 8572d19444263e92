// The plausibility checks of a trip sheet: one table for the sheet's own
// fields, one for the sheet against an archive, and the agreement of the
// archive checks with the statistics' list of gaps.
#include "ArchiveHistory.h"
#include "Fixtures.h"
#include "FleetFixture.h"
#include "FleetStats.h"
#include "RecordFile.h"
#include "SheetChecks.h"
#include "TripSheetArchive.h"
#include "TripSheetRecord.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// "KmPar01=100;KmArr01=90" as a sheet.
TripSheetRecord sheetOf(const QString& fields)
{
    // Splits on ';' and then at the first '='. The value may be blank, and a leading blank stays
    // as typed (" ab 123 cd").
    TripSheetRecord r;
    for (const QString& pair : fields.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(u'=');
        Fixtures::storeRaw(r, pair.first(eq), pair.sliced(eq + 1));
    }
    return r;
}

// Each notice as its fields joined by "+".
QStringList fieldsOf(const std::vector<SheetChecks::Notice>& notices)
{
    // Each notice becomes one string, for example "KmArr01+KmPar01", so a whole list of notices
    // compares as one QStringList.
    QStringList out;
    for (const SheetChecks::Notice& n : notices)
        out << n.fields.join(u'+');
    return out;
}

// A sheet opened 10/03/2026 at 08:00. Period adds its closing on 12/03/2026 at 18:00.
const QString Opening = u"DataApertura=10/03/2026;OraApertura=08:00;"_s;
const QString Period = Opening + u"DataChiusura=12/03/2026;OraChiusura=18:00;"_s;

} // namespace

class TestSheetChecks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Gives each test a new, empty temporary folder, replacing the previous one.
    void init();

    void withinSheet_data();
    void withinSheet();
    void noticesQuoteWhatWasTyped();
    void acrossArchive_data();
    void acrossArchive();
    void everyOtherSheetOfTheNumberIsNamed();
    void historyOfAnArchiveNotYetWritten();
    void historyLeavesTheArchiveAsItWas();
    void regressionsAreTheStatisticsGaps();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSheetChecks::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

// Each expected notice names the field at fault first and the field it is checked against second.
// A row with several notices lists them in the order the checks give them.
void TestSheetChecks::withinSheet_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QStringList>("expected");
    const QStringList none;

    QTest::newRow("empty sheet") << QString() << none;
    QTest::newRow("leg: arrival below departure")
        << u"KmPar01=45210;KmArr01=45200"_s << QStringList{u"KmArr01+KmPar01"_s};
    QTest::newRow("leg: arrival equal to departure") << u"KmPar01=45210;KmArr01=45210"_s << none;
    QTest::newRow("leg: arrival empty") << u"KmPar01=45210"_s << none;
    // A leg arrival that is not a number gives no notice at all.
    QTest::newRow("leg: arrival not a number") << u"KmPar01=45210;KmArr01=45.2x0"_s << none;
    QTest::newRow("leg: departure below the previous arrival")
        << u"KmPar01=100;KmArr01=150;KmPar02=149;KmArr02=200"_s
        << QStringList{u"KmPar02+KmArr01"_s};
    QTest::newRow("leg: departure at the previous arrival")
        << u"KmPar01=100;KmArr01=150;KmPar02=150;KmArr02=200"_s << none;
    // Empty legs are skipped: leg 3's departure is checked against leg 1's arrival, 140 < 150.
    QTest::newRow("leg: an empty leg between")
        << u"KmPar01=100;KmArr01=150;KmPar03=140;KmArr03=200"_s
        << QStringList{u"KmPar03+KmArr01"_s};
    // KmPartenza is checked against the first leg that has a departure, here leg 2.
    QTest::newRow("start above the first leg's departure")
        << u"KmPartenza=101;KmPar02=100"_s << QStringList{u"KmPartenza+KmPar02"_s};
    QTest::newRow("start at the first leg's departure") << u"KmPartenza=100;KmPar01=100"_s << none;
    QTest::newRow("return below the last leg's arrival")
        << u"KmArr01=150;KmArr02=200;KmRientro=199"_s << QStringList{u"KmRientro+KmArr02"_s};
    QTest::newRow("return at the last leg's arrival")
        << u"KmArr01=150;KmArr02=200;KmRientro=200"_s << none;
    QTest::newRow("closing the day before the opening")
        << Opening + u"DataChiusura=09/03/2026;OraChiusura=18:00"_s
        << QStringList{u"DataChiusura+DataApertura"_s};
    // On the same day the times decide: 07:59 is before 08:00.
    QTest::newRow("closing earlier in the opening day")
        << Opening + u"DataChiusura=10/03/2026;OraChiusura=07:59"_s
        << QStringList{u"OraChiusura+OraApertura"_s};
    QTest::newRow("closing at the opening")
        << Opening + u"DataChiusura=10/03/2026;OraChiusura=08:00"_s << none;
    QTest::newRow("closing the same day without a time")
        << Opening + u"DataChiusura=10/03/2026"_s << none;
    // A closing date that is not a real day gives no notice.
    QTest::newRow("closing date not a date") << Opening + u"DataChiusura=31/02/2026"_s << none;
    QTest::newRow("leg departing before the opening day")
        << Period + u"DataPar01=09/03/2026"_s << QStringList{u"DataPar01+DataApertura"_s};
    QTest::newRow("leg departing on the opening day") << Period + u"DataPar01=10/03/2026"_s << none;
    QTest::newRow("leg arriving after the closing day")
        << Period + u"DataArr02=13/03/2026"_s << QStringList{u"DataArr02+DataChiusura"_s};
    QTest::newRow("leg arriving on the closing day") << Period + u"DataArr02=12/03/2026"_s << none;
    // With no closing date, a leg date after the opening is not bounded above.
    QTest::newRow("leg after the opening, sheet not closed")
        << Opening + u"DataArr08=30/03/2026"_s << none;
    QTest::newRow("refuelling after the closing day")
        << Period + u"DataRif03=13/03/2026"_s << QStringList{u"DataRif03+DataChiusura"_s};
    QTest::newRow("refuelling before the opening day")
        << Period + u"DataRif01=01/03/2026"_s << QStringList{u"DataRif01+DataApertura"_s};
    QTest::newRow("price: a digit too many")
        << u"Litri01=40;Importo01=600,00"_s << QStringList{u"Litri01+Importo01"_s};
    // 200,40 / 40 = 5,01 € a litre, above 5,00.
    QTest::newRow("price: 5,01 a litre")
        << u"Litri02=40;Importo02=200,40"_s << QStringList{u"Litri02+Importo02"_s};
    // 200,19 / 40 = 5,00475 and 19,80 / 40 = 0,495. Both pass, because the price is taken to the
    // cent: 5,00 and 0,50.
    QTest::newRow("price: 5,00 a litre to the cent") << u"Litri02=40;Importo02=200,19"_s << none;
    QTest::newRow("price: 0,50 a litre to the cent") << u"Litri01=40;Importo01=19,80"_s << none;
    QTest::newRow("price: 0,49 a litre")
        << u"Litri01=40;Importo01=19,60"_s << QStringList{u"Litri01+Importo01"_s};
    // 72,90 / 405 = 0,18 € a litre, below 0,50, as when a comma is lost from "40,5".
    QTest::newRow("price: a comma lost in the litres")
        << u"Litri03=405;Importo03=72,90"_s << QStringList{u"Litri03+Importo03"_s};
    // 1.260,00 / 700 = 1,80, read despite the euro sign and the thousands dot.
    QTest::newRow("price: euro sign and thousands")
        << u"Litri01=700;Importo01=€ 1.260,00"_s << none;
    // With zero litres or no litres, no price is worked out.
    QTest::newRow("price: no litres") << u"Litri01=0;Importo01=50,00"_s << none;
    QTest::newRow("price: amount alone") << u"Importo01=50,00"_s << none;
    QTest::newRow("several at once, in order")
        << u"KmPar01=100;KmArr01=90;Litri01=4;Importo01=60,00"_s
        << QStringList{u"KmArr01+KmPar01"_s, u"Litri01+Importo01"_s};
}

void TestSheetChecks::withinSheet()
{
    QFETCH(QString, sheet);
    const TripSheetRecord r = sheetOf(sheet);
    QTEST(fieldsOf(SheetChecks::withinSheet(r.data())), "expected");
}

void TestSheetChecks::noticesQuoteWhatWasTyped()
{
    const TripSheetRecord r = sheetOf(u"KmPar02=45210;KmArr02=45120;Litri01=40;Importo01=600;"_s +
                                      Period + u"DataRif01=13/03/2026"_s);
    const auto notices = SheetChecks::withinSheet(r.data());
    // The three notices come out as leg, date, price, although the price fields are typed before
    // the refuelling date.
    QCOMPARE(notices.size(), 3u);
    QCOMPARE(notices[0].text,
             u"Tratta 2: i Km arrivo (45120) sono inferiori ai Km partenza (45210)."_s);
    QCOMPARE(notices[1].text, u"Rifornimento 1: la Data (13/03/2026) segue la Data chiusura del "
                              u"foglio (12/03/2026)."_s);
    // The message shows 600 / 40 = 15 € a litre with the allowed range 0,50–5,00.
    QCOMPARE(notices[2].text, u"Rifornimento 1: 600 € per 40 litri fanno 15 € al litro, fuori da "
                              u"0,50–5,00 €: controllare Litri e Importo."_s);
}

// threshold is the km with no sheet that are still accepted. expected holds the otherSheet of each
// notice, in order.
void TestSheetChecks::acrossArchive_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<qint64>("position"); // 0: not saved yet
    QTest::addColumn<double>("threshold");
    QTest::addColumn<QStringList>("expected"); // the other sheet's number of each notice

    const QString ab = u"Targa=AB123CD;"_s;
    const QString on = u"NumFoglio=100;OraApertura=08:00;"_s;
    // The rows for 4000 and 4001 show the default: a gap of 2000 km passes, 2001 is noticed.
    const double t = SheetChecks::DefaultUnrecordedKm;
    // Stored sheet 4 returns at 2000, and 1999 is below it. Sheet 6 returns at 99999 but has no
    // date, so it is never the previous sheet.
    QTest::newRow("start below the vehicle's last return")
        << on + ab + u"DataApertura=06/03/2026;KmPartenza=1999"_s << 0ll << t
        << QStringList{u"4"_s};
    QTest::newRow("start at the last return")
        << on + ab + u"DataApertura=06/03/2026;KmPartenza=2000"_s << 0ll << t << QStringList{};
    QTest::newRow("2.000 km with no sheet")
        << on + ab + u"DataApertura=06/03/2026;KmPartenza=4000"_s << 0ll << t << QStringList{};
    QTest::newRow("2.001 km with no sheet")
        << on + ab + u"DataApertura=06/03/2026;KmPartenza=4001"_s << 0ll << t
        << QStringList{u"4"_s};
    // 2501 - 2000 = 501, over the threshold of 500.
    QTest::newRow("the office's own threshold")
        << on + ab + u"DataApertura=06/03/2026;KmPartenza=2501"_s << 0ll << 500.0
        << QStringList{u"4"_s};
    QTest::newRow("plate typed in small letters with blanks")
        << on + u"Targa= ab 123 cd;DataApertura=06/03/2026;KmPartenza=1999"_s << 0ll << t
        << QStringList{u"4"_s};
    // Opened 04/03, the sheet follows sheet 3, which returns at 1800. 1700 is below that, and
    // sheet 4, opened later, plays no part.
    QTest::newRow("a sheet between two others follows the earlier")
        << on + ab + u"DataApertura=04/03/2026;KmPartenza=1700"_s << 0ll << t
        << QStringList{u"3"_s};
    // A sheet not yet saved with the same opening as a stored one counts as coming after it.
    QTest::newRow("same opening as a stored sheet, not saved yet: after it")
        << on + ab + u"DataApertura=05/03/2026;OraApertura=08:00;KmPartenza=1999"_s << 0ll << t
        << QStringList{u"4"_s};
    QTest::newRow("earlier the same day: before it")
        << on + ab + u"DataApertura=05/03/2026;OraApertura=07:00;KmPartenza=1800"_s << 0ll << t
        << QStringList{};
    // Stored at position 3, sheet 3 is compared with sheet 1 (return 1500), not with itself.
    QTest::newRow("a stored sheet is not its own previous")
        << u"NumFoglio=3;"_s + ab + u"DataApertura=03/03/2026;OraApertura=08:00;KmPartenza=1400"_s
        << 3ll << t << QStringList{u"1"_s};
    QTest::newRow("a stored sheet as it is")
        << u"NumFoglio=3;"_s + ab + u"DataApertura=03/03/2026;OraApertura=08:00;KmPartenza=1500"_s
        << 3ll << t << QStringList{};
    QTest::newRow("the first sheet of the vehicle")
        << on + ab + u"DataApertura=01/02/2026;KmPartenza=10"_s << 0ll << t << QStringList{};
    QTest::newRow("a vehicle never seen")
        << on + u"Targa=ZZ000ZZ;DataApertura=06/03/2026;KmPartenza=10"_s << 0ll << t
        << QStringList{};
    QTest::newRow("no plate") << on + u"DataApertura=06/03/2026;KmPartenza=10"_s << 0ll << t
                              << QStringList{};
    QTest::newRow("opening not a date")
        << on + ab + u"DataApertura=06-03-2026;KmPartenza=10"_s << 0ll << t << QStringList{};
    QTest::newRow("no start") << on + ab + u"DataApertura=06/03/2026"_s << 0ll << t
                              << QStringList{};
    // Sheet 2 of XY999ZZ has no return, so there is nothing to compare the start with.
    QTest::newRow("the previous sheet has no return")
        << on + u"Targa=XY999ZZ;DataApertura=07/03/2026;KmPartenza=1"_s << 0ll << t
        << QStringList{};
    QTest::newRow("a number already used") << u"NumFoglio=2"_s << 0ll << t << QStringList{u"2"_s};
    QTest::newRow("the number's own sheet") << u"NumFoglio=2"_s << 2ll << t << QStringList{};
    QTest::newRow("a number used by an undated sheet")
        << u"NumFoglio=6"_s << 0ll << t << QStringList{u"6"_s};
    // A number that is only blanks is not checked.
    QTest::newRow("no number") << u"NumFoglio= "_s << 0ll << t << QStringList{};
    // Both notices appear, the regression against sheet 4 first and the number clash with sheet 1
    // second.
    QTest::newRow("regression and number at once")
        << u"NumFoglio=1;"_s + ab + u"DataApertura=06/03/2026;OraApertura=09:00;KmPartenza=10"_s
        << 0ll << t << QStringList{u"4"_s, u"1"_s};
}

void TestSheetChecks::acrossArchive()
{
    QFETCH(QString, sheet);
    QFETCH(qint64, position);
    QFETCH(double, threshold);
    const QString archive = path(u"2026.fdm"_s);
    // The archive starts as an empty file, and the appends follow it.
    Fixtures::writeAll(archive, {});
    // After the appends, positions 1–5 hold sheets 1, 2, 3, 5 (renamed 4 below) and the undated 6.
    for (const QString& s : {
             u"NumFoglio=1;Targa=AB123CD;DataApertura=01/03/2026;OraApertura=08:00;"
             u"KmPartenza=1000;KmRientro=1500"_s,
             u"NumFoglio=2;Targa=XY999ZZ;DataApertura=02/03/2026;OraApertura=08:00;"
             u"KmPartenza=5000"_s,
             u"NumFoglio=3;Targa=AB123CD;DataApertura=03/03/2026;OraApertura=08:00;"
             u"KmPartenza=1500;KmRientro=1800"_s,
             // Written later, opened earlier: the order is the opening's.
             u"NumFoglio=5;Targa=ab123cd;DataApertura=05/03/2026;OraApertura=08:00;"
             u"KmPartenza=1800;KmRientro=2000"_s,
             u"NumFoglio=6;Targa=AB123CD;KmPartenza=9999;KmRientro=99999"_s,
         })
        TripSheetArchive::append(archive, sheetOf(s));
    // Sheet 4 replaces sheet 5's number: the list names what is stored.
    TripSheetRecord four = TripSheetArchive::read(archive, 4);
    four.setText(u"NumFoglio", u"4");
    // The overwrite happens before ArchiveHistory::read, so the history sees number 4 at position
    // 4, and no stored sheet is numbered 5 any more.
    TripSheetArchive::overwrite(archive, 4, four);

    const ArchiveHistory history = ArchiveHistory::read(archive);
    QCOMPARE(history.sheets(), 5);
    const TripSheetRecord r = sheetOf(sheet);
    // A position of 0 in the data stands for a sheet not saved yet, which is passed as nullopt.
    const auto notices = SheetChecks::acrossArchive(
        r.data(), position ? std::optional<qint64>(position) : std::nullopt, history, threshold);
    QStringList others;
    for (const SheetChecks::Notice& n : notices)
        others << n.otherSheet;
    QTEST(others, "expected");
}

// Positions 1–4 hold 7 (dated), 8, 7 and " 7 ". The sheet checked is at position 3, so it skips
// itself and names positions 1 and 4 in a single notice.
void TestSheetChecks::everyOtherSheetOfTheNumberIsNamed()
{
    const QString archive = path(u"2026.fdm"_s);
    for (const QString& s : {u"NumFoglio=7;DataApertura=01/03/2026"_s, u"NumFoglio=8"_s,
                             u"NumFoglio=7"_s, u"NumFoglio= 7 "_s})
        TripSheetArchive::append(archive, sheetOf(s));
    const ArchiveHistory history = ArchiveHistory::read(archive);
    const TripSheetRecord r = sheetOf(u"NumFoglio=7"_s);
    const auto notices = SheetChecks::acrossArchive(r.data(), 3, history);
    QCOMPARE(notices.size(), 1u);
    QCOMPARE(notices[0].fields, QStringList{u"NumFoglio"_s});
    // Each other sheet is named by number, by date when it has one, and by position. " 7 " matches
    // 7 once trimmed.
    QCOMPARE(notices[0].text, u"Il numero 7 è già di un altro foglio dell'archivio: il foglio n. 7 "
                              u"del 01/03/2026 (posizione 1); il foglio n. 7 (posizione 4)."_s);
}

// Reading the history of a missing archive gives no sheets and a stamp of size -1. The sheet gets
// no notices, and the read does not create the file.
void TestSheetChecks::historyOfAnArchiveNotYetWritten()
{
    const ArchiveHistory history = ArchiveHistory::read(path(u"2031.fdm"_s));
    QCOMPARE(history.sheets(), 0);
    QCOMPARE(history.stamp().size, -1);
    const TripSheetRecord r =
        sheetOf(u"NumFoglio=1;Targa=AB1;DataApertura=01/01/2031;KmPartenza=5"_s);
    QVERIFY(SheetChecks::acrossArchive(r.data(), std::nullopt, history).empty());
    QVERIFY(!QFile::exists(path(u"2031.fdm"_s)));
}

// Reading the history must leave the archive's bytes, its stamp and the folder's entries
// unchanged, with no extra file left behind.
void TestSheetChecks::historyLeavesTheArchiveAsItWas()
{
    const QString archive = path(u"2024.fdm"_s);
    FleetFixture::writeArchive(archive, FleetFixture::fleet());
    const QByteArray before = Fixtures::readAll(archive);
    const ArchiveHistory::Stamp stamp = ArchiveHistory::stampOf(archive);
    const ArchiveHistory history = ArchiveHistory::read(archive);
    QCOMPARE(history.stamp(), stamp);
    QCOMPARE(Fixtures::readAll(archive), before);
    QCOMPARE(ArchiveHistory::stampOf(archive), stamp);
    QCOMPARE(Fixtures::entries(m_dir->path()), QStringList{u"2024.fdm"_s});

    // A save changes the stamp, even one that keeps the size.
    TripSheetRecord first = TripSheetArchive::read(archive, 1);
    // "CHANGED" has as many characters as "AB123CD". The short wait before saving separates the
    // save in time from the earlier stamp, yet the stamp must still differ although the size does
    // not.
    first.setText(u"Targa", u"CHANGED");
    QTest::qWait(5);
    TripSheetArchive::overwrite(archive, 1, first);
    QVERIFY(ArchiveHistory::stampOf(archive) != stamp);
}

// The editor's notice on a sheet and the statistics' list of gaps are one
// computation: every regression the statistics list is noticed on its
// later sheet, naming the earlier, and no other sheet gets one.
void TestSheetChecks::regressionsAreTheStatisticsGaps()
{
    const QString archive = path(u"2024.fdm"_s);
    FleetFixture::writeArchive(archive, FleetFixture::fleet());
    const FleetStats::Result stats =
        FleetStats::compute({{RecordFile::nativePath(archive), u"2024"_s}}, {});
    // Maps the position of each regression's later sheet to the earlier sheet's number. Gaps with
    // no sheet between them are left out.
    QMap<qint64, QString> expected;
    for (const FleetStats::Gap& g : stats.gaps) {
        if (g.backwards())
            expected[g.after.position] = g.before.number;
    }
    // The fleet's 2→5 regression guarantees the comparison checks at least one pair.
    QVERIFY(!expected.isEmpty());

    const ArchiveHistory history = ArchiveHistory::read(archive);
    QMap<qint64, QString> noticed;
    const qint64 count = TripSheetArchive::count(archive);
    // Positions run from 1 to count inclusive, and each stored sheet is checked at its own
    // position.
    for (qint64 p = 1; p <= count; ++p) {
        const TripSheetRecord r = TripSheetArchive::read(archive, p);
        // A threshold of 1e12 km keeps gaps with no sheet from giving notices. Only the
        // regressions, whose sole field is KmPartenza, are left to match.
        for (const SheetChecks::Notice& n :
             SheetChecks::acrossArchive(r.data(), p, history, 1e12)) {
            if (n.fields == QStringList{u"KmPartenza"_s})
                noticed[p] = n.otherSheet;
        }
    }
    QCOMPARE(noticed, expected);
}

QTEST_GUILESS_MAIN(TestSheetChecks)
#include "tst_sheetchecks.moc"
