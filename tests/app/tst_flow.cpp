// How control passes between the program's windows, from start to end.
#include "Anagrafica.h"
#include "AppFixture.h"
#include "Avvio.h"
#include "CambiaPassword.h"
#include "Fogli.h"
#include "Gui.h"
#include "MenuFogli.h"
#include "Password.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

// Each test builds a new AppFixture, so every window starts fresh and the fake platform's flags,
// such as quitRequested, start cleared.
class TestFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { m_app = std::make_unique<AppFixture>(); }
    void cleanup() { m_app.reset(); }

    void onlyTheLoginWindowAtStart();
    void captions();
    void wholeRoundTrip();
    void startScreenPictures_data();
    void startScreenPictures();
    void closingTheYearMenuReturnsToTheStartScreen();
    void closingTheDriverEditorReturnsToTheStartScreen();
    void closingTheStartScreenEndsTheProgram();
    void loginExitEndsTheProgram();
    void closingAsTheWindowsOwnCommand_data();
    void closingAsTheWindowsOwnCommand();
    void fixedWindowsAskForNoTitleBarButtons();

private:
    void logIn();
    static QWidgetList visibleWindows();
    std::unique_ptr<AppFixture> m_app;
};

// The tests compare this list with a one-element list, so they check that exactly one top-level
// window is showing.
QWidgetList TestFlow::visibleWindows()
{
    QWidgetList visible;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            visible << w;
    }
    return visible;
}

// Types the password into the login field and presses OK; the tests that call this then expect the
// start screen.
void TestFlow::logIn()
{
    TfrmPassword* login = m_app->windows().password();
    QTest::keyClicks(Gui::find<QLineEdit>(login, u"txtPassword"_s), u"riconoscimento"_s);
    Gui::click(login, u"cmdOK"_s);
}

void TestFlow::onlyTheLoginWindowAtStart()
{
    TfrmPassword* login = m_app->windows().password();
    QCOMPARE(visibleWindows(), QWidgetList{login});
    // Activation is checked first, because only the active window has a focused control to
    // compare.
    QVERIFY(Gui::activate(login));
    QCOMPARE(Gui::focused(), Gui::findWidget(login, u"txtPassword"_s));
    // No title-bar close: the window is left through its own buttons.
    QVERIFY(!(login->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(login->windowFlags() & Qt::WindowMinMaxButtonsHint));
}

// Every caption starts with a blank, and the comparisons keep it.
void TestFlow::captions()
{
    Windows& w = m_app->windows();
    QCOMPARE(w.password()->windowTitle(), u" Velandra - Autenticazione"_s);
    QCOMPARE(w.avvio()->windowTitle(), u" Velandra"_s);
    QCOMPARE(w.cambiaPassword()->windowTitle(), u" Cambia password"_s);
    QCOMPARE(w.anagrafica()->windowTitle(), u" Velandra - Archivio Conduttori"_s);
    QCOMPARE(w.menuFogli()->windowTitle(), u" Velandra - Gestione Fogli di Marcia"_s);
    QCOMPARE(w.fogli()->windowTitle(), u" Velandra - Archivio Fogli di Marcia"_s);
}

void TestFlow::wholeRoundTrip()
{
    Windows& w = m_app->windows();
    logIn();
    QCOMPARE(visibleWindows(), QWidgetList{w.avvio()});
    // The start screen opens maximized.
    QVERIFY(w.avvio()->isMaximized());

    Gui::click(w.avvio(), u"btnApp02"_s);
    QCOMPARE(visibleWindows(), QWidgetList{w.menuFogli()});
    // lblMemory records what opened the year menu: "avvio" from the start screen, and "fogli" once
    // the editor has been opened from the menu.
    QCOMPARE(Gui::find<QLabel>(w.menuFogli(), u"lblMemory"_s)->text(), u"avvio"_s);
    auto* year = Gui::find<QLineEdit>(w.menuFogli(), u"txtAnnoPreventivi"_s);
    // The year field starts on the fake clock's year, 2024.
    QCOMPARE(year->text(), u"2024"_s);
    year->clear();
    QTest::keyClicks(year, u"2023"_s);
    // Opening with 2023 picks the file 2023.fdm and puts the year in the editor's caption.
    Gui::click(w.menuFogli(), u"btnApriPreventivi"_s);

    QCOMPARE(visibleWindows(), QWidgetList{w.fogli()});
    QCOMPARE(w.fogli()->windowTitle(), u" Velandra - Archivio Fogli di Marcia anno 2023"_s);
    QCOMPARE(w.fogli()->archivePath(), m_app->file(u"2023.fdm"_s));
    QCOMPARE(Gui::find<QLabel>(w.menuFogli(), u"lblMemory"_s)->text(), u"fogli"_s);

    // The editor closes to the start screen, not to the year menu.
    Gui::click(w.fogli(), u"cmdEsci"_s);
    QCOMPARE(visibleWindows(), QWidgetList{w.avvio()});

    // And the menu opens again on the current year, whatever was opened before.
    Gui::click(w.avvio(), u"imgApp02"_s);
    QCOMPARE(year->text(), u"2024"_s);
    QCOMPARE(Gui::find<QLabel>(w.menuFogli(), u"lblMemory"_s)->text(), u"avvio"_s);
    // The whole round trip raises no message.
    QVERIFY(m_app->platform().messages.isEmpty());
}

void TestFlow::startScreenPictures_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("opens");
    // On the start screen the photograph and the bar under it open the same window.
    QTest::newRow("driver photograph") << u"imgApp01"_s << u"frmAnagrafica"_s;
    QTest::newRow("driver bar") << u"btnApp01"_s << u"frmAnagrafica"_s;
    QTest::newRow("map photograph") << u"imgApp02"_s << u"frmMenuFogli"_s;
    QTest::newRow("map bar") << u"btnApp02"_s << u"frmMenuFogli"_s;
}

void TestFlow::startScreenPictures()
{
    QFETCH(QString, picture);
    QFETCH(QString, opens);
    logIn();
    Gui::click(m_app->windows().avvio(), picture);
    const QWidgetList visible = visibleWindows();
    QCOMPARE(visible.size(), 1);
    QCOMPARE(visible.first()->objectName(), opens);
    // Each application window opens maximized, like the start screen.
    QVERIFY(visible.first()->isMaximized());
}

void TestFlow::closingTheYearMenuReturnsToTheStartScreen()
{
    Windows& w = m_app->windows();
    logIn();
    Gui::click(w.avvio(), u"imgApp02"_s);
    w.menuFogli()->close(); // the title-bar close, without "Apri"
    QCOMPARE(visibleWindows(), QWidgetList{w.avvio()});

    Gui::click(w.avvio(), u"imgApp02"_s);
    // The menu's own exit picture ends on the start screen, as the title-bar close does.
    Gui::click(w.menuFogli(), u"imgEsci"_s);
    QCOMPARE(visibleWindows(), QWidgetList{w.avvio()});
}

void TestFlow::closingTheDriverEditorReturnsToTheStartScreen()
{
    Windows& w = m_app->windows();
    logIn();
    Gui::click(w.avvio(), u"imgApp01"_s);
    Gui::click(w.anagrafica(), u"cmdEsci"_s);
    QCOMPARE(visibleWindows(), QWidgetList{w.avvio()});
    Gui::click(w.avvio(), u"imgApp01"_s);
    // close() stands for the title-bar close; both this and cmdEsci lead back to the start screen.
    w.anagrafica()->close();
    QCOMPARE(visibleWindows(), QWidgetList{w.avvio()});
}

void TestFlow::closingTheStartScreenEndsTheProgram()
{
    logIn();
    QVERIFY(!m_app->platform().quitRequested);
    // quitRequested is the fake platform's flag, so the test sees the request to end without the
    // application ending.
    Gui::click(m_app->windows().avvio(), u"imgEsci"_s);
    QVERIFY(m_app->platform().quitRequested);
}

void TestFlow::loginExitEndsTheProgram()
{
    Gui::click(m_app->windows().password(), u"cmdEsci"_s);
    QVERIFY(m_app->platform().quitRequested);
    // Leaving by cmdEsci also hides the login window.
    QVERIFY(!m_app->windows().password()->isVisible());
}

void TestFlow::closingAsTheWindowsOwnCommand_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("how");  // "title bar" (also Alt+F4), "Escape" or a button
    QTest::addColumn<QString>("then"); // the window shown after, or "end"
    // Three ways of closing crossed with the two password windows give six rows.
    for (const char* how : {"title bar", "Escape", "cmdEsci"}) {
        QTest::addRow("change password, %s", how)
            << u"frmCambiaPassword"_s << QString::fromLatin1(how) << u"frmPassword"_s;
        QTest::addRow("login, %s", how) << u"frmPassword"_s << QString::fromLatin1(how) << u"end"_s;
    }
}

void TestFlow::closingAsTheWindowsOwnCommand()
{
    QFETCH(QString, window);
    QFETCH(QString, how);
    QFETCH(QString, then);
    Windows& w = m_app->windows();
    QWidget* closing = w.password();
    // The change-password window is reached from the login by typing a password and pressing the
    // change button; a character is typed into its old-password field, so the window is closed
    // while it holds input.
    if (window == u"frmCambiaPassword") {
        QTest::keyClicks(Gui::find<QLineEdit>(w.password(), u"txtPassword"_s), u"abc"_s);
        Gui::click(w.password(), u"btnCambiaPassword"_s);
        closing = w.cambiaPassword();
        QTest::keyClicks(Gui::find<QLineEdit>(closing, u"txtPasswordOld"_s), u"x"_s);
    }
    // Only the window under test may be showing when it is closed.
    QCOMPARE(visibleWindows(), QWidgetList{closing});
    QVERIFY(Gui::activate(closing));
    if (how == u"title bar")
        QVERIFY(closing->close());
    else if (how == u"Escape")
        QTest::keyClick(Gui::focused(), Qt::Key_Escape);
    else
        Gui::click(closing, how);
    QVERIFY(!closing->isVisible());
    if (then == u"end") {
        QVERIFY(m_app->platform().quitRequested);
        return;
    }
    // Never a program without a window: the login comes back, emptied.
    QVERIFY(!m_app->platform().quitRequested);
    QCOMPARE(visibleWindows(), QWidgetList{w.password()});
    // The login's password field comes back empty.
    QVERIFY(Gui::find<QLineEdit>(w.password(), u"txtPassword"_s)->text().isEmpty());
    QVERIFY(Gui::activate(w.password()));
    QCOMPARE(Gui::focused(), Gui::findWidget(w.password(), u"txtPassword"_s));
}

void TestFlow::fixedWindowsAskForNoTitleBarButtons()
{
    // The casts give the initializer list a single element type.
    for (QWidget* window : {static_cast<QWidget*>(m_app->windows().password()),
                            static_cast<QWidget*>(m_app->windows().cambiaPassword())}) {
        // A dialog to the window manager, with a title and nothing else.
        QCOMPARE(window->windowType(), Qt::Dialog);
        QVERIFY(window->windowFlags() & Qt::CustomizeWindowHint);
        QVERIFY(!(window->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint |
                                           Qt::WindowSystemMenuHint)));
    }
}

QTEST_MAIN(TestFlow)
#include "tst_flow.moc"
