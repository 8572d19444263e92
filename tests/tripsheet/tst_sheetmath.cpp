// Amounts, totals and the numbering start, as texts in and texts out.
#include "SheetMath.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Checks the SheetMath functions on their own. Each takes the texts typed on a sheet and returns
// the texts the sheet shows, with a comma as the decimal separator. Every test is data-driven: the
// _data function lists rows of input and expected output, and the matching function calls one
// SheetMath function per row. normaliseAmount and normaliseStart return a QString, and kmDriven
// returns its three texts in a KmTotals. fuelTotals returns an optional that is empty when a litre
// or amount text is not a number.
class TestSheetMath : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void amounts_data();
    void amounts();
    void numberingStarts_data();
    void numberingStarts();
    void kilometres_data();
    void kilometres();
    void fuel_data();
    void fuel();
};

// Amounts get at least two decimals and keep at most four, rounding the fifth half up: 12,34567
// gives 12,3457, 0,00005 gives 0,0001 and 0,00004 gives 0,00. A lone or trailing comma counts as a
// number, giving 0,00 and 5,00. Two commas or words give 0,00, while an empty or blank text stays
// empty.
void TestSheetMath::amounts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("left");
    QTest::newRow("whole") << u"12"_s << u"12,00"_s;
    QTest::newRow("one decimal") << u"12,5"_s << u"12,50"_s;
    QTest::newRow("two decimals") << u"12,50"_s << u"12,50"_s;
    QTest::newRow("leading zero") << u"012,3"_s << u"12,30"_s;
    QTest::newRow("three decimals") << u"12,345"_s << u"12,345"_s;
    QTest::newRow("five decimals") << u"12,34567"_s << u"12,3457"_s;
    QTest::newRow("half goes up") << u"0,00005"_s << u"0,0001"_s;
    QTest::newRow("below half") << u"0,00004"_s << u"0,00"_s;
    QTest::newRow("seven") << u"7"_s << u"7,00"_s;
    QTest::newRow("comma alone") << u","_s << u"0,00"_s;
    QTest::newRow("two commas") << u"1,2,3"_s << u"0,00"_s;
    QTest::newRow("pasted text") << u"dodici"_s << u"0,00"_s;
    QTest::newRow("empty stays empty") << QString() << QString();
    QTest::newRow("blank empties") << u"   "_s << QString();
    QTest::newRow("trailing comma") << u"5,"_s << u"5,00"_s;
}

void TestSheetMath::amounts()
{
    QFETCH(QString, typed);
    // QTEST compares the result with the "left" column of the current row.
    QTEST(SheetMath::normaliseAmount(typed), "left");
}

// Starts round to whole numbers, with halves going up: 12,5 gives 13, 12,4 gives 12 and -2,5 gives
// -2. An empty or non-numeric text becomes 1, and 0 stays 0.
void TestSheetMath::numberingStarts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("left");
    QTest::newRow("leading zeros") << u"007"_s << u"7"_s;
    QTest::newRow("pasted half") << u"12,5"_s << u"13"_s;
    QTest::newRow("below half") << u"12,4"_s << u"12"_s;
    QTest::newRow("empty") << QString() << u"1"_s;
    QTest::newRow("zero stays") << u"0"_s << u"0"_s;
    QTest::newRow("not a number") << u"cento"_s << u"1"_s;
    QTest::newRow("negative halves go up") << u"-2,5"_s << u"-2"_s;
    QTest::newRow("negative whole stays") << u"-3"_s << u"-3"_s;
}

void TestSheetMath::numberingStarts()
{
    QFETCH(QString, typed);
    QTEST(SheetMath::normaliseStart(typed), "left");
}

// percorsi is rientro minus partenza, and it may be negative: 100 - 250 gives -150. Empty or blank
// readings count as 0, and surrounding blanks are trimmed. One non-numeric reading zeroes all
// three texts, and fractions keep the comma, so 0,3 - 0,1 gives 0,2.
void TestSheetMath::kilometres_data()
{
    QTest::addColumn<QString>("partenza");
    QTest::addColumn<QString>("rientro");
    QTest::addColumn<QStringList>("result"); // partenza, rientro, percorsi
    QTest::newRow("a trip") << u"12500"_s << u"12873"_s
                            << QStringList{u"12500"_s, u"12873"_s, u"373"_s};
    QTest::newRow("both empty") << QString() << u" "_s << QStringList{u"0"_s, u"0"_s, u"0"_s};
    QTest::newRow("return lower") << u"250"_s << u"100"_s
                                  << QStringList{u"250"_s, u"100"_s, u"-150"_s};
    QTest::newRow("blanks trimmed")
        << u" 10 "_s << u"25"_s << QStringList{u"10"_s, u"25"_s, u"15"_s};
    QTest::newRow("start without return")
        << u"12500"_s << QString() << QStringList{u"12500"_s, u"0"_s, u"-12500"_s};
    QTest::newRow("return without start")
        << u"  "_s << u"12873"_s << QStringList{u"0"_s, u"12873"_s, u"12873"_s};
    QTest::newRow("not a number") << u"12a"_s << u"100"_s << QStringList{u"0"_s, u"0"_s, u"0"_s};
    QTest::newRow("fractions kept")
        << u"0,1"_s << u"0,3"_s << QStringList{u"0,1"_s, u"0,3"_s, u"0,2"_s};
}

void TestSheetMath::kilometres()
{
    QFETCH(QString, partenza);
    QFETCH(QString, rientro);
    QFETCH(QStringList, result);
    const SheetMath::KmTotals t = SheetMath::kmDriven(partenza, rientro);
    // The extra parentheses stop the macro from reading the commas inside the braces as separators
    // between its arguments.
    QCOMPARE((QStringList{t.partenza, t.rientro, t.percorsi}), result);
}

// The three stops are summed separately. Litres are whole numbers, so 40 + 35 gives 75, and
// amounts are decimals, so 60,50 + 52,30 gives 112,80. 0,10 + 0,20 gives exactly 0,30, and amount
// totals follow the amount format: 12 + 0,5 gives 12,50 and 12,345 keeps three decimals. A text
// such as "12,00 euro" or "4.5" yields no totals.
void TestSheetMath::fuel_data()
{
    QTest::addColumn<QStringList>("litri");
    QTest::addColumn<QStringList>("importi");
    QTest::addColumn<QString>("litriTot"); // empty: not numbers
    QTest::addColumn<QString>("importoTot");
    QTest::newRow("two stops") << QStringList{u"40"_s, u"35"_s, u"0"_s}
                               << QStringList{u"60,50"_s, u"52,30"_s, u"0,00"_s} << u"75"_s
                               << u"112,80"_s;
    QTest::newRow("0,10 + 0,20") << QStringList{u"0"_s, u"0"_s, u"0"_s}
                                 << QStringList{u"0,10"_s, u"0,20"_s, u"0,00"_s} << u"0"_s
                                 << u"0,30"_s;
    QTest::newRow("nothing") << QStringList{u"0"_s, u"0"_s, u"0"_s}
                             << QStringList{u"0,00"_s, u"0,00"_s, u"0,00"_s} << u"0"_s << u"0,00"_s;
    QTest::newRow("three decimals kept")
        << QStringList{u"1"_s, u"2"_s, u"3"_s} << QStringList{u"12,345"_s, u"0,00"_s, u"0,00"_s}
        << u"6"_s << u"12,345"_s;
    QTest::newRow("whole amounts")
        << QStringList{u"0"_s, u"0"_s, u"0"_s} << QStringList{u"12"_s, u"0,5"_s, u"0,00"_s}
        << u"0"_s << u"12,50"_s;
    QTest::newRow("an amount that is not a number")
        << QStringList{u"40"_s, u"0"_s, u"0"_s}
        << QStringList{u"12,00 euro"_s, u"0,00"_s, u"0,00"_s} << QString() << QString();
    QTest::newRow("litres that are not a number")
        << QStringList{u"4.5"_s, u"0"_s, u"0"_s} << QStringList{u"1,00"_s, u"0,00"_s, u"0,00"_s}
        << QString() << QString();
}

void TestSheetMath::fuel()
{
    QFETCH(QStringList, litri);
    QFETCH(QStringList, importi);
    QFETCH(QString, litriTot);
    QFETCH(QString, importoTot);
    // Each list is unpacked into three separate arguments, one per stop.
    const auto t =
        SheetMath::fuelTotals({litri[0], litri[1], litri[2]}, {importi[0], importi[1], importi[2]});
    // Rows with an empty litriTot expect no value at all, and for them the checks on the two
    // totals are skipped.
    QCOMPARE(t.has_value(), !litriTot.isEmpty());
    if (t) {
        QCOMPARE(t->litri, litriTot);
        QCOMPARE(t->importo, importoTot);
    }
}

QTEST_GUILESS_MAIN(TestSheetMath)
#include "tst_sheetmath.moc"
