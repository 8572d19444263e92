// The driver editor through its window: showing, Save, Duplicate, browsing,
// the typing filters and the Enter chain, the status line, and what it hands
// to the check dialogs, the attachments dialog and the shell.
#include "Anagrafica.h"
#include "AppFixture.h"
#include "Avvio.h"
#include "DriverRegistry.h"
#include "Fixtures.h"
#include "Gui.h"
#include "Password.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Expected text of the error box shown when the registry path is a folder rather than a file. The
// Save, Duplicate and browsing tests compare it character for character, including the "\n\r\n\r"
// breaks, so any change to the editor's wording must be copied here.
const QString ArchiveAccess =
    u"Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\rAccertarsi di "
    u"possedere i privilegi di scrittura nella cartella di installazione del programma."_s;
// Information text that browsing_data pairs with the rows over a registry that holds no entries,
// and that a browse command shows when no registry file exists yet.
const QString Empty = u"L'archivio non contiene nessuna scheda."_s;
// Shown after Save of an entry that had no position, which appends it. Updated, below, is the one
// expected when Save writes over an entry that already has a position.
const QString Inserted = u"La scheda corrente \u00E8 stata inserita in archivio."_s;
const QString Updated =
    u"Le modifiche apportate alla scheda corrente sono state salvate in archivio."_s;

// A complete entry: every required field and a few others.
void fillRequired(QWidget* editor)
{
    // Fills the five fields whose emptiness blocks Save, in the order
    // saveNeedsTheRequiredFieldsInOrder checks them, so a test that calls this reaches the actual
    // write. The plate is already upper case, so its typing filter leaves it as typed.
    Gui::type(Gui::find<QLineEdit>(editor, u"txtConducente"_s), u"Rossi Mario"_s);
    Gui::type(Gui::find<QLineEdit>(editor, u"txtTelCel"_s), u"333 1234567"_s);
    Gui::type(Gui::find<QLineEdit>(editor, u"txtMarca"_s), u"Fiat"_s);
    Gui::type(Gui::find<QLineEdit>(editor, u"txtModello"_s), u"Ducato"_s);
    Gui::type(Gui::find<QLineEdit>(editor, u"txtTarga"_s), u"AB123CD"_s);
}

// Builds entry n with n in every text field, so a test can tell which entry is shown from the name
// alone: entry 4 shows "Conducente 4". The flags also follow n: Ferie is on for even n and
// Trasferte for multiples of 3. So driver(2) has Ferie on and Trasferte off, and driver(3) has the
// reverse.
DriverRecord driver(int n)
{
    DriverRecord d;
    d.setText(u"Conducente", u"Conducente %1"_s.arg(n));
    d.setText(u"TelCel", u"333 000%1"_s.arg(n));
    d.setText(u"Marca", u"Marca %1"_s.arg(n));
    d.setText(u"Modello", u"Modello %1"_s.arg(n));
    d.setText(u"Targa", u"TG%1"_s.arg(n));
    // A fixed province lets the load test check the combo's text against "RM".
    d.setText(u"Prov", u"RM");
    d.setText(u"Pec", u"pec%1@posta.it"_s.arg(n));
    // One attachment name and one description are set, so the load test can see the attachment
    // labels filled and the Duplicate test can see them cleared.
    d.setText(u"File01", u"patente%1.pdf"_s.arg(n));
    d.setText(u"Desc03", u"contratto %1"_s.arg(n));
    d.setFlag(DriverFields::Ferie, n % 2 == 0);
    d.setFlag(DriverFields::Trasferte, n % 3 == 0);
    return d;
}

} // namespace

// Each private slot is one QtTest case. init builds a new AppFixture before every case, and a data
// row counts as a case, so each test opens its own editor and message list. The private helpers
// reach the editor and its registry only through that fixture.
class TestAnagrafica : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Called by QtTest before each test function and each of its data rows.
    void init();
    // Dropping the fixture after each case tears down its windows before the next init builds
    // fresh ones.
    void cleanup() { m_app.reset(); }
    void everyFieldKeepsOneLine();
    // Every _data slot supplies rows that the slot of the same name reads back with QFETCH.
    void commandKeys_data();
    void commandKeys();
    void unsavedEntryIsMarked();

    void showingPresentsAnEmptyEntry();
    void saveNeedsTheRequiredFieldsInOrder_data();
    void saveNeedsTheRequiredFieldsInOrder();
    void saveAppendsThenOverwrites();
    void saveWhereTheRegistryCannotBeReached();
    void duplicate();
    void duplicateWhereTheRegistryCannotBeReached();
    void duplicateOfANewEntryIsRefused();
    void browsing_data();
    void browsing();
    void browsingWithNoRegistryCreatesItEmpty();
    void loadShowsEveryFieldAndKeepsAnUnknownFlag();
    void typingFilters_data();
    void typingFilters();
    void pastedNonDigitVatNumberIsDroppedOnLeaving();
    void enterWalksTheFieldsAndWraps();
    void provinceListShowsNoSelection();
    void onlyTheFocusedFieldGlows();
    void statusLine_data();
    void statusLine();
    void checkButtonsOpenTheirDialog_data();
    void checkButtonsOpenTheirDialog();
    void emailStartsAMessage_data();
    void emailStartsAMessage();
    void attachmentsGoThroughTheDialogAndSave();

private:
    // The editor is looked up through the fixture on every call rather than kept in a field, so
    // the helpers follow whatever window the fixture holds after the editor is closed and shown
    // again.
    TfrmAnagrafica* editor() { return m_app->windows().anagrafica(); }
    QLineEdit* field(const QString& name) { return Gui::find<QLineEdit>(editor(), name); }
    // Empty means the shown entry has no stored place, either new or duplicated. Otherwise it is
    // the 1-based number of the shown entry, as the browsing rows show: entry 7 of 7 reads "7".
    QString position() { return Gui::find<QLabel>(editor(), u"lblPosizione"_s)->text(); }
    // Path of the registry file inside the fixture. The tests create it, replace it with a folder
    // or read its bytes.
    QString registry() { return m_app->file(u"Conducenti.pro"_s); }
    void open();
    void makeRegistry(int entries);
    // Clicks the editor child whose object name is command.
    void click(const char* command) { Gui::click(editor(), QString::fromLatin1(command)); }
    // Passes only when exactly one box of that kind and text was shown, parented to the editor. It
    // then empties the list.
    void expectMessage(MessageKind kind, const QString& text);
    // takeMessages hands back every box shown so far, so any box at all fails the check.
    void expectNoMessage() { QCOMPARE(m_app->takeMessages(), QStringList()); }

    // Owned here so that cleanup can destroy it and init can replace it.
    std::unique_ptr<AppFixture> m_app;
};

void TestAnagrafica::init()
{
    m_app = std::make_unique<AppFixture>();
    // The tests drive the editor directly, so the password window is hidden before anything is
    // opened.
    m_app->windows().password()->hide();
}

void TestAnagrafica::open()
{
    // The editor is shown as a screen and then must become the active window. The focus and hover
    // checks that follow depend on that.
    m_app->windows().showScreen(editor());
    QVERIFY(Gui::activate(editor()));
}

void TestAnagrafica::makeRegistry(int entries)
{
    // Starts from an empty registry file. With entries = 0 the file exists but holds nothing,
    // which differs from the case of no file tested in browsingWithNoRegistryCreatesItEmpty.
    Fixtures::writeAll(registry(), {});
    // Appends driver(1) through driver(entries), so entry i on disk is the one named "Conducente
    // i".
    for (int i = 1; i <= entries; ++i)
        DriverRegistry::append(registry(), driver(i));
}

void TestAnagrafica::expectMessage(MessageKind kind, const QString& text)
{
    // A reference, so the clear at the end empties the fixture's own list and not a copy.
    auto& messages = m_app->platform().messages;
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].kind, kind);
    QCOMPARE(messages[0].text, text);
    // The box must belong to the editor window and not to some other screen.
    QCOMPARE(messages[0].parent.data(), editor());
    // Cleared so that the next expectMessage or expectNoMessage sees only boxes raised after this
    // point.
    messages.clear();
}

void TestAnagrafica::showingPresentsAnEmptyEntry()
{
    makeRegistry(2);
    open();
    // The title is compared whole, including its leading blank.
    QCOMPARE(editor()->windowTitle(), u" Velandra - Archivio Conduttori"_s);
    // Moving to the last of two entries shows entry 2. driver(2) has Ferie on, so the checked box
    // proves the entry really loaded before the editor is closed.
    click("cmdUltimo");
    QCOMPARE(position(), u"2"_s);
    QVERIFY(Gui::find<QCheckBox>(editor(), u"chkFerie"_s)->isChecked());

    // Closing and showing again starts on a new, empty entry.
    editor()->close();
    // Closing the editor brings back the start window.
    QVERIFY(m_app->windows().avvio()->isVisible());
    open();
    QVERIFY(position().isEmpty());
    for (const char* name : {"txtConducente", "txtFax", "txtTarga", "txtNote"})
        QVERIFY2(field(QLatin1StringView(name))->text().isEmpty(), name);
    auto* prov = Gui::find<QComboBox>(editor(), u"txtProv"_s);
    QVERIFY(prov->currentText().isEmpty());
    // Both the text and the index are checked: an index of -1 means no province is selected at
    // all, not just one with empty text.
    QCOMPARE(prov->currentIndex(), -1);
    QVERIFY(!Gui::find<QCheckBox>(editor(), u"chkFerie"_s)->isChecked());
    for (const char* name : {"lblFile01", "lblDesc03"})
        QVERIFY(Gui::find<QLabel>(editor(), QLatin1StringView(name))->text().isEmpty());
    QCOMPARE(Gui::focused(), field(u"txtConducente"_s));
    QCOMPARE(Gui::find<QLabel>(editor(), u"panInfo"_s)->text(),
             u"Pronto per archiviare una nuova scheda..."_s);
    // Undo in an emptied field never brings back the entry shown before.
    field(u"txtConducente"_s)->undo();
    QVERIFY(field(u"txtConducente"_s)->text().isEmpty());
    // Limits as the record holds them.
    QCOMPARE(field(u"txtVia"_s)->maxLength(), 120);
    QCOMPARE(field(u"txtFax"_s)->maxLength(), 50);
    QCOMPARE(field(u"txtPartitaIva"_s)->maxLength(), 11);
    QCOMPARE(prov->lineEdit()->maxLength(), 2);
    // The province list is checked only by its count.
    QCOMPARE(prov->count(), 112);
    expectNoMessage();
}

void TestAnagrafica::saveNeedsTheRequiredFieldsInOrder_data()
{
    // The same number is the index of the field left blank and the count of required fields that
    // come before it.
    QTest::addColumn<int>("filled"); // how many of the required fields are filled
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QString>("message");
    const char* names[] = {"txtConducente", "txtTelCel", "txtMarca", "txtModello", "txtTarga"};
    const QString texts[] = {
        u"Attenzione: per salvare la scheda \u00E8 necessario indicare il nome del conduttore."_s,
        u"Attenzione: per salvare la scheda \u00E8 necessario indicare il numero di cellulare "
        u"del conduttore."_s,
        u"Attenzione: per salvare la scheda \u00E8 necessario indicare la marca del veicolo "
        u"abbinato al conduttore."_s,
        u"Attenzione: per salvare la scheda \u00E8 necessario indicare il modello del veicolo "
        u"abbinato al conduttore."_s,
        u"Attenzione: per salvare la scheda \u00E8 necessario indicare la targa del veicolo "
        u"abbinato al conduttore."_s,
    };
    // Each row is named after the field it leaves blank and expects that field's own warning.
    for (int i = 0; i < 5; ++i)
        QTest::newRow(names[i]) << i << QString::fromLatin1(names[i]) << texts[i];
}

void TestAnagrafica::saveNeedsTheRequiredFieldsInOrder()
{
    QFETCH(int, filled);
    QFETCH(QString, missing);
    QFETCH(QString, message);
    open();
    const QString names[] = {u"txtConducente"_s, u"txtTelCel"_s, u"txtMarca"_s, u"txtModello"_s,
                             u"txtTarga"_s};
    // The ones after the missing one are filled too: the order decides.
    for (int i = 0; i < 5; ++i) {
        // Every required field except the chosen one gets "x". So with filled = 2, txtMarca is
        // blank while the name, phone, model and plate are all set, and the warning must still
        // name the make.
        if (i != filled)
            Gui::type(field(names[i]), u"x"_s);
    }
    Gui::type(field(missing), u"   "_s); // blanks only count as empty
    click("cmdSalva");
    // The warning must be the first missing field's, not the last.
    expectMessage(MessageKind::Warning, message);
    QVERIFY(Gui::activate(editor()));
    // After the warning the focus sits on the blank field, so the user can fill it at once.
    QCOMPARE(Gui::focused(), field(missing));
    // Nothing was written: the registry is either absent or empty.
    QVERIFY(!QFile::exists(registry()) || QFileInfo(registry()).size() == 0);
}

// Save of a new entry into a registry of 7 appends entry 8; Save again
// overwrites it. The flags are stored as their fixed bytes.
void TestAnagrafica::saveAppendsThenOverwrites()
{
    makeRegistry(7);
    open();
    fillRequired(editor());
    Gui::type(field(u"txtVia"_s), u"  Via Roma 1  "_s);
    // The Ferie box is clicked on and Trasferte is left off, so the two byte checks below read
    // different stored values.
    Gui::click(Gui::find<QCheckBox>(editor(), u"chkFerie"_s));
    click("cmdSalva");
    expectMessage(MessageKind::Information, Inserted);
    QCOMPARE(position(), u"8"_s);
    QCOMPARE(DriverRegistry::count(registry()), 8);
    const QByteArray bytes = Fixtures::readAll(registry());
    // The byte checks start seven times 3206 bytes into the file, inside the eighth entry. Each
    // one compares three bytes at a fixed offset past that start with the expected values, as
    // given.
    const qsizetype at = 7 * 3206;
    QCOMPARE(bytes.mid(at + 1694, 3), QByteArray("\x02\x53\xEC"));
    QCOMPARE(bytes.mid(at + 1697, 3), QByteArray("\x02\x4E\x6F"));
    QCOMPARE(DriverRegistry::read(registry(), 8).text(u"Via"), u"Via Roma 1"_s);

    // Only the model changes. The second Save must write over entry 8: the count stays at 8, and
    // entry 7 still holds "Modello 7".
    field(u"txtModello"_s)->setText(u"Scudo"_s);
    click("cmdSalva");
    expectMessage(MessageKind::Information, Updated);
    QCOMPARE(position(), u"8"_s);
    QCOMPARE(DriverRegistry::count(registry()), 8);
    QCOMPARE(DriverRegistry::read(registry(), 8).text(u"Modello"), u"Scudo"_s);
    QCOMPARE(DriverRegistry::read(registry(), 7).text(u"Modello"), u"Modello 7"_s);
}

void TestAnagrafica::saveWhereTheRegistryCannotBeReached()
{
    // A folder at the registry path makes the file impossible to open, so Save reports
    // ArchiveAccess. It keeps the position empty and leaves the typed entry intact.
    QVERIFY(QDir().mkpath(registry())); // a folder where the file should be
    open();
    fillRequired(editor());
    click("cmdSalva");
    expectMessage(MessageKind::Error, ArchiveAccess);
    QVERIFY(position().isEmpty());
    QCOMPARE(field(u"txtConducente"_s)->text(), u"Rossi Mario"_s); // nothing lost
}

void TestAnagrafica::duplicate()
{
    makeRegistry(7);
    const QByteArray before = Fixtures::readAll(registry());
    open();
    // loadEntry returns false when the entry cannot be shown, so the check fails early if the
    // registry was not built.
    QVERIFY(editor()->loadEntry(3));
    click("cmdDuplica");
    expectMessage(MessageKind::Information,
                  u"E' ora possibile apportare le proprie modifiche alla scheda corrente.\n\r\n\r"
                  u"Al termine premere Salva per inserire la scheda in archivio."_s);
    // The copy has no stored place yet, and its attachment labels are cleared while the other
    // fields are kept.
    QVERIFY(position().isEmpty());
    QVERIFY(Gui::find<QLabel>(editor(), u"lblFile01"_s)->text().isEmpty());
    QCOMPARE(field(u"txtConducente"_s)->text(), u"Conducente 3"_s);
    QCOMPARE(Fixtures::readAll(registry()), before); // nothing read or written

    // Saving the copy appends it as entry 8 and reports Inserted, the same as a new entry.
    click("cmdSalva");
    expectMessage(MessageKind::Information, Inserted);
    QCOMPARE(position(), u"8"_s);
    // The expected copy is entry 3 with all six attachment fields blanked, because Duplicate drops
    // attachments and keeps everything else.
    DriverRecord expected = driver(3);
    for (const char16_t* f : {u"File01", u"File02", u"File03", u"Desc01", u"Desc02", u"Desc03"})
        expected.setText(QStringView(f), QString());
    const DriverRecord copy = DriverRegistry::read(registry(), 8);
    // Every field listed in DriverFields::Table is compared by index, so a field added to the
    // table is covered without changing this loop.
    for (int i = 0; i < int(DriverFields::Table.size()); ++i)
        QCOMPARE(copy.text(i), expected.text(i));
    // The first seven entries keep their exact bytes, so Save added to the file without rewriting
    // entry 3.
    QCOMPARE(Fixtures::readAll(registry()).left(before.size()), before); // entry 3 untouched
}

void TestAnagrafica::duplicateWhereTheRegistryCannotBeReached()
{
    makeRegistry(3);
    open();
    QVERIFY(editor()->loadEntry(2));
    // The file is swapped for a folder only after entry 2 is shown. Duplicate still reports
    // ArchiveAccess, so it reaches the registry path even though in duplicate() it leaves the
    // bytes unchanged.
    QVERIFY(QFile::remove(registry()));
    QVERIFY(QDir().mkpath(registry())); // a folder where the file should be
    click("cmdDuplica");
    expectMessage(MessageKind::Error, ArchiveAccess);
    QCOMPARE(field(u"txtConducente"_s)->text(), u"Conducente 2"_s); // nothing lost
}

// An entry with no position cannot be duplicated. The warning leaves the typed fields in place,
// and no registry file is created.
void TestAnagrafica::duplicateOfANewEntryIsRefused()
{
    open();
    fillRequired(editor());
    click("cmdDuplica");
    expectMessage(MessageKind::Warning,
                  u"Attenzione: la duplicazione di una scheda pu\u00F2 avvenire soltanto dopo "
                  u"che questa \u00E8 stata inserita in archivio."_s);
    QCOMPARE(field(u"txtConducente"_s)->text(), u"Rossi Mario"_s);
    QVERIFY(!QFile::exists(registry()));
}

void TestAnagrafica::browsing_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("from"); // the position shown before the command
    // Set as the position label's text before the click. On a registry with no entries this fakes
    // a position that no entry backs.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("message"); // an information box, or none
    // An empty string means no box is expected.
    const QString none;
    QTest::newRow("first") << 7 << u"5"_s << u"cmdPrimo"_s << u"1"_s << none;
    QTest::newRow("last") << 7 << u""_s << u"cmdUltimo"_s << u"7"_s << none;
    // From a new entry with an empty position, both Next and Previous go to entry 1.
    QTest::newRow("next from new") << 7 << u""_s << u"cmdAvanti"_s << u"1"_s << none;
    QTest::newRow("previous from new") << 7 << u""_s << u"cmdIndietro"_s << u"1"_s << none;
    QTest::newRow("next") << 7 << u"3"_s << u"cmdAvanti"_s << u"4"_s << none;
    QTest::newRow("next on the last") << 7 << u"7"_s << u"cmdAvanti"_s << u"7"_s << none;
    QTest::newRow("previous") << 7 << u"3"_s << u"cmdIndietro"_s << u"2"_s << none;
    QTest::newRow("previous from 2") << 7 << u"2"_s << u"cmdIndietro"_s << u"1"_s << none;
    QTest::newRow("previous on the first") << 7 << u"1"_s << u"cmdIndietro"_s << u"1"_s << none;
    QTest::newRow("empty, first") << 0 << u""_s << u"cmdPrimo"_s << u""_s << Empty;
    // On a registry with no entries, Last and Previous keep the faked "4" and Next empties it,
    // each with the Empty box. Previous on "1" changes nothing and shows no box at all.
    QTest::newRow("empty, last") << 0 << u"4"_s << u"cmdUltimo"_s << u"4"_s << Empty;
    QTest::newRow("empty, next empties the position")
        << 0 << u"4"_s << u"cmdAvanti"_s << u""_s << Empty;
    QTest::newRow("empty, previous") << 0 << u"4"_s << u"cmdIndietro"_s << u"4"_s << Empty;
    QTest::newRow("empty, previous on 1") << 0 << u"1"_s << u"cmdIndietro"_s << u"1"_s << none;
}

void TestAnagrafica::browsing()
{
    QFETCH(int, entries);
    QFETCH(QString, from);
    QFETCH(QString, command);
    QFETCH(QString, to);
    QFETCH(QString, message);
    makeRegistry(entries);
    open();
    // An entry is loaded only when one exists, so the rows with no entries show the blank form
    // under a faked position.
    if (!from.isEmpty() && entries > 0)
        QVERIFY(editor()->loadEntry(from.toInt()));
    // Setting the label after loading makes from the position the command starts at, even when
    // nothing backs it.
    Gui::find<QLabel>(editor(), u"lblPosizione"_s)->setText(from);
    const QString shownBefore = field(u"txtConducente"_s)->text();
    Gui::click(editor(), command);
    QCOMPARE(position(), to);
    if (message.isEmpty())
        expectNoMessage();
    else
        expectMessage(MessageKind::Information, message);
    // When the position is kept or emptied, the fields must be unchanged. Otherwise the name names
    // the new entry: from 3, Next must show "Conducente 4".
    if (to.isEmpty() || to == from)
        QCOMPARE(field(u"txtConducente"_s)->text(), shownBefore);
    else
        QCOMPARE(field(u"txtConducente"_s)->text(), u"Conducente "_s + to);
}

// With no registry file, First creates it with size 0 and reports Empty. Once the file is replaced
// by a folder, Next reports ArchiveAccess instead.
void TestAnagrafica::browsingWithNoRegistryCreatesItEmpty()
{
    open();
    click("cmdPrimo");
    expectMessage(MessageKind::Information, Empty);
    QVERIFY(QFile::exists(registry()));
    QCOMPARE(QFileInfo(registry()).size(), 0);

    QVERIFY(QFile::remove(registry()));
    QVERIFY(QDir().mkpath(registry()));
    click("cmdAvanti");
    expectMessage(MessageKind::Error, ArchiveAccess);
}

void TestAnagrafica::loadShowsEveryFieldAndKeepsAnUnknownFlag()
{
    makeRegistry(2);
    DriverRecord odd = driver(3);
    // Setting the flag fields as raw text stores values that setFlag would not write: Ferie empty,
    // and Trasferte "Si" without the accent.
    odd.setText(u"Ferie", QString()); // not written by the editor
    odd.setText(u"Trasferte", u"Si"_s);
    DriverRegistry::append(registry(), odd);
    open();
    auto* ferie = Gui::find<QCheckBox>(editor(), u"chkFerie"_s);
    auto* trasferte = Gui::find<QCheckBox>(editor(), u"chkTrasferte"_s);
    // Entry 2 has Ferie on and Trasferte off. Trasferte is then ticked by hand, so that each box
    // differs from what entry 3's odd values would give.
    QVERIFY(editor()->loadEntry(2));
    QVERIFY(ferie->isChecked());
    QVERIFY(!trasferte->isChecked());
    trasferte->setChecked(true);

    click("cmdAvanti");
    QCOMPARE(position(), u"3"_s);
    QVERIFY(ferie->isChecked());     // empty: left as it was
    QVERIFY(trasferte->isChecked()); // "Si" is not "Sì": left as it was
    QCOMPARE(field(u"txtFax"_s)->text(), u"pec3@posta.it"_s);
    QCOMPARE(Gui::find<QComboBox>(editor(), u"txtProv"_s)->currentText(), u"RM"_s);
    QCOMPARE(Gui::find<QLabel>(editor(), u"lblFile01"_s)->text(), u"patente3.pdf"_s);
    QCOMPARE(Gui::find<QLabel>(editor(), u"lblDesc03"_s)->text(), u"contratto 3"_s);
}

void TestAnagrafica::typingFilters_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // The plate is upper-cased as typed, and a blank typed at the end is dropped at once. That is
    // why "ab 1" ends up as "AB1": the blank is already gone when "1" arrives.
    QTest::newRow("plate upper-cased, end blank gone") << u"txtTarga"_s << u"ab1 "_s << u"AB1"_s;
    QTest::newRow("plate: a blank typed at the end goes at once")
        << u"txtTarga"_s << u"ab 1"_s << u"AB1"_s;
    // Only the unaccented letter is upper-cased; the accented one stays as typed.
    QTest::newRow("plate accents untouched") << u"txtTarga"_s << u"\u00E8x"_s << u"\u00E8X"_s;
    // A leading blank is dropped and the letters are upper-cased.
    QTest::newRow("fiscal code") << u"txtCodFisc"_s << u" rssmra"_s << u"RSSMRA"_s;
    QTest::newRow("iban") << u"txtIban"_s << u"it60x"_s << u"IT60X"_s;
    QTest::newRow("e-mail trimmed, case kept")
        << u"txtEmail"_s << u" Mario@Posta.it "_s << u"Mario@Posta.it"_s;
    QTest::newRow("pec") << u"txtFax"_s << u"a@pec.it "_s << u"a@pec.it"_s;
    // Card and VAT fields keep digits only, so "12a3 4-5" leaves "12345".
    QTest::newRow("card digits only") << u"txtCarta"_s << u"12a3 4-5"_s << u"12345"_s;
    QTest::newRow("vat digits only") << u"txtPartitaIva"_s << u"0x1,2"_s << u"012"_s;
    // The name field has no filter: blanks and case stay as typed.
    QTest::newRow("name untouched") << u"txtConducente"_s << u" rossi "_s << u" rossi "_s;
}

void TestAnagrafica::typingFilters()
{
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    open();
    Gui::type(field(control), typed);
    QCOMPARE(field(control)->text(), shown);
}

void TestAnagrafica::pastedNonDigitVatNumberIsDroppedOnLeaving()
{
    open();
    QLineEdit* vat = field(u"txtPartitaIva"_s);
    vat->setFocus();
    // insert goes around the per-key filter that typing passes through, so the letter gets in and
    // the check must happen on leaving.
    vat->insert(u"12A"_s); // as a paste through the context menu
    QCOMPARE(vat->text(), u"12A"_s);
    // Leaving with a non-digit inside clears the VAT field entirely rather than stripping the
    // letter. The 11 digits below survive the same Tab.
    QTest::keyClick(vat, Qt::Key_Tab);
    QVERIFY(vat->text().isEmpty());

    vat->setFocus();
    vat->insert(u"01234567890"_s);
    QTest::keyClick(vat, Qt::Key_Tab);
    QCOMPARE(vat->text(), u"01234567890"_s);

    // A blank between two characters stays.
    QLineEdit* plate = field(u"txtTarga"_s);
    Gui::type(plate, u"ab1"_s);
    // The cursor goes between "B" and "1". A blank typed there stays, and the cursor ends after it
    // at 3.
    plate->setCursorPosition(2);
    Gui::type(plate, u" "_s);
    QCOMPARE(plate->text(), u"AB 1"_s);
    QCOMPARE(plate->cursorPosition(), 3);

    // Province typed in lower case: upper-cased at once and on leaving.
    auto* prov = Gui::find<QComboBox>(editor(), u"txtProv"_s);
    prov->setFocus();
    // Typing happens in the combo's own line edit, which is where the upper-casing applies.
    Gui::type(prov->lineEdit(), u"rm"_s);
    QCOMPARE(prov->currentText(), u"RM"_s);
}

void TestAnagrafica::enterWalksTheFieldsAndWraps()
{
    open();
    // The list ends with txtConducente again, so the last Return must wrap from the notes back to
    // the name.
    const QStringList order = {
        u"txtConducente"_s, u"txtPatenti"_s, u"txtRecapito"_s,      u"txtVia"_s,
        u"txtCap"_s,        u"txtCitta"_s,   u"txtProv"_s,          u"txtCompensi"_s,
        u"txtTelCasa"_s,    u"txtTelUff"_s,  u"txtTelCel"_s,        u"txtFax"_s,
        u"txtEmail"_s,      u"txtCodFisc"_s, u"txtCarta"_s,         u"txtScadeCarta"_s,
        u"txtPartitaIva"_s, u"txtIban"_s,    u"txtVeicolo"_s,       u"txtMarca"_s,
        u"txtModello"_s,    u"txtColore"_s,  u"txtAlimentazione"_s, u"txtTarga"_s,
        u"txtProgramma"_s,  u"txtNote"_s,    u"txtConducente"_s};
    // Maps the combo's inner edit to txtProv, so that the focus inside the province combo matches
    // its entry in order.
    auto owner = [this](QWidget* w) -> QString {
        // The province's typing happens in the combo's own edit.
        if (w && w->parentWidget() == Gui::find<QComboBox>(editor(), u"txtProv"_s))
            return u"txtProv"_s;
        return w ? w->objectName() : QString();
    };
    QCOMPARE(owner(Gui::focused()), order.first());
    // Each Return must move the focus exactly one step in order and show no box along the way.
    for (qsizetype i = 1; i < order.size(); ++i) {
        QTest::keyClick(Gui::focused(), Qt::Key_Return);
        QCOMPARE(owner(Gui::focused()), order[i]);
    }
    expectNoMessage();
}

void TestAnagrafica::provinceListShowsNoSelection()
{
    makeRegistry(1);
    open();
    auto* prov = Gui::find<QComboBox>(editor(), u"txtProv"_s);
    // MI is selected in the list before the focus ever reaches the combo.
    prov->setCurrentIndex(prov->findText(u"MI"_s));
    QCOMPARE(prov->currentIndex(), prov->findText(u"MI"_s));
    // Getting the focus clears the list's selection and keeps the text.
    field(u"txtCitta"_s)->setFocus();
    // Return from the city moves the focus into the province combo. Getting the focus must drop
    // the selection to -1 while keeping the text "MI".
    QTest::keyClick(field(u"txtCitta"_s), Qt::Key_Return);
    QCOMPARE(prov->currentIndex(), -1);
    QCOMPARE(prov->currentText(), u"MI"_s);
}

void TestAnagrafica::onlyTheFocusedFieldGlows()
{
    open();
    // Lists the visible children whose names start with "eff". There is one glow per field, and a
    // field's glow is named after it, for example effConducente for txtConducente.
    auto glowing = [this] {
        QStringList on;
        for (QWidget* w : editor()->findChildren<QWidget*>()) {
            if (w->objectName().startsWith(u"eff") && w->isVisible())
                on << w->objectName();
        }
        return on;
    };
    QCOMPARE(glowing(), QStringList{u"effConducente"_s});
    QTest::keyClick(field(u"txtConducente"_s), Qt::Key_Return);
    QCOMPARE(glowing(), QStringList{u"effPatenti"_s});
    // A warning moves the focus to the missing field: one glow only.
    click("cmdSalva");
    m_app->takeMessages();
    QVERIFY(Gui::activate(editor()));
    QCOMPARE(glowing(), QStringList{u"effConducente"_s});
    Gui::find<QComboBox>(editor(), u"txtProv"_s)->setFocus();
    QCOMPARE(glowing(), QStringList{u"effProv"_s});
    Gui::find<QCheckBox>(editor(), u"chkFerie"_s)->setFocus();
    // A checkbox has no glow, so focusing it turns every glow off.
    QCOMPARE(glowing(), QStringList());
}

void TestAnagrafica::statusLine_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    // Background areas clear the line; their rows expect this empty text.
    const QString empty;
    QTest::newRow("cmdNuovo")
        << u"cmdNuovo"_s << u"Prepara la schermata per la registrazione di una nuova scheda."_s;
    QTest::newRow("cmdDuplica") << u"cmdDuplica"_s
                                << u"Prepara la schermata per la registrazione di una nuova "
                                   u"scheda duplicando i dati correnti."_s;
    QTest::newRow("cmdFile") << u"cmdFile"_s << u"Allega file alla scheda corrente."_s;
    QTest::newRow("cmdSalva") << u"cmdSalva"_s << u"Salva la scheda corrente in archivio."_s;
    QTest::newRow("cmdTrova") << u"cmdTrova"_s << u"Trova schede in archivio."_s;
    QTest::newRow("cmdStampa") << u"cmdStampa"_s << u"Stampa la scheda corrente."_s;
    QTest::newRow("cmdEsporta") << u"cmdEsporta"_s
                                << u"Esporta le schede in archivio in un file di Excel."_s;
    QTest::newRow("cmdFerie") << u"cmdFerie"_s
                              << u"Visualizza l'elenco dei conduttori attualmente in ferie."_s;
    QTest::newRow("cmdServizio")
        << u"cmdServizio"_s << u"Visualizza l'elenco dei conduttori attualmente in servizio."_s;
    QTest::newRow("cmdTrasferte")
        << u"cmdTrasferte"_s << u"Visualizza l'elenco dei conduttori disponibili per trasferte."_s;
    QTest::newRow("cmdGuida") << u"cmdGuida"_s
                              << u"Visualizza la pagina della guida sensibile al contesto."_s;
    QTest::newRow("cmdEsci") << u"cmdEsci"_s << u"Esci da questa schermata di lavoro."_s;
    QTest::newRow("cmdPrimo") << u"cmdPrimo"_s << u"Visualizza la prima scheda in archivio."_s;
    QTest::newRow("cmdIndietro") << u"cmdIndietro"_s
                                 << u"Visualizza la scheda precedente in archivio."_s;
    QTest::newRow("cmdAvanti") << u"cmdAvanti"_s
                               << u"Visualizza la scheda successiva in archivio."_s;
    QTest::newRow("cmdUltimo") << u"cmdUltimo"_s << u"Visualizza l'ultima scheda in archivio."_s;
    QTest::newRow("btnCodFisc") << u"btnCodFisc"_s << u"Controlla il codice fiscale."_s;
    QTest::newRow("btnCarta") << u"btnCarta"_s << u"Controlla il numero di carta di credito."_s;
    QTest::newRow("btnPartitaIva")
        << u"btnPartitaIva"_s << u"Controlla il numero di partita IVA."_s;
    QTest::newRow("btnIban") << u"btnIban"_s << u"Controlla l'IBAN."_s;
    QTest::newRow("btnEmail") << u"btnEmail"_s << u"Invia una e-mail all'indirizzo indicato."_s;
    QTest::newRow("chkFerie") << u"chkFerie"_s
                              << u"Spunta questa casella per annotare che il conduttore \u00E8 "
                                 u"attualmente in ferie."_s;
    QTest::newRow("chkTrasferte") << u"chkTrasferte"_s
                                  << u"Spunta questa casella per annotare che il conduttore \u00E8 "
                                     u"disposto ad effettuare lunghe trasferte."_s;
    for (const char* area :
         {"shpSfondo", "shpContainer", "bkgAnagrafica", "bkgRecapiti", "bkgIdentificativi",
          "bkgVeicolo", "bkgFerie", "shpPulsanti", "panInfo", "lblPosizione"})
        QTest::newRow(area) << QString::fromLatin1(area) << empty;
    // Hovering an edit must write nothing, so the line keeps the sentinel that statusLine sets.
    QTest::newRow("an edit leaves the line") << u"txtConducente"_s << u"UNCHANGED"_s;
}

void TestAnagrafica::statusLine()
{
    QFETCH(QString, control);
    QFETCH(QString, text);
    open();
    auto* line = Gui::find<QLabel>(editor(), u"panInfo"_s);
    // The sentinel tells a control that writes nothing apart from one that writes an empty text.
    line->setText(u"UNCHANGED"_s);
    QWidget* w = Gui::findWidget(editor(), control);
    // hoverBareSpot reports whether it found a spot to hover on the control; the line is read only
    // after that succeeds.
    QVERIFY(Gui::hoverBareSpot(w));
    QCOMPARE(line->text(), text);
}

void TestAnagrafica::checkButtonsOpenTheirDialog_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("edit");
    QTest::newRow("fiscal code") << u"txtCodFisc"_s << u"rssmra80a01h501u"_s << u"btnCodFisc"_s
                                 << u"frmCodFisc"_s << u"txtCodFisc"_s;
    // An empty field has no digits: the fiscal code's own dialog.
    QTest::newRow("fiscal code, empty")
        << u"txtCodFisc"_s << QString() << u"btnCodFisc"_s << u"frmCodFisc"_s << u"txtCodFisc"_s;
    QTest::newRow("fiscal code of digits: a VAT number")
        << u"txtCodFisc"_s << u"12345678903"_s << u"btnCodFisc"_s << u"frmPartitaIva"_s
        << u"txtPartitaIva"_s;
    QTest::newRow("VAT number") << u"txtPartitaIva"_s << u"12345678903"_s << u"btnPartitaIva"_s
                                << u"frmPartitaIva"_s << u"txtPartitaIva"_s;
    // The card dialog's edit is named txtNumero, unlike the field it checks.
    QTest::newRow("card") << u"txtCarta"_s << u"4111111111111111"_s << u"btnCarta"_s
                          << u"frmCarta"_s << u"txtNumero"_s;
    QTest::newRow("IBAN") << u"txtIban"_s << u"it60x0542811101000000123456"_s << u"btnIban"_s
                          << u"frmIban"_s << u"txtIban"_s;
}

void TestAnagrafica::checkButtonsOpenTheirDialog()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(QString, dialog);
    QFETCH(QString, edit);
    open();
    Gui::type(this->field(field), typed);
    QString opened;
    QString received;
    // The handler records the dialog's name and the text it received, then rejects it, so the
    // dialog closes without changing the editor.
    m_app->platform().onNextModal([&](QDialog& d) {
        opened = d.objectName();
        received = Gui::find<QLineEdit>(&d, edit)->text();
        d.reject();
    });
    Gui::click(editor(), button);
    QCOMPARE(opened, dialog);
    // The dialog gets the field's text as shown after the typing filter, for example the
    // upper-cased IBAN, not the raw typed string.
    QCOMPARE(received, this->field(field)->text());
    // A count of zero means that no modal other than the expected one opened during the click.
    QCOMPARE(m_app->platform().unexpectedModals, 0);
    expectNoMessage();
}

void TestAnagrafica::emailStartsAMessage_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("target");
    // The e-mail filter has already dropped the leading blank. The shell then gets the address
    // after "mailto:", wrapped in double quotes.
    QTest::newRow("an address") << u" mario.rossi@posta.it"_s
                                << u"\"mailto:mario.rossi@posta.it\""_s;
    // With no address, the request still goes out as a bare quoted "mailto:".
    QTest::newRow("none") << QString() << u"\"mailto:\""_s;
}

void TestAnagrafica::emailStartsAMessage()
{
    QFETCH(QString, typed);
    QFETCH(QString, target);
    open();
    Gui::type(field(u"txtEmail"_s), typed);
    click("btnEmail");
    QCOMPARE(m_app->platform().shellRequests, QStringList{target});
}

// The dialog receives the six hidden values and hands them back; only Save
// stores them, and browsing away before saving drops them.
void TestAnagrafica::attachmentsGoThroughTheDialogAndSave()
{
    makeRegistry(1);
    open();
    QVERIFY(editor()->loadEntry(1));
    QString received;
    // The handler reads the first hidden file name, sets a description padded with blanks and
    // applies. So the dialog both receives values and returns them.
    m_app->platform().onNextModal([&](QDialog& d) {
        received = Gui::find<QLineEdit>(&d, u"txtFile01"_s)->text();
        Gui::find<QLineEdit>(&d, u"txtDesc02"_s)->setText(u"  carta d'identit\u00E0 "_s);
        Gui::click(&d, u"btnApplica"_s);
    });
    click("cmdFile");
    QCOMPARE(received, u"patente1.pdf"_s);
    // The label shows the description trimmed, while the registry still holds the old empty value
    // until Save.
    QCOMPARE(Gui::find<QLabel>(editor(), u"lblDesc02"_s)->text(), u"carta d'identit\u00E0"_s);
    QCOMPARE(DriverRegistry::read(registry(), 1).text(u"Desc02"), QString());
    click("cmdSalva");
    expectMessage(MessageKind::Information, Updated);
    QCOMPARE(DriverRegistry::read(registry(), 1).text(u"Desc02"), u"carta d'identit\u00E0"_s);
    // Saving the returned values keeps File01, which the dialog passed back unchanged.
    QCOMPARE(DriverRegistry::read(registry(), 1).text(u"File01"), u"patente1.pdf"_s);
}

void TestAnagrafica::everyFieldKeepsOneLine()
{
    open();
    // Any names returned are joined into the failure text, so a failing run lists every offending
    // edit.
    const QStringList holding = Gui::editsHoldingControls(editor());
    QVERIFY2(holding.isEmpty(), qPrintable(holding.join(u", "_s)));
}

void TestAnagrafica::commandKeys_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("window"); // empty: no window opens
    QTest::addColumn<QString>("position");
    // Duplicate and New both leave the position empty and open no window.
    QTest::newRow("Ctrl+D duplicate")
        << QKeySequence(u"Ctrl+D"_s) << u"cmdDuplica"_s << QString() << QString();
    QTest::newRow("Ctrl+N new") << QKeySequence(u"Ctrl+N"_s) << u"cmdNuovo"_s << QString()
                                << QString();
    // Entry 2 is shown first, so Next gives 3 and First gives 1. Commands that open a window leave
    // the position at 2.
    QTest::newRow("Alt+PgDown next")
        << QKeySequence(u"Alt+PgDown"_s) << u"cmdAvanti"_s << QString() << u"3"_s;
    QTest::newRow("Alt+Home first")
        << QKeySequence(u"Alt+Home"_s) << u"cmdPrimo"_s << QString() << u"1"_s;
    QTest::newRow("Ctrl+F find") << QKeySequence(u"Ctrl+F"_s) << u"cmdTrova"_s
                                 << u"frmTrovaAnagrafica"_s << u"2"_s;
    QTest::newRow("Ctrl+P print") << QKeySequence(u"Ctrl+P"_s) << u"cmdStampa"_s
                                  << u"frmStampaConduttore"_s << u"2"_s;
    QTest::newRow("Ctrl+E export")
        << QKeySequence(u"Ctrl+E"_s) << u"cmdEsporta"_s << u"frmExpAnagrafica"_s << u"2"_s;
    QTest::newRow("F1 help") << QKeySequence(u"F1"_s) << u"cmdGuida"_s << u"frmGuida"_s << u"2"_s;
}

// Each command's key does what its click does, typed in a field, and the
// command's tooltip names it.
void TestAnagrafica::commandKeys()
{
    QFETCH(QKeySequence, key);
    QFETCH(QString, command);
    QFETCH(QString, window);
    QFETCH(QString, position);
    makeRegistry(3);
    open();
    QVERIFY(editor()->loadEntry(2));
    // Each command's tooltip must read exactly as the key sequence in the platform's native text.
    QCOMPARE(Gui::findWidget(editor(), command)->toolTip(), key.toString(QKeySequence::NativeText));
    QString opened;
    // A handler is installed only when a window is expected. Otherwise any dialog would be counted
    // in unexpectedModals and fail the check below.
    if (!window.isEmpty()) {
        m_app->platform().onNextModal([&](QDialog& d) {
            opened = d.objectName();
            d.reject();
        });
    }
    QLineEdit* name = field(u"txtConducente"_s);
    name->setFocus();
    // The keys go to the name field, so the shortcuts must work while the user is typing.
    QTest::keySequence(name, key);
    QCOMPARE(opened, window);
    QCOMPARE(m_app->platform().unexpectedModals, 0);
    QCOMPARE(this->position(), position);
    // After Ctrl+D the name still shows entry 2 while the position is empty: a copy that is not
    // yet stored.
    if (command == u"cmdDuplica")
        QCOMPARE(name->text(), u"Conducente 2"_s); // a copy of the entry, not yet stored
}

void TestAnagrafica::unsavedEntryIsMarked()
{
    makeRegistry(3);
    open();
    const QString caption = u" Velandra - Archivio Conduttori"_s;
    // Compared with the plain caption, the mark shows when the editor holds changes that have not
    // been saved.
    const auto marked = [&] { return Gui::unsavedMarkShown(editor(), caption); };
    QVERIFY(!marked());
    QVERIFY(editor()->loadEntry(2));
    QVERIFY(!marked());
    Gui::find<QCheckBox>(editor(), u"chkFerie"_s)->toggle();
    QVERIFY(marked());
    // Toggling back removes the mark, so the mark follows a comparison with the loaded values and
    // not a one-way flag.
    Gui::find<QCheckBox>(editor(), u"chkFerie"_s)->toggle();
    QVERIFY(!marked());
    // A copy is not stored until Save.
    click("cmdDuplica");
    // The Duplicate box is taken and ignored, because only the mark matters here.
    m_app->takeMessages();
    QVERIFY(marked());
    click("cmdSalva");
    expectMessage(MessageKind::Information, Inserted);
    QVERIFY(!marked());
    Gui::type(field(u"txtNote"_s), u"Turno di notte"_s);
    QVERIFY(marked());
    // New discards the typed note, so the mark goes away without any Save.
    click("cmdNuovo");
    QVERIFY(!marked());
}

// QTEST_MAIN builds main, which creates the application object and runs every private slot above.
QTEST_MAIN(TestAnagrafica)
#include "tst_anagrafica.moc"
