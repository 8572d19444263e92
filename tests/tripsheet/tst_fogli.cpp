// The trip-sheet editor through its window: showing, New, Save, browsing and
// closing, with the archive and the settings file on disk.
#include "AppFixture.h"
#include "Avvio.h"
#include "Fixtures.h"
#include "Fogli.h"
#include "Gui.h"
#include "IniFile.h"
#include "Password.h"
#include "SheetMath.h"
#include "TripSheetArchive.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The one text expected for every archive failure in these tests: an unreadable start number, an
// archive that cannot be made, a failed save and a failed browse. It is compared whole, so the
// "\n\r\n\r" breaks must match exactly.
const QString ArchiveAccess =
    u"Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\rAccertarsi di "
    u"possedere i privilegi di scrittura nella cartella di installazione del programma."_s;
// Information expected when any browsing command finds an archive with no records.
const QString Empty = u"L'archivio non contiene nessuna scheda."_s;
// Expected after saving a sheet whose position is empty, which appends it as a new record.
const QString Inserted = u"La scheda corrente è stata inserita in archivio."_s;
// Expected after saving a sheet that already has a position, which overwrites that record in
// place.
const QString Updated =
    u"Le modifiche apportate alla scheda corrente sono state salvate in archivio."_s;

// Pairs an edit's object name with the warning that Save must show when that edit holds only
// blanks.
struct RequiredField
{
    const char* name;
    const char16_t* message;
};

// The order of this array is the order in which Save is expected to check the fields. The data
// rows index it from 0 to 7 and use a literal count of 8, so adding or reordering entries changes
// which message each row expects.
const RequiredField Required[] = {
    {"txtNumFoglio", u"Attenzione: per salvare la scheda è necessario indicare il numero "
                     u"progressivo del Foglio di Marcia."},
    {"txtDataApertura", u"Attenzione: per salvare la scheda è necessario indicare la data di "
                        u"apertura del Foglio di Marcia."},
    {"txtOraApertura", u"Attenzione: per salvare la scheda è necessario indicare l'ora di "
                       u"apertura del Foglio di Marcia."},
    {"txtUfficio", u"Attenzione: per salvare la scheda è necessario indicare l'Ufficio emittente."},
    {"txtConduttore", u"Attenzione: per salvare la scheda è necessario indicare il conduttore."},
    {"txtTelCel", u"Attenzione: per salvare la scheda è necessario indicare il numero di "
                  u"cellulare del conduttore."},
    {"txtVeicolo", u"Attenzione: per salvare la scheda è necessario indicare la marca e il "
                   u"modello del veicolo."},
    {"txtTarga", u"Attenzione: per salvare la scheda è necessario indicare il numero di targa "
                 u"del veicolo."},
};

} // namespace

// Each test gets a fresh AppFixture from init and drops it in cleanup, so archive files, settings
// files and recorded messages never carry over from one test to the next.
class TestFogli : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Builds the fixture and hides its password window before any test shows the editor.
    void init();
    // Resetting the pointer destroys the fixture and every window it holds.
    void cleanup() { m_app.reset(); }

    void showingPresentsAnEmptySheet();
    void newProposesTheNextNumber_data();
    void newProposesTheNextNumber();
    void newWithAStartThatIsNotANumber();
    void newWhereTheArchiveCannotBeMade();
    void saveNeedsTheRequiredFieldsInOrder_data();
    void saveNeedsTheRequiredFieldsInOrder();
    void saveAppendsThenOverwrites();
    void saveOverALoadedSheet();
    void saveFailures_data();
    void saveFailures();
    void saveAfterAnIncompleteRecord();
    void browsingWalk();
    void browsingAnEmptyArchive_data();
    void browsingAnEmptyArchive();
    void browsingFailures_data();
    void browsingFailures();
    void damagedRecordLoadsWithinItsFields();
    void loadedOfficeIsRemembered();
    void closeWritesEvenAnEmptyOffice();
    void closeWithUnwritableSettingsStaysOpen();
    void newSheetStartsOpen();
    void longStoredOfficeKeptWhole();
    void undoNeverBringsBackTheSheetBefore_data();
    void undoNeverBringsBackTheSheetBefore();
    void everyFieldKeepsOneLine();
    void commandKeysOpenTheirWindows_data();
    void commandKeysOpenTheirWindows();
    void commandKeysFromAFieldLeaveItFirst();
    void browsingKeys();
    void unsavedSheetIsMarked();
    void pastedLineBreaksAreStoredAsBlanks();
    void longTextShowsItsStartWhenLeft();
    void storedLineBreaksShowAsBlanksUntilSaved();

private:
    // Each helper looks its widget up by object name on every call, so nothing is cached across a
    // fixture reset.
    TfrmFogli* editor() { return m_app->windows().fogli(); }
    QLineEdit* field(const QString& name) { return Gui::find<QLineEdit>(editor(), name); }
    // Empty for a sheet not yet stored; otherwise it holds the 1-based record number shown.
    QString position() { return Gui::find<QLabel>(editor(), u"lblPosizione"_s)->text(); }
    // The archive file inside the fixture's folder; open() hands it to the editor.
    QString archive() { return m_app->file(u"2024.fdm"_s); }
    QString settings() { return m_app->file(u"Fogli_di_Marcia.ini"_s); }
    // The archive path is set before the screen is shown. Tests that need a different path set it
    // again after calling this.
    void open();
    // Appends whole records built through TripSheetArchive, independent of the editor.
    void makeArchive(int sheets);
    // Fills six of the eight required fields. The opening date and time are left as showing the
    // sheet puts them.
    void fillRequired();
    // Clicks the command button with this object name inside the editor.
    void click(const char* command) { Gui::click(editor(), QString::fromLatin1(command)); }
    // The only message since the last look: its kind and text.
    void expectMessage(MessageKind kind, const QString& text);

    // Owned for the length of one test and replaced by init.
    std::unique_ptr<AppFixture> m_app;
};

// Fixture setup runs before every test slot.
void TestFogli::init()
{
    m_app = std::make_unique<AppFixture>();
    m_app->windows().password()->hide();
}

// Activation is verified so that later key presses and focus checks reach the editor.
void TestFogli::open()
{
    editor()->setArchivePath(archive());
    m_app->windows().showScreen(editor());
    QVERIFY(Gui::activate(editor()));
}

// Record i gets number i*10 and office "Ufficio i". With three sheets, record 2 holds number 20
// and office "Ufficio 2". The browsing tests rely on the shown number being ten times the
// position.
void TestFogli::makeArchive(int sheets)
{
    for (int i = 1; i <= sheets; ++i) {
        TripSheetRecord r;
        r.setText(u"NumFoglio", QString::number(i * 10));
        r.setText(u"Ufficio", u"Ufficio "_s + QString::number(i));
        r.setText(u"DataChiusura", u"06/03/2024");
        TripSheetArchive::append(archive(), r);
    }
}

// The driver's name is typed with surrounding blanks; the archive bytes checked in
// saveAppendsThenOverwrites show it stored trimmed.
void TestFogli::fillRequired()
{
    Gui::type(field(u"txtNumFoglio"_s), u"41"_s);
    Gui::type(field(u"txtUfficio"_s), u"Sede di Roma"_s);
    Gui::type(field(u"txtConduttore"_s), u"  Rossi Mario  "_s);
    Gui::type(field(u"txtTelCel"_s), u"333 1234567"_s);
    Gui::type(field(u"txtVeicolo"_s), u"Fiat Ducato"_s);
    Gui::type(field(u"txtTarga"_s), u"AB123CD"_s);
}

// Fails unless exactly one message was raised, with its parent set to the editor. The list is then
// cleared, so the next check counts from zero.
void TestFogli::expectMessage(MessageKind kind, const QString& text)
{
    auto& messages = m_app->platform().messages;
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].kind, kind);
    QCOMPARE(messages[0].text, text);
    QCOMPARE(messages[0].parent.data(), editor());
    messages.clear();
}

// The office comes from the settings file, and showing the sheet must not create an archive.
void TestFogli::showingPresentsAnEmptySheet()
{
    IniFile::write(settings(), u"Fogli di Marcia", u"Ufficio Emittente", u"Sede di Milano");
    open();
    QCOMPARE(field(u"txtUfficio"_s)->text(), u"Sede di Milano"_s);
    QCOMPARE(field(u"txtDataApertura"_s)->text(), u"05/03/2024"_s);
    QCOMPARE(field(u"txtOraApertura"_s)->text(), u"09:07"_s);
    QVERIFY(field(u"txtNumFoglio"_s)->text().isEmpty());
    QVERIFY(position().isEmpty());
    QCOMPARE(Gui::focused(), field(u"txtNumFoglio"_s));
    QCOMPARE(Gui::find<QLabel>(editor(), u"panInfo"_s)->text(),
             u"Pronto per archiviare un nuovo Foglio di Marcia..."_s);
    // Limits and read-only fields as the record holds them.
    QCOMPARE(field(u"txtNumFoglio"_s)->maxLength(), 20);
    // Per-field limits vary: 20 for the sheet number, 4 for litres, 120 for a place.
    QCOMPARE(field(u"txtLitri02"_s)->maxLength(), 4);
    QCOMPARE(field(u"txtLuogoArr08"_s)->maxLength(), 120);
    QVERIFY(field(u"txtDataPar05"_s)->isReadOnly());
    QVERIFY(field(u"txtKmPercorsi"_s)->isReadOnly());
    QVERIFY(!field(u"txtKmPartenza"_s)->isReadOnly());
    QVERIFY(!QFile::exists(archive())); // showing touches no archive
}

// The expected number is the start plus the number of stored sheets, and a missing or blank start
// counts as 1. So three sheets give 1+3=4, start 500 with twelve sheets gives 512, and start 0
// with no archive gives 0.
void TestFogli::newProposesTheNextNumber_data()
{
    QTest::addColumn<int>("sheets");    // -1: no archive file
    QTest::addColumn<QString>("start"); // empty: no settings file
    QTest::addColumn<QString>("number");
    QTest::newRow("no archive, default start") << -1 << QString() << u"1"_s;
    QTest::newRow("empty archive") << 0 << QString() << u"1"_s;
    QTest::newRow("three sheets") << 3 << QString() << u"4"_s;
    QTest::newRow("start 500, twelve sheets") << 12 << u"500"_s << u"512"_s;
    QTest::newRow("start 0, empty") << -1 << u"0"_s << u"0"_s;
    QTest::newRow("blank start") << 2 << u"  "_s << u"3"_s;
}

void TestFogli::newProposesTheNextNumber()
{
    QFETCH(int, sheets);
    QFETCH(QString, start);
    // An empty file is written here so that the "empty archive" row differs from the "no archive"
    // row, where the file does not exist.
    if (sheets >= 0)
        Fixtures::writeAll(archive(), {});
    makeArchive(std::max(sheets, 0));
    if (!start.isEmpty())
        IniFile::write(settings(), u"Numerazione Fogli di Marcia", u"Inizio", start);
    open();
    // The typed text and the position are set so that New can be seen to clear them.
    Gui::type(field(u"txtConduttore"_s), u"testo non salvato"_s);
    Gui::find<QLabel>(editor(), u"lblPosizione"_s)->setText(u"2"_s);

    click("cmdNuovo");
    QVERIFY(m_app->platform().messages.isEmpty());
    QTEST(field(u"txtNumFoglio"_s)->text(), "number");
    QVERIFY(field(u"txtConduttore"_s)->text().isEmpty());
    QVERIFY(position().isEmpty());
    QCOMPARE(field(u"txtDataApertura"_s)->text(), u"05/03/2024"_s);
    QCOMPARE(Gui::focused(), field(u"txtConduttore"_s));
    // New creates the archive file when it is missing.
    QVERIFY(QFile::exists(archive()));
}

// A start value that is not a number is reported with the archive-access text as an Error.
void TestFogli::newWithAStartThatIsNotANumber()
{
    IniFile::write(settings(), u"Numerazione Fogli di Marcia", u"Inizio", u"cento");
    open();
    Gui::type(field(u"txtConduttore"_s), u"Rossi"_s);
    click("cmdNuovo");
    expectMessage(MessageKind::Error, ArchiveAccess);
    // The sheet was already cleared when the start turned out unreadable.
    QVERIFY(field(u"txtConduttore"_s)->text().isEmpty());
    QVERIFY(field(u"txtNumFoglio"_s)->text().isEmpty());
}

// Both the program folder and the archive point into a folder that does not exist. Unlike the
// unreadable-start case, the typed text survives here because New gives up before clearing the
// sheet.
void TestFogli::newWhereTheArchiveCannotBeMade()
{
    open();
    m_app->platform().setProgramFolder(m_app->file(u"sparita/"_s));
    editor()->setArchivePath(m_app->file(u"sparita/2024.fdm"_s));
    Gui::type(field(u"txtConduttore"_s), u"Rossi"_s);
    click("cmdNuovo");
    expectMessage(MessageKind::Error, ArchiveAccess);
    QCOMPARE(field(u"txtConduttore"_s)->text(), u"Rossi"_s);
}

// Each row blanks the listed fields and expects the message of the first one in Required order.
// For example, blanking the plate (7) and the mobile (5) must name the mobile.
void TestFogli::saveNeedsTheRequiredFieldsInOrder_data()
{
    QTest::addColumn<QStringList>("empty");
    QTest::addColumn<int>("first"); // index into Required
    QStringList all;
    for (const RequiredField& r : Required)
        all << QString::fromLatin1(r.name);
    QTest::newRow("everything empty") << all << 0;
    for (int i = 0; i < 8; ++i)
        QTest::addRow("only %s missing", Required[i].name) << QStringList{all[i]} << i;
    // The later field is listed first so that the list order cannot stand in for the check order.
    QTest::newRow("mobile before plate") << QStringList{all[7], all[5]} << 5;
    // Each neighbour pair: two checks in swapped order would name the second.
    for (int i = 0; i + 1 < 8; ++i)
        QTest::addRow("%s and %s missing", Required[i].name, Required[i + 1].name)
            << QStringList{all[i + 1], all[i]} << i;
}

// Blanks are set with setText rather than typed, and Save must treat them as empty.
void TestFogli::saveNeedsTheRequiredFieldsInOrder()
{
    QFETCH(QStringList, empty);
    QFETCH(int, first);
    open();
    fillRequired();
    for (const QString& name : empty)
        field(name)->setText(u"   "_s); // blanks count as missing
    click("cmdSalva");
    expectMessage(MessageKind::Warning, QString::fromUtf16(Required[first].message));
    QCOMPARE(Gui::focused(), field(QString::fromLatin1(Required[first].name)));
    // A failed check writes nothing and leaves the sheet unstored.
    QVERIFY(!QFile::exists(archive()));
    QVERIFY(position().isEmpty());
}

// The first save appends a record of 3373 bytes and the second overwrites it.
void TestFogli::saveAppendsThenOverwrites()
{
    open();
    fillRequired();
    Gui::type(field(u"txtLuogoPar03"_s), u"Citt\u00E0 \u0141\u00F3d\u017A"_s);
    click("cmdSalva");
    expectMessage(MessageKind::Information, Inserted);
    QCOMPARE(position(), u"1"_s);

    QByteArray bytes = Fixtures::readAll(archive());
    QCOMPARE(bytes.size(), 3373);
    // Fields are stored as a length byte followed by the text: 2 then "41". The sheet number takes
    // 1+20 bytes, so the opening date starts at offset 21 with length 10.
    QCOMPARE(bytes.left(3), QByteArray("\x02"
                                       "41"));
    QCOMPARE(bytes.mid(21, 11), QByteArray("\x0A"
                                           "05/03/2024"));
    // A length of 11 for "Rossi Mario" shows that the surrounding blanks were trimmed on save.
    QCOMPARE(bytes.mid(176, 12), QByteArray("\x0BRossi Mario"));
    // Characters with a single-byte code are stored as that byte, while Ł and ź become '?'.
    QCOMPARE(bytes.mid(892, 11), QByteArray("\x0A"
                                            "Citt\xE0 ?\xF3"
                                            "d?"));
    QCOMPARE(bytes.at(3352), '\0'); // totals stored empty, as never computed

    field(u"txtTarga"_s)->setText(u"ZZ999ZZ"_s);
    click("cmdSalva");
    expectMessage(MessageKind::Information, Updated);
    QCOMPARE(position(), u"1"_s);
    // The second save rewrites record 1 and adds no record.
    QCOMPARE(TripSheetArchive::count(archive()), 1);
    QCOMPARE(TripSheetArchive::read(archive(), 1).text(u"Targa"), u"ZZ999ZZ"_s);
}

// Four Next clicks from a fresh sheet reach position 4, because the first Next goes to record 1.
void TestFogli::saveOverALoadedSheet()
{
    makeArchive(9);
    open();
    for (int i = 0; i < 4; ++i)
        click("cmdAvanti");
    QCOMPARE(position(), u"4"_s);
    // Every edit is cleared, read-only ones included. The opening date and time are then restored
    // because fillRequired does not set them.
    for (QLineEdit* e : editor()->findChildren<QLineEdit*>())
        e->clear();
    field(u"txtDataApertura"_s)->setText(u"04/03/2024"_s);
    field(u"txtOraApertura"_s)->setText(u"08:00"_s);
    fillRequired();
    // Saving a number that belongs to another record is accepted.
    field(u"txtNumFoglio"_s)->setText(u"10"_s); // the number of sheet 1: nobody checks
    click("cmdSalva");
    expectMessage(MessageKind::Information, Updated);
    QCOMPARE(position(), u"4"_s);
    QCOMPARE(TripSheetArchive::count(archive()), 9);
    QCOMPARE(TripSheetArchive::read(archive(), 4).text(u"Conduttore"), u"Rossi Mario"_s);
    // Only record 4 is rewritten; its neighbour keeps number 50.
    QCOMPARE(TripSheetArchive::read(archive(), 5).text(u"NumFoglio"), u"50"_s);
}

// An empty position with a missing folder fails to append; "x" is not a number; 5 lies past the
// two stored records. Each is expected as a Warning, unlike New's Error.
void TestFogli::saveFailures_data()
{
    QTest::addColumn<QString>("position");
    QTest::addColumn<bool>("missingFolder");
    QTest::newRow("folder gone") << QString() << true;
    QTest::newRow("position not a number") << u"x"_s << false;
    QTest::newRow("position past the end") << u"5"_s << false;
}

void TestFogli::saveFailures()
{
    QFETCH(QString, position);
    QFETCH(bool, missingFolder);
    makeArchive(2);
    open();
    if (missingFolder)
        editor()->setArchivePath(m_app->file(u"sparita/2024.fdm"_s));
    fillRequired();
    Gui::find<QLabel>(editor(), u"lblPosizione"_s)->setText(position);
    click("cmdSalva");
    expectMessage(MessageKind::Warning, ArchiveAccess);
    // The QFETCH local named position hides the helper, so the member is reached through this.
    QCOMPARE(this->position(), position);
    QCOMPARE(TripSheetArchive::count(archive()), 2);
}

// 100 stray bytes follow two whole records. New counts only whole records and proposes 3.
void TestFogli::saveAfterAnIncompleteRecord()
{
    makeArchive(2);
    QFile f(archive());
    QVERIFY(f.open(QIODevice::Append));
    f.write(QByteArray(100, 'x'));
    f.close();
    open();
    click("cmdNuovo");
    QCOMPARE(field(u"txtNumFoglio"_s)->text(), u"3"_s);
    fillRequired();
    click("cmdSalva");
    QCOMPARE(position(), u"3"_s);
    // Record 3 is written at offset 2*3373, so the file ends at exactly three records and the
    // stray tail is gone.
    QCOMPARE(QFileInfo(archive()).size(), 3 * 3373);
}

// Next at the last record stays at 3, Previous at the first stays at 1, and the shown number is
// always ten times the position.
void TestFogli::browsingWalk()
{
    makeArchive(3);
    open();
    const struct
    {
        const char* command;
        const char16_t* position;
    } walk[] = {
        {"cmdAvanti", u"1"},   {"cmdAvanti", u"2"}, {"cmdUltimo", u"3"},   {"cmdAvanti", u"3"},
        {"cmdIndietro", u"2"}, {"cmdPrimo", u"1"},  {"cmdIndietro", u"1"},
    };
    for (const auto& step : walk) {
        click(step.command);
        const QString p = QString::fromUtf16(step.position);
        QCOMPARE(position(), p);
        QCOMPARE(field(u"txtNumFoglio"_s)->text(), QString::number(p.toInt() * 10));
    }
    QVERIFY(m_app->platform().messages.isEmpty());

    // From a new sheet, Previous goes to the first sheet, not the last.
    click("cmdNuovo");
    // Previous from an unstored sheet goes to record 1.
    click("cmdIndietro");
    QCOMPARE(position(), u"1"_s);
}

// On an empty archive, First, Previous and Last leave the position as it was, while Next clears
// it.
void TestFogli::browsingAnEmptyArchive_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("positionAfter");
    QTest::newRow("First") << u"cmdPrimo"_s << u"7"_s;
    QTest::newRow("Previous") << u"cmdIndietro"_s << u"7"_s;
    QTest::newRow("Next empties the position") << u"cmdAvanti"_s << QString();
    QTest::newRow("Last") << u"cmdUltimo"_s << u"7"_s;
}

void TestFogli::browsingAnEmptyArchive()
{
    QFETCH(QString, command);
    open();
    Gui::find<QLabel>(editor(), u"lblPosizione"_s)->setText(u"7"_s);
    Gui::click(editor(), command);
    expectMessage(MessageKind::Information, Empty);
    QTEST(position(), "positionAfter");
    // Browsing creates a missing archive as an empty file.
    QVERIFY(QFile::exists(archive()));
    QCOMPARE(QFileInfo(archive()).size(), 0);
}

// The message kind depends on the command: First reports a Warning, the others an Error.
void TestFogli::browsingFailures_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("kind");
    QTest::newRow("First") << u"cmdPrimo"_s << int(MessageKind::Warning);
    QTest::newRow("Previous") << u"cmdIndietro"_s << int(MessageKind::Error);
    QTest::newRow("Next") << u"cmdAvanti"_s << int(MessageKind::Error);
    QTest::newRow("Last") << u"cmdUltimo"_s << int(MessageKind::Error);
}

// The failing command changes neither the sheet on screen nor the directory at the archive path.
void TestFogli::browsingFailures()
{
    QFETCH(QString, command);
    QFETCH(int, kind);
    // Something that is not an archive file stands where the archive should be.
    QVERIFY(QDir(m_app->platform().programFolder()).mkdir(u"2024.fdm"_s));
    open();
    Gui::type(field(u"txtConduttore"_s), u"Rossi"_s);
    Gui::click(editor(), command);
    expectMessage(MessageKind(kind), ArchiveAccess);
    QCOMPARE(field(u"txtConduttore"_s)->text(), u"Rossi"_s);
    QVERIFY(QFileInfo(archive()).isDir());
}

// The record is written directly so that its length bytes claim more than their fields hold.
void TestFogli::damagedRecordLoadsWithinItsFields()
{
    TripSheetRecord r;
    r.setText(u"Conduttore", u"Bianchi");
    QByteArray bytes(r.data(), r.size());
    // Loading shows only the first 20 characters, the field's width.
    bytes[0] = char(200); // NumFoglio holds 20 characters at most
    bytes.replace(1, 20, "12345678901234567890");
    // A date length of 11 in a 10-character field must not shift the fields after it: the driver
    // still reads "Bianchi".
    bytes[21] = char(11); // so the date would run into the next field
    Fixtures::writeAll(archive(), bytes);
    open();
    click("cmdPrimo");
    QVERIFY(m_app->platform().messages.isEmpty());
    QCOMPARE(field(u"txtNumFoglio"_s)->text(), u"12345678901234567890"_s);
    QCOMPARE(field(u"txtConduttore"_s)->text(), u"Bianchi"_s);
    QCOMPARE(position(), u"1"_s);
}

// On exit, the office of the loaded record is written, not the text typed before browsing. Exit
// hides the editor and shows the start window.
void TestFogli::loadedOfficeIsRemembered()
{
    makeArchive(2);
    open();
    field(u"txtUfficio"_s)->setText(u"Roma"_s);
    click("cmdUltimo");
    QCOMPARE(field(u"txtUfficio"_s)->text(), u"Ufficio 2"_s);
    click("cmdEsci");
    QVERIFY(!editor()->isVisible());
    QVERIFY(m_app->windows().avvio()->isVisible());
    QCOMPARE(IniFile::read(settings(), u"Fogli di Marcia", u"Ufficio Emittente"), u"Ufficio 2"_s);
    // And the next showing starts from it.
    open();
    QCOMPARE(field(u"txtUfficio"_s)->text(), u"Ufficio 2"_s);
}

// A blank office is written as an empty value, and the whole file is compared, so it holds only
// this section and key with CRLF line ends.
void TestFogli::closeWritesEvenAnEmptyOffice()
{
    IniFile::write(settings(), u"Fogli di Marcia", u"Ufficio Emittente", u"Roma");
    open();
    field(u"txtUfficio"_s)->setText(u"   "_s);
    editor()->close();
    QCOMPARE(Fixtures::readAll(settings()),
             QByteArray("[Fogli di Marcia]\r\nUfficio Emittente=\r\n"));
}

// With a read-only settings file, Exit reports an Error that names the file's native path and
// keeps the editor open.
void TestFogli::closeWithUnwritableSettingsStaysOpen()
{
    IniFile::write(settings(), u"Fogli di Marcia", u"Ufficio Emittente", u"Roma");
    QFile::setPermissions(settings(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    open();
    click("cmdEsci");
    QCOMPARE(m_app->platform().messages.size(), 1);
    QCOMPARE(m_app->platform().messages[0].kind, MessageKind::Error);
    QVERIFY(m_app->platform().messages[0].text.contains(QDir::toNativeSeparators(settings())));
    QVERIFY(editor()->isVisible());
    QVERIFY(!m_app->windows().avvio()->isVisible());
    // Owner write permission is restored after the checks.
    QFile::setPermissions(settings(), QFile::ReadOwner | QFile::WriteOwner);
}

// New clears the closing date and time. Showing the editor again also starts with an unclosed
// sheet, even though record 1 was on screen.
void TestFogli::newSheetStartsOpen()
{
    makeArchive(1); // a closed sheet
    open();
    click("cmdPrimo");
    QCOMPARE(field(u"txtDataChiusura"_s)->text(), u"06/03/2024"_s);
    field(u"txtOraChiusura"_s)->setText(u"18:00"_s);
    click("cmdNuovo");
    QVERIFY(field(u"txtDataChiusura"_s)->text().isEmpty());
    QVERIFY(field(u"txtOraChiusura"_s)->text().isEmpty());
    click("cmdPrimo");
    editor()->hide();
    m_app->windows().showScreen(editor());
    QVERIFY(field(u"txtDataChiusura"_s)->text().isEmpty());
}

// Seven fields from different parts of the sheet, each tried after New and after closing and
// reopening.
void TestFogli::undoNeverBringsBackTheSheetBefore_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("reopen"); // else New
    for (const char* name : {"txtConduttore", "txtTarga", "txtLuogoPar01", "txtKmArr08",
                             "txtStazione03", "txtKmRientro", "txtOraChiusura"}) {
        QTest::newRow(qPrintable(u"%1, New"_s.arg(QLatin1StringView(name))))
            << QString::fromLatin1(name) << false;
        QTest::newRow(qPrintable(u"%1, reopened"_s.arg(QLatin1StringView(name))))
            << QString::fromLatin1(name) << true;
    }
}

void TestFogli::undoNeverBringsBackTheSheetBefore()
{
    // The empty sheet is a new one: Ctrl+Z in one of its fields must not
    // put back what the sheet before held there.
    QFETCH(QString, name);
    QFETCH(bool, reopen);
    open();
    QLineEdit* f = field(name);
    f->setFocus();
    Gui::type(f, u"1234"_s);
    QCOMPARE(f->text(), u"1234"_s);
    if (reopen) {
        click("cmdEsci");
        m_app->windows().showScreen(editor());
        QVERIFY(Gui::activate(editor()));
    } else {
        click("cmdNuovo");
    }
    QVERIFY(f->text().isEmpty());
    f->setFocus();
    QTest::keyClick(f, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(f->text().isEmpty());
    // The undo history is emptied along with the text, not just the text.
    QVERIFY(!f->isUndoAvailable());
}

// The office runs 20+120+12 = 152 characters.
void TestFogli::longStoredOfficeKeptWhole()
{
    // Longer than the office field: typed into the settings file by hand,
    // or written by an earlier version.
    const QString office = u"Direzione Regionale "_s + QString(120, u'x') + u" Ufficio Sud"_s;
    IniFile::write(settings(), u"Fogli di Marcia", u"Ufficio Emittente", office);
    open();
    QLineEdit* f = field(u"txtUfficio"_s);
    QCOMPARE(f->text(), office);
    // The cursor sits at 0, so the field shows the start of the text.
    QCOMPARE(f->cursorPosition(), 0); // shown from its beginning
    editor()->close();
    // Closing writes the long value back unchanged.
    QCOMPARE(IniFile::read(settings(), u"Fogli di Marcia", u"Ufficio Emittente"), office);

    // A sheet takes what its field holds; the next showing starts again
    // from the settings file.
    open();
    fillRequired();
    field(u"txtUfficio"_s)->setText(office);
    click("cmdSalva");
    // The record keeps only the first 120 characters.
    QCOMPARE(TripSheetArchive::read(archive(), 1).text(u"Ufficio"), office.left(120));
    click("cmdNuovo");
    // New takes the office from the settings file again, whole.
    QCOMPARE(field(u"txtUfficio"_s)->text(), office);
}

// The names of any edits whose text holds control characters are joined into the failure message.
void TestFogli::everyFieldKeepsOneLine()
{
    open();
    const QStringList holding = Gui::editsHoldingControls(editor());
    QVERIFY2(holding.isEmpty(), qPrintable(holding.join(u", "_s)));
}

// Leaving a long field puts its cursor back at 0, both by Return and by Tab, and clears the
// selection.
void TestFogli::longTextShowsItsStartWhenLeft()
{
    open();
    QLineEdit* place = field(u"txtLuogoPar01"_s);
    place->setFocus();
    Gui::type(place, u"Genova, Porto Antico, Varco Etiopia, Calata Derna, magazzino 12"_s);
    QVERIFY(place->cursorPosition() > 0);
    QTest::keyClick(place, Qt::Key_Return); // on to the next field
    QVERIFY(!place->hasFocus());
    QCOMPARE(place->cursorPosition(), 0);
    // Tab into it (all selected, the end in view) and out again.
    place->setFocus(Qt::TabFocusReason);
    place->selectAll();
    QTest::keyClick(place, Qt::Key_Tab);
    QCOMPARE(place->cursorPosition(), 0);
    QVERIFY(!place->hasSelectedText());
}

// An address copied from an e-mail: its lines become blanks, one each, in
// the field and in the archive.
void TestFogli::pastedLineBreaksAreStoredAsBlanks()
{
    open();
    fillRequired();
    Gui::paste(field(u"txtLuogoPar01"_s), u"Genova,\r\nPorto Antico\nVarco Etiopia"_s);
    // "\r\n" becomes two blanks and "\n" one, which gives the double blank after the comma.
    QCOMPARE(field(u"txtLuogoPar01"_s)->text(), u"Genova,  Porto Antico Varco Etiopia"_s);
    Gui::drop(field(u"txtLuogoArr01"_s), u"Carico\tfragile"_s);
    // Dropped text is treated like pasted text: the tab becomes a blank.
    QCOMPARE(field(u"txtLuogoArr01"_s)->text(), u"Carico fragile"_s);
    click("cmdSalva");
    expectMessage(MessageKind::Information, Inserted);
    const TripSheetRecord saved = TripSheetArchive::read(archive(), 1);
    QCOMPARE(saved.text(u"LuogoPar01"), u"Genova,  Porto Antico Varco Etiopia"_s);
    QCOMPARE(saved.text(u"LuogoArr01"), u"Carico fragile"_s);
}

// A sheet written by another program with line breaks in a field shows
// them as blanks; its bytes change only when the user saves it.
void TestFogli::storedLineBreaksShowAsBlanksUntilSaved()
{
    // All eight required fields are set so that Save passes its checks. storeRaw places the line
    // break bytes in the record directly.
    TripSheetRecord r;
    const std::pair<const char16_t*, const char16_t*> required[] = {
        {u"NumFoglio", u"7"},         {u"DataApertura", u"04/03/2024"},
        {u"OraApertura", u"08:00"},   {u"Ufficio", u"Sede di Roma"},
        {u"Conduttore", u"Rossi"},    {u"TelCel", u"333 1234567"},
        {u"Veicolo", u"Fiat Ducato"}, {u"Targa", u"AB123CD"},
    };
    for (const auto& [name, text] : required)
        r.setText(QStringView(name), QString::fromUtf16(text));
    Fixtures::storeRaw(r, u"LuogoArr01"_s, u"Riga uno\r\nRiga due"_s);
    TripSheetArchive::append(archive(), r);
    const QByteArray stored = Fixtures::readAll(archive());
    open();
    click("cmdPrimo");
    QCOMPARE(field(u"txtLuogoArr01"_s)->text(), u"Riga uno  Riga due"_s);
    // The archive bytes are compared after browsing so that merely showing the record is seen not
    // to rewrite it.
    click("cmdUltimo");
    QCOMPARE(Fixtures::readAll(archive()), stored);

    click("cmdSalva");
    expectMessage(MessageKind::Information, Updated);
    // Saving stores the blanks in place of the line break.
    QCOMPARE(TripSheetArchive::read(archive(), 1).text(u"LuogoArr01"), u"Riga uno  Riga due"_s);
}

// Each row pairs a key, the button it stands for, and the object name of the modal dialog it must
// open.
void TestFogli::commandKeysOpenTheirWindows_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("window");
    QTest::newRow("Ctrl+F find") << QKeySequence(u"Ctrl+F"_s) << u"cmdTrova"_s
                                 << u"frmTrovaFogli"_s;
    QTest::newRow("Ctrl+P print") << QKeySequence(u"Ctrl+P"_s) << u"cmdStampa"_s
                                  << u"frmStampaFoglio"_s;
    QTest::newRow("Ctrl+E export")
        << QKeySequence(u"Ctrl+E"_s) << u"cmdEsporta"_s << u"frmExpFogli"_s;
    QTest::newRow("F1 help") << QKeySequence(u"F1"_s) << u"cmdGuida"_s << u"frmGuida"_s;
}

// A command's key opens what its click opens, from a field too, and the
// command's tooltip names it.
void TestFogli::commandKeysOpenTheirWindows()
{
    QFETCH(QKeySequence, key);
    QFETCH(QString, command);
    QFETCH(QString, window);
    open();
    QCOMPARE(Gui::findWidget(editor(), command)->toolTip(), key.toString(QKeySequence::NativeText));
    QString opened;
    m_app->platform().onNextModal([&](QDialog& d) {
        opened = d.objectName();
        d.reject();
    });
    QTest::keySequence(field(u"txtConduttore"_s), key);
    QCOMPARE(opened, window);
    QCOMPARE(m_app->platform().unexpectedModals, 0);
}

// Ctrl+S typed in an amount saves the amount as leaving the field makes
// it, and the clerk goes on typing in the same field.
void TestFogli::commandKeysFromAFieldLeaveItFirst()
{
    open();
    fillRequired();
    QLineEdit* amount = field(u"txtImporto01"_s);
    amount->setFocus();
    Gui::type(amount, u"60"_s);
    QTest::keySequence(amount, QKeySequence(u"Ctrl+S"_s));
    expectMessage(MessageKind::Information, Inserted);
    QCOMPARE(TripSheetArchive::read(archive(), 1).text(u"Importo01"),
             SheetMath::normaliseAmount(u"60"));
    QCOMPARE(Gui::focused(), amount);
}

// Alt+End goes to the last record, Alt+PgUp to the previous, Alt+Home to the first and Alt+PgDown
// to the next. Keys go to the focused widget, or to the editor when nothing has focus.
void TestFogli::browsingKeys()
{
    makeArchive(3);
    open();
    QLineEdit* number = field(u"txtNumFoglio"_s);
    const std::pair<const char*, const char16_t*> walk[] = {
        {"Alt+End", u"3"}, {"Alt+PgUp", u"2"}, {"Alt+Home", u"1"}, {"Alt+PgDown", u"2"}};
    for (const auto& [key, at] : walk) {
        QTest::keySequence(Gui::focused() ? Gui::focused() : editor(),
                           QKeySequence(QString::fromLatin1(key)));
        QCOMPARE(position(), QString::fromUtf16(at));
        QCOMPARE(number->text(), QString::number(QString::fromUtf16(at).toInt() * 10));
    }
    // Ctrl+N starts a new sheet, so the position empties.
    QTest::keySequence(number, QKeySequence(u"Ctrl+N"_s));
    QVERIFY(position().isEmpty());
    QVERIFY(m_app->platform().messages.isEmpty());
}

// The sheet on screen that differs from what is stored is marked, on Save
// and in the caption, until it is saved or a stored sheet is shown.
void TestFogli::unsavedSheetIsMarked()
{
    makeArchive(2);
    open();
    // The leading blank belongs to the caption that unsavedMarkShown checks.
    const QString caption = u" Velandra - Archivio Fogli di Marcia"_s;
    const auto marked = [&] { return Gui::unsavedMarkShown(editor(), caption); };
    QVERIFY(!marked());

    fillRequired();
    QVERIFY(marked());
    click("cmdSalva");
    expectMessage(MessageKind::Information, Inserted);
    QVERIFY(!marked());

    Gui::type(field(u"txtLuogoPar01"_s), u"Genova"_s);
    QVERIFY(marked());
    field(u"txtLuogoPar01"_s)->clear(); // back to what is stored
    QVERIFY(!marked());
    Gui::type(field(u"txtLuogoPar01"_s), u"Genova"_s);
    click("cmdPrimo"); // the typed text is dropped, as always
    QVERIFY(!marked());
    QVERIFY(m_app->platform().messages.isEmpty());

    // A new sheet starts unmarked, and recomputing the kilometre totals changes it and marks it.
    click("cmdNuovo");
    QVERIFY(!marked());
    Gui::click(editor(), u"btnCalcolaKm"_s); // the totals change the sheet
    QVERIFY(marked());
}

QTEST_MAIN(TestFogli)
#include "tst_fogli.moc"
