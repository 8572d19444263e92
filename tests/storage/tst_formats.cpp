// Dates and numbers in the program's own formats, whatever the system's are.
#include "Formats.h"

#include <QLocale>
#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

// QtTest runs each private slot as one test; a slot ending in _data fills a table whose rows its
// partner runs once each.
class TestFormats : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void dates();
    void parseDates_data();
    void parseDates();
    void writesShortestForm_data();
    void writesShortestForm();
    void readsNumbers_data();
    void readsNumbers();
    void refusesWhatIsNotANumber_data();
    void refusesWhatIsNotANumber();
    void writtenNumbersReadBack_data();
    void writtenNumbersReadBack();
};

// Runs once before all tests. US English writes a point for decimals and commas between thousands,
// the reverse of the rows below, so each passing row shows the formats ignore the default locale.
void TestFormats::initTestCase()
{
    // A system that writes dates and numbers otherwise must not matter.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestFormats::dates()
{
    QCOMPARE(Formats::date(QDate(2024, 3, 5)), u"05/03/2024"_s);
    // Years are zero-padded to four digits: 999 becomes 0999.
    QCOMPARE(Formats::date(QDate(999, 12, 31)), u"31/12/0999"_s);
    // Seconds are dropped, not rounded: 09:07:59 gives 09:07.
    QCOMPARE(Formats::time(QTime(9, 7, 59)), u"09:07"_s);
    QCOMPARE(Formats::time(QTime(23, 0)), u"23:00"_s);
}

void TestFormats::parseDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("plain") << u"05/03/2024"_s << QDate(2024, 3, 5);
    QTest::newRow("blanks") << u" 29/02/2024 "_s << QDate(2024, 2, 29);
    // 2023 has no 29 February, so the text is refused rather than moved to another day.
    QTest::newRow("no such day") << u"29/02/2023"_s << QDate();
    // A two-digit year is refused, not widened to a century.
    QTest::newRow("short year") << u"05/03/24"_s << QDate();
    QTest::newRow("empty") << QString() << QDate();
}

void TestFormats::parseDates()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    // value_or turns a refusal into the invalid QDate that the refused rows expect.
    QCOMPARE(Formats::parseDate(text).value_or(QDate()), date);
}

void TestFormats::writesShortestForm_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("two and a half") << 2.5 << u"2,5"_s;
    QTest::newRow("integer") << 373.0 << u"373"_s;
    QTest::newRow("negative") << -150.0 << u"-150"_s;
    QTest::newRow("zero") << 0.0 << u"0"_s;
    QTest::newRow("negative zero") << -0.0 << u"0"_s;
    // The sum is stored as 0.30000000000000004; keeping at most 15 significant digits drops the
    // tail, leaving 0,3.
    QTest::newRow("0.1 + 0.2") << (0.1 + 0.2) << u"0,3"_s;
    QTest::newRow("long tail") << 112.80000000000001 << u"112,8"_s;
    QTest::newRow("four decimals") << 12.3457 << u"12,3457"_s;
    QTest::newRow("no thousands separator") << 1234567.25 << u"1234567,25"_s;
    QTest::newRow("fifteen digits") << 123456789012345.0 << u"123456789012345"_s;
    // Sixteen integer digits switch to exponent form with the mantissa rounded to 15 digits:
    // 1234567890123456 gives 1,23456789012346E15.
    QTest::newRow("sixteen integer digits") << 1234567890123456.0 << u"1,23456789012346E15"_s;
    // Trailing zeros of the mantissa are dropped along with the comma.
    QTest::newRow("1E15") << 1e15 << u"1E15"_s;
    QTest::newRow("small fixed") << 0.00001 << u"0,00001"_s;
    // 0.00001 stays fixed while 0.0000015 takes a negative exponent.
    QTest::newRow("smaller is exponent") << 0.0000015 << u"1,5E-6"_s;
    QTest::newRow("rounded to 15 digits") << (1.0 / 3.0) << u"0,333333333333333"_s;
    QTest::newRow("round up carries") << 9.9999999999999999 << u"10"_s;
}

void TestFormats::writesShortestForm()
{
    QFETCH(double, value);
    QTEST(Formats::number(value), "text");
}

void TestFormats::readsNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("integer") << u"12500"_s << 12500.0;
    QTest::newRow("leading zeros") << u"007"_s << 7.0;
    QTest::newRow("decimal comma") << u"12,5"_s << 12.5;
    QTest::newRow("leading comma") << u",5"_s << 0.5;
    QTest::newRow("trailing comma") << u"5,"_s << 5.0;
    QTest::newRow("negative") << u"-150"_s << -150.0;
    QTest::newRow("plus") << u"+3"_s << 3.0;
    // Blanks and tabs around the number are trimmed; 60,50 reads as 60.5.
    QTest::newRow("blanks around") << u"  60,50\t"_s << 60.5;
    QTest::newRow("exponent") << u"1,5E-6"_s << 1.5e-6;
    QTest::newRow("exponent lower case") << u"2e3"_s << 2000.0;
}

void TestFormats::readsNumbers()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    const auto v = Formats::parseNumber(text);
    // Checked first so that a refusal fails the row instead of dereferencing an empty optional.
    QVERIFY(v.has_value());
    QCOMPARE(*v, value);
}

void TestFormats::refusesWhatIsNotANumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("blank") << u"   "_s;
    QTest::newRow("comma alone") << u","_s;
    QTest::newRow("two commas") << u"1,2,3"_s;
    // Only a comma separates decimals, so a point makes the text refused.
    QTest::newRow("point") << u"1.5"_s;
    QTest::newRow("thousands separator") << u"1.234,5"_s;
    QTest::newRow("inner blank") << u"1 000"_s;
    QTest::newRow("letters") << u"12a"_s;
    QTest::newRow("sign alone") << u"-"_s;
    QTest::newRow("two signs") << u"--1"_s;
    QTest::newRow("exponent without digits") << u"1E"_s;
    QTest::newRow("exponent alone") << u"E5"_s;
    // 1E400 exceeds the double range; the overflow is refused rather than returned as infinity.
    QTest::newRow("overflow") << u"1E400"_s;
    QTest::newRow("infinity") << u"INF"_s;
    QTest::newRow("nan") << u"NAN"_s;
    QTest::newRow("arabic-indic digits") << u"\u0661\u0662"_s;
    QTest::newRow("currency") << u"12,00 \u20AC"_s;
}

void TestFormats::refusesWhatIsNotANumber()
{
    QFETCH(QString, text);
    QVERIFY(!Formats::parseNumber(text).has_value());
}

void TestFormats::writtenNumbersReadBack_data()
{
    QTest::addColumn<double>("value");
    QTest::newRow("fraction") << 0.3;
    QTest::newRow("large") << 1e15;
    QTest::newRow("small") << 1.5e-6;
    QTest::newRow("negative") << -12.345;
}

void TestFormats::writtenNumbersReadBack()
{
    QFETCH(double, value);
    // Each value has at most 15 significant digits, so the text number writes keeps it whole and
    // parseNumber gives it back.
    const auto back = Formats::parseNumber(Formats::number(value));
    QVERIFY(back.has_value());
    QCOMPARE(*back, value);
}

QTEST_GUILESS_MAIN(TestFormats)
#include "tst_formats.moc"
