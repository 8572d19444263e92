// The print windows as the user opens them from the editors' buttons: what
// reaches the printer (the prepared pages, filled from the screen, saved
// or not), "Annulla", a cancelled print dialog, a failing printer, and the
// list print of the result lists.
#include "Anagrafica.h"
#include "AnteprimaFoglio.h"
#include "AppFixture.h"
#include "DriverRegistry.h"
#include "Fogli.h"
#include "Gui.h"
#include "Password.h"
#include "ReportPreview.h"
#include "StampaConduttore.h"
#include "StampaFoglio.h"
#include "TripSheetArchive.h"
#include "TripSheetDocument.h"
#include "TripSheetRecord.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Compared character for character with the warning the platform records. The trip-sheet print
// window gives it, and so does the list print from the drivers' editor in
// listPrintWithAFailingPrinter, so a change of wording must be made here as well.
const QString PrintFailed = u"Attenzione: la stampa non \u00E8 andata a buon fine."_s;
// Only the preview window's row in unknownControlGivesTheMessageAndCloses expects this text.
const QString PreviewFailed = u"Attenzione: la visualizzazione dell'anteprima di stampa non "
                              u"\u00E8 andata a buon fine."_s;
// The driver card's own failure text. The separators between the two sentences are compared
// exactly as written here, character for character.
const QString CardFailed = u"Attenzione: la stampa del documento non \u00E8 andata a buon fine."
                           u"\n\r\n\rSi consiglia di ridurre le dimensioni della foto."_s;

using Texts = QList<std::pair<QString, QString>>;

// The named text item of the prepared pages, its lines joined by LF.
std::optional<QString> itemText(const PreparedReport& report, const QString& name)
{
    // Walks the pages in order and each page's items in order, and returns the first match, so a
    // later item with the same name is never seen.
    for (const PreparedPage& page : report.pages) {
        for (const ReportObject& item : page.items) {
            // Only Text items count: an item of another kind that has the same name is passed
            // over.
            if (item.kind == ReportObject::Kind::Text && item.name == name)
                return item.text();
        }
    }
    // Keeps a missing item apart from an empty text. The comparisons turn it into "(missing)"
    // through value_or, so the failure names the cause.
    return std::nullopt;
}

// Returns the captions in the order Annulla, then the command. windowsAsTheyOpen compares them
// with a list in that same order.
QStringList buttonTexts(const QDialog& d)
{
    return {Gui::find<QPushButton>(&d, u"btnAnnulla"_s)->text(),
            Gui::find<QPushButton>(&d, u"btnStampa"_s)->text()};
}

} // namespace

// Every test function runs against a fresh AppFixture. The helpers open a print window from the
// editor that owns it and hand the window to a body, through the platform's hook for the next
// modal show.
class TestPrintWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Builds the fixture anew before each test function, so the counts of prints, print dialogs
    // and messages that the tests compare start from that fixture.
    void init();
    // Destroys the whole fixture, windows and platform together, so that the next init gets one of
    // its own.
    void cleanup() { m_app.reset(); }

    void windowsAsTheyOpen_data();
    void windowsAsTheyOpen();
    void printedSheetShowsTheScreen_data();
    void printedSheetShowsTheScreen();
    void typedEditsArePrintedUnsaved();
    void emptySheetPrintsTheGridAndTheTitle();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void annullaPrintsNothing_data();
    void annullaPrintsNothing();
    void cancelledPrintDialogPrintsNothing_data();
    void cancelledPrintDialogPrintsNothing();
    void failingPrinterGivesTheMessageAndCloses_data();
    void failingPrinterGivesTheMessageAndCloses();
    void unknownControlGivesTheMessageAndCloses_data();
    void unknownControlGivesTheMessageAndCloses();
    void previewShowsTheSheetAndPrintsIt();
    void driverCardComposedRows_data();
    void driverCardComposedRows();
    void driverCardFooterIsTheMomentOfPrinting();
    void listPrintFromAResultList_data();
    void listPrintFromAResultList();
    void listPrintWithAFailingPrinter();

private:
    TfrmFogli* fogli() { return m_app->windows().fogli(); }
    QWidget* anagrafica() { return m_app->windows().anagrafica(); }
    // Maps a print window's object name to the editor that opens it. frmStampaConduttore comes
    // from anagrafica, and every other name comes from fogli.
    QWidget* editorFor(const QString& window);
    // The trip-sheet archive file inside the fixture's folder. Tests append records to it before
    // pointing fogli at it.
    QString archive() { return m_app->file(u"2024.fdm"_s); }
    // Shows the editor of the window and clicks its command; body drives the
    // window that opens in place of its modal show.
    void open(const QString& window, const std::function<void(QDialog&)>& body);
    // Opens the window and presses its command, and nothing else.
    void press(const QString& window);
    // Writes into a named control of the editor: the edit text of a combo box, or the text of a
    // line edit with that name.
    void setField(QWidget* editor, const QString& name, const QString& text);
    // The report of the i-th recorded print. Callers check prints.size() first, so the index
    // exists.
    const PreparedReport& printed(int i = 0) { return m_app->platform().prints.at(i).report; }

    std::unique_ptr<AppFixture> m_app;
};

void TestPrintWindows::init()
{
    // Each test gets a new fixture, so no hook, print or message carries over from an earlier
    // function.
    m_app = std::make_unique<AppFixture>();
    // The fixture's password window is hidden before any editor is shown or activated.
    m_app->windows().password()->hide();
}

QWidget* TestPrintWindows::editorFor(const QString& window)
{
    // The cast gives both branches of the conditional the same type, QWidget*.
    return window == u"frmStampaConduttore"_s ? anagrafica() : static_cast<QWidget*>(fogli());
}

void TestPrintWindows::open(const QString& window, const std::function<void(QDialog&)>& body)
{
    // The editor is set up only when it is hidden. A test that showed fogli and filled its fields
    // before calling press therefore keeps those fields, and its archive path is not set again.
    QWidget* editor = editorFor(window);
    if (!editor->isVisible()) {
        // Only fogli needs an archive path before it is shown; anagrafica is shown as it is.
        if (editor == fogli())
            fogli()->setArchivePath(archive());
        m_app->windows().showScreen(editor);
    }
    // The editor must be the active window before its button is clicked.
    QVERIFY(Gui::activate(editor));
    bool shown = false;
    // The hook runs in place of the modal show, inside the click on the next line. So the body
    // drives the window before Gui::click returns, and shown is already set when it is checked
    // after the click.
    m_app->platform().onNextModal([&](QDialog& d) {
        shown = true;
        // The window that opened must be the one asked for and must have the editor as its parent
        // widget.
        QCOMPARE(d.objectName(), window);
        QCOMPARE(d.parentWidget(), editor);
        body(d);
    });
    // Only the preview window opens from cmdAnteprima. The trip-sheet print and the driver card
    // both open from their editor's cmdStampa.
    Gui::click(editor, window == u"frmAnteprimaFoglio"_s ? u"cmdAnteprima"_s : u"cmdStampa"_s);
    // If shown stays false, no modal window opened on the click.
    QVERIFY2(shown, "the window did not open");
    // Any modal window that opened without a hook waiting for it is counted here.
    QCOMPARE(m_app->platform().unexpectedModals, 0);
    // The body must close the window itself, through Annulla, the command or a failure; otherwise
    // this check fails.
    QVERIFY2(!m_app->platform().modalLeftOpen, "the window stayed open");
}

// Only the command is pressed. Whatever follows (the print dialog, a cancel, a failing printer)
// comes from the platform settings the test made before the call.
void TestPrintWindows::press(const QString& window)
{
    open(window, [](QDialog& d) { Gui::click(&d, u"btnStampa"_s); });
}

void TestPrintWindows::setField(QWidget* editor, const QString& name, const QString& text)
{
    // A combo box takes the text as its edit text. Any other control must be a line edit found
    // under the same name.
    QWidget* control = Gui::findWidget(editor, name);
    if (auto* combo = qobject_cast<QComboBox*>(control))
        combo->setEditText(text);
    else
        Gui::find<QLineEdit>(editor, name)->setText(text);
}

// Reused as is by annullaPrintsNothing_data, which fetches only the window column.
void TestPrintWindows::windowsAsTheyOpen_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("command");
    // Both captions begin with a blank, and the comparison is exact. The command column is the
    // caption of the window's btnStampa.
    QTest::newRow("trip-sheet print")
        << u"frmStampaFoglio"_s << u" Stampa documento"_s << u"Stampa"_s;
    // The preview window's command button keeps the object name btnStampa, even though its caption
    // is "Mostra anteprima".
    QTest::newRow("trip-sheet preview")
        << u"frmAnteprimaFoglio"_s << u" Anteprima di stampa"_s << u"Mostra anteprima"_s;
    QTest::newRow("driver card") << u"frmStampaConduttore"_s << u" Stampa documento"_s
                                 << u"Stampa"_s;
}

// Checks each window's title, its buttons, its logo and its Tab cycle, then closes it with Annulla
// so that open's checks pass.
void TestPrintWindows::windowsAsTheyOpen()
{
    QFETCH(QString, window);
    QFETCH(QString, caption);
    QFETCH(QString, command);
    open(window, [&](QDialog& d) {
        QCOMPARE(d.windowTitle(), caption);
        QCOMPARE(buttonTexts(d), (QStringList{u"Annulla"_s, command}));
        QVERIFY(Gui::find<QLabel>(&d, u"imgLogo01"_s)->isVisible());
        // Annulla first, then the command, then round again.
        QCOMPARE(Gui::focused(), Gui::findWidget(&d, u"btnAnnulla"_s));
        // Two Tabs bring the focus back to Annulla, so the Tab cycle holds these two buttons and
        // no other control.
        QTest::keyClick(Gui::focused(), Qt::Key_Tab);
        QCOMPARE(Gui::focused(), Gui::findWidget(&d, u"btnStampa"_s));
        QTest::keyClick(Gui::focused(), Qt::Key_Tab);
        QCOMPARE(Gui::focused(), Gui::findWidget(&d, u"btnAnnulla"_s));
        // Closing through Annulla keeps modalLeftOpen false and prints nothing.
        Gui::click(&d, u"btnAnnulla"_s);
    });
}

// Every row is built once for the print window and once for the preview window, with the window's
// name at the front of the row's name.
void TestPrintWindows::printedSheetShowsTheScreen_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<Texts>("screen");
    QTest::addColumn<Texts>("expected");
    for (const QString& window : {u"frmStampaFoglio"_s, u"frmAnteprimaFoglio"_s}) {
        const QByteArray w = window.toLatin1();
        // The number "  0041/B " is trimmed into the heading "FOGLIO DI MARCIA N. 0041/B". The
        // date " 6/3/2024 " becomes "DATA CHIUSURA:  6/3/2024", with two blanks after the colon.
        // An empty time still gives the label followed by two blanks: "ORA CHIUSURA:  ".
        QTest::newRow(w + " number and closing")
            << window
            << Texts{{u"txtNumFoglio"_s, u"  0041/B "_s},
                     {u"txtDataChiusura"_s, u" 6/3/2024 "_s},
                     {u"txtOraChiusura"_s, QString()}}
            << Texts{{u"txtIntestazione"_s, u"FOGLIO DI MARCIA N. 0041/B"_s},
                     {u"txtDataChiusura"_s, u"DATA CHIUSURA:  6/3/2024"_s},
                     {u"txtOraChiusura"_s, u"ORA CHIUSURA:  "_s}};
        // Numbers and dates go out as typed: no reformatting.
        QTest::newRow(w + " values as shown")
            << window << Texts{{u"txtKmPar03"_s, u"0012500"_s},
                               {u"txtImporto02"_s, u"1234,5"_s},
                               {u"txtLitriTot"_s, u"40,00"_s},
                               {u"txtDataArr08"_s, u"7/3/24"_s},
                               {u"txtLuogoArr08"_s, u"  Milano  "_s},
                               {u"txtStazione03"_s, u"Q8 Autogrill Cantagallo"_s}}
            << Texts{{u"txtKmPar03"_s, u"0012500"_s},
                     {u"txtImporto02"_s, u"1234,5"_s},
                     {u"txtLitriTot"_s, u"40,00"_s},
                     {u"txtDataArr08"_s, u"7/3/24"_s},
                     {u"txtLuogoArr08"_s, u"Milano"_s},
                     {u"txtStazione03"_s, u"Q8 Autogrill Cantagallo"_s}};
        // A long place is kept whole in the item; drawing clips it.
        const QString longPlace = u"San Giovanni in Persiceto, frazione Decima"_s;
        // The whole text reaches the item, whatever its width on the page.
        QTest::newRow(w + " long place") << window << Texts{{u"txtLuogoPar01"_s, longPlace}}
                                         << Texts{{u"txtLuogoPar01"_s, longPlace}};
    }
}

// The fields are set after fogli is shown. press then finds the editor visible and neither reloads
// nor resets it.
void TestPrintWindows::printedSheetShowsTheScreen()
{
    QFETCH(QString, window);
    QFETCH(Texts, screen);
    QFETCH(Texts, expected);
    fogli()->setArchivePath(archive());
    m_app->windows().showScreen(fogli());
    for (const auto& [name, text] : screen)
        setField(fogli(), name, text);
    // The preview path needs two hooks, used in the order the windows open. The first presses the
    // command of frmAnteprimaFoglio; the second prints from frmAnteprima and then closes it.
    if (window == u"frmAnteprimaFoglio"_s) {
        // The preview prints what it shows.
        m_app->platform().onNextModal([](QDialog& d) { Gui::click(&d, u"btnStampa"_s); });
        m_app->platform().onNextModal([](QDialog& p) {
            QCOMPARE(p.objectName(), u"frmAnteprima"_s);
            Gui::click(&p, u"btnStampa"_s);
            Gui::click(&p, u"btnChiudi"_s);
        });
        Gui::click(fogli(), u"cmdAnteprima"_s);
        // No third modal window may appear along the preview path.
        QCOMPARE(m_app->platform().unexpectedModals, 0);
    } else {
        press(window);
    }
    // Exactly one print on both paths. On the preview path it is the one made from frmAnteprima.
    QCOMPARE(m_app->platform().prints.size(), 1);
    const PreparedReport& r = printed();
    QCOMPARE(r.name, u"Foglio di Marcia"_s);
    // pages.size() is compared as std::size_t, because QCOMPARE needs both sides to have the same
    // type.
    QCOMPARE(r.pages.size(), std::size_t(1));
    QCOMPARE(r.pages[0].orientation, QPageLayout::Portrait);
    // A missing item shows up as "(missing)" in the failure output.
    for (const auto& [name, text] : expected)
        QCOMPARE(itemText(r, name).value_or(u"(missing)"_s), text);
    // The editor's fields are only read.
    for (const auto& [name, text] : screen)
        QCOMPARE(Gui::find<QLineEdit>(fogli(), name)->text(), text);
    // Printing raised no message box.
    QCOMPARE(m_app->takeMessages(), QStringList());
}

void TestPrintWindows::typedEditsArePrintedUnsaved()
{
    // A record with only a number and a driver is appended before fogli opens the archive, so the
    // archive already holds it when it is read.
    TripSheetRecord stored;
    stored.setText(u"NumFoglio", u"7");
    stored.setText(u"Conduttore", u"Bianchi Luca");
    TripSheetArchive::append(archive(), stored);
    fogli()->setArchivePath(archive());
    m_app->windows().showScreen(fogli());
    QVERIFY(Gui::activate(fogli()));
    // cmdPrimo brings up the stored record; the next line confirms that its driver reached the
    // screen.
    Gui::click(fogli(), u"cmdPrimo"_s);
    QCOMPARE(Gui::find<QLineEdit>(fogli(), u"txtConduttore"_s)->text(), u"Bianchi Luca"_s);
    auto* driver = Gui::find<QLineEdit>(fogli(), u"txtConduttore"_s);
    // Selecting all first makes the typing replace the stored name instead of adding to it.
    driver->selectAll();
    // The typed trailing blank is trimmed in print: "Verdi Anna " prints as "Verdi Anna". The
    // heading still comes from the stored number, "N. 7".
    Gui::type(driver, u"Verdi Anna "_s);
    press(u"frmStampaFoglio"_s);
    QCOMPARE(m_app->platform().prints.size(), 1);
    QCOMPARE(itemText(printed(), u"txtConduttore"_s), std::optional(u"Verdi Anna"_s));
    QCOMPARE(itemText(printed(), u"txtIntestazione"_s), std::optional(u"FOGLIO DI MARCIA N. 7"_s));
    QCOMPARE(m_app->takeMessages(), QStringList());
}

void TestPrintWindows::emptySheetPrintsTheGridAndTheTitle()
{
    fogli()->setArchivePath(archive());
    m_app->windows().showScreen(fogli());
    // findChildren searches recursively, so the line edit inside any editable combo box is emptied
    // too.
    for (QLineEdit* e : fogli()->findChildren<QLineEdit*>())
        e->setText(QString());
    press(u"frmStampaFoglio"_s);
    QCOMPARE(m_app->platform().prints.size(), 1);
    const PreparedReport& r = printed();
    // Every name that valueNames lists must have an item. Only the ones that came out empty are
    // counted.
    int empty = 0;
    for (const QString& name : TripSheetDocument::valueNames()) {
        const auto text = itemText(r, name);
        QVERIFY2(text, qPrintable(name));
        if (text->isEmpty())
            ++empty;
    }
    // Adding a name to valueNames, removing one, or giving one a fixed text changes this count.
    QCOMPARE(empty, 91);
    QCOMPARE(itemText(r, u"txtIntestazione"_s), std::optional(u"FOGLIO DI MARCIA N. "_s));
    QCOMPARE(itemText(r, u"txtDataChiusura"_s), std::optional(u"DATA CHIUSURA:  "_s));
    QCOMPARE(itemText(r, u"txtOraChiusura"_s), std::optional(u"ORA CHIUSURA:  "_s));
    // The grid is drawn all the same: the same items as a full sheet, one
    // whose every control holds a text.
    Report full = TripSheetDocument::make();
    // Each control's text is its own name, so every value of the full sheet is non-empty.
    TripSheetDocument::fill(full, [](const QString& name) { return name; });
    // The empty sheet must prepare as many items as the full one, so an empty value still keeps
    // its item.
    QCOMPARE(r.pages[0].items.size(), full.prepare(QDateTime()).pages[0].items.size());
}

void TestPrintWindows::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("prints");
    // Return on the focused Annulla closes the window without a print; Return on Stampa gives one
    // print.
    QTest::newRow("Annulla") << u"btnAnnulla"_s << 0;
    QTest::newRow("Stampa") << u"btnStampa"_s << 1;
}

void TestPrintWindows::enterPressesTheFocusedButton()
{
    // The keyboard user's way, as on Windows: Tab to the button, Enter.
    QFETCH(QString, button);
    QFETCH(int, prints);
    open(u"frmStampaFoglio"_s, [&](QDialog& d) {
        QWidget* b = Gui::findWidget(&d, button);
        b->setFocus();
        // The dialog must be hidden right after the key press, while still inside the hook.
        QTest::keyClick(b, Qt::Key_Return);
        QVERIFY(!d.isVisible());
    });
    QCOMPARE(m_app->platform().prints.size(), prints);
}

void TestPrintWindows::annullaPrintsNothing_data()
{
    // The data is shared, so annullaPrintsNothing covers the same three windows as
    // windowsAsTheyOpen.
    windowsAsTheyOpen_data();
}

void TestPrintWindows::annullaPrintsNothing()
{
    QFETCH(QString, window);
    open(window, [](QDialog& d) {
        Gui::click(&d, u"btnAnnulla"_s);
        QVERIFY(!d.isVisible());
    });
    // Annulla stops before the print dialog, not only before the print.
    QCOMPARE(m_app->platform().printDialogs, 0);
    QCOMPARE(m_app->platform().prints.size(), 0);
    QCOMPARE(m_app->takeMessages(), QStringList());
}

void TestPrintWindows::cancelledPrintDialogPrintsNothing_data()
{
    QTest::addColumn<QString>("window");
    // Only the print window and the driver card appear here: the preview window has no row.
    QTest::newRow("trip-sheet print") << u"frmStampaFoglio"_s;
    QTest::newRow("driver card") << u"frmStampaConduttore"_s;
}

void TestPrintWindows::cancelledPrintDialogPrintsNothing()
{
    QFETCH(QString, window);
    // The cancel is set before the window opens. The dialog is then counted once, with nothing
    // printed and no message, so a cancelled dialog is not treated as a failure.
    m_app->platform().cancelNextPrint();
    press(window);
    QCOMPARE(m_app->platform().printDialogs, 1);
    QCOMPARE(m_app->platform().prints.size(), 0);
    QCOMPARE(m_app->takeMessages(), QStringList());
}

void TestPrintWindows::failingPrinterGivesTheMessageAndCloses_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("message");
    QTest::newRow("trip-sheet print") << u"frmStampaFoglio"_s << PrintFailed;
    QTest::newRow("driver card") << u"frmStampaConduttore"_s << CardFailed;
}

void TestPrintWindows::failingPrinterGivesTheMessageAndCloses()
{
    QFETCH(QString, window);
    QFETCH(QString, message);
    // With a failing printer the dialog still appears once. Nothing is recorded as printed, and
    // the one warning is the window's own text.
    m_app->platform().setPrinterFails(true);
    QPointer<QDialog> shown;
    open(window, [&](QDialog& d) {
        shown = &d;
        Gui::click(&d, u"btnStampa"_s);
        // The window closes after the failure as well.
        QVERIFY(!d.isVisible());
    });
    QCOMPARE(m_app->platform().printDialogs, 1);
    QCOMPARE(m_app->platform().prints.size(), 0);
    const auto& messages = m_app->platform().messages;
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].kind, MessageKind::Warning);
    QCOMPARE(messages[0].text, message);
}

void TestPrintWindows::unknownControlGivesTheMessageAndCloses_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("message");
    QTest::newRow("trip-sheet print") << u"frmStampaFoglio"_s << PrintFailed;
    QTest::newRow("trip-sheet preview") << u"frmAnteprimaFoglio"_s << PreviewFailed;
    QTest::newRow("driver card") << u"frmStampaConduttore"_s << CardFailed;
}

void TestPrintWindows::unknownControlGivesTheMessageAndCloses()
{
    QFETCH(QString, window);
    QFETCH(QString, message);
    // An editor without the controls the document names.
    QWidget bare;
    bare.show();
    // Declared after bare, so it is destroyed first: the window never outlives the widget it was
    // built on.
    std::unique_ptr<QDialog> d;
    if (window == u"frmStampaFoglio"_s)
        d = std::make_unique<TfrmStampaFoglio>(&bare, controlTexts(&bare));
    else if (window == u"frmAnteprimaFoglio"_s)
        d = std::make_unique<TfrmAnteprimaFoglio>(&bare, controlTexts(&bare));
    else
        d = std::make_unique<TfrmStampaConduttore>(&bare, controlTexts(&bare));
    // The windows are built and shown directly, without an editor. The hook presses the command
    // once.
    m_app->platform().onNextModal([](QDialog& w) { Gui::click(&w, u"btnStampa"_s); });
    m_app->platform().showModal(*d);
    QVERIFY(!m_app->platform().modalLeftOpen);
    // The preview window must fail before any preview opens.
    QCOMPARE(m_app->platform().unexpectedModals, 0); // no preview either
    // The failure comes before the print dialog, so no dialog is counted.
    QCOMPARE(m_app->platform().printDialogs, 0);
    const auto& messages = m_app->platform().messages;
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].kind, MessageKind::Warning);
    QCOMPARE(messages[0].text, message);
    // The warning's parent is the print window itself, not the bare widget.
    QCOMPARE(messages[0].parent.data(), d.get());
}

void TestPrintWindows::previewShowsTheSheetAndPrintsIt()
{
    fogli()->setArchivePath(archive());
    m_app->windows().showScreen(fogli());
    setField(fogli(), u"txtNumFoglio"_s, u"12"_s);
    setField(fogli(), u"txtTarga"_s, u"AB123CD"_s);
    // Counts the runs of the second hook; exactly one proves that the preview opened once.
    int previews = 0;
    // The first hook presses the command of frmAnteprimaFoglio; the second hook drives the preview
    // window that this opens.
    m_app->platform().onNextModal([](QDialog& d) { Gui::click(&d, u"btnStampa"_s); });
    m_app->platform().onNextModal([&](QDialog& p) {
        ++previews;
        QCOMPARE(p.objectName(), u"frmAnteprima"_s);
        // The preview opens at "100 %" and shows the one page of the sheet.
        QCOMPARE(Gui::find<QComboBox>(&p, u"cmbZoom"_s)->currentText(), u"100 %"_s);
        QCOMPARE(Gui::find<QLabel>(&p, u"lblPagine"_s)->text(), u"1 pagina"_s);
        // Its PDF is proposed under the sheet's number.
        m_app->platform().chooseNextFile(QString());
        Gui::click(&p, u"btnSalvaPdf"_s);
        // The proposed name takes the number typed in txtNumFoglio: "12" gives "Foglio di Marcia
        // n. 12.pdf".
        QCOMPARE(m_app->platform().saveChoices.size(), 1);
        // In the user's documents: nothing was saved before in this run.
        QCOMPARE(m_app->platform().saveChoices[0].path,
                 QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                     .filePath(u"Foglio di Marcia n. 12.pdf"_s));
        // The window it was opened from is still up behind it.
        QVERIFY(p.parentWidget()->isVisible());
        // The preview is closed from inside the hook, so modalLeftOpen stays false.
        Gui::click(&p, u"btnChiudi"_s);
        QVERIFY(!p.isVisible());
    });
    Gui::click(fogli(), u"cmdAnteprima"_s);
    QCOMPARE(previews, 1);
    QCOMPARE(m_app->platform().unexpectedModals, 0);
    QVERIFY(!m_app->platform().modalLeftOpen);
    // Showing is not printing.
    QCOMPARE(m_app->platform().printDialogs, 0);
    QCOMPARE(m_app->takeMessages(), QStringList());
}

void TestPrintWindows::driverCardComposedRows_data()
{
    QTest::addColumn<Texts>("screen");
    QTest::addColumn<Texts>("expected");
    // The city is trimmed and joined to the province with one blank: " Reggio Emilia " and "RE"
    // give "Reggio Emilia RE".
    QTest::newRow("city and province")
        << Texts{{u"txtCitta"_s, u" Reggio Emilia "_s}, {u"txtProv"_s, u"RE"_s}}
        << Texts{{u"txtCitta"_s, u"Reggio Emilia RE"_s}};
    // With both fields empty, the joining blank alone remains: " ".
    QTest::newRow("no city, no province")
        << Texts{{u"txtCitta"_s, QString()}, {u"txtProv"_s, QString()}}
        << Texts{{u"txtCitta"_s, u" "_s}};
    // Card number, two blanks, then "Scadenza: " and the expiry.
    QTest::newRow("card and expiry")
        << Texts{{u"txtCarta"_s, u"4111111111111111"_s}, {u"txtScadeCarta"_s, u"12/27"_s}}
        << Texts{{u"txtCarta"_s, u"4111111111111111  Scadenza: 12/27"_s}};
    // Without a card the row begins with the two blanks: "  Scadenza: 12/27".
    QTest::newRow("expiry without a card")
        << Texts{{u"txtCarta"_s, QString()}, {u"txtScadeCarta"_s, u"12/27"_s}}
        << Texts{{u"txtCarta"_s, u"  Scadenza: 12/27"_s}};
    // txtFax goes out unchanged under its own name. The driver's name is trimmed: "  Rossi Mario "
    // prints as "Rossi Mario".
    QTest::newRow("PEC from txtFax, trimmed rows")
        << Texts{{u"txtFax"_s, u"rossi@pec.it"_s},
                 {u"txtConducente"_s, u"  Rossi Mario "_s},
                 {u"txtNote"_s, u"Solo trasferte brevi"_s}}
        << Texts{{u"txtFax"_s, u"rossi@pec.it"_s},
                 {u"txtConducente"_s, u"Rossi Mario"_s},
                 {u"txtNote"_s, u"Solo trasferte brevi"_s}};
}

void TestPrintWindows::driverCardComposedRows()
{
    QFETCH(Texts, screen);
    QFETCH(Texts, expected);
    // anagrafica needs no archive path; the fields are set once it is shown, and press then leaves
    // them as they are.
    m_app->windows().showScreen(anagrafica());
    for (const auto& [name, text] : screen)
        setField(anagrafica(), name, text);
    press(u"frmStampaConduttore"_s);
    QCOMPARE(m_app->platform().prints.size(), 1);
    const PreparedReport& r = printed();
    // The driver card is a single page, under its own report name.
    QCOMPARE(r.name, u"Scheda Conduttore"_s);
    QCOMPARE(r.pages.size(), std::size_t(1));
    for (const auto& [name, text] : expected)
        QCOMPARE(itemText(r, name).value_or(u"(missing)"_s), text);
    QCOMPARE(m_app->takeMessages(), QStringList());
    // Nothing was saved: the registry was never written.
    QVERIFY(!QFile::exists(DriverRegistry::pathIn(m_app->platform().programFolder())));
}

void TestPrintWindows::driverCardFooterIsTheMomentOfPrinting()
{
    m_app->windows().showScreen(anagrafica());
    // The footer uses the platform's clock. 31/12/2025 at 23:59:58 must come out as "31/12/2025"
    // and "23:59:58", day first and with seconds.
    m_app->platform().setNow(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58)));
    press(u"frmStampaConduttore"_s);
    QCOMPARE(itemText(printed(), u"txtCalce"_s),
             std::optional(u"Stampa eseguita in data 31/12/2025 alle ore 23:59:58"_s));
}

void TestPrintWindows::listPrintFromAResultList_data()
{
    QTest::addColumn<int>("sheets");
    QTest::addColumn<int>("pages");
    // An empty list still prints one page. If each sheet gives one line, 120 lines on 3 pages
    // means a page holds between 40 and 59 lines.
    QTest::newRow("empty list") << 0 << 1;
    QTest::newRow("three lines") << 3 << 1;
    QTest::newRow("three pages") << 120 << 3;
}

void TestPrintWindows::listPrintFromAResultList()
{
    QFETCH(int, sheets);
    QFETCH(int, pages);
    // The sheets are appended before fogli opens the archive, so all of them are in the archive
    // when it is read.
    for (int i = 1; i <= sheets; ++i) {
        TripSheetRecord r;
        r.setText(u"NumFoglio", QString::number(i));
        r.setText(u"Conduttore", u"Conduttore %1"_s.arg(i));
        TripSheetArchive::append(archive(), r);
    }
    fogli()->setArchivePath(archive());
    m_app->windows().showScreen(fogli());
    QVERIFY(Gui::activate(fogli()));
    QStringList shown;
    // The hook reads column 0 of every row in the list, then prints. The list must still be up
    // after printing; Chiudi then closes it.
    m_app->platform().onNextModal([&](QDialog& d) {
        QCOMPARE(d.objectName(), u"frmRiepAperti"_s);
        const auto* model = Gui::find<QAbstractItemView>(&d, u"lstRecords"_s)->model();
        for (int row = 0; row < model->rowCount(); ++row)
            shown << model->index(row, 0).data().toString();
        Gui::click(&d, u"btnStampa"_s);
        QVERIFY(d.isVisible());
        Gui::click(&d, u"btnChiudi"_s);
    });
    // cmdFogliAperti opens the list of sheets not yet closed; the hook above checks its object
    // name.
    Gui::click(fogli(), u"cmdFogliAperti"_s);
    QCOMPARE(shown.size(), sheets);
    QCOMPARE(m_app->platform().prints.size(), 1);
    const PreparedReport& r = printed();
    QCOMPARE(r.name, u"Riepilogo dati"_s);
    QCOMPARE(r.pages.size(), std::size_t(pages));
    // Every page, the last one included, is in landscape and carries one title and one footer.
    for (const PreparedPage& page : r.pages) {
        QCOMPARE(page.orientation, QPageLayout::Landscape);
        QStringList titles, footers;
        for (const ReportObject& item : page.items) {
            if (item.name == u"txtTitolo"_s)
                titles << item.text();
            if (item.name == u"txtPagina"_s)
                footers << item.text();
        }
        QCOMPARE(titles, QStringList{u"Riepilogo Fogli di Marcia non ancora chiusi"_s});
        QCOMPARE(footers, QStringList{u"Stampa eseguita in data 05/03/2024"_s});
    }
    // The printed lines must match the rows of the list, in the order the list showed them.
    QCOMPARE(printedLines(r, u"txtRiepilogo"_s), shown);
    QCOMPARE(m_app->takeMessages(), QStringList());
}

// The list opened by the drivers' editor prints with the plain PrintFailed text, not the driver
// card's text.
void TestPrintWindows::listPrintWithAFailingPrinter()
{
    m_app->windows().showScreen(anagrafica());
    QVERIFY(Gui::activate(anagrafica()));
    // The failure is set after activation and before the list opens, so it applies to the list's
    // first print.
    m_app->platform().setPrinterFails(true);
    m_app->platform().onNextModal([&](QDialog& d) {
        Gui::click(&d, u"btnStampa"_s);
        // The list stays up for another try.
        QVERIFY(d.isVisible());
        Gui::click(&d, u"btnChiudi"_s);
    });
    // cmdFerie opens the list window that the hook above drives.
    Gui::click(anagrafica(), u"cmdFerie"_s);
    // The print dialog was counted once even though the printer then failed.
    QCOMPARE(m_app->platform().printDialogs, 1);
    const auto& messages = m_app->platform().messages;
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].kind, MessageKind::Warning);
    QCOMPARE(messages[0].text, PrintFailed);
}

QTEST_MAIN(TestPrintWindows)
#include "tst_printwindows.moc"
