// The login and the change of the access password, through the two windows.
#include "AppFixture.h"
#include "Avvio.h"
#include "CambiaPassword.h"
#include "Crypt.h"
#include "Fixtures.h"
#include "Gui.h"
#include "IniFile.h"
#include "Password.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The windows' messages are compared word for word, so any change in their wording must be made
// here as well.
const QString WrongPassword = u"Attenzione: password errata."_s;
const QString ReadError = u"Attenzione: si è verificato un errore durante la procedura di lettura "
                          u"della password. Si consiglia di reinstallare il software."_s;
const QString WrongOld = u"Attenzione: vecchia password errata."_s;
const QString NotConfirmed = u"Attenzione: la nuova password non è stata confermata "
                             u"correttamente. E' necessario reinserire entrambi i valori."_s;
const QString Changed = u"Modifica della password completata con successo."_s;
const QString ChangeError = u"Attenzione: si è verificato un errore durante la procedura di "
                            u"modifica della password. Si consiglia di reinstallare il software."_s;

// Both "longer than 255" and "beyond Latin-1" are refused with this message: 256 characters fail,
// while 255 still pass.
const QString NotStorable = u"Attenzione: la nuova password può contenere al massimo 255 "
                            u"caratteri, scelti tra lettere, cifre e simboli dell'alfabeto latino "
                            u"occidentale."_s;

} // namespace

// There is no init: each test calls start itself, because the password store differs from row to
// row. cleanup drops the fixture after each test.
class TestPassword : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { m_app.reset(); }

    void logins_data();
    void logins();
    void okFollowsTheField_data();
    void okFollowsTheField();
    void enterLogsInOnlyWithText();
    void unreadableStoreKeepsTheWindowAsItWas();

    void change_data();
    void change();
    void changedPasswordTakesEffectAtOnce();
    void enterCyclesTheFieldsAndNeverPressesOk();
    void changeNeedsAllThreeFields();
    void unwritableStoreReportsAndKeepsTheFields();
    void closeGoesBackToAnEmptyLogin();

private:
    void start(const QByteArray& store);
    TfrmPassword* login() { return m_app->windows().password(); }
    TfrmCambiaPassword* changer() { return m_app->windows().cambiaPassword(); }
    QLineEdit* edit(QWidget* w, const char* name)
    {
        return Gui::find<QLineEdit>(w, QString::fromLatin1(name));
    }
    void openChange();
    void typeChange(const QString& old, const QString& next, const QString& conf);

    std::unique_ptr<AppFixture> m_app;
};

// An empty store means the one the program is installed with; "none", no store.
void TestPassword::start(const QByteArray& store)
{
    // The fixture's flag is true only for an empty store. For "none" the file is then removed; for
    // any other bytes it is overwritten. The login window must activate before the tests type into
    // it.
    m_app = std::make_unique<AppFixture>(store.isEmpty());
    if (store == "none")
        QFile::remove(m_app->file(u"unins000.dll"_s));
    else if (!store.isEmpty())
        Fixtures::writeAll(m_app->file(u"unins000.dll"_s), store);
    QVERIFY(Gui::activate(login()));
}

// An empty message means the login succeeds. The password typed is trimmed and matched without
// regard to ASCII letter case. A stored "à" matches only when typed as "à", not as "À". A stray
// "7" after the encoded value still lets "ab" match the stored "AB".
void TestPassword::logins_data()
{
    QTest::addColumn<QByteArray>("store");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: logged in

    QTest::newRow("initial password") << QByteArray() << u"riconoscimento"_s << QString();
    QTest::newRow("any letter case") << QByteArray() << u"RiCoNoScImEnTo"_s << QString();
    QTest::newRow("blanks around") << QByteArray() << u"  riconoscimento  "_s << QString();
    QTest::newRow("one letter short") << QByteArray() << u"riconosciment"_s << WrongPassword;
    QTest::newRow("no store") << QByteArray("none") << u"riconoscimento"_s << WrongPassword;
    // The store is INI text with CRLF line ends: the key Valore in the section Accesso, which is
    // the same pair IniFile::read uses in change.
    const QByteArray aGrave =
        "[Accesso]\r\nValore=" + Crypt::EncodePassword(u"\u00E0"_s).toLatin1() + "\r\n";
    QTest::newRow("accented letters are not upper-cased, typed as stored")
        << aGrave << u"\u00E0"_s << QString();
    QTest::newRow("accented letters are not upper-cased, other case")
        << aGrave << u"\u00C0"_s << WrongPassword;
    QTest::newRow("odd last digit ignored")
        << QByteArray("[Accesso]\r\nValore=" + Crypt::EncodePassword(u"AB"_s).toLatin1() + "7\r\n")
        << u"ab"_s << QString();
}

void TestPassword::logins()
{
    QFETCH(QByteArray, store);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    start(store);
    Gui::type(edit(login(), "txtPassword"), typed);
    Gui::click(login(), u"cmdOK"_s);
    // On success the start screen replaces the login with no message. On failure there is exactly
    // one plain message, not a warning, the field is emptied, and the focus returns to it.
    if (message.isEmpty()) {
        QVERIFY(m_app->windows().avvio()->isVisible());
        QVERIFY(!login()->isVisible());
        QVERIFY(m_app->takeMessages().isEmpty());
        QCOMPARE(edit(login(), "txtPassword")->text(), typed); // it stays in the field
        return;
    }
    QCOMPARE(m_app->platform().messages.size(), 1);
    QCOMPARE(m_app->platform().messages[0].kind, MessageKind::Plain);
    QCOMPARE(m_app->platform().messages[0].text, message);
    QVERIFY(login()->isVisible());
    QVERIFY(edit(login(), "txtPassword")->text().isEmpty());
    QCOMPARE(Gui::focused(), edit(login(), "txtPassword"));
}

// OK is enabled only once the field holds something besides blanks: "   " keeps it off, while " a
// " turns it on.
void TestPassword::okFollowsTheField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("nothing") << QString() << false;
    QTest::newRow("blanks") << u"   "_s << false;
    QTest::newRow("a letter") << u"a"_s << true;
    QTest::newRow("letter among blanks") << u" a "_s << true;
}

void TestPassword::okFollowsTheField()
{
    QFETCH(QString, typed);
    start({});
    Gui::type(edit(login(), "txtPassword"), typed);
    QTEST(Gui::find<QPushButton>(login(), u"cmdOK"_s)->isEnabled(), "enabled");
}

void TestPassword::enterLogsInOnlyWithText()
{
    start({});
    QLineEdit* field = edit(login(), "txtPassword");
    // With only blanks, Return does nothing at all: no wrong-password message, and the login
    // stays. The keypad Enter with the right password then logs in, so both keys are covered.
    Gui::type(field, u"  "_s);
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(m_app->platform().messages.isEmpty());
    QVERIFY(login()->isVisible());
    field->clear();
    Gui::type(field, u"riconoscimento"_s);
    QTest::keyClick(field, Qt::Key_Enter);
    QVERIFY(m_app->windows().avvio()->isVisible());
}

// A store that can't be read gives ReadError instead of WrongPassword. Unlike a wrong password,
// the typed text stays in the field and the window stays as it was.
void TestPassword::unreadableStoreKeepsTheWindowAsItWas()
{
    start("[Accesso]\r\nValore=G1\r\n");
    Gui::type(edit(login(), "txtPassword"), u"riconoscimento"_s);
    Gui::click(login(), u"cmdOK"_s);
    QCOMPARE(m_app->takeMessages(), QStringList{ReadError});
    QCOMPARE(edit(login(), "txtPassword")->text(), u"riconoscimento"_s);
    QVERIFY(login()->isVisible());
}

void TestPassword::openChange()
{
    // The change button swaps the windows, and once activated, the change window puts the focus on
    // the old-password field.
    Gui::click(login(), u"btnCambiaPassword"_s);
    QVERIFY(changer()->isVisible());
    QVERIFY(!login()->isVisible());
    QVERIFY(Gui::activate(changer()));
    QCOMPARE(Gui::focused(), edit(changer(), "txtPasswordOld"));
}

// The three fields are filled in their on-screen order before OK is clicked; the callers then read
// the messages.
void TestPassword::typeChange(const QString& old, const QString& next, const QString& conf)
{
    Gui::type(edit(changer(), "txtPasswordOld"), old);
    Gui::type(edit(changer(), "txtPasswordNew"), next);
    Gui::type(edit(changer(), "txtConferma"), conf);
    Gui::click(changer(), u"cmdOK"_s);
}

// The focus column says how a row ends. Empty means the window closed and saved. "keep" means all
// fields keep their text. Any other value names the field that must get the focus and be emptied.
// In "done", the old password with a capital R is accepted and " Nuova1 " confirms "Nuova1" once
// trimmed.
void TestPassword::change_data()
{
    QTest::addColumn<QByteArray>("store");
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("conf");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus"); // after the message; empty: the window closed

    QTest::newRow("done") << QByteArray() << u"Riconoscimento"_s << u"Nuova1"_s << u" Nuova1 "_s
                          << Changed << QString();
    QTest::newRow("wrong old") << QByteArray() << u"sbagliata"_s << u"x"_s << u"x"_s << WrongOld
                               << u"txtPasswordOld"_s;
    QTest::newRow("no store") << QByteArray("none") << u"riconoscimento"_s << u"x"_s << u"x"_s
                              << WrongOld << u"txtPasswordOld"_s;
    // The confirmation is compared with letter case, so "ABC" does not confirm "abc", even though
    // the login ignores case.
    QTest::newRow("confirmation differs in case")
        << QByteArray() << u"riconoscimento"_s << u"abc"_s << u"ABC"_s << NotConfirmed
        << u"txtPasswordNew"_s;
    // Such passwords could never be typed back at login: refused, nothing written.
    QTest::newRow("longer than 255") << QByteArray() << u"riconoscimento"_s << QString(256, u'a')
                                     << QString(256, u'a') << NotStorable << u"txtPasswordNew"_s;
    QTest::newRow("255 is fine") << QByteArray() << u"riconoscimento"_s << QString(255, u'a')
                                 << QString(255, u'a') << Changed << QString();
    QTest::newRow("beyond Latin-1") << QByteArray() << u"riconoscimento"_s << u"\u20ACuro"_s
                                    << u"\u20ACuro"_s << NotStorable << u"txtPasswordNew"_s;
    // Here the unreadable store wins: "a" is no right old password, yet the message is ChangeError
    // and not WrongOld.
    QTest::newRow("unreadable store") << QByteArray("[Accesso]\r\nValore=ZZ\r\n") << u"a"_s
                                      << u"b"_s << u"b"_s << ChangeError << u"keep"_s;
}

void TestPassword::change()
{
    QFETCH(QByteArray, store);
    QFETCH(QString, old);
    QFETCH(QString, next);
    QFETCH(QString, conf);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    start(store);
    // The store is read before the change so that refused rows can show it was left untouched; the
    // "none" row has no file, so before stays empty.
    const QByteArray before = QFile::exists(m_app->file(u"unins000.dll"_s))
                                  ? Fixtures::readAll(m_app->file(u"unins000.dll"_s))
                                  : QByteArray();
    openChange();
    typeChange(old, next, conf);
    // takeMessages returns the texts and empties the list, so the next line expects none to be
    // left.
    QCOMPARE(m_app->takeMessages(), QStringList{message});
    QCOMPARE(m_app->platform().messages.size(), 0);

    if (focus.isEmpty()) {
        QVERIFY(!changer()->isVisible());
        QVERIFY(login()->isVisible());
        // What is saved is the new password trimmed and upper-cased, so "Nuova1" is stored as the
        // encoding of "NUOVA1".
        QCOMPARE(IniFile::read(m_app->file(u"unins000.dll"_s), u"Accesso", u"Valore"),
                 Crypt::EncodePassword(next.trimmed().toUpper()));
        return;
    }
    QVERIFY(changer()->isVisible());
    if (focus == u"keep") {
        QCOMPARE(edit(changer(), "txtPasswordOld")->text(), old);
        QCOMPARE(edit(changer(), "txtConferma")->text(), conf);
    } else {
        QCOMPARE(Gui::focused()->objectName(), focus);
        QVERIFY(Gui::find<QLineEdit>(changer(), focus)->text().isEmpty());
    }
    // Skipped when there was no store, because there is then nothing to compare.
    if (!before.isEmpty())
        QCOMPARE(Fixtures::readAll(m_app->file(u"unins000.dll"_s)), before);
}

void TestPassword::changedPasswordTakesEffectAtOnce()
{
    start({});
    openChange();
    typeChange(u"riconoscimento"_s, u"camion"_s, u"camion"_s);
    // The Changed message is taken away here, so the comparison below sees only the message from
    // the login.
    m_app->takeMessages();
    Gui::type(edit(login(), "txtPassword"), u"riconoscimento"_s);
    Gui::click(login(), u"cmdOK"_s);
    QCOMPARE(m_app->takeMessages(), QStringList{WrongPassword});
    // The failed login emptied the field, so "CAMION" is typed into an empty field. Matching it
    // against the stored "camion" also shows that case is ignored.
    Gui::type(edit(login(), "txtPassword"), u"CAMION"_s);
    Gui::click(login(), u"cmdOK"_s);
    QVERIFY(m_app->windows().avvio()->isVisible());
}

// Return and Enter move the focus round the three fields, from old to new to confirmation and back
// to old. They never submit, so no message appears and the window stays.
void TestPassword::enterCyclesTheFieldsAndNeverPressesOk()
{
    start({});
    openChange();
    Gui::type(edit(changer(), "txtPasswordOld"), u"riconoscimento"_s);
    QTest::keyClick(Gui::focused(), Qt::Key_Return);
    QCOMPARE(Gui::focused(), edit(changer(), "txtPasswordNew"));
    Gui::type(Gui::focused(), u"x"_s);
    QTest::keyClick(Gui::focused(), Qt::Key_Return);
    QCOMPARE(Gui::focused(), edit(changer(), "txtConferma"));
    Gui::type(Gui::focused(), u"x"_s);
    QTest::keyClick(Gui::focused(), Qt::Key_Enter);
    QCOMPARE(Gui::focused(), edit(changer(), "txtPasswordOld"));
    QVERIFY(m_app->platform().messages.isEmpty());
    QVERIFY(changer()->isVisible());
}

// OK needs all three fields to hold more than blanks: a lone blank in the confirmation keeps it
// off, and typing "b" after it turns it on.
void TestPassword::changeNeedsAllThreeFields()
{
    start({});
    openChange();
    auto* ok = Gui::find<QPushButton>(changer(), u"cmdOK"_s);
    Gui::type(edit(changer(), "txtPasswordOld"), u"a"_s);
    Gui::type(edit(changer(), "txtPasswordNew"), u"b"_s);
    QVERIFY(!ok->isEnabled());
    Gui::type(edit(changer(), "txtConferma"), u" "_s);
    QVERIFY(!ok->isEnabled());
    Gui::type(edit(changer(), "txtConferma"), u"b"_s);
    QVERIFY(ok->isEnabled());
}

void TestPassword::unwritableStoreReportsAndKeepsTheFields()
{
    start({});
    const QString store = m_app->file(u"unins000.dll"_s);
    // With the store made read-only for everyone, the save fails with ChangeError. The window
    // stays, and the new password is kept in its field.
    QFile::setPermissions(store, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    openChange();
    typeChange(u"riconoscimento"_s, u"nuova"_s, u"nuova"_s);
    QCOMPARE(m_app->takeMessages(), QStringList{ChangeError});
    QVERIFY(changer()->isVisible());
    QCOMPARE(edit(changer(), "txtPasswordNew")->text(), u"nuova"_s);
    // Owner read and write are given back at the end so that the file is left writable for the
    // fixture's teardown.
    QFile::setPermissions(store, QFile::ReadOwner | QFile::WriteOwner);
}

void TestPassword::closeGoesBackToAnEmptyLogin()
{
    start({});
    Gui::type(edit(login(), "txtPassword"), u"qualcosa"_s);
    openChange();
    Gui::type(edit(changer(), "txtPasswordOld"), u"abc"_s);
    // Esci closes the change window and brings back the login with its field emptied and the focus
    // on that field. The change window also starts empty when it is opened again.
    Gui::click(changer(), u"cmdEsci"_s);
    QVERIFY(!changer()->isVisible());
    QVERIFY(login()->isVisible());
    QVERIFY(edit(login(), "txtPassword")->text().isEmpty());
    QVERIFY(Gui::activate(login()));
    QCOMPARE(Gui::focused(), edit(login(), "txtPassword"));
    // Shown again, the change window starts empty.
    openChange();
    QVERIFY(edit(changer(), "txtPasswordOld")->text().isEmpty());
}

QTEST_MAIN(TestPassword)
#include "tst_password.moc"
