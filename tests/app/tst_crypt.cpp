// The scrambling of the password store, and the store shipped with the program.
#include "Crypt.h"
#include "IniFile.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestCrypt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encodes_data();
    void encodes();
    void decodes_data();
    void decodes();
    void roundTripsEvery8BitCharacter();
    void refusesPairsThatAreNotHex_data();
    void refusesPairsThatAreNotHex();
    void initialStoreHoldsTheInitialPassword();
};

// Each character of the password gives two hex digits, so "A" gives "4D" and the empty password an
// empty text.
void TestCrypt::encodes_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("hex");
    QTest::newRow("empty") << QString() << QString();
    // key 3209 = 0x0C89: the first byte is mixed with 0x0C.
    QTest::newRow("one character") << u"A"_s << u"4D"_s;
    QTest::newRow("initial password") << u"RICONOSCIMENTO"_s << u"5E2DFF86EF04D959C2D75524768C"_s;
    // Only the character's low byte is encoded: U+0141 has the same low byte, 0x41, as 'A', so
    // both give 4D.
    QTest::newRow("only the low 8 bits count") << u"\u0141"_s << u"4D"_s;
}

void TestCrypt::encodes()
{
    QFETCH(QString, password);
    QTEST(Crypt::EncodePassword(password), "hex");
}

void TestCrypt::decodes_data()
{
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("password");
    QTest::newRow("empty") << QString() << QString();
    // Decoding accepts lower-case hex digits as well as upper-case ones.
    QTest::newRow("lower-case digits") << u"5efb9c7950e57308e67d3181e17e"_s << u"RICONOSCIMENTO"_s;
    // Only whole pairs are read: "4D7" decodes the pair 4D to "A" and drops the lone 7.
    QTest::newRow("odd last digit ignored") << u"4D7"_s << u"A"_s;
    // A lone digit makes no pair, so the result is empty and no exception is thrown.
    QTest::newRow("single digit") << u"4"_s << QString();
}

void TestCrypt::decodes()
{
    QFETCH(QString, hex);
    QTEST(Crypt::DecodePassword(hex), "password");
}

void TestCrypt::roundTripsEvery8BitCharacter()
{
    QString all;
    // Two runs of 255 characters: left(255) covers 0 to 254 and right(255) covers 1 to 255, so
    // every 8-bit value is round-tripped.
    for (int c = 0; c < 256; ++c)
        all += QChar(char16_t(c));
    QCOMPARE(Crypt::DecodePassword(Crypt::EncodePassword(all.left(255))), all.left(255));
    QCOMPARE(Crypt::DecodePassword(Crypt::EncodePassword(all.right(255))), all.right(255));
}

void TestCrypt::refusesPairsThatAreNotHex_data()
{
    QTest::addColumn<QString>("hex");
    // A pair that is not two hex digits throws ConversionError, whether it is the first pair or a
    // later one, and also when it holds a blank or a sign.
    QTest::newRow("G1") << u"G1"_s;
    QTest::newRow("second pair") << u"4DZZ"_s;
    QTest::newRow("blank") << u"4 "_s;
    QTest::newRow("sign") << u"+1"_s;
}

void TestCrypt::refusesPairsThatAreNotHex()
{
    QFETCH(QString, hex);
    QVERIFY_THROWS_EXCEPTION(Crypt::ConversionError, Crypt::DecodePassword(hex));
}

void TestCrypt::initialStoreHoldsTheInitialPassword()
{
    // The shipped store at the path INITIAL_STORE is read as an INI file, and the scrambled value
    // under section Accesso, key Valore must decode to the initial password.
    const QString stored = IniFile::read(QStringLiteral(INITIAL_STORE), u"Accesso", u"Valore");
    QCOMPARE(Crypt::DecodePassword(stored), u"RICONOSCIMENTO"_s);
}

QTEST_GUILESS_MAIN(TestCrypt)
#include "tst_crypt.moc"
