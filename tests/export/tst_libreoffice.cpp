// A real spreadsheet program opens the exported files: LibreOffice converts
// one file of each kind, headless and in the Italian locale of the users, to
// CSV, and every cell must read as it is stored. Its own type detection may
// make a number of a text ("007" is 7, "60,50" is 60,5), and nothing else.
#include "DriverRegistry.h"
#include "Fixtures.h"
#include "ShortText.h"
#include "SpreadsheetExport.h"
#include "TripSheetArchive.h"

#include <QFile>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct Value
{
    const char16_t* field;
    const char16_t* text;
};

// Accented letters, euro signs, markup characters, what CSV itself must
// quote, and identifiers of digits with leading zeros or of 16 digits:
// every one is a way a cell could come out other than stored.
const Value TripSheet[] = {
    {u"NumFoglio", u"007"},
    {u"DataApertura", u"05/03/2024"},
    {u"OraApertura", u"08:30"},
    {u"Ufficio", u"Rossi & figli, \"Sede\" di Forl\u00EC"},
    {u"Conduttore", u"Nicol\u00F2 D'Amico"},
    {u"TelCel", u"0612345678"},
    {u"Veicolo", u"\u0160koda Octavia \u2013 \u00C8lite"},
    {u"Targa", u"0012345"},
    {u"LuogoPar01", u"<Nord> Cant\u00F9"},
    {u"LuogoArr01", u"Citt\u00E0 > Porto & Molo"},
    {u"LitriTot", u"60,50"},
    {u"ImportoTot", u"\u20AC 60,50"},
    {u"KmPercorsi", u"1.250"},
};

const Value Driver[] = {
    {u"Conducente", u"Esposito Gennaro & C."},
    {u"Via", u"Via <Roma> 1, scala \"B\""},
    {u"Cap", u"00184"}, // alone in the city's column
    {u"TelCasa", u"0612345678"},
    {u"TelUff", u"+39 02 1234567"},
    {u"TelCel", u"3331234567"},
    {u"CodFisc", u"01234560157"},
    {u"Carta", u"4111111111111111"},
    {u"ScadeCarta", u"03/27"},
    {u"PartitaIva", u"01234560157"},
    {u"Iban", u"IT60X0542811101000000123456"},
    {u"Targa", u"0012345"},
    {u"Compensi", u"\u20AC 120,00 al giorno"},
    {u"Email", u"gennaro@posta.it"},
    {u"Marca", u"Citro\u00EBn"},
    {u"Modello", u"Jumper"},
    {u"Note", u"Pi\u00F9 disponibile d'estate; \u00AB\u00E0\u00E8\u00E9\u00EC\u00F2\u00F9\u00BB"},
};

// The fields of CSV as LibreOffice writes them: commas between cells,
// double quotes around a cell that needs them, a quote in it doubled.
QList<QStringList> parseCsv(const QString& text)
{
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                cell += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row << cell;
            cell.clear();
        } else if (c == u'\n') {
            row << cell;
            rows << row;
            row.clear();
            cell.clear();
        } else if (c != u'\r') {
            cell += c;
        }
    }
    if (!cell.isEmpty() || !row.isEmpty())
        rows << (row << cell);
    return rows;
}

std::optional<double> italianNumber(const QString& text)
{
    bool ok = false;
    const double v = QLocale(QLocale::Italian, QLocale::Italy).toDouble(text, &ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

} // namespace

class TestLibreOffice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyCellReadsAsStored_data();
    void everyCellReadsAsStored();

private:
    QTemporaryDir m_dir;
};

void TestLibreOffice::initTestCase()
{
    QVERIFY(m_dir.isValid());
#ifdef Q_OS_WIN
    QSKIP(
        "LibreOffice reads the result back: a Linux program, which the Windows build cannot start");
#endif
    if (QStandardPaths::findExecutable(u"soffice"_s).isEmpty())
        QFAIL("LibreOffice (soffice) is not installed: run tools/install-deps");
}

void TestLibreOffice::everyCellReadsAsStored_data()
{
    QTest::addColumn<bool>("drivers");
    QTest::newRow("trip sheets") << false;
    QTest::newRow("drivers") << true;
}

void TestLibreOffice::everyCellReadsAsStored()
{
    QFETCH(bool, drivers);
    const SpreadsheetExport::Kind& kind =
        drivers ? SpreadsheetExport::drivers() : SpreadsheetExport::tripSheets();
    const QString source = m_dir.filePath(drivers ? u"Conducenti.pro"_s : u"2024.fdm"_s);
    // Two records: the values above, then the same with others beside them
    // (cut where they overflow their field).
    QList<QStringList> written(2);
    for (int n = 0; n < 2; ++n) {
        if (drivers) {
            DriverRecord d;
            for (const Value& v : Driver)
                d.setText(v.field, n == 0 ? QString::fromUtf16(v.text)
                                          : u"%1 \u00E8 %2"_s.arg(n).arg(v.text));
            d.setFlag(DriverFields::Ferie, n == 0);
            d.setFlag(DriverFields::Trasferte, n != 0);
            for (const Value& v : Driver)
                written[n] << d.text(v.field);
            DriverRegistry::append(source, d);
        } else {
            TripSheetRecord r;
            for (const Value& v : TripSheet)
                r.setText(v.field, n == 0 ? QString::fromUtf16(v.text)
                                          : u"%1 \u00E8 %2"_s.arg(n).arg(v.text));
            for (const Value& v : TripSheet)
                written[n] << r.text(v.field);
            TripSheetArchive::append(source, r);
        }
    }
    SpreadsheetExport::CellTable table = kind.newTable();
    SpreadsheetExport::load(source, kind, table);
    // Every value written is in its record's row (a joined column holds
    // several), so what LibreOffice is compared with below is what was stored.
    QCOMPARE(table.rowCount(), 2);
    for (int n = 0; n < 2; ++n) {
        QStringList cells;
        for (int c = 0; c < table.columnCount(); ++c)
            cells << table.cell(n, c);
        for (const QString& text : written[n])
            QVERIFY2(cells.join(u'\n').contains(text), qPrintable(text));
    }
    const QString file = m_dir.filePath(QString::fromUtf16(kind.fileName));
    SpreadsheetExport::save(file, kind, table);

    QByteArray log;
    const QString converted = Fixtures::convertWithLibreOffice(
        file, u"csv:Text - txt - csv (StarCalc):44,34,76"_s, u"csv"_s, m_dir.path(), log);
    QFile csv(converted);
    QVERIFY2(!converted.isEmpty() && csv.open(QIODevice::ReadOnly), log.constData());
    const QList<QStringList> rows = parseCsv(QString::fromUtf8(csv.readAll()));

    QCOMPARE(rows.size(), table.rowCount() + 1);
    QStringList headers;
    for (const SpreadsheetExport::Column& c : kind.columns)
        headers << QString::fromUtf16(c.header);
    QCOMPARE(rows[0], headers);
    for (qint64 r = 0; r < table.rowCount(); ++r) {
        const QStringList& row = rows[r + 1];
        QCOMPARE(row.size(), kind.columns.size());
        for (int c = 0; c < row.size(); ++c) {
            const QString stored = ShortText::trimmed(table.cell(r, c)).toString();
            if (row[c] == stored)
                continue;
            // An identifier or a code is read as typed, never as a number.
            QVERIFY2(
                kind.columns[std::size_t(c)].type != SpreadsheetExport::CellType::Identifier,
                qPrintable(
                    u"row %1, column %2: stored \"%3\", read \"%4\""_s.arg(r + 1).arg(c + 1).arg(
                        stored, row[c])));
            const auto read = italianNumber(row[c]);
            const auto expected = italianNumber(stored);
            QVERIFY2(
                read && expected && *read == *expected,
                qPrintable(
                    u"row %1, column %2: stored \"%3\", read \"%4\""_s.arg(r + 1).arg(c + 1).arg(
                        stored, row[c])));
        }
    }
}

QTEST_GUILESS_MAIN(TestLibreOffice)
#include "tst_libreoffice.moc"
