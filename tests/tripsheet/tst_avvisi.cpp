// The notices of the trip-sheet editor through its window: what the clerk
// types, leaves, browses to and imports, against an archive on disk; and
// that a notice never stops, asks or moves anything.
#include "AppFixture.h"
#include "Avvisi.h"
#include "DriverRecord.h"
#include "DriverRegistry.h"
#include "Fixtures.h"
#include "Fogli.h"
#include "Gui.h"
#include "IniFile.h"
#include "Password.h"
#include "RecordForm.h"
#include "TripSheetArchive.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The only message box a successful save of a new sheet may raise; tests compare the whole list
// returned by takeMessages with exactly this one text, so any other box on save fails them.
const QString Inserted = u"La scheda corrente è stata inserita in archivio."_s;

// The stored sheet the typed ones are measured against: vehicle AB123CD, back at 1500 km, sheet
// number 1 of 01/03/2024. A typed start of 1400 is below its 1500, which gives the notice the
// regression test expects.
const Fixtures::Fields SheetOne = {
    {u"NumFoglio"_s, u"1"_s},
    {u"DataApertura"_s, u"01/03/2024"_s},
    {u"OraApertura"_s, u"08:00"_s},
    {u"Ufficio"_s, u"Sede"_s},
    {u"Conduttore"_s, u"Rossi Mario"_s},
    {u"TelCel"_s, u"333"_s},
    {u"Veicolo"_s, u"Fiat Ducato"_s},
    {u"Targa"_s, u"AB123CD"_s},
    {u"KmPartenza"_s, u"1000"_s},
    {u"KmRientro"_s, u"1500"_s},
};

// Returns a changed copy of fields: a name already present has its text replaced in place, keeping
// the order, and a new name is appended at the end. Only the first field of a repeated name is
// changed, since find_if stops there. For example, with(SheetOne, {{"NumFoglio","2"}}) still has
// ten fields, with NumFoglio now "2".
Fixtures::Fields with(Fixtures::Fields fields, const Fixtures::Fields& changes)
{
    for (const auto& [name, text] : changes) {
        auto it = std::find_if(fields.begin(), fields.end(),
                               [&](const auto& f) { return f.first == name; });
        if (it != fields.end())
            it->second = text;
        else
            fields.push_back({name, text});
    }
    return fields;
}

} // namespace

// Each slot gets a new AppFixture from init and loses it in cleanup, so an archive, settings or
// recorded messages written by one test are not there for the next.
class TestAvvisi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { m_app.reset(); }

    void regressionTypedIsNoticedOnceLeft();
    void saveStoresWhatIsTypedAndSaysWhatItAlwaysSays();
    void sheetsOwnChecksShowAtOnce();
    void browsingShowsEachSheetsNotices();
    void numberAlreadyUsed();
    void holidayImportIsNoticedAndDone_data();
    void holidayImportIsNoticedAndDone();
    void settingsTurnThemOff();
    void officesThreshold();
    void pointingListsEveryNotice();
    void stripMovesNothing();

private:
    // The helpers look controls up by object name in the editor, so they follow the editor's form
    // names exactly.
    TfrmFogli* editor() { return m_app->windows().fogli(); }
    QLineEdit* field(const QString& name) { return Gui::find<QLineEdit>(editor(), name); }
    NoticeStrip* strip() { return Gui::find<NoticeStrip>(editor(), u"lblAvvisi"_s); }
    QToolButton* sign() { return Gui::find<QToolButton>(editor(), u"btnAvvisi"_s); }
    // The archive is a file of the fixture; open() points the editor at it, and writeArchive must
    // run before open for the editor to see the sheets.
    QString archive() { return m_app->file(u"2024.fdm"_s); }
    QString settings() { return m_app->file(u"Fogli_di_Marcia.ini"_s); }
    // Empties the archive, then appends the sheets in list order, so the first sheet given is at
    // position 1. A sheet saved afterwards lands at the next position, which is why the save test
    // reads position 2.
    void writeArchive(const QList<Fixtures::Fields>& sheets);
    void open();
    // Types into the field and leaves it with Tab, as the clerk does.
    void typeAndLeave(const QString& name, const QString& text);
    void fillRequired();
    // What the strip says, empty when it is not shown.
    QString shown() { return strip()->isVisible() ? strip()->text() : QString(); }

    std::unique_ptr<AppFixture> m_app;
};

void TestAvvisi::init()
{
    m_app = std::make_unique<AppFixture>();
    // Every test works in the editor alone, so the password window is hidden before the editor is
    // shown.
    m_app->windows().password()->hide();
}

void TestAvvisi::writeArchive(const QList<Fixtures::Fields>& sheets)
{
    // An empty record list gives an archive with no sheets, so positions count only the sheets
    // passed here.
    Fixtures::writeAll(archive(), {});
    for (const Fixtures::Fields& s : sheets)
        TripSheetArchive::append(archive(), Fixtures::record<TripSheetRecord>(s));
}

void TestAvvisi::open()
{
    // The archive path is set before the editor is shown, so its first view already reads this
    // archive. A failing QVERIFY here returns from open() only, and the calling test then goes on.
    editor()->setArchivePath(archive());
    m_app->windows().showScreen(editor());
    QVERIFY(Gui::activate(editor()));
}

void TestAvvisi::typeAndLeave(const QString& name, const QString& text)
{
    QLineEdit* f = field(name);
    // selectAll makes the typed text replace what the field held instead of being inserted into
    // it; the Tab that follows moves the focus away, which is the leaving the checks run on.
    f->setFocus();
    f->selectAll();
    Gui::type(f, text);
    QTest::keyClick(f, Qt::Key_Tab);
}

void TestAvvisi::fillRequired()
{
    // The fields are typed but not left, so no leaving action runs on them. The plate is
    // SheetOne's, which makes SheetOne the vehicle's previous sheet for the kilometre checks.
    Gui::type(field(u"txtNumFoglio"_s), u"41"_s);
    Gui::type(field(u"txtUfficio"_s), u"Sede di Roma"_s);
    Gui::type(field(u"txtConduttore"_s), u"Bianchi Luca"_s);
    Gui::type(field(u"txtTelCel"_s), u"333 1234567"_s);
    Gui::type(field(u"txtVeicolo"_s), u"Fiat Ducato"_s);
    Gui::type(field(u"txtTarga"_s), u"AB123CD"_s);
}

void TestAvvisi::regressionTypedIsNoticedOnceLeft()
{
    // The start of 1400 against SheetOne's 1500 gives the notice only after Tab; typing alone must
    // show nothing.
    writeArchive({SheetOne});
    open();
    QVERIFY(!strip()->isVisible());
    fillRequired();
    Gui::type(field(u"txtKmPartenza"_s), u"1400"_s);
    // Typing is not yet leaving: nothing interrupts the clerk mid-number.
    QTest::qWait(50);
    QCOMPARE(shown(), QString());
    QTest::keyClick(field(u"txtKmPartenza"_s), Qt::Key_Tab);
    // QTRY polls because the notice may be posted through the event loop rather than shown during
    // the key press.
    QTRY_COMPARE(shown(), u"⚠ I Km alla partenza (1400) sono inferiori ai Km al rientro (1500) del "
                          u"foglio n. 1 del 01/03/2024, il precedente del veicolo AB123CD."_s);

    // 1500 equals the previous return, so the notice goes, and no box was raised at any point.
    typeAndLeave(u"txtKmPartenza"_s, u"1500"_s);
    QCOMPARE(shown(), QString());
    QVERIFY(m_app->platform().messages.isEmpty());
}

void TestAvvisi::saveStoresWhatIsTypedAndSaysWhatItAlwaysSays()
{
    writeArchive({SheetOne});
    open();
    fillRequired();
    typeAndLeave(u"txtKmPartenza"_s, u"1400"_s);
    // Leg 1 arrives at 1420, below its departure of 1450; together with the start of 1400 under
    // 1500 this gives the two notices awaited before saving.
    typeAndLeave(u"txtKmPar01"_s, u"1450"_s);
    typeAndLeave(u"txtKmArr01"_s, u"1420"_s);
    QTRY_VERIFY(strip()->notices().size() == 2u);

    Gui::click(editor(), u"cmdSalva"_s);
    QCOMPARE(m_app->takeMessages(), QStringList{Inserted});
    // Position 2, after SheetOne at 1, is the sheet just saved; its texts must be exactly as
    // typed, notices or not.
    const TripSheetRecord stored = TripSheetArchive::read(archive(), 2);
    QCOMPARE(stored.text(u"KmPartenza"), u"1400"_s);
    QCOMPARE(stored.text(u"KmPar01"), u"1450"_s);
    QCOMPARE(stored.text(u"KmArr01"), u"1420"_s);
    // The form stores what it shows into a new record, which must equal the stored one field for
    // field.
    TripSheetRecord typed;
    editor()->form().store(typed);
    QVERIFY(stored == typed);
    // Saved, the sheet is still what it was, and still noticed: not as a
    // copy of itself.
    QTRY_COMPARE(strip()->notices().size(), 2u);
    // "numero" belongs to the notice of a sheet number already used; after saving, the sheet in
    // the editor must not be matched against its own stored copy.
    QVERIFY(!shown().contains(u"numero"_s));
    QVERIFY(m_app->platform().messages.isEmpty());
}

void TestAvvisi::sheetsOwnChecksShowAtOnce()
{
    // With no archive written, only checks within the sheet can fire.
    open();
    typeAndLeave(u"txtKmPar02"_s, u"45210"_s);
    typeAndLeave(u"txtKmArr02"_s, u"45120"_s);
    // Leg 2 arrives at 45120, below its departure of 45210, and the notice shows right after Tab,
    // with no QTRY.
    QCOMPARE(shown(), u"⚠ Tratta 2: i Km arrivo (45120) sono inferiori ai Km partenza (45210)."_s);
    typeAndLeave(u"txtLitri01"_s, u"40"_s);
    typeAndLeave(u"txtImporto01"_s, u"600"_s);
    QCOMPARE(strip()->notices().size(), 2u);
    // With two notices the strip opens with their count, then the first notice, which here is the
    // leg 2 one.
    QVERIFY(shown().startsWith(u"⚠ 2 avvisi. Tratta 2"_s));
    // The amount left normalised is what the notice quotes.
    QVERIFY(strip()->notices()[1].text.startsWith(u"Rifornimento 1: 600,00 € per 40 litri"_s));

    // New starts a clean sheet with nothing to say.
    Gui::click(editor(), u"cmdNuovo"_s);
    QCOMPARE(shown(), QString());
}

void TestAvvisi::browsingShowsEachSheetsNotices()
{
    // Three sheets of the same plate: sheet 2 starts at 1450, below sheet 1's 1500, so it is
    // noticed; sheet 3 starts at 1600, equal to sheet 2's return, so it is not.
    const Fixtures::Fields two = with(SheetOne, {{u"NumFoglio"_s, u"2"_s},
                                                 {u"DataApertura"_s, u"02/03/2024"_s},
                                                 {u"KmPartenza"_s, u"1450"_s},
                                                 {u"KmRientro"_s, u"1600"_s}});
    const Fixtures::Fields three = with(SheetOne, {{u"NumFoglio"_s, u"3"_s},
                                                   {u"DataApertura"_s, u"03/03/2024"_s},
                                                   {u"KmPartenza"_s, u"1600"_s},
                                                   {u"KmRientro"_s, u"1700"_s}});
    writeArchive({SheetOne, two, three});
    open();
    Gui::click(editor(), u"cmdPrimo"_s);
    // The first sheet has no previous sheet of its vehicle, so nothing is shown.
    QTRY_VERIFY(!strip()->isVisible() && field(u"txtNumFoglio"_s)->text() == u"1");
    Gui::click(editor(), u"cmdAvanti"_s);
    QTRY_VERIFY(shown().contains(u"(1450) sono inferiori ai Km al rientro (1500) del foglio n. 1"));
    Gui::click(editor(), u"cmdAvanti"_s);
    QCOMPARE(field(u"txtNumFoglio"_s)->text(), u"3"_s);
    QCOMPARE(shown(), QString());
    QVERIFY(m_app->platform().messages.isEmpty());
}

void TestAvvisi::numberAlreadyUsed()
{
    // Two stored sheets, numbers 1 and 10, the second with another plate; New proposes 3, one past
    // the count of stored sheets rather than past the highest number, 10.
    writeArchive({SheetOne, with(SheetOne, {{u"NumFoglio"_s, u"10"_s}, {u"Targa"_s, u"XY1"_s}})});
    open();
    Gui::click(editor(), u"cmdNuovo"_s);
    QCOMPARE(field(u"txtNumFoglio"_s)->text(), u"3"_s);
    QTest::qWait(50);
    QCOMPARE(shown(), QString());
    typeAndLeave(u"txtNumFoglio"_s, u"10"_s);
    QTRY_COMPARE(shown(), u"⚠ Il numero 10 è già di un altro foglio dell'archivio: il foglio n. 10 "
                          u"del 01/03/2024 (posizione 2)."_s);
    // The notice carries the clashing sheet's number apart from its text.
    QCOMPARE(strip()->notices()[0].otherSheet, u"10"_s);
    // The stored sheet of that number browsed to is not a copy of itself.
    Gui::click(editor(), u"cmdUltimo"_s);
    QCOMPARE(field(u"txtNumFoglio"_s)->text(), u"10"_s);
    QTest::qWait(50);
    QCOMPARE(shown(), QString());
}

void TestAvvisi::holidayImportIsNoticedAndDone_data()
{
    // One row per value of the driver's holiday field: "Sì" must raise the notice, "No" must not.
    QTest::addColumn<QString>("ferie");
    QTest::addColumn<bool>("noticed");
    QTest::newRow("on holiday") << u"Sì"_s << true;
    QTest::newRow("in service") << u"No"_s << false;
}

void TestAvvisi::holidayImportIsNoticedAndDone()
{
    QFETCH(QString, ferie);
    QFETCH(bool, noticed);
    // A driver registry holding one driver, the one the import dialog must list.
    const QString registry = m_app->file(u"Conducenti.pro"_s);
    DriverRegistry::append(registry,
                           Fixtures::record<DriverRecord>({{u"Conducente"_s, u"VERDI ANNA"_s},
                                                           {u"TelCel"_s, u"347 1"_s},
                                                           {u"Marca"_s, u"Fiat"_s},
                                                           {u"Modello"_s, u"Panda"_s},
                                                           {u"Targa"_s, u"GC789DE"_s},
                                                           {u"Ferie"_s, ferie}}));
    open();
    // The handler runs on the next modal dialog, the one that clicking impConduttore opens: it
    // searches, expects a single row, picks it and closes the dialog with Return.
    m_app->platform().onNextModal([](QDialog& d) {
        Gui::click(&d, u"btnCerca"_s);
        auto* list = Gui::find<QListView>(&d, u"lstRecords"_s);
        QCOMPARE(list->model()->rowCount(), 1);
        list->setCurrentIndex(list->model()->index(0, 0));
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(!d.isVisible());
    });
    Gui::click(editor(), u"impConduttore"_s);
    // The import happens as always.
    QCOMPARE(field(u"txtConduttore"_s)->text(), u"VERDI ANNA"_s);
    QCOMPARE(field(u"txtTarga"_s)->text(), u"GC789DE"_s);
    // The import fills the fields whatever the holiday state; only the strip differs between the
    // two rows.
    QCOMPARE(shown(), noticed ? u"⚠ Il conduttore VERDI ANNA risulta in ferie nell'archivio "
                                u"conducenti."_s
                              : QString());
    QVERIFY(m_app->platform().messages.isEmpty());
    // Another driver typed over the name: the notice was about that driver.
    QVERIFY(Gui::activate(editor()));
    typeAndLeave(u"txtConduttore"_s, u"Rossi Mario"_s);
    QCOMPARE(shown(), QString());
}

void TestAvvisi::settingsTurnThemOff()
{
    writeArchive({SheetOne});
    // Turns the notices off in the settings file before the editor opens; the bytes are kept to
    // compare after the editor closes.
    IniFile::write(settings(), u"Avvisi", u"Attivi", u"No");
    const QByteArray ini = Fixtures::readAll(settings());
    open();
    fillRequired();
    typeAndLeave(u"txtKmPartenza"_s, u"1400"_s);
    typeAndLeave(u"txtKmPar01"_s, u"1450"_s);
    typeAndLeave(u"txtKmArr01"_s, u"1420"_s);
    // A longer wait gives any late check time to show something before asserting the strip is
    // empty.
    QTest::qWait(100);
    QCOMPARE(shown(), QString());
    QVERIFY(strip()->notices().empty());
    Gui::click(editor(), u"cmdSalva"_s);
    QCOMPARE(m_app->takeMessages(), QStringList{Inserted});
    QCOMPARE(shown(), QString());
    editor()->close();
    // The office's own setting is read, never written back.
    QVERIFY(Fixtures::readAll(settings()).contains(ini.trimmed()));
}

void TestAvvisi::officesThreshold()
{
    writeArchive({SheetOne});
    // The threshold is 300: a start of 1800 is exactly 300 km past the previous 1500 and raises
    // nothing; 1801 is 301 km past and raises the notice.
    IniFile::write(settings(), u"Avvisi", u"KmNonDocumentati", u"300");
    open();
    fillRequired();
    typeAndLeave(u"txtKmPartenza"_s, u"1800"_s);
    QTest::qWait(50);
    // The editor is still shown: the value over the threshold closed nothing.
    QTRY_VERIFY(!editor()->isHidden());
    QCOMPARE(shown(), QString());
    typeAndLeave(u"txtKmPartenza"_s, u"1801"_s);
    QTRY_COMPARE(shown(), u"⚠ I Km alla partenza (1801) superano di 301 km i Km al rientro (1500) "
                          u"del foglio n. 1 del 01/03/2024, il precedente del veicolo AB123CD: più "
                          u"di 300 km senza foglio."_s);
}

void TestAvvisi::pointingListsEveryNotice()
{
    open();
    // Leg 1 arrives at 90, below its departure of 100, and the return of 80 adds a second notice.
    typeAndLeave(u"txtKmPar01"_s, u"100"_s);
    typeAndLeave(u"txtKmArr01"_s, u"90"_s);
    typeAndLeave(u"txtKmRientro"_s, u"80"_s);
    QCOMPARE(strip()->notices().size(), 2u);
    const QString list = strip()->toolTip();
    for (const SheetChecks::Notice& n : strip()->notices())
        QVERIFY2(list.contains(n.text.toHtmlEscaped()), qPrintable(n.text));
    // A click lists them too, in a popup that a key closes as a menu's.
    QVERIFY(!strip()->list() || !strip()->list()->isVisible());
    Gui::click(strip());
    QVERIFY(strip()->list() && strip()->list()->isVisible());
    QCOMPARE(strip()->list()->text(), list);
    // The popup lies wholly within the screen's available area.
    const QRect shown(strip()->list()->pos(), strip()->list()->size());
    QVERIFY(strip()->screen()->availableGeometry().contains(shown));
    QTest::keyClick(strip()->list(), Qt::Key_Escape);
    QTRY_VERIFY(!strip()->list()->isVisible());
    // Editing goes on where it was.
    typeAndLeave(u"txtKmRientro"_s, u"95"_s);
    QCOMPARE(strip()->notices().size(), 1u);
    QVERIFY(m_app->platform().messages.isEmpty());
}

// Every control of the editor stays where it was, at its size, whether the
// strip shows or not; and the strip covers none of them.
void TestAvvisi::stripMovesNothing()
{
    open();
    // Records each named visible child's rectangle in editor coordinates, leaving out the strip
    // and its sign so that only the controls that were already there are compared.
    auto places = [this] {
        QMap<QString, QRect> at;
        const auto children = editor()->findChildren<QWidget*>();
        for (QWidget* w : children) {
            // The unsaved mark comes with the typing, not with the notices.
            if (w != strip() && w != sign() && !w->objectName().isEmpty() && w->isVisible() &&
                w->objectName() != u"imgNonSalvato")
                at[w->objectName()] = QRect(w->mapTo(editor(), QPoint(0, 0)), w->size());
        }
        return at;
    };
    // The layout settled, as the clerk sees it.
    QTest::qWait(50);
    const QMap<QString, QRect> before = places();
    typeAndLeave(u"txtKmPar01"_s, u"100"_s);
    typeAndLeave(u"txtKmArr01"_s, u"90"_s);
    typeAndLeave(u"txtLitri01"_s, u"40"_s);
    typeAndLeave(u"txtImporto01"_s, u"600"_s);
    QVERIFY(strip()->isVisible());
    QCoreApplication::processEvents();
    const QMap<QString, QRect> after = places();
    // The two loops name the control that appeared or disappeared, the second also giving its size
    // and the editor's width; the comparisons after them check keys and rectangles.
    for (const QString& k : after.keys())
        QVERIFY2(before.contains(k), qPrintable(k));
    for (const QString& k : before.keys())
        QVERIFY2(after.contains(k), qPrintable(k + u' ' + QString::number(before[k].width()) +
                                               u'x' + QString::number(before[k].height()) + u' ' +
                                               QString::number(editor()->width())));
    QCOMPARE(after.keys(), before.keys());
    for (auto it = before.begin(); it != before.end(); ++it)
        QVERIFY2(after[it.key()] == it.value(), qPrintable(it.key()));

    QVERIFY(sign()->isVisible());
    QCOMPARE(sign()->text(), u"⚠ 2"_s);
    // The strip is at least two text lines tall in its own font.
    QVERIFY(strip()->height() >= strip()->fontMetrics().height() * 2);
    // Each control is checked against the strip and the sign for overlap, skipping containers of
    // the added widget, which enclose it by nature, and anything that is not a line edit or a
    // button.
    for (QWidget* added : {static_cast<QWidget*>(strip()), static_cast<QWidget*>(sign())}) {
        const QRect mine(added->mapTo(editor(), QPoint(0, 0)), added->size());
        for (auto it = before.begin(); it != before.end(); ++it) {
            QWidget* w = editor()->findChild<QWidget*>(it.key());
            if (w->isAncestorOf(added))
                continue;
            if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QAbstractButton*>(w))
                continue;
            QVERIFY2(!it.value().intersects(mine), qPrintable(it.key()));
        }
    }
}

// QTEST_MAIN builds the application object, so the tests can create widgets.
QTEST_MAIN(TestAvvisi)
#include "tst_avvisi.moc"
