// The two record layouts: field order, offsets and the driver flags.
#include "DriverRecord.h"
#include "TripSheetRecord.h"

#include <QTest>

class TestRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tripSheetFieldsSitWhereTheArchiveHasThem_data();
    void tripSheetFieldsSitWhereTheArchiveHasThem();
    void driverFieldsSitWhereTheRegistryHasThem_data();
    void driverFieldsSitWhereTheRegistryHasThem();
    void everyFieldKeepsItsOwnText();
    void unknownFieldNameIsRefused();
    void flagsAreStoredAsTheirBytes();
    void availability_data();
    void availability();
    void wholeRecordDecodingMatchesFieldByField_data();
    void wholeRecordDecodingMatchesFieldByField();
};

namespace {

// Writes a text into the named field and returns the offset at which its
// length byte appears in the record bytes.
int offsetOfWrite(Record& r, const char* name, int capacity)
{
    r.clear();
    // Each field is filled to its full capacity with '#', so its length byte holds the capacity
    // and the scan below can find the field by that byte followed by '#'; clearing first leaves no
    // other write's bytes to match.
    r.setText(QString::fromLatin1(name), QString(capacity, u'#'));
    for (int i = 0; i < r.size(); ++i) {
        // Returns the first position whose byte equals the capacity and whose next byte is '#'.
        // For OraApertura, with capacity 5, that is byte 32 holding 5 and byte 33 holding '#'. One
        // length byte limits capacities to 255; the largest used here is 250.
        if (static_cast<unsigned char>(r.data()[i]) == capacity && r.data()[i + 1] == '#')
            return i;
    }
    // A field the scan cannot find yields -1, which fails the comparison against the expected
    // offset.
    return -1;
}

} // namespace

void TestRecords::tripSheetFieldsSitWhereTheArchiveHasThem_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("capacity");
    // Each field takes one length byte plus its capacity. KmRientro at 3339 with capacity 12 ends
    // at 3351, so KmPercorsi starts right after it at 3352.
    QTest::newRow("NumFoglio") << "NumFoglio" << 0 << 20;
    QTest::newRow("OraApertura") << "OraApertura" << 32 << 5;
    QTest::newRow("TelCel") << "TelCel" << 227 << 30;
    QTest::newRow("DataPar03") << "DataPar03" << 432 << 10;
    QTest::newRow("OraPar08") << "OraPar08" << 540 << 5;
    QTest::newRow("KmPar02") << "KmPar02" << 559 << 12;
    QTest::newRow("LuogoPar01") << "LuogoPar01" << 650 << 120;
    QTest::newRow("OraArr01") << "OraArr01" << 1706 << 5;
    QTest::newRow("LuogoArr05") << "LuogoArr05" << 2342 << 120;
    QTest::newRow("OraRif02") << "OraRif02" << 2865 << 5;
    QTest::newRow("Stazione02") << "Stazione02" << 2998 << 120;
    QTest::newRow("Litri03") << "Litri03" << 3250 << 4;
    QTest::newRow("Importo02") << "Importo02" << 3268 << 12;
    QTest::newRow("KmRientro") << "KmRientro" << 3339 << 12;
    QTest::newRow("KmPercorsi") << "KmPercorsi" << 3352 << 20;
}

void TestRecords::tripSheetFieldsSitWhereTheArchiveHasThem()
{
    QFETCH(QString, field);
    QFETCH(int, offset);
    QFETCH(int, capacity);
    TripSheetRecord r;
    // The size follows from the last field: KmPercorsi at 3352 plus 1 length byte plus 20 text
    // bytes ends at 3373.
    QCOMPARE(r.size(), 3373);
    QCOMPARE(offsetOfWrite(r, field.toLatin1().constData(), capacity), offset);
}

void TestRecords::driverFieldsSitWhereTheRegistryHasThem_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("capacity");
    QTest::newRow("Conducente") << "Conducente" << 0 << 50;
    QTest::newRow("Via") << "Via" << 153 << 120;
    QTest::newRow("Prov") << "Prov" << 338 << 2;
    QTest::newRow("Pec") << "Pec" << 685 << 50;
    QTest::newRow("CodFisc") << "CodFisc" << 787 << 16;
    QTest::newRow("Iban") << "Iban" << 878 << 27;
    QTest::newRow("Programma") << "Programma" << 1192 << 250;
    QTest::newRow("File02") << "File02" << 1951 << 250;
    QTest::newRow("Desc03") << "Desc03" << 2955 << 250;
}

void TestRecords::driverFieldsSitWhereTheRegistryHasThem()
{
    QFETCH(QString, field);
    QFETCH(int, offset);
    QFETCH(int, capacity);
    DriverRecord r;
    // Desc03 at 2955 plus 1 length byte plus 250 text bytes ends at 3206, so it is the last field
    // of the driver layout.
    QCOMPARE(r.size(), 3206);
    QCOMPARE(offsetOfWrite(r, field.toLatin1().constData(), capacity), offset);
}

void TestRecords::everyFieldKeepsItsOwnText()
{
    // Filling every field to its capacity shows that none overlaps the next.
    TripSheetRecord r;
    const auto& fields = r.layout().fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // The letter steps through A to Z by field index, so neighbouring fields hold different
        // letters. A field that overlapped the next would show the wrong letters or the wrong
        // length when read back.
        const QString text = QString(fields[i].capacity, QChar(u'A' + int(i % 26)));
        r.setText(int(i), text);
    }
    for (std::size_t i = 0; i < fields.size(); ++i)
        QCOMPARE(r.text(int(i)), QString(fields[i].capacity, QChar(u'A' + int(i % 26))));
}

void TestRecords::unknownFieldNameIsRefused()
{
    TripSheetRecord r;
    // Conducente exists only in the driver layout, and lookup by name is case-sensitive, as the
    // lower-case numfoglio shows.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, r.setText(u"Conducente", u"x"));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, r.text(u"numfoglio"));
}

void TestRecords::flagsAreStoredAsTheirBytes()
{
    DriverRecord r;
    r.setFlag(DriverFields::Ferie, true);
    r.setFlag(DriverFields::Trasferte, false);
    // The six bytes are two adjacent fields: Ferie at 1694 and Trasferte at 1697. Each is a length
    // byte of 2 followed by two one-byte characters, so the accented letter of "Sì" also takes a
    // single byte.
    QCOMPARE(QByteArray(r.data() + 1694, 6), QByteArray("\x02\x53\xEC\x02\x4E\x6F", 6));
    QCOMPARE(r.text(u"Ferie"), QStringLiteral("S\u00EC"));
    QCOMPARE(r.text(u"Trasferte"), QStringLiteral("No"));
    // Storing the text gives the same bytes as setting the flag.
    DriverRecord typed;
    typed.setText(u"Ferie", u"S\u00EC");
    // Because the typed text gives the same bytes as setFlag, a flag is an ordinary two-character
    // text field.
    QCOMPARE(QByteArray(typed.data() + 1694, 3), QByteArray("\x02\x53\xEC", 3));
}

void TestRecords::availability_data()
{
    QTest::addColumn<QString>("ferie");
    QTest::addColumn<QString>("trasferte");
    QTest::addColumn<bool>("inFerie");
    QTest::addColumn<bool>("inServizio");
    QTest::addColumn<bool>("perTrasferte");
    const QString si = QStringLiteral("S\u00EC");
    const QString no = QStringLiteral("No");
    // Only the exact texts "Sì" and "No" count. inServizio is true only when Ferie reads "No", and
    // any other text, such as "Si" without the accent or lower case, is neither holiday nor
    // service.
    QTest::newRow("on holiday") << si << no << true << false << false;
    QTest::newRow("in service") << no << no << false << true << false;
    QTest::newRow("on holiday and for trips") << si << si << true << false << true;
    QTest::newRow("in service and for trips") << no << si << false << true << true;
    QTest::newRow("neither text") << QStringLiteral("Si") << QString() << false << false << false;
    QTest::newRow("lower case is not a flag")
        << QStringLiteral("no") << QStringLiteral("s\u00EC") << false << false << false;
}

void TestRecords::availability()
{
    QFETCH(QString, ferie);
    QFETCH(QString, trasferte);
    DriverRecord r;
    r.setText(u"Ferie", ferie);
    r.setText(u"Trasferte", trasferte);
    QTEST(r.inFerie(), "inFerie");
    QTEST(r.inServizio(), "inServizio");
    QTEST(r.disponibilePerTrasferte(), "perTrasferte");
}

void TestRecords::wholeRecordDecodingMatchesFieldByField_data()
{
    QTest::addColumn<bool>("driver");
    QTest::addColumn<uint>("seed");
    // Bytes of every value, length bytes beyond the capacities, blanks and
    // controls at the ends, the bytes 80..9F: whatever a damaged file holds.
    for (uint seed : {1u, 2u, 3u, 4u}) {
        QTest::addRow("trip sheet, seed %u", seed) << false << seed;
        QTest::addRow("driver, seed %u", seed) << true << seed;
    }
}

void TestRecords::wholeRecordDecodingMatchesFieldByField()
{
    QFETCH(bool, driver);
    QFETCH(uint, seed);
    TripSheetRecord sheet;
    DriverRecord entry;
    // Selecting through a Record reference lets one filling loop and one comparison serve both
    // layouts.
    Record& r = driver ? static_cast<Record&>(entry) : sheet;
    uint x = seed;
    for (int i = 0; i < r.size(); ++i) {
        // A linear congruential step, so each seed gives the same bytes on every run and a failure
        // can be reproduced. Bits 16 to 23 are taken as the byte.
        x = x * 1103515245u + 12345u;
        const uint v = (x >> 16) & 0xFF;
        // Mostly text and blanks, so that trimming has work to do.
        r.data()[i] = char(v < 64 ? 0x20 : v < 96 ? 0x09 : v);
    }
    RecordText text;
    text.decode(r);
    // The whole-record decode must produce one entry per layout field and agree with Record::text
    // field by field, even on length bytes larger than a field's capacity.
    QCOMPARE(text.fieldCount(), int(r.layout().fields.size()));
    for (int i = 0; i < text.fieldCount(); ++i)
        QCOMPARE(text.field(i).toString(), r.text(i));
}

// The test runs under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
