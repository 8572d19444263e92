// The numbering start dialog, opened from the editor, and New after it.
#include "AppFixture.h"
#include "Fixtures.h"
#include "Fogli.h"
#include "Gui.h"
#include "IniFile.h"
#include "Numerazione.h"
#include "Password.h"
#include "TripSheetArchive.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

// Drives the numbering start dialog through the editor's cmdNumerazione button and checks three
// things: what the dialog shows, what it writes to the Inizio key of Fogli_di_Marcia.ini, and what
// New then proposes as the sheet number. Each test row gets a fresh AppFixture from init, which
// hides the password window and shows the editor on an archive named 2024.fdm in the fixture's
// folder; cleanup drops it. openDialog registers a handler for the next modal window before
// clicking the button, so a test's steps inside the dialog go in the lambda it passes. Checks made
// after openDialog returns see the dialog already closed.
class TestNumerazione : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function and data row, so the settings file starts absent unless the
    // test writes it. The archive path is set here, before any dialog or New reads it. A failing
    // QVERIFY here stops that row before its body runs.
    void init();
    // Destroying the fixture after each row keeps files and windows from one row out of the next.
    void cleanup() { m_app.reset(); }

    void firstRunShowsOneAndWritesIt();
    void appliedStartIsUsedByNew_data();
    void appliedStartIsUsedByNew();
    void annullaWritesNothing();
    void leavingNormalises_data();
    void leavingNormalises();
    void keysAndEnter();
    void storedValueShownUnchanged();
    void longStoredStartKeptWhole();
    void withoutModeWordNothingIsReadOrWritten();
    void unwritableSettingsKeepTheDialogOpen();

private:
    TfrmFogli* editor() { return m_app->windows().fogli(); }
    QString settings() { return m_app->file(u"Fogli_di_Marcia.ini"_s); }
    // The value Applica writes and New reads, taken from the "Numerazione Fogli di Marcia"
    // section.
    QString storedStart()
    {
        return IniFile::read(settings(), u"Numerazione Fogli di Marcia", u"Inizio");
    }
    // Opens the dialog from the editor and hands it to "drive".
    void openDialog(const std::function<void(QDialog&, QLineEdit*)>& drive);

    // Owned by the test object and rebuilt for every row by init.
    std::unique_ptr<AppFixture> m_app;
};

void TestNumerazione::init()
{
    m_app = std::make_unique<AppFixture>();
    m_app->windows().password()->hide();
    editor()->setArchivePath(m_app->file(u"2024.fdm"_s));
    m_app->windows().showScreen(editor());
    QVERIFY(Gui::activate(editor()));
}

void TestNumerazione::openDialog(const std::function<void(QDialog&, QLineEdit*)>& drive)
{
    // Only the handler sets this. If the click opens no modal window, the QVERIFY after the click
    // fails.
    bool seen = false;
    // The handler has to be in place before the click that shows the dialog, since it is what acts
    // on the dialog while it is open.
    m_app->platform().onNextModal([&](QDialog& d) {
        seen = true;
        // The caption is compared exactly, including its leading blank.
        QCOMPARE(d.windowTitle(), u" Impostazione inizio numerazione Fogli di Marcia"_s);
        // Wide enough for the title bar to show the caption whole.
        QVERIFY(d.width() >
                QFontMetrics(QApplication::font()).horizontalAdvance(d.windowTitle()) + 100);
        QCOMPARE(d.parentWidget(), editor());
        QCOMPARE(Gui::find<QLabel>(&d, u"lblMemory"_s)->text(), u"fogli"_s);
        // The field holds the focus on opening, so typed keys reach it without a click first.
        auto* field = Gui::find<QLineEdit>(&d, u"txtInizio"_s);
        QCOMPARE(Gui::focused(), field);
        drive(d, field);
    });
    Gui::click(editor(), u"cmdNumerazione"_s);
    QVERIFY(seen);
}

// With no settings file, the field shows 1 and Applica writes it. The file is compared byte for
// byte, so the section name, the key name and the CRLF line ends all count.
void TestNumerazione::firstRunShowsOneAndWritesIt()
{
    openDialog([](QDialog& d, QLineEdit* field) {
        QCOMPARE(field->text(), u"1"_s);
        Gui::click(&d, u"btnApplica"_s);
    });
    // Applica closed the dialog rather than leaving it for the test to close.
    QVERIFY(!m_app->platform().modalLeftOpen);
    QCOMPARE(Fixtures::readAll(settings()),
             QByteArray("[Numerazione Fogli di Marcia]\r\nInizio=1\r\n"));
}

// New proposes the start plus the sheets already archived: 250 with four sheets gives 254, and a
// start of 0 on an empty archive stays 0.
void TestNumerazione::appliedStartIsUsedByNew_data()
{
    QTest::addColumn<int>("sheets");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("250, empty archive") << 0 << u"250"_s << u"250"_s;
    QTest::newRow("250, four sheets") << 4 << u"250"_s << u"254"_s;
    QTest::newRow("0, empty archive") << 0 << u"0"_s << u"0"_s;
}

void TestNumerazione::appliedStartIsUsedByNew()
{
    QFETCH(int, sheets);
    QFETCH(QString, typed);
    // Empty records are enough, because only their count enters the proposed number.
    for (int i = 0; i < sheets; ++i)
        TripSheetArchive::append(m_app->file(u"2024.fdm"_s), TripSheetRecord());
    openDialog([&](QDialog& d, QLineEdit* field) {
        // Selecting first makes the typed text replace the 1 shown, rather than add to it.
        field->selectAll();
        Gui::type(field, typed);
        Gui::click(&d, u"btnApplica"_s);
    });
    QCOMPARE(storedStart(), typed);
    // New after Applica must use the start just stored.
    Gui::click(editor(), u"cmdNuovo"_s);
    QTEST(Gui::find<QLineEdit>(editor(), u"txtNumFoglio"_s)->text(), "proposed");
}

// Annulla leaves the stored 40 even though 300 was typed.
void TestNumerazione::annullaWritesNothing()
{
    IniFile::write(settings(), u"Numerazione Fogli di Marcia", u"Inizio", u"40");
    openDialog([](QDialog& d, QLineEdit* field) {
        QCOMPARE(field->text(), u"40"_s);
        field->selectAll();
        Gui::type(field, u"300"_s);
        Gui::click(&d, u"btnAnnulla"_s);
    });
    QCOMPARE(storedStart(), u"40"_s);
}

// Leaving the field rewrites its text: 007 becomes 7, 12,5 rounds up to 13, an empty or lettered
// text becomes 1, and 0 stays 0.
void TestNumerazione::leavingNormalises_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("left");
    QTest::newRow("leading zeros") << u"007"_s << u"7"_s;
    QTest::newRow("pasted 12,5") << u"12,5"_s << u"13"_s;
    QTest::newRow("emptied") << QString() << u"1"_s;
    QTest::newRow("zero") << u"0"_s << u"0"_s;
    QTest::newRow("pasted letters") << u"abc"_s << u"1"_s;
}

void TestNumerazione::leavingNormalises()
{
    QFETCH(QString, text);
    QFETCH(QString, left);
    openDialog([&](QDialog& d, QLineEdit* field) {
        // setText puts in text that keys would filter out, such as a comma or letters, the way a
        // paste does.
        field->setText(text);
        Gui::click(&d, u"btnApplica"_s); // the click takes the focus first
        // The rewritten text is what gets stored, so the field and the ini file agree.
        QCOMPARE(field->text(), left);
    });
    QCOMPARE(storedStart(), left);
}

void TestNumerazione::keysAndEnter()
{
    openDialog([](QDialog& d, QLineEdit* field) {
        field->selectAll();
        // Only digits get through while typing, so letters, the comma, the dot and the blank are
        // dropped.
        Gui::type(field, u"1a2,3.4 5"_s);
        QCOMPARE(field->text(), u"12345"_s); // at most five characters
        // Backspace drops the final 5, leaving 1234.
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(Gui::focused(), Gui::findWidget(&d, u"btnApplica"_s));
        QVERIFY(d.isVisible()); // Enter moved the focus, it pressed nothing
        QCOMPARE(field->text(), u"1234"_s);
        // Rejecting closes without writing, so the settings file is never created.
        d.reject();
    });
    QVERIFY(!QFile::exists(settings()));
}

// A stored 12,5 is shown as it is when the dialog opens. Only leaving the field on Applica rounds
// it, storing 13.
void TestNumerazione::storedValueShownUnchanged()
{
    IniFile::write(settings(), u"Numerazione Fogli di Marcia", u"Inizio", u"12,5");
    openDialog([](QDialog& d, QLineEdit* field) {
        QCOMPARE(field->text(), u"12,5"_s);
        Gui::click(&d, u"btnApplica"_s);
    });
    QCOMPARE(storedStart(), u"13"_s);
}

// Built directly rather than through cmdNumerazione, the dialog shows 1 despite the stored 40. Its
// Applica then closes the dialog and writes nothing.
void TestNumerazione::withoutModeWordNothingIsReadOrWritten()
{
    IniFile::write(settings(), u"Numerazione Fogli di Marcia", u"Inizio", u"40");
    TfrmNumerazione dialog(editor());
    dialog.show();
    auto* field = Gui::find<QLineEdit>(&dialog, u"txtInizio"_s);
    QCOMPARE(field->text(), u"1"_s);
    field->setText(u"99"_s);
    Gui::click(&dialog, u"btnApplica"_s);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(storedStart(), u"40"_s);
}

void TestNumerazione::unwritableSettingsKeepTheDialogOpen()
{
    IniFile::write(settings(), u"Numerazione Fogli di Marcia", u"Inizio", u"40");
    // A read-only settings file makes the write on Applica fail.
    QFile::setPermissions(settings(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    openDialog([&](QDialog& d, QLineEdit* field) {
        field->selectAll();
        Gui::type(field, u"50"_s);
        Gui::click(&d, u"btnApplica"_s);
        // After the failed write the dialog stays open, and exactly one error names the file path
        // with native separators. That error is parented on the dialog, not on the editor.
        QVERIFY(d.isVisible());
        QCOMPARE(m_app->platform().messages.size(), 1);
        QCOMPARE(m_app->platform().messages[0].kind, MessageKind::Error);
        QVERIFY(m_app->platform().messages[0].text.contains(QDir::toNativeSeparators(settings())));
        QCOMPARE(m_app->platform().messages[0].parent.data(), &d);
        d.reject();
    });
    QCOMPARE(storedStart(), u"40"_s);
    // Gives the owner write permission back once the dialog has closed.
    QFile::setPermissions(settings(), QFile::ReadOwner | QFile::WriteOwner);
}

// Seven digits exceed the five characters typing allows, yet the stored value is shown, stored and
// proposed whole. The limit stops only keys, and the empty archive adds nothing to the start.
void TestNumerazione::longStoredStartKeptWhole()
{
    IniFile::write(settings(), u"Numerazione Fogli di Marcia", u"Inizio", u"1234567");
    openDialog([](QDialog& d, QLineEdit* field) {
        QCOMPARE(field->text(), u"1234567"_s);
        Gui::click(&d, u"btnApplica"_s);
    });
    QCOMPARE(storedStart(), u"1234567"_s);
    Gui::click(editor(), u"cmdNuovo"_s);
    QCOMPARE(Gui::find<QLineEdit>(editor(), u"txtNumFoglio"_s)->text(), u"1234567"_s);
}

QTEST_MAIN(TestNumerazione)
#include "tst_numerazione.moc"
