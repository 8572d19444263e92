// The four identifier checks and their parts, as tables of typed texts and
// the message box each one gives.
#include "CartaCheck.h"
#include "CodFiscCheck.h"
#include "IbanCheck.h"
#include "PartitaIvaCheck.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Checks::CheckResult;
using Outcome = CheckResult::Outcome;
using Box = CheckResult::Box;

// Lets CheckResult be a column type in the expected-result tables below.
Q_DECLARE_METATYPE(CheckResult)

namespace {

// These three builders fix the pairing of outcome and box that the tests expect: no verdict and
// wrong both come with a warning box, valid with an information box.
CheckResult warned(const QString& message)
{
    return {Outcome::NoVerdict, Box::Warning, message};
}
CheckResult valid(const QString& message)
{
    return {Outcome::Valid, Box::Information, message};
}
CheckResult wrong(const QString& message)
{
    return {Outcome::Wrong, Box::Warning, message};
}

// QCOMPARE returns from this helper at the first mismatch, so a row with the wrong message reports
// that before outcome or box; the failure still marks the calling test.
void compareResult(const CheckResult& actual, const CheckResult& expected)
{
    QCOMPARE(actual.message, expected.message);
    QCOMPARE(actual.outcome, expected.outcome);
    QCOMPARE(actual.box, expected.box);
}

const QString CodFiscLength =
    u"Attenzione: il codice fiscale deve essere composto da 16 caratteri alfanumerici."_s;
const QString CodFiscValid = u"Il codice fiscale digitato è VALIDO."_s;
const QString CodFiscWrong = u"Attenzione: il codice fiscale digitato è ERRATO."_s;

const QString IvaLength =
    u"Attenzione: la partita IVA deve essere composta da 11 caratteri numerici."_s;
const QString IvaWrong = u"Attenzione: il numero di partita IVA digitato risulta ERRATO!\r\n\r\n"
                         u"Non è quindi possibile fornire informazioni relative all'Ufficio IVA "
                         u"che lo ha rilasciato."_s;
// Only for named offices; the rows with an unknown office end in "dall'Ufficio IVA." and are
// written out in full, since this function would put "del Comune di" before an empty place.
QString ivaValid(const QString& place)
{
    return u"Il numero di partita IVA digitato risulta VALIDO.\r\n\r\nE' stato rilasciato "
           u"dall'Ufficio IVA del Comune di "_s +
           place + u'.';
}

const QString CartaEmpty = u"Attenzione: immettere il numero di carta di credito prima di premere "
                           u"il pulsante di controllo."_s;
const QString CartaWrong =
    u"Attenzione: il numero digitato risulta ERRATO!\r\n\r\nNon è quindi "
    u"possibile fornire informazioni relative al tipo di carta di credito."_s;
// The number in the sentence is the one checked, after the blanks around it are trimmed, as the
// "blanks around" row expects.
QString cartaValid(const QString& number, const QString& type)
{
    return u"Il numero di carta di credito "_s + number +
           u" risulta valido.\r\n\r\nLa carta di credito è del tipo "_s + type + u'.';
}

const QString IbanLength =
    u"Attenzione: l'IBAN deve essere composto da 27 caratteri alfanumerici."_s;
const QString IbanValid = u"L'IBAN digitato è VALIDO."_s;
const QString IbanWrong = u"Attenzione: l'IBAN digitato è ERRATO!"_s;

} // namespace

class TestChecks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void codFiscCheckChar_data();
    void codFiscCheckChar();
    void codFisc_data();
    void codFisc();
    void partitaIvaCheckDigit_data();
    void partitaIvaCheckDigit();
    void ufficioIva_data();
    void ufficioIva();
    void officeTableHolds104Codes();
    void partitaIva_data();
    void partitaIva();
    void cartaTypeCode_data();
    void cartaTypeCode();
    void cartaTypeName_data();
    void cartaTypeName();
    void masterCardTwoSeries_data();
    void masterCardTwoSeries();
    void carta_data();
    void carta();
    void ibanNumeric_data();
    void ibanNumeric();
    void ibanRemainder_data();
    void ibanRemainder();
    void iban_data();
    void iban();
};

// The expected characters follow the fiscal-code tables: with all zeros each of the 8 odd places
// counts 1 and each even place 0, total 8, letter I; with all Z, 8 × 23 + 7 × 25 = 359, and 359
// mod 26 = 21, letter V.
void TestChecks::codFiscCheckChar_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("checkChar"); // empty: no check character
    QTest::newRow("sample") << u"XXXYYY00A01H501"_s << u"L"_s;
    QTest::newRow("a real-looking code") << u"RSSMRA85T10A562"_s << u"S"_s;
    // Each digit in an even place counts its own value (a 9 counted as 0 gives N).
    QTest::newRow("a 9 in an even place") << u"RSSMRA89T10A562"_s << u"W"_s;
    // A 16th character is ignored, so the check character of a full code can be worked out from
    // the code itself.
    QTest::newRow("only 15 are read") << u"XXXYYY00A01H501Q"_s << u"L"_s;
    // ":" and "@" count 0 in both tables, as "1" does in an odd place and
    // "0" in an even one.
    QTest::newRow("signs between 9 and A") << u"XXXYYY00A01H5@:"_s << u"L"_s;
    QTest::newRow("all zeros") << u"000000000000000"_s << u"I"_s;
    QTest::newRow("all Z") << u"ZZZZZZZZZZZZZZZ"_s << u"V"_s;
    // Characters outside the span from 0 to Z give no check character: too few characters, a
    // blank, lower case, an accented letter, the signs just beyond either end and a character
    // beyond Latin-1.
    QTest::newRow("too short") << u"XXXYYY00A01H50"_s << QString();
    QTest::newRow("blank inside") << u"XXXYYY 0A01H501"_s << QString();
    QTest::newRow("accented letter") << u"XXXYYY00À01H501"_s << QString();
    QTest::newRow("just above Z") << u"[XXYYY00A01H501"_s << QString();
    QTest::newRow("just below 0") << u"XXXYYY00A01H50/"_s << QString();
    QTest::newRow("lower case") << u"xxxYYY00A01H501"_s << QString();
    QTest::newRow("beyond Latin-1") << u"XXXYYY00A01H50\u20ac"_s << QString();
}

void TestChecks::codFiscCheckChar()
{
    QFETCH(QString, code);
    QFETCH(QString, checkChar);
    const std::optional<QChar> c = Checks::codFiscCheckChar(code);
    // An empty optional becomes an empty string so both cases fit one string column.
    QCOMPARE(c ? QString(*c) : QString(), checkChar);
}

void TestChecks::codFisc_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<CheckResult>("expected");
    QTest::newRow("valid") << u"XXXYYY00A01H501L"_s << valid(CodFiscValid);
    QTest::newRow("another valid") << u"RSSMRA85T10A562S"_s << valid(CodFiscValid);
    QTest::newRow("a 9 in an even place") << u"RSSMRA89T10A562W"_s << valid(CodFiscValid);
    // checkCodFisc upper-cases but does not trim: a trailing blank makes 17 characters and gets
    // the length warning, while a leading blank keeps 16 and fails as a code.
    QTest::newRow("lower case is upper-cased") << u"xxxyyy00a01h501l"_s << valid(CodFiscValid);
    QTest::newRow("last letter changed") << u"XXXYYY00A01H501M"_s << wrong(CodFiscWrong);
    QTest::newRow("digit as check character") << u"XXXYYY00A01H5011"_s << wrong(CodFiscWrong);
    QTest::newRow("15 characters") << u"XXXYYY00A01H501"_s << warned(CodFiscLength);
    QTest::newRow("17 characters") << u"XXXYYY00A01H501LL"_s << warned(CodFiscLength);
    QTest::newRow("empty") << QString() << warned(CodFiscLength);
    QTest::newRow("not trimmed here") << u"XXXYYY00A01H501L "_s << warned(CodFiscLength);
    QTest::newRow("leading blank") << u" XXXYYY00A01H501"_s << wrong(CodFiscWrong);
    QTest::newRow("blank inside") << u"XXXYYY 0A01H501L"_s << wrong(CodFiscWrong);
    QTest::newRow("accented letter") << u"XXXYYY00à01H501L"_s << wrong(CodFiscWrong);
    QTest::newRow("accented check character") << u"XXXYYY00A01H501à"_s << wrong(CodFiscWrong);
    QTest::newRow("above Z") << u"XXXYYY00A01H501~"_s << wrong(CodFiscWrong);
    QTest::newRow("control character") << u"XXXYYY00A01H5\t1L"_s << wrong(CodFiscWrong);
    // ":" and "@" count 0 in both places, so this code gets the same L as the sample and is
    // reported valid.
    QTest::newRow("sign counting 0") << u"XXXYYY00A01H5@:L"_s << valid(CodFiscValid);
}

void TestChecks::codFisc()
{
    QFETCH(QString, text);
    QFETCH(CheckResult, expected);
    compareResult(Checks::checkCodFisc(text), expected);
}

// The rows follow the partita IVA rule: digits in odd places count as they are, those in even
// places are doubled with 9 taken off any result above 9, and the check digit brings the sum to a
// multiple of 10. For 1234567890, 1+3+5+7+9 = 25 and 4+8+3+7+0 = 22, sum 47, so the digit is 3.
void TestChecks::partitaIvaCheckDigit_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("digit"); // -1: none
    QTest::newRow("1 to 9 and 0") << u"1234567890"_s << 3;
    // Only the first ten digits are read; the eleventh, here the matching 3, is ignored.
    QTest::newRow("whole number given") << u"12345678903"_s << 3;
    QTest::newRow("all zeros") << u"0000000000"_s << 0;
    QTest::newRow("all nines: sum ends in 0") << u"9999999999"_s << 0;
    // Each doubled 9 gives 18, counted as 9, so 5 × 9 = 45 and the digit is 5; the next row
    // reaches 45 with undoubled nines.
    QTest::newRow("doubled nines add their digits") << u"0909090909"_s << 5;
    QTest::newRow("odd places not doubled") << u"9090909090"_s << 5;
    QTest::newRow("office 058") << u"1234567058"_s << 7;
    QTest::newRow("too short") << u"123456789"_s << -1;
    QTest::newRow("letter") << u"12345A7890"_s << -1;
    // An Arabic-Indic zero is a decimal digit to Unicode, yet it still gives no check digit.
    QTest::newRow("other script's digit") << u"123456789\u0660"_s << -1;
}

void TestChecks::partitaIvaCheckDigit()
{
    QFETCH(QString, number);
    QFETCH(int, digit);
    // value_or(-1) folds the empty optional into the int column.
    QCOMPARE(Checks::partitaIvaCheckDigit(number).value_or(-1), digit);
}

// Codes are three-character strings; 120 and 121 give the same names as 101 and 102, while
// unknown, two-digit or signed codes give an empty string.
void TestChecks::ufficioIva_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("place");
    QTest::newRow("first") << u"001"_s << u"Torino"_s;
    QTest::newRow("Roma 1") << u"058"_s << u"Roma 1"_s;
    QTest::newRow("accented") << u"040"_s << u"Forlì"_s;
    QTest::newRow("with brackets") << u"096"_s << u"Monza (Milano 2)"_s;
    QTest::newRow("Chiavari") << u"099"_s << u"Chiavari (Genova 2)"_s;
    QTest::newRow("Oristano") << u"095"_s << u"Oristano"_s;
    QTest::newRow("101") << u"101"_s << u"Bologna 2"_s;
    QTest::newRow("102") << u"102"_s << u"Napoli 2"_s;
    QTest::newRow("120 repeats 101") << u"120"_s << u"Bologna 2"_s;
    QTest::newRow("121 repeats 102") << u"121"_s << u"Napoli 2"_s;
    QTest::newRow("000") << u"000"_s << QString();
    QTest::newRow("103") << u"103"_s << QString();
    QTest::newRow("119") << u"119"_s << QString();
    QTest::newRow("122") << u"122"_s << QString();
    QTest::newRow("890") << u"890"_s << QString();
    QTest::newRow("two digits") << u"58"_s << QString();
    QTest::newRow("not digits") << u"+58"_s << QString();
}

void TestChecks::ufficioIva()
{
    QFETCH(QString, code);
    QTEST(Checks::ufficioIva(code), "place");
}

void TestChecks::officeTableHolds104Codes()
{
    int named = 0;
    // Zero-padded to three characters, so 5 becomes "005" and every code from 000 to 999 is
    // probed.
    for (int code = 0; code < 1000; ++code) {
        if (!Checks::ufficioIva(QString::number(code).rightJustified(3, u'0')).isEmpty())
            ++named;
    }
    // The boundary rows (000, 103, 119 and 122 empty; 001, 102, 120 and 121 named) fit 001 to 102
    // plus 120 and 121, which is 102 + 2 = 104.
    QCOMPARE(named, 104);
}

void TestChecks::partitaIva_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<CheckResult>("expected");
    // Office 890 is in no table: the sentence ends without a place.
    QTest::newRow("valid, unknown office")
        << u"12345678903"_s
        << valid(u"Il numero di partita IVA digitato risulta VALIDO.\r\n\r\nE' stato rilasciato "
                 u"dall'Ufficio IVA."_s);
    QTest::newRow("valid, office 000") << u"00000000000"_s
                                       << valid(u"Il numero di partita IVA digitato risulta "
                                                u"VALIDO.\r\n\r\nE' stato rilasciato dall'Ufficio "
                                                u"IVA."_s);
    // The office is read from the 8th to 10th digits: 12345670587 gives 058, Roma 1, just as
    // 12345678903 gives 890 and 01234561205 gives 120.
    QTest::newRow("Roma 1") << u"12345670587"_s
                            << valid(u"Il numero di partita IVA digitato risulta VALIDO.\r\n\r\nE' "
                                     u"stato rilasciato dall'Ufficio IVA del Comune di Roma 1."_s);
    QTest::newRow("Bologna 2 by 120") << u"01234561205"_s << valid(ivaValid(u"Bologna 2"_s));
    QTest::newRow("wrong check digit") << u"12345678904"_s << wrong(IvaWrong);
    // Eleven characters that are not all digits get the wrong-number message, not the length
    // warning: the warning depends on length alone.
    QTest::newRow("letter in 11") << u"1234567890A"_s << wrong(IvaWrong);
    QTest::newRow("letters only") << u"abcdefghijk"_s << wrong(IvaWrong);
    QTest::newRow("blank inside") << u"12345 78903"_s << wrong(IvaWrong);
    QTest::newRow("other script's digit") << u"1234567890\u0663"_s << wrong(IvaWrong);
    QTest::newRow("10 digits") << u"1234567890"_s << warned(IvaLength);
    QTest::newRow("12 digits") << u"123456789031"_s << warned(IvaLength);
    QTest::newRow("empty") << QString() << warned(IvaLength);
}

void TestChecks::partitaIva()
{
    QFETCH(QString, text);
    QFETCH(CheckResult, expected);
    compareResult(Checks::checkPartitaIva(text), expected);
}

// The codes fit cartaTypeName's table: 1 for the numbers starting with 3, 2 for Visa, 3 for
// MasterCard, 4 for Discover; 0 comes with a failed Luhn sum, an empty text or one with no digits.
void TestChecks::cartaTypeCode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("typeCode");
    QTest::newRow("Visa") << u"4111111111111111"_s << 2;
    QTest::newRow("American Express") << u"371449635398431"_s << 1;
    QTest::newRow("MasterCard") << u"5555555555554444"_s << 3;
    QTest::newRow("Discover") << u"6011111111111117"_s << 4;
    QTest::newRow("Luhn fails") << u"4111111111111112"_s << 0;
    // 2221000000000009 gets 0 here, although checkCarta names it MasterCard, so that series is
    // found through isMasterCardTwoSeries and not through the type code.
    QTest::newRow("leading 2") << u"2221000000000009"_s << 0;
    QTest::newRow("0 alone") << u"0"_s << -2;
    QTest::newRow("leading 1") << u"18"_s << -1;
    QTest::newRow("leading 9") << u"91"_s << 7;
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("no digits") << u"abcd"_s << 0;
    // The hyphens are skipped, so only the digits take part.
    QTest::newRow("separators skipped") << u"4111-1111-1111-1111"_s << 2;
    // The first 20 digits pass, all 25 do not.
    QTest::newRow("25 digits, first 20 pass") << u"4111111111111111234567890"_s << 2;
    // All 25 pass, the first 20 do not.
    QTest::newRow("25 digits, first 20 fail") << u"4111111111111111234600008"_s << 0;
    // The blanks take places among the 20: the last 1 falls outside.
    QTest::newRow("20 characters, not 20 digits") << u"4111 1111 1111 1111 1"_s << 2;
}

void TestChecks::cartaTypeCode()
{
    QFETCH(QString, text);
    QTEST(Checks::cartaTypeCode(text), "typeCode");
}

// For code 1 the name depends on the number's first two digits; for codes 2 to 4 it depends on the
// code alone in these rows, and the other codes give an empty name.
void TestChecks::cartaTypeName_data()
{
    QTest::addColumn<int>("typeCode");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    const QString diners = u"Diner's Club / Carte Blanche"_s;
    QTest::newRow("30") << 1 << u"30569309025904"_s << diners;
    QTest::newRow("36") << 1 << u"36"_s << diners;
    QTest::newRow("38") << 1 << u"38"_s << diners;
    QTest::newRow("34") << 1 << u"34"_s << u"American Express"_s;
    QTest::newRow("37") << 1 << u"37"_s << u"American Express"_s;
    QTest::newRow("31") << 1 << u"31"_s << u"JCB"_s;
    QTest::newRow("33") << 1 << u"33"_s << u"JCB"_s;
    QTest::newRow("35") << 1 << u"3530111333300000"_s << u"JCB"_s;
    // 32 and 39 start with 3 but have no name; checkCarta still reports such numbers as valid,
    // with the shorter sentence.
    QTest::newRow("32") << 1 << u"32"_s << QString();
    QTest::newRow("39") << 1 << u"39"_s << QString();
    QTest::newRow("Visa") << 2 << u"4"_s << u"Visa"_s;
    QTest::newRow("MasterCard") << 3 << u"5"_s << u"MasterCard"_s;
    QTest::newRow("Discover") << 4 << u"6"_s << u"Discover"_s;
    QTest::newRow("0") << 0 << u"2"_s << QString();
    QTest::newRow("5") << 5 << u"7"_s << QString();
    QTest::newRow("-2") << -2 << u"0"_s << QString();
}

void TestChecks::cartaTypeName()
{
    QFETCH(int, typeCode);
    QFETCH(QString, number);
    QTEST(Checks::cartaTypeName(typeCode, number), "name");
}

// True only when the first four characters are digits with a value from 2221 to 2720 inclusive;
// the rows just outside on both sides are false.
void TestChecks::masterCardTwoSeries_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("inSeries");
    QTest::newRow("2221") << u"2221000000000009"_s << true;
    QTest::newRow("2720") << u"2720999999999996"_s << true;
    QTest::newRow("2220") << u"2220999999999991"_s << false;
    QTest::newRow("2721") << u"2721000000000004"_s << false;
    QTest::newRow("2200") << u"2200000000000004"_s << false;
    // Fewer than four characters gives false rather than an error.
    QTest::newRow("short") << u"222"_s << false;
    QTest::newRow("not digits") << u"22 1000"_s << false;
}

void TestChecks::masterCardTwoSeries()
{
    QFETCH(QString, number);
    QTEST(Checks::isMasterCardTwoSeries(number), "inSeries");
}

void TestChecks::carta_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<CheckResult>("expected");
    QTest::newRow("Visa") << u"4111111111111111"_s
                          << valid(u"Il numero di carta di credito 4111111111111111 risulta "
                                   u"valido.\r\n\r\nLa carta di credito è del tipo Visa."_s);
    QTest::newRow("American Express")
        << u"371449635398431"_s << valid(cartaValid(u"371449635398431"_s, u"American Express"_s));
    QTest::newRow("MasterCard") << u"5555555555554444"_s
                                << valid(cartaValid(u"5555555555554444"_s, u"MasterCard"_s));
    QTest::newRow("Discover") << u"6011111111111117"_s
                              << valid(cartaValid(u"6011111111111117"_s, u"Discover"_s));
    QTest::newRow("Diner's Club") << u"30569309025904"_s
                                  << valid(cartaValid(u"30569309025904"_s,
                                                      u"Diner's Club / Carte Blanche"_s));
    QTest::newRow("JCB") << u"3530111333300000"_s
                         << valid(cartaValid(u"3530111333300000"_s, u"JCB"_s));
    QTest::newRow("MasterCard 2221")
        << u"2221000000000009"_s << valid(cartaValid(u"2221000000000009"_s, u"MasterCard"_s));
    QTest::newRow("MasterCard 2223")
        << u"2223003122003222"_s << valid(cartaValid(u"2223003122003222"_s, u"MasterCard"_s));
    QTest::newRow("MasterCard 2720")
        << u"2720999999999996"_s << valid(cartaValid(u"2720999999999996"_s, u"MasterCard"_s));
    QTest::newRow("2 below the series") << u"2220999999999991"_s << wrong(CartaWrong);
    QTest::newRow("2 above the series") << u"2721000000000004"_s << wrong(CartaWrong);
    QTest::newRow("2 far from the series") << u"2200000000000004"_s << wrong(CartaWrong);
    QTest::newRow("2221 failing Luhn") << u"2221000000000008"_s << wrong(CartaWrong);
    // With no type name the sentence stops at "risulta valido." and has no second paragraph.
    QTest::newRow("prefix 32 names no type")
        << u"320000000000003"_s
        << valid(u"Il numero di carta di credito 320000000000003 risulta valido."_s);
    QTest::newRow("prefix 39 names no type")
        << u"3900000000000005"_s
        << valid(u"Il numero di carta di credito 3900000000000005 risulta valido."_s);
    QTest::newRow("Luhn fails") << u"4111111111111112"_s << wrong(CartaWrong);
    // 0 passes the Luhn sum, but its code, -2, names no type, so it is reported wrong; leading 1,
    // 7 and 9 get the same verdict.
    QTest::newRow("0 alone passes Luhn") << u"0"_s << wrong(CartaWrong);
    QTest::newRow("leading 1") << u"18"_s << wrong(CartaWrong);
    QTest::newRow("leading 7") << u"70000000000000003"_s << wrong(CartaWrong);
    QTest::newRow("leading 9") << u"91"_s << wrong(CartaWrong);
    // Only 20 digits count for the Luhn sum, but the message repeats all 25 as typed.
    QTest::newRow("25 digits, first 20 pass")
        << u"4111111111111111234567890"_s
        << valid(cartaValid(u"4111111111111111234567890"_s, u"Visa"_s));
    QTest::newRow("25 digits, first 20 fail")
        << u"4111111111111111234600008"_s << wrong(CartaWrong);
    QTest::newRow("blanks around")
        << u"  4111111111111111 "_s << valid(cartaValid(u"4111111111111111"_s, u"Visa"_s));
    // A text of blanks only also gets the empty warning, so the text is trimmed before the
    // emptiness test.
    QTest::newRow("empty") << QString() << warned(CartaEmpty);
    QTest::newRow("blanks only") << u"   "_s << warned(CartaEmpty);
}

void TestChecks::carta()
{
    QFETCH(QString, text);
    QFETCH(CheckResult, expected);
    compareResult(Checks::checkCarta(text), expected);
}

// The rows follow the IBAN rearrangement: the first four characters move to the end and each
// letter becomes two digits, A as 10 up to Z as 35. IT60X0542811101000000123456 becomes
// X0542811101000000123456IT60, and X = 33, I = 18, T = 29 give 33 0542811101000000123456 18 29 60.
void TestChecks::ibanNumeric_data()
{
    QTest::addColumn<QString>("iban");
    QTest::addColumn<QString>("digits");
    QTest::newRow("Italian") << u"IT60X0542811101000000123456"_s
                             << u"330542811101000000123456182960"_s;
    QTest::newRow("lower case") << u"it60x0542811101000000123456"_s
                                << u"330542811101000000123456182960"_s;
    QTest::newRow("blanks removed")
        << u"GB82 WEST 1234 5698 7654 32"_s << u"3214282912345698765432161182"_s;
    QTest::newRow("tab is a blank too") << u"IT60\tX05"_s << u"3305182960"_s;
    QTest::newRow("IBAN deleted") << u"IBAN GB82WEST12345698765432"_s
                                  << u"3214282912345698765432161182"_s;
    // Only the first "IBAN" is removed: "IBANIBAN12" becomes "IBAN12", then "12IBAN", then 12 18
    // 11 10 23.
    QTest::newRow("only the first IBAN") << u"IBANIBAN12"_s << u"1218111023"_s;
    // Characters other than letters, digits and blanks stay: "IT60-X05" becomes "-X05IT60" and so
    // "-3305182960", which ibanRemainder then rejects.
    QTest::newRow("other signs stay") << u"IT60-X05"_s << u"-3305182960"_s;
    // With just two characters the whole text moves: AB gives 10 11.
    QTest::newRow("short") << u"AB"_s << u"1011"_s;
}

void TestChecks::ibanNumeric()
{
    QFETCH(QString, iban);
    QTEST(Checks::ibanNumeric(iban), "digits");
}

// The rows follow a remainder by 97 taken in pieces: up to nine digits at a time, the remainder
// written in front of the next digits. For 1234567891, 123456789 mod 97 is 39, then 391 mod 97 is
// 3.
void TestChecks::ibanRemainder_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<int>("remainder");
    QTest::newRow("Italian IBAN") << u"330542811101000000123456182960"_s << 1;
    QTest::newRow("last digit changed") << u"330542811101000000123457182960"_s << 28;
    QTest::newRow("British IBAN") << u"3214282912345698765432161182"_s << 1;
    // 98 fits in one piece and leaves 1, the remainder a valid IBAN gives.
    QTest::newRow("one piece") << u"98"_s << 1;
    QTest::newRow("multiple of 97") << u"97"_s << 0;
    QTest::newRow("nine plus one") << u"1234567891"_s << 3;
    // The first piece leaves 0, so the next one carries a single "0".
    QTest::newRow("piece leaving 0") << u"99999996612345"_s << 26;
    QTest::newRow("five pieces") << u"12345678901234567890123456789012345678"_s << 44;
    QTest::newRow("long zeros") << u"100000000000000000000000000000001"_s << 62;
    // An empty string and any non-digit, even a leading plus sign or a hyphen in a later piece,
    // give 0, which no valid IBAN gives.
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("letter") << u"12A4"_s << 0;
    QTest::newRow("sign in first piece") << u"+98"_s << 0;
    QTest::newRow("sign in a later piece") << u"1234567890-98"_s << 0;
}

void TestChecks::ibanRemainder()
{
    QFETCH(QString, digits);
    QTEST(Checks::ibanRemainder(digits), "remainder");
}

void TestChecks::iban_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<CheckResult>("expected");
    // A text is valid when its remainder is 1, as the Italian row's digits above leave.
    QTest::newRow("valid") << u"IT60X0542811101000000123456"_s << valid(IbanValid);
    QTest::newRow("another valid") << u"IT40S0542811101000000123456"_s << valid(IbanValid);
    QTest::newRow("last digit changed") << u"IT60X0542811101000000123457"_s << wrong(IbanWrong);
    QTest::newRow("lower case") << u"it60x0542811101000000123456"_s << valid(IbanValid);
    QTest::newRow("blanks around") << u" IT60X0542811101000000123456  "_s << valid(IbanValid);
    // Length is counted after trimming the ends but with the inner blanks: 22 characters and 5
    // blanks make 27, and the blanks are then dropped before the remainder.
    QTest::newRow("blanks inside count") << u"GB82 WEST 1234 5698 7654 32"_s << valid(IbanValid);
    // "IBAN", a blank and 22 characters also make 27.
    QTest::newRow("IBAN written before") << u"IBAN GB82WEST12345698765432"_s << valid(IbanValid);
    // The hyphen survives into the digits and the remainder step gives 0, so the verdict is wrong,
    // not a length warning.
    QTest::newRow("hyphen") << u"IT60-X054281110100000012345"_s << wrong(IbanWrong);
    QTest::newRow("accented letter") << u"IT60X054281110100000012345à"_s << wrong(IbanWrong);
    QTest::newRow("26 characters") << u"IT60X054281110100000012345"_s << warned(IbanLength);
    // The trailing blank is trimmed, leaving 26, so the length warning still shows.
    QTest::newRow("26 and a blank") << u"IT60X054281110100000012345 "_s << warned(IbanLength);
    QTest::newRow("28 characters") << u"IT60X05428111010000001234567"_s << warned(IbanLength);
    QTest::newRow("empty") << QString() << warned(IbanLength);
}

void TestChecks::iban()
{
    QFETCH(QString, text);
    QFETCH(CheckResult, expected);
    compareResult(Checks::checkIban(text), expected);
}

// QTEST_APPLESS_MAIN creates no application object; these checks work on plain strings and need
// none.
QTEST_APPLESS_MAIN(TestChecks)
#include "tst_checks.moc"
