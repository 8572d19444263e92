/*
 * Runs the login window. The typed password is upper-cased and trimmed like the stored one and
 * compared with the store; a match shows the start screen and hides this window. Closing this
 * window, by any route, quits the program, so every move to another window hides it instead.
 */
#include "Password.h"

#include "Avvio.h"
#include "CambiaPassword.h"
#include "Crypt.h"
#include "FocusFrame.h"
#include "PasswordStore.h"
#include "Platform.h"
#include "ShortText.h"
#include "Widgets.h"
#include "Windows.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmPassword::TfrmPassword(QWidget* parent) : QWidget(parent, Widgets::FixedWindowFlags)
{
    setObjectName(QStringLiteral("frmPassword"));
    setWindowTitle(QStringLiteral(" Velandra - Autenticazione"));
    Widgets::closeOnEscape(this);

    auto* imgLogo = Widgets::padlockPicture(
        this, QStringLiteral("Password"),
        QStringLiteral("Proteggi l'accesso all'app con una password di tua scelta.\n\n"
                       "Al primo accesso la password è \"riconoscimento\"."));

    auto* lblRigo05 =
        Widgets::label(this, "lblRigo05", QStringLiteral("Immetti la password e premi OK."));
    lblRigo05->setFont(Widgets::font(u"Verdana", 10));

    m_txtPassword = Widgets::passwordEdit(this, "txtPassword");
    auto* effPassword = Widgets::focusFrame(this, "effPassword", m_txtPassword);

    m_cmdOK = Widgets::button(this, "cmdOK", QStringLiteral("OK"));
    // OK starts disabled because the field starts empty; txtPasswordChange enables it later.
    m_cmdOK->setEnabled(false);
    auto* cmdEsci = Widgets::button(this, "cmdEsci", QStringLiteral("Esci"));
    auto* btnCambiaPassword =
        Widgets::button(this, "btnCambiaPassword", QStringLiteral("Cambia password"));
    m_lblMemory = Widgets::hiddenLabel(this, "lblMemory");

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnCambiaPassword);
    buttons->addStretch(1);
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(cmdEsci);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(imgLogo);
    layout->addSpacing(12);
    layout->addWidget(lblRigo05);
    layout->addWidget(effPassword);
    layout->addSpacing(12);
    layout->addLayout(buttons);

    // Tab goes from the field to OK, then Esci, then the change button.
    setTabOrder(m_txtPassword, m_cmdOK);
    setTabOrder(m_cmdOK, cmdEsci);
    setTabOrder(cmdEsci, btnCambiaPassword);

    // The filter sees Enter in the field before the field does.
    m_txtPassword->installEventFilter(this);
    connect(m_txtPassword, &QLineEdit::textChanged, this, &TfrmPassword::txtPasswordChange);
    connect(m_cmdOK, &QPushButton::clicked, this, &TfrmPassword::cmdOKClick);
    connect(cmdEsci, &QPushButton::clicked, this, &TfrmPassword::cmdEsciClick);
    connect(btnCambiaPassword, &QPushButton::clicked, this, &TfrmPassword::btnCambiaPasswordClick);
    setFixedSize(480, 330);
}

void TfrmPassword::reset()
{
    m_txtPassword->clear();
    m_lblMemory->clear();
}

void TfrmPassword::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The focus goes to the field on every show, including when the window comes back from the
    // change window.
    m_txtPassword->setFocus();
}

bool TfrmPassword::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_txtPassword && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter submits only when the trimmed text is non-empty. It is swallowed either way, so
        // Enter on a blank field does nothing.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (!ShortText::trimmed(m_txtPassword->text()).isEmpty())
                cmdOKClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmPassword::txtPasswordChange()
{
    // A field holding only spaces keeps OK disabled, which matches the Enter rule.
    m_cmdOK->setEnabled(!ShortText::trimmed(m_txtPassword->text()).isEmpty());
}

void TfrmPassword::cmdOKClick()
{
    QString stored;
    try {
        stored = PasswordStore::read();
    } catch (const Crypt::ConversionError&) {
        Msg::plain(this, QStringLiteral("Attenzione: si è verificato un errore durante la "
                                        "procedura di lettura della password. Si consiglia di "
                                        "reinstallare il software."));
        return;
    }
    // Because the stored text must be non-empty, an empty or missing store accepts no password at
    // all.
    if (PasswordStore::normalised(m_txtPassword->text()) == stored && !stored.isEmpty()) {
        // The start screen is shown first and then this window is hidden. hide() is used, not
        // close(), so closeEvent, which quits, does not run.
        windows().showScreen(windows().avvio());
        hide();
        return;
    }
    Msg::plain(this, QStringLiteral("Attenzione: password errata."));
    // Clearing the field also disables OK, through textChanged.
    m_txtPassword->clear();
    m_txtPassword->setFocus();
}

void TfrmPassword::cmdEsciClick()
{
    close();
}

void TfrmPassword::closeEvent(QCloseEvent* event)
{
    event->accept();
    // Only a close of the login window itself ends the program: hiding it
    // to show another window is not a close.
    platform().quit();
}

void TfrmPassword::btnCambiaPasswordClick()
{
    // The window is hidden, not closed, for the same reason as after a login.
    windows().showScreen(windows().cambiaPassword());
    hide();
}
