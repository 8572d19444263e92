// The program at start: its windows exist, the login window alone is shown.
#include "FakePlatform.h"
#include "Password.h"
#include "Windows.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onlyTheLoginWindowIsShown();
};

void TestStartup::onlyTheLoginWindowIsShown()
{
    FakePlatform fake;
    const auto registry = startProgram();
    TfrmPassword* login = windows().password();
    QVERIFY(QTest::qWaitForWindowExposed(login));
    QCOMPARE(login->windowTitle(), u" Velandra - Autenticazione"_s);

    QWidgetList visible;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            visible << w;
    }
    QCOMPARE(visible, QWidgetList{login});

    auto* txtPassword = login->findChild<QLineEdit*>(u"txtPassword"_s);
    QVERIFY(txtPassword);
    QCOMPARE(txtPassword->echoMode(), QLineEdit::Password);
    QVERIFY(!login->findChild<QPushButton*>(u"cmdOK"_s)->isEnabled());
    // No title-bar close: the window is left through its own buttons.
    QVERIFY(!(login->windowFlags() & Qt::WindowCloseButtonHint));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
