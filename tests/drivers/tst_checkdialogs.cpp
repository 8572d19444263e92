// The four check dialogs as the user sees them: texts, typing, Enter, the
// messages after "Controlla" and when each dialog closes.
#include "CheckDialogs.h"
#include "FakePlatform.h"
#include "Gui.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// Registers MessageKind with Qt's meta-type system, which QTest::addColumn<MessageKind> in
// controlla_data needs to keep the expected box kind in a data row.
Q_DECLARE_METATYPE(MessageKind)

// The pictures, which the program loads at start.
void initAssets()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so the call sits in this global function;
    // initTestCase calls it once, before looks checks that the logo picture is not null.
    Q_INIT_RESOURCE(assets);
}

namespace {

// Builds the dialog that a row's kind names, with the caller as parent and the given start text;
// the returned pointer owns it, so it is destroyed when run returns. An unknown kind stops the
// whole run through qFatal instead of giving back null.
std::unique_ptr<QDialog> makeDialog(const QString& kind, QWidget* parent, const QString& text)
{
    if (kind == u"codfisc")
        return std::make_unique<TfrmCodFisc>(parent, text);
    if (kind == u"partitaiva")
        return std::make_unique<TfrmPartitaIva>(parent, text);
    if (kind == u"carta")
        return std::make_unique<TfrmCarta>(parent, text);
    if (kind == u"iban")
        return std::make_unique<TfrmIban>(parent, text);
    qFatal("no dialog %s", qPrintable(kind));
}

// Object name of the line edit in each kind of dialog; any kind other than the first three falls
// through to the IBAN edit, so a misspelt kind fails later at Gui::find rather than here.
QString editName(const QString& kind)
{
    if (kind == u"codfisc")
        return u"txtCodFisc"_s;
    if (kind == u"partitaiva")
        return u"txtPartitaIva"_s;
    if (kind == u"carta")
        return u"txtNumero"_s;
    return u"txtIban"_s;
}

// Types a script into the edit: arrows and erasers as their keys, any
// other character as the user types it.
void typeScript(QLineEdit* edit, const QString& script)
{
    // Each character is one key press against the same edit, so a script such as "ab←cd" clicks a,
    // b, Left, c and d in that order.
    for (QChar c : script) {
        switch (c.unicode()) {
        case u'\u2190':
            QTest::keyClick(edit, Qt::Key_Left);
            break;
        case u'\u2192':
            QTest::keyClick(edit, Qt::Key_Right);
            break;
        case u'\u232B':
            QTest::keyClick(edit, Qt::Key_Backspace);
            break;
        case u'\u2326':
            QTest::keyClick(edit, Qt::Key_Delete);
            break;
        default:
            // Ordinary characters go through Gui::type one at a time, so the edit's filtering and
            // upper-casing see each keystroke separately.
            Gui::type(edit, QString(c));
        }
    }
}

// Expected box texts used by several rows; the tests compare whole strings, so the wording and the
// CR LF pairs must match exactly.
const QString CodFiscLength =
    u"Attenzione: il codice fiscale deve essere composto da 16 caratteri alfanumerici."_s;
const QString IvaWrong = u"Attenzione: il numero di partita IVA digitato risulta ERRATO!\r\n\r\n"
                         u"Non è quindi possibile fornire informazioni relative all'Ufficio IVA "
                         u"che lo ha rilasciato."_s;
const QString CartaWrong =
    u"Attenzione: il numero digitato risulta ERRATO!\r\n\r\nNon è quindi "
    u"possibile fornire informazioni relative al tipo di carta di credito."_s;

} // namespace

class TestCheckDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void editKeepsOneLine_data();
    void editKeepsOneLine();

    void looks_data();
    void looks();
    void textIsTakenAsItIs_data();
    void textIsTakenAsItIs();
    void typing_data();
    void typing();
    void enterMovesToControllaOnly_data();
    void enterMovesToControllaOnly();
    void controlla_data();
    void controlla();
    void closing_data();
    void closing();

private:
    // Shows the dialog as the editor does, modally over its caller, and
    // hands it to drive; whether it was still open afterwards.
    bool run(const QString& kind, const QString& text, const std::function<void(QDialog&)>& drive);

    // Recreated by init before every test row, so messages collected by one row never count in the
    // next.
    std::unique_ptr<FakePlatform> m_platform;
    // Parent of every dialog, also recreated for each row; looks checks that the dialog's
    // parentWidget is exactly this widget.
    std::unique_ptr<QWidget> m_caller;
};

void TestCheckDialogs::initTestCase()
{
    initAssets();
}

// Qt Test calls init before each data row of each test, so every row starts with a fresh platform,
// an empty message list and a fresh caller.
void TestCheckDialogs::init()
{
    m_platform = std::make_unique<FakePlatform>();
    m_caller = std::make_unique<QWidget>();
}

void TestCheckDialogs::cleanup()
{
    // Released in the reverse order of creation: first the caller, then the platform that recorded
    // the row's messages.
    m_caller.reset();
    m_platform.reset();
}

bool TestCheckDialogs::run(const QString& kind, const QString& text,
                           const std::function<void(QDialog&)>& drive)
{
    // The dialog lives only for this call: drive works on it inside runModal, and it is gone
    // before the test goes on to compare the messages.
    std::unique_ptr<QDialog> dialog = makeDialog(kind, m_caller.get(), text);
    // Returns runModal's answer, which the tests read as whether the dialog was still open once
    // drive returned; each test here expects false whenever it checks.
    return m_platform->runModal(*dialog, drive);
}

// One row per dialog kind; maxLength is the edit's limit on typed text (16, 11, 30 and 27), and
// each caption begins with a blank.
void TestCheckDialogs::looks_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("instruction");
    QTest::addColumn<int>("maxLength");
    QTest::newRow("fiscal code")
        << u"codfisc"_s << u"frmCodFisc"_s << u" Controllo codice fiscale"_s
        << u"Immettere il codice fiscale e premere il pulsante di controllo."_s << 16;
    QTest::newRow("VAT number")
        << u"partitaiva"_s << u"frmPartitaIva"_s << u" Controllo partita IVA"_s
        << u"Immettere il numero di partita IVA e premere il pulsante di controllo."_s << 11;
    QTest::newRow("credit card")
        << u"carta"_s << u"frmCarta"_s << u" Controllo carta di credito"_s
        << u"Immettere il numero di carta di credito e premere il pulsante di controllo."_s << 30;
    QTest::newRow("IBAN") << u"iban"_s << u"frmIban"_s << u" Controllo IBAN"_s
                          << u"Immettere l'IBAN e premere il pulsante di controllo."_s << 27;
}

void TestCheckDialogs::looks()
{
    QFETCH(QString, kind);
    // No start text is given, so the edit begins empty; the final check that no message was
    // recorded relies on nothing here pressing Controlla.
    run(kind, QString(), [&](QDialog& d) {
        QTEST(d.objectName(), "objectName");
        QTEST(d.windowTitle(), "caption");
        QCOMPARE(d.parentWidget(), m_caller.get());
        // The title bar may show neither the minimise and maximise buttons nor the close button;
        // the mask tests all three hints at once.
        QVERIFY(!(d.windowFlags() & (Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)));
        QTEST(Gui::find<QLabel>(&d, u"lblTitolo"_s)->text(), "instruction");
        QVERIFY(!Gui::find<QLabel>(&d, u"imgLogo"_s)->pixmap().isNull());
        auto* edit = Gui::find<QLineEdit>(&d, editName(kind));
        QTEST(edit->maxLength(), "maxLength");
        QCOMPARE(edit->font().family(), u"Courier New"_s);
        QCOMPARE(edit->font().pointSize(), 20);
        QVERIFY(edit->font().bold());
        auto* controlla = Gui::find<QPushButton>(&d, u"btnControlla"_s);
        auto* chiudi = Gui::find<QPushButton>(&d, u"btnChiudi"_s);
        QCOMPARE(controlla->text(), u"Controlla"_s);
        QCOMPARE(chiudi->text(), u"Chiudi"_s);

        // The focus starts in the edit; Tab goes on to the two buttons.
        QCOMPARE(Gui::focused(), edit);
        // Tab order: edit, then Controlla, then Chiudi, each step checked against the widget that
        // really holds the focus.
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(Gui::focused(), controlla);
        QTest::keyClick(controlla, Qt::Key_Tab);
        QCOMPARE(Gui::focused(), chiudi);
        // Closed with reject, which records no message, so the size check below sees only what
        // showing and tabbing caused.
        d.reject();
    });
    QCOMPARE(m_platform->messages.size(), 0);
}

// Start texts that typing could not produce; the edit must show them unchanged, without
// upper-casing, filtering or trimming.
void TestCheckDialogs::textIsTakenAsItIs_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("lower case fiscal code") << u"codfisc"_s << u"xxxyyy00a01h501l"_s;
    QTest::newRow("letters in a VAT number") << u"partitaiva"_s << u"12A45"_s;
    QTest::newRow("blanks in a card number") << u"carta"_s << u"4111 1111"_s;
    QTest::newRow("lower case IBAN") << u"iban"_s << u"it60x0542811101000000123456"_s;
    // Shown whole: a cut value could pass where the stored one fails.
    QTest::newRow("longer than the edit") << u"codfisc"_s << u"XXXYYY00A01H501LQ"_s;
}

void TestCheckDialogs::textIsTakenAsItIs()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    // The text goes straight in as the dialog's start text, so these rows test what the dialog
    // does with it, not the edit's key handling.
    run(kind, text, [&](QDialog& d) {
        QCOMPARE(Gui::find<QLineEdit>(&d, editName(kind))->text(), text);
        d.reject();
    });
}

void TestCheckDialogs::typing_data()
{
    // Keys: the arrows and the erasers stand for their keys; "pasted" is
    // put in afterwards, as the context menu's Paste does.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("cursor");
    QTest::newRow("fiscal code upper-cased")
        << u"codfisc"_s << u"rssmra"_s << QString() << u"RSSMRA"_s << 6;
    QTest::newRow("fiscal code: a blank is trimmed at once")
        << u"codfisc"_s << u" ab "_s << QString() << u"AB"_s << 2;
    // Traced: a and b give "AB" with the cursor at 2, Left moves it to 1, then c and d go in
    // there, giving "ACDB" with the cursor at 3 rather than at the end.
    QTest::newRow("fiscal code: typing inside keeps the cursor")
        << u"codfisc"_s << u"ab\u2190cd"_s << QString() << u"ACDB"_s << 3;
    QTest::newRow("fiscal code: only ASCII letters change")
        << u"codfisc"_s << u"\u00e8z"_s << QString() << u"\u00e8Z"_s << 2;
    // The seventeenth character, q, is refused by the limit of 16, so the cursor stays at 16.
    QTest::newRow("fiscal code: at most 16")
        << u"codfisc"_s << u"xxxyyy00a01h501lq"_s << QString() << u"XXXYYY00A01H501L"_s << 16;
    // Pasted text is trimmed and upper-cased too: the two leading blanks go, leaving 13 characters
    // with the cursor after them.
    QTest::newRow("fiscal code pasted with blanks")
        << u"codfisc"_s << QString() << u"  xxxyyy00a01h5"_s << u"XXXYYY00A01H5"_s << 13;
    QTest::newRow("VAT number: digits only")
        << u"partitaiva"_s << u"12a3 4-5.6"_s << QString() << u"123456"_s << 6;
    // Traced: 1234, Backspace leaves 123 with the cursor at 3, two Lefts put it at 1, Delete
    // removes the 2 giving "13", and 9 goes in at 1: "193" with the cursor at 2.
    QTest::newRow("VAT number: erasers and arrows")
        << u"partitaiva"_s << u"1234\u232B\u2190\u2190\u23269"_s << QString() << u"193"_s << 2;
    QTest::newRow("VAT number: at most 11")
        << u"partitaiva"_s << u"123456789012"_s << QString() << u"12345678901"_s << 11;
    // The blanks, the hyphen and the x are dropped as they are typed, leaving nine digits.
    QTest::newRow("card: digits only")
        << u"carta"_s << u"4111 1111-x1"_s << QString() << u"411111111"_s << 9;
    // Pasting passes the digit filter by, and the trimming applies to the whole text: "41" plus "
    // 11 ab " becomes "41 11 ab ", which is trimmed at the end and upper-cased to "41 11 AB", 8
    // characters.
    QTest::newRow("card pasted: trimmed and upper-cased")
        << u"carta"_s << u"41"_s << u" 11 ab "_s << u"41 11 AB"_s << 8;
    QTest::newRow("IBAN upper-cased") << u"iban"_s << u"it60x"_s << QString() << u"IT60X"_s << 5;
    // The two Lefts put the cursor before "it"; pasting " de " there gives " de it", and trimming
    // the leading blank both shortens it to "DE IT" and moves the cursor from 4 to 3.
    QTest::newRow("IBAN pasted inside")
        << u"iban"_s << u"it\u2190\u2190"_s << u" de "_s << u"DE IT"_s << 3;
}

void TestCheckDialogs::typing()
{
    QFETCH(QString, kind);
    QFETCH(QString, keys);
    QFETCH(QString, pasted);
    run(kind, QString(), [&](QDialog& d) {
        auto* edit = Gui::find<QLineEdit>(&d, editName(kind));
        typeScript(edit, keys);
        // Paste happens only in rows that have pasted text; it reads the system clipboard, so the
        // text is put there first, and the edit inserts it at the cursor the keys left.
        if (!pasted.isEmpty()) {
            QGuiApplication::clipboard()->setText(pasted);
            edit->paste();
        }
        QTEST(edit->text(), "shown");
        QTEST(edit->cursorPosition(), "cursor");
        d.reject();
    });
}

// Each row types a whole identifier that Controlla would answer with a message, so no message
// after the first Enter proves that Enter only moved the focus.
void TestCheckDialogs::enterMovesToControllaOnly_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // Typed in lower case yet VALIDO, because the edit upper-cases each letter as it is typed.
    QTest::newRow("fiscal code") << u"codfisc"_s << u"xxxyyy00a01h501l"_s
                                 << u"Il codice fiscale digitato è VALIDO."_s;
    QTest::newRow("VAT number") << u"partitaiva"_s << u"12345678904"_s << IvaWrong;
    QTest::newRow("card") << u"carta"_s << u"4111111111111112"_s << CartaWrong;
    QTest::newRow("IBAN") << u"iban"_s << u"it60x0542811101000000123456"_s
                          << u"L'IBAN digitato è VALIDO."_s;
}

void TestCheckDialogs::enterMovesToControllaOnly()
{
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    const bool open = run(kind, QString(), [&](QDialog& d) {
        auto* edit = Gui::find<QLineEdit>(&d, editName(kind));
        Gui::type(edit, typed);
        // The first Return lands in the edit; the dialog must neither check the text nor close on
        // it.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(Gui::focused(), Gui::findWidget(&d, u"btnControlla"_s));
        QVERIFY(d.isVisible());
        QCOMPARE(m_platform->messages.size(), 0);
        // Enter on "Controlla" presses it, so the keyboard alone checks.
        QTest::keyClick(Gui::focused(), Qt::Key_Return);
    });
    // The second Return pressed Controlla, and for these rows the dialog closes after its one
    // message.
    QVERIFY(!open);
    QCOMPARE(m_platform->messages.size(), 1);
    QTEST(m_platform->messages[0].text, "message");
}

// staysOpen is true just for the rows whose message is a length or empty warning; after a verdict,
// valid or wrong, the dialog closes.
void TestCheckDialogs::controlla_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<MessageKind>("box");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("staysOpen");

    const auto info = MessageKind::Information;
    const auto warn = MessageKind::Warning;
    QTest::newRow("fiscal code valid") << u"codfisc"_s << u"XXXYYY00A01H501L"_s << info
                                       << u"Il codice fiscale digitato è VALIDO."_s << false;
    QTest::newRow("fiscal code wrong")
        << u"codfisc"_s << u"XXXYYY00A01H501M"_s << warn
        << u"Attenzione: il codice fiscale digitato è ERRATO."_s << false;
    // One character short: the length warning appears and the dialog stays open so the text can be
    // corrected.
    QTest::newRow("fiscal code of 15")
        << u"codfisc"_s << u"XXXYYY00A01H501"_s << warn << CodFiscLength << true;
    QTest::newRow("fiscal code empty")
        << u"codfisc"_s << QString() << warn << CodFiscLength << true;

    QTest::newRow("VAT number of Roma 1")
        << u"partitaiva"_s << u"12345670587"_s << info
        << u"Il numero di partita IVA digitato risulta VALIDO.\r\n\r\nE' stato rilasciato "
           u"dall'Ufficio IVA del Comune di Roma 1."_s
        << false;
    QTest::newRow("VAT number wrong")
        << u"partitaiva"_s << u"12345678904"_s << warn << IvaWrong << false;
    QTest::newRow("VAT number of 10")
        << u"partitaiva"_s << u"1234567890"_s << warn
        << u"Attenzione: la partita IVA deve essere composta da 11 caratteri numerici."_s << true;

    QTest::newRow("Visa") << u"carta"_s << u"4111111111111111"_s << info
                          << u"Il numero di carta di credito 4111111111111111 risulta "
                             u"valido.\r\n\r\nLa carta di credito è del tipo Visa."_s
                          << false;
    QTest::newRow("card wrong") << u"carta"_s << u"4111111111111112"_s << warn << CartaWrong
                                << false;
    QTest::newRow("card empty") << u"carta"_s << QString() << warn
                                << u"Attenzione: immettere il numero di carta di credito prima di "
                                   u"premere il pulsante di controllo."_s
                                << true;

    QTest::newRow("IBAN valid") << u"iban"_s << u"IT60X0542811101000000123456"_s << info
                                << u"L'IBAN digitato è VALIDO."_s << false;
    QTest::newRow("IBAN wrong") << u"iban"_s << u"IT60X0542811101000000123457"_s << warn
                                << u"Attenzione: l'IBAN digitato è ERRATO!"_s << false;
    QTest::newRow("IBAN of 26")
        << u"iban"_s << u"IT60X054281110100000012345"_s << warn
        << u"Attenzione: l'IBAN deve essere composto da 27 caratteri alfanumerici."_s << true;
}

void TestCheckDialogs::controlla()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    // staysOpen decides whether drive has to close the dialog itself after the box.
    QFETCH(bool, staysOpen);
    // The box takes the focus while it is up, as a real one does.
    m_platform->setBoxesTakeFocus(true);
    const bool open = run(kind, text, [&](QDialog& d) {
        auto* edit = Gui::find<QLineEdit>(&d, editName(kind));
        Gui::click(&d, u"btnControlla"_s);
        // QList::value gives a default item when the list is empty, so a row that raised no box
        // fails this comparison instead of indexing past the end; the box must have the dialog as
        // its parent.
        QCOMPARE(m_platform->messages.value(0).parent.data(), &d);
        // After a warning the dialog must still be up with the focus back in the edit, so the user
        // can correct the text at once.
        if (staysOpen) {
            QVERIFY(d.isVisible());
            // Once the box is gone the dialog is active again.
            QVERIFY(Gui::activate(&d));
            QCOMPARE(Gui::focused(), edit);
            // Closing by hand also makes open false for these rows, which is why the check below
            // expects false for every row.
            d.reject();
        }
    });
    QCOMPARE(open, false);
    QCOMPARE(m_platform->messages.size(), 1);
    QTEST(m_platform->messages[0].kind, "box");
    QTEST(m_platform->messages[0].text, "message");
}

// Four ways to shut a dialog, each tried on a different kind; none may raise a message.
void TestCheckDialogs::closing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("how");
    QTest::newRow("Chiudi") << u"codfisc"_s << u"Chiudi"_s;
    QTest::newRow("Escape") << u"partitaiva"_s << u"Escape"_s;
    QTest::newRow("Escape, after Enter") << u"iban"_s << u"Escape after Enter"_s;
    QTest::newRow("window manager") << u"carta"_s << u"close"_s;
}

void TestCheckDialogs::closing()
{
    QFETCH(QString, kind);
    QFETCH(QString, how);
    // The same valid 16-character fiscal code goes into every kind, so a close path that checked
    // the text would raise a message and fail the size check.
    const bool open = run(kind, u"XXXYYY00A01H501L"_s, [&](QDialog& d) {
        auto* edit = Gui::find<QLineEdit>(&d, editName(kind));
        if (how == u"Chiudi") {
            Gui::click(&d, u"btnChiudi"_s);
        } else if (how == u"Escape") {
            QTest::keyClick(edit, Qt::Key_Escape);
        } else if (how == u"Escape after Enter") {
            // Enter first moves the focus to Controlla, so the Escape then goes to the button, not
            // to the edit.
            QTest::keyClick(edit, Qt::Key_Return);
            QTest::keyClick(Gui::focused(), Qt::Key_Escape);
        } else {
            // close stands in for the window manager's close request, since the title bar has no
            // close button to click.
            d.close();
        }
    });
    QVERIFY(!open);
    QCOMPARE(m_platform->messages.size(), 0);
}

void TestCheckDialogs::editKeepsOneLine_data()
{
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"codfisc", "partitaiva", "carta", "iban"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void TestCheckDialogs::editKeepsOneLine()
{
    QFETCH(QString, kind);
    // Filled inside drive while the dialog still exists, and checked only after run, once the
    // dialog is gone.
    QStringList holding;
    run(kind, QString(), [&](QDialog& d) {
        holding = Gui::editsHoldingControls(&d);
        d.reject();
    });
    // Passes only on an empty list; otherwise the names are joined into the failure message.
    QVERIFY2(holding.isEmpty(), qPrintable(holding.join(u", "_s)));
}

// QTEST_MAIN builds a full application object, which the widgets, focus and clipboard used here
// need.
QTEST_MAIN(TestCheckDialogs)
#include "tst_checkdialogs.moc"
