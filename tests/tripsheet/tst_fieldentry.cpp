// Typing a sheet in the editor: fills, the Enter chain, key filters, leaving
// actions, the date picker, the totals and the status line.
#include "AppFixture.h"
#include "Calendario.h"
#include "Fixtures.h"
#include "Fogli.h"
#include "Gui.h"
#include "Password.h"
#include "TripSheetArchive.h"
#include "TripSheetRecord.h"

#include <QCalendarWidget>
#include <QCursor>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

// Each slot gets a new fixture with the editor shown on an empty archive file named 2024.fdm and
// activated, and loses that fixture in cleanup.
class TestFieldEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { m_app.reset(); }

    void enterWalksTheWholeSheet();
    void enterInTheTotalsAndBack();
    void keyFilters_data();
    void keyFilters();
    void leavingNormalises_data();
    void leavingNormalises();
    void fills_data();
    void fills();
    void totalsKeys();
    void datePicker_data();
    void datePicker();
    void dateFieldEmptiesWithoutPicker();
    void pickerImportsADayOnEnter();
    void pickerWithAnUnknownFieldStaysOpen();
    void kilometreTotal();
    void fuelTotals();
    void fuelTotalsOfTextThatIsNotANumber();
    void buttonsSeeTheFieldAsLeft();
    void saveStoresTheFieldAsLeft();
    void anotherWindowDoesNotLeaveTheField();
    void highlightFollowsTheFocusAfterAWarning();
    void noHighlightLeftBehindByClosing();
    void sheetNumberIsBrownBold();
    void loadedTextsShowTheirBeginning();
    void enterOnAButtonShowsItsFocus_data();
    void enterOnAButtonShowsItsFocus();
    void everyDateFieldReceivesItsOwnDate_data();
    void everyDateFieldReceivesItsOwnDate();
    void hoverTexts();
    void areasThatEmptyTheStatusLine_data();
    void areasThatEmptyTheStatusLine();
    void areaAppearingUnderAStillPointerKeepsTheStatusLine_data();
    void areaAppearingUnderAStillPointerKeepsTheStatusLine();

private:
    TfrmFogli* editor() { return m_app->windows().fogli(); }
    QLineEdit* field(const QString& name) { return Gui::find<QLineEdit>(editor(), name); }
    QWidget* focused() { return Gui::focused(); }
    // The colour the user sees inside the field, just within its frame.
    QColor fillOf(QLineEdit* f) { return f->grab().toImage().pixelColor(2, f->height() / 2); }
    // The fields drawn yellow now, by name.
    QStringList yellowFields();

    std::unique_ptr<AppFixture> m_app;
};

void TestFieldEntry::init()
{
    m_app = std::make_unique<AppFixture>();
    m_app->windows().password()->hide();
    // The archive file holds no sheet unless a test appends one, as loadedTextsShowTheirBeginning
    // does.
    editor()->setArchivePath(m_app->file(u"2024.fdm"_s));
    m_app->windows().showScreen(editor());
    QVERIFY(Gui::activate(editor()));
}

void TestFieldEntry::enterWalksTheWholeSheet()
{
    // Ten header fields, eight fields for each of 8 legs and five for each of 3 refuellings, then
    // the fuel button: 10 + 64 + 15 + 1 = 90 names, reached by 89 presses of Return.
    QStringList expected = {u"txtNumFoglio"_s,    u"txtDataApertura"_s, u"txtOraApertura"_s,
                            u"txtDataChiusura"_s, u"txtOraChiusura"_s,  u"txtUfficio"_s,
                            u"txtConduttore"_s,   u"txtTelCel"_s,       u"txtVeicolo"_s,
                            u"txtTarga"_s};
    for (int leg = 1; leg <= 8; ++leg) {
        // Numbers only go up to 8, so the "0" prefix gives 01 to 08 as the names use.
        const QString n = u"0"_s + QString::number(leg);
        expected << u"txtDataPar"_s + n << u"txtOraPar"_s + n << u"txtKmPar"_s + n
                 << u"txtLuogoPar"_s + n << u"txtDataArr"_s + n << u"txtOraArr"_s + n
                 << u"txtKmArr"_s + n << u"txtLuogoArr"_s + n;
    }
    for (int stop = 1; stop <= 3; ++stop) {
        const QString n = u"0"_s + QString::number(stop);
        expected << u"txtDataRif"_s + n << u"txtOraRif"_s + n << u"txtStazione"_s + n
                 << u"txtLitri"_s + n << u"txtImporto"_s + n;
    }
    expected << u"btnCalcolaRif"_s;

    QStringList walked{focused()->objectName()};
    // The walk stops once it has as many names as expected, so what Return does on the button is
    // not checked here.
    while (walked.size() < expected.size()) {
        QTest::keyClick(focused(), Qt::Key_Return);
        walked << focused()->objectName();
    }
    QCOMPARE(walked, expected);
    // The walk crosses 21 date fields, and Return on any of them must not open the picker.
    QCOMPARE(m_app->platform().unexpectedModals, 0); // Enter never opens the picker
}

void TestFieldEntry::enterInTheTotalsAndBack()
{
    field(u"txtLitriTot"_s)->setFocus();
    QStringList walked{focused()->objectName()};
    for (int i = 0; i < 4; ++i) {
        // The keypad Enter key is used here, where the other tests use Return; from the totals it
        // goes on to the two kilometre counters and then to btnCalcolaKm.
        QTest::keyClick(focused(), Qt::Key_Enter);
        walked << focused()->objectName();
    }
    QCOMPARE(walked, (QStringList{u"txtLitriTot"_s, u"txtImportoTot"_s, u"txtKmPartenza"_s,
                                  u"txtKmRientro"_s, u"btnCalcolaKm"_s}));
    field(u"txtKmPercorsi"_s)->setFocus();
    // Return in the kilometre total goes back to the sheet number, the start of the walk.
    QTest::keyClick(focused(), Qt::Key_Return);
    QCOMPARE(focused(), field(u"txtNumFoglio"_s));
}

void TestFieldEntry::keyFilters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // Traced: "12a.5-0 " keeps only its digits and becomes "1250"; in amounts the dot is dropped
    // and the comma kept, so "1.2,5e" becomes "12,5".
    QTest::newRow("leg km: digits only") << u"txtKmPar04"_s << u"12a.5-0 "_s << u"1250"_s;
    QTest::newRow("litres: digits only") << u"txtLitri01"_s << u"4x0,5"_s << u"405"_s;
    QTest::newRow("amount: digits and comma") << u"txtImporto02"_s << u"1.2,5e"_s << u"12,5"_s;
    QTest::newRow("km counter") << u"txtKmPartenza"_s << u"-12 500"_s << u"12500"_s;
    QTest::newRow("free text") << u"txtLuogoPar01"_s << u"Via Roma, 1 - \u00E8"_s
                               << u"Via Roma, 1 - \u00E8"_s;
    // The space is dropped and ASCII letters are upper-cased; in the next row the accented letter
    // stays as typed while "b" becomes "B".
    QTest::newRow("plate upper-cased and trimmed") << u"txtTarga"_s << u"ab 12"_s << u"AB12"_s;
    QTest::newRow("plate: accents stay") << u"txtTarga"_s << u"\u00E0b"_s << u"\u00E0B"_s;
    QTest::newRow("sheet number: anything") << u"txtNumFoglio"_s << u"A-1/b"_s << u"A-1/b"_s;
}

void TestFieldEntry::keyFilters()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QLineEdit* f = field(name);
    f->setFocus();
    // Gui::type sends real keys, so the field's key filter applies, which setText would not go
    // through.
    Gui::type(f, typed);
    QTEST(f->text(), "shown");
}

void TestFieldEntry::leavingNormalises_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("left");
    // Amounts are given at least two decimals when left: "7" becomes "7,00", a lone comma "0,00",
    // and "12,34567" is rounded to four decimals, "12,3457". An empty amount stays empty, and
    // spaces around a place are kept.
    QTest::newRow("amount 7") << u"txtImporto02"_s << u"7"_s << u"7,00"_s;
    QTest::newRow("amount 7,5") << u"txtImporto02"_s << u"7,5"_s << u"7,50"_s;
    QTest::newRow("amount comma") << u"txtImporto02"_s << u","_s << u"0,00"_s;
    QTest::newRow("amount five decimals") << u"txtImporto01"_s << u"12,34567"_s << u"12,3457"_s;
    QTest::newRow("amount empty") << u"txtImporto03"_s << QString() << QString();
    QTest::newRow("litres trimmed") << u"txtLitri03"_s << u" 40 "_s << u"40"_s;
    QTest::newRow("km trimmed") << u"txtKmRientro"_s << u"  12873"_s << u"12873"_s;
    QTest::newRow("total trimmed") << u"txtKmPercorsi"_s << u" 373 "_s << u"373"_s;
    QTest::newRow("place untouched") << u"txtLuogoArr02"_s << u" Roma "_s << u" Roma "_s;
}

void TestFieldEntry::leavingNormalises()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QLineEdit* f = field(name);
    f->setFocus();
    // The text goes in without key filtering; moving the focus to the sheet number is what leaves
    // the field.
    f->setText(text); // as a paste would leave it
    field(u"txtNumFoglio"_s)->setFocus();
    QTEST(f->text(), "left");
}

void TestFieldEntry::fills_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("base");
    QTest::addColumn<bool>("yellow");
    // Header, amount and counter fields share this base colour, leg fields are white, and the fuel
    // total has its own colour and never turns yellow.
    const QColor aliceBlue(0xF0, 0xF8, 0xFF);
    QTest::newRow("header") << u"txtUfficio"_s << aliceBlue << true;
    QTest::newRow("header date") << u"txtDataChiusura"_s << aliceBlue << true;
    QTest::newRow("plate") << u"txtTarga"_s << aliceBlue << true;
    QTest::newRow("leg place") << u"txtLuogoArr07"_s << QColor(Qt::white) << true;
    QTest::newRow("leg date") << u"txtDataPar02"_s << QColor(Qt::white) << true;
    QTest::newRow("amount") << u"txtImporto01"_s << aliceBlue << true;
    QTest::newRow("km counter") << u"txtKmPartenza"_s << aliceBlue << true;
    QTest::newRow("total never yellow") << u"txtImportoTot"_s << QColor(0xB0, 0xC4, 0xDE) << false;
}

void TestFieldEntry::fills()
{
    QFETCH(QString, name);
    QFETCH(QColor, base);
    QFETCH(bool, yellow);
    QLineEdit* f = field(name);
    QCOMPARE(fillOf(f), base);
    f->setFocus();
    // A field is yellow only while focused and goes back to its base once the focus moves on.
    QCOMPARE(fillOf(f), yellow ? QColor(Qt::yellow) : base);
    field(u"txtVeicolo"_s)->setFocus();
    QCOMPARE(fillOf(f), base);
}

void TestFieldEntry::totalsKeys()
{
    QLineEdit* total = field(u"txtImportoTot"_s);
    total->setText(u"12,00"_s);
    total->setFocus();
    // Typed keys leave the total unchanged, yet Delete empties it, and neither opens the picker.
    Gui::type(total, u"5x"_s);
    QCOMPARE(total->text(), u"12,00"_s);
    QTest::keyClick(total, Qt::Key_Delete);
    QVERIFY(total->text().isEmpty());
    QCOMPARE(m_app->platform().unexpectedModals, 0);
}

void TestFieldEntry::datePicker_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<int>("key");
    QTest::addColumn<QDate>("picked"); // invalid: Annulla
    QTest::addColumn<QString>("after");
    // In the handler, a default date imports the preselected day, 05/03/2024, and the date 1/1/1
    // presses Annulla, which leaves the field empty. A letter, a digit, Space and F2 each open the
    // picker.
    QTest::newRow("leg, letter, today") << u"txtDataPar03"_s << u"fogli_datapar03"_s
                                        << int(Qt::Key_A) << QDate() << u"05/03/2024"_s;
    QTest::newRow("leg, digit, other day")
        << u"txtDataArr08"_s << u"fogli_dataarr08"_s << int(Qt::Key_7) << QDate(2024, 12, 25)
        << u"25/12/2024"_s;
    QTest::newRow("refuelling, space")
        << u"txtDataRif02"_s << u"fogli_datarif02"_s << int(Qt::Key_Space) << QDate(2023, 1, 9)
        << u"09/01/2023"_s;
    QTest::newRow("closing date, Annulla") << u"txtDataChiusura"_s << u"fogli_datachiusura"_s
                                           << int(Qt::Key_F2) << QDate(1, 1, 1) << QString();
}

void TestFieldEntry::datePicker()
{
    QFETCH(QString, name);
    QFETCH(QString, identifier);
    QFETCH(int, key);
    QFETCH(QDate, picked);
    QFETCH(QString, after);
    const QString before = field(u"txtDataApertura"_s)->text();
    bool seen = false;
    // The handler checks the dialog is the editor's, titled for date import, and that its label
    // names the target as "fogli_" plus the lower-cased field name.
    m_app->platform().onNextModal([&](QDialog& d) {
        seen = true;
        QCOMPARE(d.windowTitle(), u" Importazione data"_s);
        QCOMPARE(d.parentWidget(), editor());
        QCOMPARE(Gui::find<QLabel>(&d, u"lblMemory"_s)->text(), identifier);
        auto* calendar = Gui::find<QCalendarWidget>(&d, u"calAppuntamenti"_s);
        QCOMPARE(calendar->selectedDate(), QDate(2024, 3, 5)); // today, whatever the field holds
        if (picked == QDate(1, 1, 1)) {
            Gui::click(&d, u"btnAnnulla"_s);
            return;
        }
        if (picked.isValid())
            calendar->setSelectedDate(picked);
        Gui::click(&d, u"btnImportaData"_s);
    });
    QLineEdit* f = field(name);
    f->setFocus();
    QTest::keyClick(f, Qt::Key(key));
    // seen proves the key opened the dialog; the opening date left as it was shows only the target
    // field was written.
    QVERIFY(seen);
    QVERIFY(!m_app->platform().modalLeftOpen);
    QTEST(f->text(), "after");
    QCOMPARE(field(u"txtDataApertura"_s)->text(), before);
}

void TestFieldEntry::dateFieldEmptiesWithoutPicker()
{
    QLineEdit* f = field(u"txtDataApertura"_s);
    QVERIFY(!f->text().isEmpty());
    f->setFocus();
    QTest::keyClick(f, Qt::Key_Backspace);
    QVERIFY(f->text().isEmpty());
    // After setText the cursor is at the end, yet Delete still empties the whole field, as
    // Backspace did.
    f->setText(u"01/01/2024"_s);
    QTest::keyClick(f, Qt::Key_Delete);
    QVERIFY(f->text().isEmpty());
    // Escape (the window's) and moving on with Tab open no picker either.
    QTest::keyClick(f, Qt::Key_Escape);
    QTest::keyClick(f, Qt::Key_Tab);
    QCOMPARE(m_app->platform().unexpectedModals, 0);
}

// Enter on a day of the picker imports it, as "Importa" does.
void TestFieldEntry::pickerImportsADayOnEnter()
{
    // The picker is built on the editor and its form and aimed at leg 3's arrival; Return on the
    // day grid must import the day and accept, just as the import button does.
    TfrmCalendario picker(editor(), editor()->form());
    picker.setMode(TfrmCalendario::identifierFor(u"DataArr03"));
    picker.show();
    auto* calendar = Gui::find<QCalendarWidget>(&picker, u"calAppuntamenti"_s);
    calendar->setSelectedDate(QDate(2024, 3, 12));
    QWidget* days = calendar->findChild<QTableView*>();
    QVERIFY(days);
    days->setFocus();
    QTest::keyClick(days, Qt::Key_Return);
    QCOMPARE(field(u"txtDataArr03"_s)->text(), u"12/03/2024"_s);
    QCOMPARE(picker.result(), int(QDialog::Accepted));
}

void TestFieldEntry::pickerWithAnUnknownFieldStaysOpen()
{
    TfrmCalendario picker(editor(), editor()->form());
    // There is no leg 9, and identifiers are compared exactly, so the upper-cased one matches
    // nothing either: import does nothing, the dialog stays open and the field stays empty.
    picker.setMode(u"fogli_datapar09"_s);
    picker.show();
    Gui::click(&picker, u"btnImportaData"_s);
    QVERIFY(picker.isVisible());
    picker.setMode(u"FOGLI_DATAPAR01"_s); // compared exactly
    Gui::click(&picker, u"btnImportaData"_s);
    QVERIFY(picker.isVisible());
    QVERIFY(field(u"txtDataPar01"_s)->text().isEmpty());
}

void TestFieldEntry::kilometreTotal()
{
    Gui::type(field(u"txtKmPartenza"_s), u"12500"_s);
    Gui::type(field(u"txtKmRientro"_s), u"12873"_s);
    Gui::click(editor(), u"btnCalcolaKm"_s);
    // 12873 − 12500 = 373. With both counters empty, the start is written as 0 and the total is 0,
    // with no box.
    QCOMPARE(field(u"txtKmPercorsi"_s)->text(), u"373"_s);
    field(u"txtKmPartenza"_s)->clear();
    field(u"txtKmRientro"_s)->clear();
    Gui::click(editor(), u"btnCalcolaKm"_s);
    QCOMPARE(field(u"txtKmPartenza"_s)->text(), u"0"_s);
    QCOMPARE(field(u"txtKmPercorsi"_s)->text(), u"0"_s);
    QVERIFY(m_app->platform().messages.isEmpty());
}

void TestFieldEntry::fuelTotals()
{
    Gui::type(field(u"txtLitri01"_s), u"40"_s);
    Gui::type(field(u"txtLitri02"_s), u"35"_s);
    field(u"txtImporto01"_s)->setText(u"60,50"_s);
    field(u"txtImporto02"_s)->setText(u"52,30"_s);
    Gui::click(editor(), u"btnCalcolaRif"_s);
    // Litres 40 + 35 = 75 and amounts 60,50 + 52,30 = 112,80; the empty third amount counts as
    // 0,00 in its label while its field stays empty.
    QCOMPARE(field(u"txtLitriTot"_s)->text(), u"75"_s);
    QCOMPARE(field(u"txtImportoTot"_s)->text(), u"112,80"_s);
    QVERIFY(field(u"txtImporto03"_s)->text().isEmpty()); // inputs stay as typed
    QCOMPARE(Gui::find<QLabel>(editor(), u"memImporto03"_s)->text(), u"0,00"_s);

    // Changing an amount afterwards leaves the total as it was.
    field(u"txtImporto01"_s)->setText(u"1,00"_s);
    QCOMPARE(field(u"txtImportoTot"_s)->text(), u"112,80"_s);

    for (const char16_t* name : {u"txtLitri01", u"txtLitri02", u"txtImporto01", u"txtImporto02"})
        field(QString::fromUtf16(name))->clear();
    field(u"txtImporto01"_s)->setText(u"0,10"_s);
    field(u"txtImporto02"_s)->setText(u"0,20"_s);
    Gui::click(editor(), u"btnCalcolaRif"_s);
    // 0,10 + 0,20 must show as exactly 0,30; with no litres given the litre total is 0.
    QCOMPARE(field(u"txtImportoTot"_s)->text(), u"0,30"_s);
    QCOMPARE(field(u"txtLitriTot"_s)->text(), u"0"_s);
}

void TestFieldEntry::fuelTotalsOfTextThatIsNotANumber()
{
    field(u"txtLitri01"_s)->setText(u"40"_s);
    field(u"txtStazione01"_s)->setText(u"Agip"_s);
    // One input that is not a number empties every litre and amount field and both totals, the
    // preset total of 9 included, while the station text is kept.
    field(u"txtImporto02"_s)->setText(u"12,00 euro"_s); // pasted
    field(u"txtLitriTot"_s)->setText(u"9"_s);
    Gui::click(editor(), u"btnCalcolaRif"_s);
    for (const char16_t* name :
         {u"txtLitri01", u"txtLitri02", u"txtLitri03", u"txtImporto01", u"txtImporto02",
          u"txtImporto03", u"txtLitriTot", u"txtImportoTot"})
        QVERIFY2(field(QString::fromUtf16(name))->text().isEmpty(),
                 qPrintable(QString::fromUtf16(name)));
    QCOMPARE(field(u"txtStazione01"_s)->text(), u"Agip"_s);
    QVERIFY(m_app->platform().messages.isEmpty());
}

void TestFieldEntry::buttonsSeeTheFieldAsLeft()
{
    QLineEdit* amount = field(u"txtImporto01"_s);
    amount->setFocus();
    Gui::type(amount, u"7"_s);
    // Clicking the button leaves the amount first, so it becomes 7,00 before the total is taken
    // from it.
    Gui::click(editor(), u"btnCalcolaRif"_s);
    QCOMPARE(amount->text(), u"7,00"_s);
    QCOMPARE(field(u"txtImportoTot"_s)->text(), u"7,00"_s);
    // Enter on the focused button presses it.
    amount->setText(u"8,00"_s);
    // Here the amount is set straight to 8,00 and Return is sent to the button itself.
    QTest::keyClick(Gui::findWidget(editor(), u"btnCalcolaRif"_s), Qt::Key_Return);
    QCOMPARE(field(u"txtImportoTot"_s)->text(), u"8,00"_s);
}

void TestFieldEntry::saveStoresTheFieldAsLeft()
{
    // The required header fields are set directly; the amount is typed and not left, so saving
    // must normalise it before storing.
    for (const auto& [name, text] :
         {std::pair{u"txtNumFoglio"_s, u"1"_s}, std::pair{u"txtUfficio"_s, u"Roma"_s},
          std::pair{u"txtConduttore"_s, u"Rossi"_s}, std::pair{u"txtTelCel"_s, u"333"_s},
          std::pair{u"txtVeicolo"_s, u"Fiat"_s}, std::pair{u"txtTarga"_s, u"AB"_s}})
        field(name)->setText(text);
    QLineEdit* amount = field(u"txtImporto01"_s);
    amount->setFocus();
    Gui::type(amount, u"12,5"_s);
    Gui::click(editor(), u"cmdSalva"_s);
    // Position 1, since the archive started empty: the stored amount is 12,50, as leaving would
    // have made it.
    QCOMPARE(TripSheetArchive::read(m_app->file(u"2024.fdm"_s), 1).text(u"Importo01"), u"12,50"_s);
    QCOMPARE(amount->text(), u"12,50"_s);
    QCOMPARE(focused(), amount); // the user goes on where he was
}

void TestFieldEntry::anotherWindowDoesNotLeaveTheField()
{
    QLineEdit* amount = field(u"txtImporto01"_s);
    amount->setFocus();
    Gui::type(amount, u"7"_s);
    QString whileAway;
    // Reads the amount while the dialog opened by cmdNumerazione is up, then rejects it.
    m_app->platform().onNextModal([&](QDialog& d) {
        whileAway = amount->text();
        d.reject();
    });
    Gui::click(editor(), u"cmdNumerazione"_s);
    QCOMPARE(whileAway, u"7"_s); // still being typed, not yet normalised
    QVERIFY(Gui::activate(editor()));
    // Back in the editor, the amount still has the focus fill; only moving to the station
    // normalises it to 7,00.
    QCOMPARE(fillOf(amount), QColor(Qt::yellow));
    field(u"txtStazione01"_s)->setFocus();
    QCOMPARE(amount->text(), u"7,00"_s);
}

QStringList TestFieldEntry::yellowFields()
{
    QStringList yellow;
    // Only visible fields are sampled, each by fillOf.
    for (QLineEdit* f : editor()->findChildren<QLineEdit*>()) {
        if (f->isVisible() && fillOf(f) == QColor(Qt::yellow))
            yellow << f->objectName();
    }
    return yellow;
}

void TestFieldEntry::highlightFollowsTheFocusAfterAWarning()
{
    // With boxes taking focus, the warning for the missing sheet number moves the focus;
    // afterwards it must land on that field, the only yellow one.
    m_app->platform().setBoxesTakeFocus(true);
    QLineEdit* amount = field(u"txtImporto01"_s);
    amount->setFocus();
    Gui::type(amount, u"7"_s);
    Gui::click(editor(), u"cmdSalva"_s); // the sheet number is missing
    QCOMPARE(m_app->platform().messages.size(), 1);
    QVERIFY(Gui::activate(editor()));
    QCOMPARE(focused(), field(u"txtNumFoglio"_s));
    QCOMPARE(yellowFields(), QStringList{u"txtNumFoglio"_s});
    // The field typed in was left: its leaving action has run.
    QCOMPARE(amount->text(), u"7,00"_s);

    // The same when the focus lands on a button of the window.
    m_app->platform().messages.clear();
    auto* button = Gui::find<QPushButton>(editor(), u"btnCalcolaKm"_s);
    field(u"txtNumFoglio"_s)->setText(u"1"_s);
    field(u"txtUfficio"_s)->setFocus();
    // A warning raised directly, then the focus put on a button: no field may stay yellow.
    m_app->platform().message(MessageKind::Warning, editor(), u"x"_s);
    button->setFocus();
    QVERIFY(Gui::activate(editor()));
    QCOMPARE(focused(), button);
    QCOMPARE(yellowFields(), QStringList());
}

void TestFieldEntry::noHighlightLeftBehindByClosing()
{
    const QStringList typedIn = {u"txtImporto02"_s, u"txtLuogoArr05"_s, u"txtTarga"_s};
    // For each field: type, close with cmdEsci, reopen; the editor must come back on the sheet
    // number, with no other field still yellow.
    for (const QString& name : typedIn) {
        field(name)->setFocus();
        Gui::type(field(name), u"5"_s);
        QCOMPARE(yellowFields(), QStringList{name});
        Gui::click(editor(), u"cmdEsci"_s);
        QVERIFY(!editor()->isVisible());
        m_app->windows().showScreen(editor());
        QVERIFY(Gui::activate(editor()));
        QCOMPARE(focused(), field(u"txtNumFoglio"_s));
        QCOMPARE(yellowFields(), QStringList{u"txtNumFoglio"_s});
    }
}

void TestFieldEntry::sheetNumberIsBrownBold()
{
    // The text must show the brown 8B4513 and no pure black pixel, focused or not.
    const QColor brown(0x8B, 0x45, 0x13);
    QLineEdit* number = field(u"txtNumFoglio"_s);
    QVERIFY(number->font().bold());
    number->setText(u"111"_s);
    for (bool focus : {false, true}) {
        if (focus)
            number->setFocus();
        else
            field(u"txtUfficio"_s)->setFocus();
        const QImage look = number->grab().toImage();
        bool brownSeen = false;
        bool blackSeen = false;
        for (int y = 0; y < look.height(); ++y) {
            for (int x = 0; x < look.width(); ++x) {
                brownSeen = brownSeen || look.pixelColor(x, y) == brown;
                blackSeen = blackSeen || look.pixelColor(x, y) == QColor(Qt::black);
            }
        }
        QVERIFY2(brownSeen && !blackSeen, focus ? "focused" : "not focused");
    }
}

void TestFieldEntry::loadedTextsShowTheirBeginning()
{
    TripSheetRecord sheet;
    // Both texts are far wider than the fields: 44 characters for the driver, 115 for the place.
    const QString driver = u"Acqua Maria Grazia Antonietta Ludovica Sofia"_s;
    sheet.setText(u"Conduttore", driver);
    sheet.setText(u"LuogoPar01", QString(110, u'x') + u" fine"_s);
    TripSheetArchive::append(m_app->file(u"2024.fdm"_s), sheet);
    // The sheet is appended after the editor opened, and cmdPrimo loads it into the fields.
    field(u"txtTelCel"_s)->setFocus();
    Gui::click(editor(), u"cmdPrimo"_s);
    for (const QString& name : {u"txtConduttore"_s, u"txtLuogoPar01"_s}) {
        QLineEdit* f = field(name);
        QVERIFY(f->text().size() > 40);
        QCOMPARE(f->cursorPosition(), 0);
        // Not scrolled: the cursor stands at the left edge.
        QVERIFY2(f->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() < 10, qPrintable(name));
    }
    QCOMPARE(field(u"txtConduttore"_s)->text(), driver);
}

void TestFieldEntry::enterOnAButtonShowsItsFocus_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("button");
    QTest::newRow("CALCOLA  >>") << u"txtImporto03"_s << u"btnCalcolaRif"_s;
    QTest::newRow("CALCOLA") << u"txtKmRientro"_s << u"btnCalcolaKm"_s;
}

void TestFieldEntry::enterOnAButtonShowsItsFocus()
{
    QFETCH(QString, from);
    QFETCH(QString, button);
    // A click first: the window has not seen a keyboard move yet.
    QTest::mouseClick(field(from), Qt::LeftButton);
    // Clearing the attribute after the mouse click makes the focus cue come from the Enter press
    // alone.
    editor()->setAttribute(Qt::WA_KeyboardFocusChange, false);
    QTest::keyClick(field(from), Qt::Key_Return);
    auto* b = Gui::find<QPushButton>(editor(), button);
    QCOMPARE(focused(), b);
    // What the style draws the button from: the focus, and the cue for it.
    QStyleOptionButton look;
    look.initFrom(b);
    QVERIFY(look.state & QStyle::State_HasFocus);
    QVERIFY(look.state & QStyle::State_KeyboardFocusChange);
}

void TestFieldEntry::everyDateFieldReceivesItsOwnDate_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("identifier");
    QStringList names = {u"DataApertura"_s, u"DataChiusura"_s};
    for (const char16_t* group : {u"DataRif", u"DataPar", u"DataArr"}) {
        // Two header dates, 3 refuelling dates and 8 each for legs' departure and arrival: 2 + 3 +
        // 16 = 21. Each identifier is "fogli_" plus the lower-cased name, for example DataRif02
        // gives fogli_datarif02.
        for (int i = 1; i <= (group == std::u16string_view(u"DataRif") ? 3 : 8); ++i)
            names << QString::fromUtf16(group) + u"0"_s + QString::number(i);
    }
    QCOMPARE(names.size(), 21);
    for (const QString& n : names)
        QTest::newRow(qPrintable(n)) << u"txt"_s + n << u"fogli_"_s + n.toLower();
}

void TestFieldEntry::everyDateFieldReceivesItsOwnDate()
{
    QFETCH(QString, name);
    QFETCH(QString, identifier);
    QList<QLineEdit*> dates;
    // Every field named txtData is emptied first, so any date written to the wrong one shows.
    for (QLineEdit* f : editor()->findChildren<QLineEdit*>()) {
        if (f->objectName().startsWith(u"txtData"_s)) {
            f->clear();
            dates << f;
        }
    }
    QCOMPARE(dates.size(), 21);
    m_app->platform().onNextModal([&](QDialog& d) {
        QCOMPARE(Gui::find<QLabel>(&d, u"lblMemory"_s)->text(), identifier);
        Gui::find<QCalendarWidget>(&d, u"calAppuntamenti"_s)->setSelectedDate(QDate(2024, 7, 9));
        Gui::click(&d, u"btnImportaData"_s);
    });
    field(name)->setFocus();
    // X opens the picker on that field alone; 09/07/2024 must land there and nowhere else.
    QTest::keyClick(field(name), Qt::Key_X);
    QVERIFY(!m_app->platform().modalLeftOpen);
    for (QLineEdit* f : dates)
        QCOMPARE(f->text(), f->objectName() == name ? u"09/07/2024"_s : QString());
}

void TestFieldEntry::hoverTexts()
{
    auto* status = Gui::find<QLabel>(editor(), u"panInfo"_s);
    QTest::mouseMove(Gui::findWidget(editor(), u"cmdSalva"_s));
    QCOMPARE(status->text(), u"Salva o aggiorna il Foglio di Marcia corrente."_s);
    // The driver field has no hover text of its own, so the save button's text stays.
    QTest::mouseMove(Gui::findWidget(editor(), u"txtConduttore"_s));
    QCOMPARE(status->text(), u"Salva o aggiorna il Foglio di Marcia corrente."_s);
    QTest::mouseMove(Gui::findWidget(editor(), u"btnCalcolaKm"_s));
    QCOMPARE(status->text(), u"Calcola il totale dei chilometri percorsi."_s);
    QWidget* frame = Gui::findWidget(editor(), u"bkgCalcoloKm"_s);
    // A spot of the kilometre frame itself empties the line.
    QTest::mouseMove(frame, QPoint(2, 2));
    QVERIFY(status->text().isEmpty());

    // Closed on a hover text and opened again: the line is as at first.
    QTest::mouseMove(Gui::findWidget(editor(), u"cmdSalva"_s));
    // Closing and showing again puts back the ready text, whatever hover text was shown last.
    editor()->close();
    m_app->windows().showScreen(editor());
    QCOMPARE(status->text(), u"Pronto per archiviare un nuovo Foglio di Marcia..."_s);
}

void TestFieldEntry::areasThatEmptyTheStatusLine_data()
{
    QTest::addColumn<QString>("area");
    for (const char* name :
         {"shpContainer", "shpPulsanti01", "shpPulsanti06", "bkgNumFoglio", "bkgDataApertura",
          "bkgDataChiusura", "bkgUfficio", "bkgConduttore", "bkgVeicolo", "bkgRifornimenti",
          "bkgCalcoloKm", "icoRifornimenti", "icoCalcoloKm", "icoTotKm"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestFieldEntry::areasThatEmptyTheStatusLine()
{
    QFETCH(QString, area);
    auto* status = Gui::find<QLabel>(editor(), u"panInfo"_s);
    QWidget* w = Gui::findWidget(editor(), area);
    QVERIFY(w->isVisible());
    // A spot of the area itself, not of a control on it.
    QPoint spot = w->children().isEmpty() ? w->rect().center() : QPoint(2, 2);
    QVERIFY(!w->childAt(spot));
    // The new-sheet button puts text on the line first, so emptying it can be seen.
    QTest::mouseMove(Gui::findWidget(editor(), u"cmdNuovo"_s));
    QVERIFY(!status->text().isEmpty());
    QTest::mouseMove(w, spot);
    QVERIFY(status->text().isEmpty());
}

void TestFieldEntry::areaAppearingUnderAStillPointerKeepsTheStatusLine_data()
{
    // Same areas and spots as the test above.
    areasThatEmptyTheStatusLine_data();
}

void TestFieldEntry::areaAppearingUnderAStillPointerKeepsTheStatusLine()
{
    // The editor opens under a pointer left where the year menu's button
    // was: the ready text stays until the pointer really moves.
    QFETCH(QString, area);
    QWidget* w = Gui::findWidget(editor(), area);
    const QPoint spot = w->children().isEmpty() ? w->rect().center() : QPoint(2, 2);
    const QPoint onScreen = w->mapToGlobal(spot);
    // The pointer is placed while the editor is hidden, so showing it puts the area under a
    // pointer that never moved.
    editor()->hide();
    QCursor::setPos(onScreen);
    m_app->windows().showScreen(editor());
    QVERIFY(QTest::qWaitForWindowExposed(editor()));
    // Confirms the pointer really lies over the area under test.
    QCOMPARE(editor()->childAt(editor()->mapFromGlobal(onScreen)), w);
    QCOMPARE(Gui::find<QLabel>(editor(), u"panInfo"_s)->text(),
             u"Pronto per archiviare un nuovo Foglio di Marcia..."_s);
}

// QTEST_MAIN builds the application object, so the tests can create widgets.
QTEST_MAIN(TestFieldEntry)
#include "tst_fieldentry.moc"
