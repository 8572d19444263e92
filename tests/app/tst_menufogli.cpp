// The archive-year menu: the year field's keys and the opening of a year.
#include "AppFixture.h"
#include "Avvio.h"
#include "Fogli.h"
#include "Gui.h"
#include "MenuFogli.h"
#include "Password.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

// Each test gets a fresh AppFixture from init and loses it in cleanup, so no widget state carries
// over from one test or data row to the next.
class TestMenuFogli : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { m_app.reset(); }

    void yearKeys_data();
    void yearKeys();
    void enterMovesToApriWithoutOpening();
    void yearMustHaveFourCharacters_data();
    void yearMustHaveFourCharacters();
    void onlyFourDigitsOpen_data();
    void onlyFourDigitsOpen();
    void escapeClosesToTheStartScreen();

private:
    // Both helpers look the window and field up again on each call; the field is found by its
    // object name, so renaming it in the form breaks every test here.
    TfrmMenuFogli* menu() { return m_app->windows().menuFogli(); }
    QLineEdit* year() { return Gui::find<QLineEdit>(menu(), u"txtAnnoPreventivi"_s); }
    std::unique_ptr<AppFixture> m_app;
};

void TestMenuFogli::init()
{
    // Every test starts from here: the menu screen is shown, the login window is hidden, the menu
    // must activate, and the focus must land on the year field.
    m_app = std::make_unique<AppFixture>();
    m_app->windows().showScreen(menu());
    m_app->windows().password()->hide();
    QVERIFY(Gui::activate(menu()));
    QCOMPARE(Gui::focused(), year());
}

// Each row gives the keys typed and the text the field must show. For example, "2a0b2c5" shows
// "2025" because the letters are dropped, and "202567" stops at "2025". Non-ASCII digits are all
// refused, so the field stays empty.
void TestMenuFogli::yearKeys_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("digits") << u"2025"_s << u"2025"_s;
    QTest::newRow("letters never appear") << u"2a0b2c5"_s << u"2025"_s;
    QTest::newRow("punctuation and blanks") << u"20.2 5-"_s << u"2025"_s;
    QTest::newRow("at most four") << u"202567"_s << u"2025"_s;
    QTest::newRow("non-ASCII digits") << u"\u0662\u0660"_s << QString();
}

void TestMenuFogli::yearKeys()
{
    QFETCH(QString, typed);
    // Cleared first so that each row is checked from an empty field and not from what the fixture
    // put there.
    year()->clear();
    Gui::type(year(), typed);
    QTEST(year()->text(), "shown");
}

void TestMenuFogli::enterMovesToApriWithoutOpening()
{
    // The field starts with four characters beginning with "202". With the cursor at the end,
    // Backspace leaves "202". Left puts the cursor at 2, and Delete removes the last "2", leaving
    // "20".
    year()->setCursorPosition(4);
    QTest::keyClick(year(), Qt::Key_Backspace);
    QCOMPARE(year()->text(), u"202"_s);
    QTest::keyClick(year(), Qt::Key_Left);
    QTest::keyClick(year(), Qt::Key_Delete);
    QCOMPARE(year()->text(), u"20"_s);
    QTest::keyClick(year(), Qt::Key_Home); // swallowed: the cursor stays
    // Because Home moved nothing, the "1" goes at the end and gives "201", not "120".
    Gui::type(year(), u"1"_s);
    QCOMPARE(year()->text(), u"201"_s);
    // Return only passes the focus to the open button. It neither opens the archive nor warns,
    // even though three digits would be refused.
    QTest::keyClick(year(), Qt::Key_Return);
    QCOMPARE(Gui::focused(), Gui::findWidget(menu(), u"btnApriPreventivi"_s));
    QVERIFY(menu()->isVisible());
    QVERIFY(!m_app->windows().fogli()->isVisible());
}

// The check is on the count of characters: three digits and the empty field are refused, while any
// four digits open, even "0000".
void TestMenuFogli::yearMustHaveFourCharacters_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("opens");
    QTest::newRow("three digits") << u"202"_s << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("four digits") << u"2023"_s << true;
    QTest::newRow("year 0000") << u"0000"_s << true;
}

void TestMenuFogli::yearMustHaveFourCharacters()
{
    QFETCH(QString, typed);
    QFETCH(bool, opens);
    year()->clear();
    Gui::type(year(), typed);
    // A refused year must produce exactly one warning with this exact text, leave the menu up and
    // put the focus back on the field. An accepted year, such as "2023", opens the sheets on the
    // file "2023.fdm" with a title ending in "anno 2023".
    Gui::click(menu(), u"btnApriPreventivi"_s);
    if (!opens) {
        QCOMPARE(m_app->platform().messages.size(), 1);
        QCOMPARE(m_app->platform().messages[0].kind, MessageKind::Warning);
        QCOMPARE(m_app->platform().messages[0].text,
                 u"Attenzione: indicare l'anno solare utilizzando quattro cifre."_s);
        QVERIFY(menu()->isVisible());
        QCOMPARE(Gui::focused(), year());
        return;
    }
    QVERIFY(m_app->platform().messages.isEmpty());
    QVERIFY(!menu()->isVisible());
    QVERIFY(m_app->windows().fogli()->isVisible());
    QCOMPARE(m_app->windows().fogli()->archivePath(), m_app->file(typed + u".fdm"_s));
    QVERIFY(m_app->windows().fogli()->windowTitle().endsWith(u"anno "_s + typed));
}

void TestMenuFogli::onlyFourDigitsOpen_data()
{
    QTest::addColumn<QString>("text");
    // These texts can't be typed through the key filter tested above, so setText puts them
    // straight into the field.
    QTest::newRow("a letter pasted") << u"20x9"_s;
    QTest::newRow("a way out of the folder") << u"../x"_s;
    QTest::newRow("a blank before three digits") << u" 202"_s;
    QTest::newRow("letter O for zero") << u"2O24"_s;
    QTest::newRow("other digits") << u"٢٠٢٤"_s;
}

void TestMenuFogli::onlyFourDigitsOpen()
{
    // However the text got there (a selection pasted with the middle button
    // passes no key filter), only four digits open an archive.
    QFETCH(QString, text);
    year()->setText(text);
    Gui::click(menu(), u"btnApriPreventivi"_s);
    QCOMPARE(m_app->platform().messages.size(), 1);
    QCOMPARE(m_app->platform().messages[0].text,
             u"Attenzione: indicare l'anno solare utilizzando quattro cifre."_s);
    QVERIFY(menu()->isVisible());
    QVERIFY(!m_app->windows().fogli()->isVisible());
    // The archive path stays empty, so a refused text never reaches the sheets window, not even as
    // a path.
    QVERIFY(m_app->windows().fogli()->archivePath().isEmpty());
    QCOMPARE(Gui::focused(), year());
}

void TestMenuFogli::escapeClosesToTheStartScreen()
{
    // Escape in the field leaves the menu for the start screen and does not open the sheets
    // window.
    QTest::keyClick(year(), Qt::Key_Escape);
    QVERIFY(!menu()->isVisible());
    QVERIFY(m_app->windows().avvio()->isVisible());
    QVERIFY(!m_app->windows().fogli()->isVisible());
}

QTEST_MAIN(TestMenuFogli)
#include "tst_menufogli.moc"
