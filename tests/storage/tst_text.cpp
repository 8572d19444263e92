// Windows-1252 conversion and the ShortText field encoding.
#include "Cp1252.h"
#include "ShortText.h"

#include <QTest>

#include <array>

// Data-driven Qt Test cases: each slot ending in _data fills a table, and QTest runs the slot of
// the same name without the suffix once per row, fetching the columns with QFETCH.
class TestText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyByteRoundTrips();
    void decodesTheCodePage_data();
    void decodesTheCodePage();
    void unrepresentableCharactersBecomeQuestionMarks_data();
    void unrepresentableCharactersBecomeQuestionMarks();

    void storesTrimmedAndCut_data();
    void storesTrimmedAndCut();
    void zeroesTheBytesAfterTheText();
    void readsOnlyTheSignificantBytes_data();
    void readsOnlyTheSignificantBytes();
    void lengthBeyondCapacityReadsAsCapacity();
    void asciiUpperChangesOnlyAsciiLetters();
};

void TestText::everyByteRoundTrips()
{
    // All 256 byte values in order: decoding must give exactly one character per byte, unassigned
    // ones included, and encoding must give the same bytes back, so no byte is lost or merged in
    // either direction.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = Cp1252::decode(all);
    QCOMPARE(text.size(), 256);
    QCOMPARE(Cp1252::encode(text), all);
}

void TestText::decodesTheCodePage_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("codePoint");
    QTest::newRow("ascii") << 0x41 << 0x41;
    QTest::newRow("euro") << 0x80 << 0x20AC;
    // Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character in the code page; they must decode
    // to the C1 control of the same number, which is what lets every byte round-trip.
    QTest::newRow("unassigned 81") << 0x81 << 0x81;
    QTest::newRow("unassigned 8D") << 0x8D << 0x8D;
    QTest::newRow("unassigned 8F") << 0x8F << 0x8F;
    QTest::newRow("unassigned 90") << 0x90 << 0x90;
    QTest::newRow("unassigned 9D") << 0x9D << 0x9D;
    QTest::newRow("left quote") << 0x93 << 0x201C;
    QTest::newRow("Y diaeresis") << 0x9F << 0x0178;
    // From 0xA0 up the code page matches Latin-1, so byte and code point are equal.
    QTest::newRow("nbsp") << 0xA0 << 0xA0;
    QTest::newRow("i grave") << 0xEC << 0xEC;
    QTest::newRow("y diaeresis") << 0xFF << 0xFF;
}

void TestText::decodesTheCodePage()
{
    QFETCH(int, byte);
    QFETCH(int, codePoint);
    const char b = char(byte);
    // Decodes one byte through the pointer-and-length overload and compares with the
    // single-character string of the expected code point.
    QCOMPARE(Cp1252::decode(&b, 1), QString(QChar(char16_t(codePoint))));
}

void TestText::unrepresentableCharactersBecomeQuestionMarks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("polish L") << QStringLiteral("\u0141odz") << QByteArray("?odz");
    // U+0080 has no byte of its own, because byte 0x80 means the euro sign, so encoding it gives
    // '?' even though it looks like the unassigned C1 cases above.
    QTest::newRow("C1 control that 1252 reuses") << QStringLiteral("\u0080") << QByteArray("?");
    // A character outside the BMP is a surrogate pair in QString, yet it must become a single '?',
    // not two.
    QTest::newRow("emoji is one character") << QStringLiteral("a\U0001F600b") << QByteArray("a?b");
    QTest::newRow("lone surrogate") << QString(QChar(char16_t(0xD800))) << QByteArray("?");
    QTest::newRow("euro and accents")
        << QStringLiteral("\u20AC \u00E0\u00E8\u00EC") << QByteArray("\x80 \xE0\xE8\xEC");
}

void TestText::unrepresentableCharactersBecomeQuestionMarks()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(Cp1252::encode(text), bytes);
}

void TestText::storesTrimmedAndCut_data()
{
    QTest::addColumn<int>("capacity");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("field"); // length byte and significant bytes

    QTest::newRow("plain") << 10 << QStringLiteral("Rossi") << QByteArray("\x05Rossi");
    QTest::newRow("blanks and controls trimmed")
        << 20 << QStringLiteral(" \t Rossi Mario\r\n ") << QByteArray("\x0BRossi Mario");
    QTest::newRow("inner blanks kept") << 10 << QStringLiteral("a  b")
                                       << QByteArray("\x04"
                                                     "a  b");
    // Blank-only and null texts both store length 0; the explicit size 1 is needed because the
    // literal starts with a NUL.
    QTest::newRow("blank is empty") << 10 << QStringLiteral("   ") << QByteArray("\x00", 1);
    QTest::newRow("empty") << 10 << QString() << QByteArray("\x00", 1);
    // 25 characters into capacity 20: the first 20 are kept and the length byte is 0x14.
    QTest::newRow("cut to capacity") << 20 << QStringLiteral("1234567890123456789012345")
                                     << QByteArray("\x14"
                                                   "12345678901234567890");
    QTest::newRow("exactly full") << 3 << QStringLiteral("abc")
                                  << QByteArray("\x03"
                                                "abc");
    // Trimming comes before cutting: "   abcdef" becomes "abcdef" and then "abc", not three
    // blanks.
    QTest::newRow("cut after trimming") << 3 << QStringLiteral("   abcdef")
                                        << QByteArray("\x03"
                                                      "abc");
    QTest::newRow("code page") << 5 << QStringLiteral("S\u00EC") << QByteArray("\x02S\xEC");
    QTest::newRow("unrepresentable")
        << 10 << QStringLiteral("Gda\u0144sk") << QByteArray("\x06Gda?sk");
    // Capacity 250 still fits the one length byte: 300 characters are cut to 250 and the length
    // byte is 250.
    QTest::newRow("capacity 250") << 250 << QString(300, u'x')
                                  << QByteArray(1, char(250)) + QByteArray(250, 'x');
}

void TestText::storesTrimmedAndCut()
{
    QFETCH(int, capacity);
    QFETCH(QString, text);
    QFETCH(QByteArray, field);

    // capacity + 1 bytes: the length byte, then the text bytes.
    QByteArray buffer(capacity + 1, '\x55');
    ShortText::store(buffer.data(), capacity, text);
    QCOMPARE(buffer.left(field.size()), field);
    // Reading the stored field back must give the expected bytes decoded and trimmed; for the
    // unrepresentable row that is "Gda?sk", since the lost character stays a question mark.
    QCOMPARE(ShortText::read(buffer.constData(), capacity), Cp1252::decode(field.mid(1)).trimmed());
}

void TestText::zeroesTheBytesAfterTheText()
{
    // Filled with 'Z' and compared whole, so any byte store left untouched after "abc" would
    // differ from the zeros expected.
    QByteArray buffer(11, 'Z');
    ShortText::store(buffer.data(), 10, u"abc");
    QCOMPARE(buffer, QByteArray("\x03"
                                "abc\0\0\0\0\0\0\0",
                                11));
}

void TestText::readsOnlyTheSignificantBytes_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("stale characters after the length") << QByteArray("\x03"
                                                                     "abcSTALE!!")
                                                       << QStringLiteral("abc");
    QTest::newRow("zero length with garbage") << QByteArray("\x00xxxxxxxxx", 11) << QString();
    // Length 6 takes "  ab  ", which read then trims to "ab"; the xxxx after it is never looked
    // at.
    QTest::newRow("stored blanks are trimmed")
        << QByteArray("\x06  ab  xxxx") << QStringLiteral("ab");
    // 0x81 reads as U+0081, as in the decoding table, while 0x80 and 0xE0 give the euro sign and
    // à.
    QTest::newRow("code page") << QByteArray("\x03\x80\xE0\x81zzzzzzz")
                               << QStringLiteral("\u20AC\u00E0\u0081");
}

void TestText::readsOnlyTheSignificantBytes()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, text);
    // Every row's field is 11 bytes: the length byte plus the capacity of 10 passed here.
    QCOMPARE(ShortText::read(field.constData(), 10), text);
}

void TestText::lengthBeyondCapacityReadsAsCapacity()
{
    // A damaged length byte must not read into the next field.
    QByteArray twoFields("\xFF"
                         "abcde"
                         "\x03"
                         "xyz",
                         10);
    // Length byte 0xFF (255) exceeds capacity 5, so the length is clamped to 5 and reading stops
    // before the next field's length byte 0x03.
    QCOMPARE(ShortText::length(twoFields.constData(), 5), 5);
    QCOMPARE(ShortText::read(twoFields.constData(), 5), QStringLiteral("abcde"));
}

void TestText::asciiUpperChangesOnlyAsciiLetters()
{
    // Only a-z are uppercased: à stays lowercase, and blanks and digits are unchanged.
    QCOMPARE(ShortText::asciiUpper(u"riconoscimento \u00E0z1"),
             QStringLiteral("RICONOSCIMENTO \u00E0Z1"));
}

// Runs the tests with a core application and no GUI one; the moc include supplies the meta-object
// code of this class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestText)
#include "tst_text.moc"
