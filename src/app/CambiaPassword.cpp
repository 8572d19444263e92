/*
 * Builds and runs the password change window. OK is enabled only while all three fields hold text
 * that is not blank, and Enter in a field only moves the focus to the next one. Every show starts
 * from empty fields. OK checks the old password against the store, then the new one against its
 * confirmation, then whether the store can hold it, and only then writes it. A failed check clears
 * the fields concerned and keeps the window open. However the window closes, the login window is
 * reset and shown again.
 */
#include "CambiaPassword.h"

#include "Crypt.h"
#include "Password.h"
#include "PasswordStore.h"
#include "Platform.h"
#include "ShortText.h"
#include "StorageError.h"
#include "Widgets.h"
#include "Windows.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The same text is shown for a decoding failure and for a storage failure, whichever step of the
// change raised it.
const QString ChangeError = QStringLiteral(
    "Attenzione: si è verificato un errore durante la procedura di modifica della password. Si "
    "consiglia di reinstallare il software.");

} // namespace

TfrmCambiaPassword::TfrmCambiaPassword(QWidget* parent) : QWidget(parent, Widgets::FixedWindowFlags)
{
    setObjectName(QStringLiteral("frmCambiaPassword"));
    setWindowTitle(QStringLiteral(" Cambia password"));
    Widgets::closeOnEscape(this);

    auto* imgLogo = Widgets::padlockPicture(
        this, QStringLiteral("Cambia password"),
        QStringLiteral(
            "Per cambiare la password immetti i dati nei campi sottostanti e premi OK."));

    m_txtPasswordOld = Widgets::passwordEdit(this, "txtPasswordOld");
    m_txtPasswordNew = Widgets::passwordEdit(this, "txtPasswordNew");
    m_txtConferma = Widgets::passwordEdit(this, "txtConferma");
    // The order of this array is the order in which Enter moves the focus: old, new, confirmation,
    // then back to old.
    m_fields = {m_txtPasswordOld, m_txtPasswordNew, m_txtConferma};

    auto* grid = new QGridLayout;
    grid->addWidget(Widgets::label(this, "lblRigo05", QStringLiteral("Vecchia password:")), 0, 0);
    grid->addWidget(Widgets::focusFrame(this, "effPasswordOld", m_txtPasswordOld), 0, 1);
    grid->addWidget(Widgets::label(this, "lblRigo06", QStringLiteral("Nuova password:")), 1, 0);
    grid->addWidget(Widgets::focusFrame(this, "effPasswordNew", m_txtPasswordNew), 1, 1);
    grid->addWidget(Widgets::label(this, "lblRigo07", QStringLiteral("Conferma nuova password:")),
                    2, 0);
    grid->addWidget(Widgets::focusFrame(this, "effConferma", m_txtConferma), 2, 1);

    m_cmdOK = Widgets::button(this, "cmdOK", QStringLiteral("OK"));
    // Starts disabled; fieldsChange enables it once all three fields hold text.
    m_cmdOK->setEnabled(false);
    auto* cmdEsci = Widgets::button(this, "cmdEsci", QStringLiteral("Chiudi"));
    m_lblMemory = Widgets::hiddenLabel(this, "lblMemory");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(cmdEsci);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(imgLogo);
    layout->addLayout(grid);
    layout->addSpacing(12);
    layout->addLayout(buttons);

    setTabOrder(m_txtPasswordOld, m_txtPasswordNew);
    setTabOrder(m_txtPasswordNew, m_txtConferma);
    setTabOrder(m_txtConferma, m_cmdOK);
    setTabOrder(m_cmdOK, cmdEsci);

    // Each field is watched for Enter, and every change of its text, typed or cleared, checks the
    // OK button again.
    for (QLineEdit* f : m_fields) {
        f->installEventFilter(this);
        connect(f, &QLineEdit::textChanged, this, &TfrmCambiaPassword::fieldsChange);
    }
    connect(m_cmdOK, &QPushButton::clicked, this, &TfrmCambiaPassword::cmdOKClick);
    connect(cmdEsci, &QPushButton::clicked, this, &TfrmCambiaPassword::cmdEsciClick);
    setFixedSize(520, 360);
}

void TfrmCambiaPassword::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Clearing a field that held text emits textChanged, so fieldsChange disables OK again for the
    // next use.
    for (QLineEdit* f : m_fields)
        f->clear();
    m_lblMemory->clear();
    m_txtPasswordOld->setFocus();
}

bool TfrmCambiaPassword::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter only walks the three fields; it never presses OK.
            for (std::size_t i = 0; i < m_fields.size(); ++i) {
                if (watched == m_fields[i])
                    m_fields[(i + 1) % m_fields.size()]->setFocus();
            }
            // Consumed, so Enter does nothing else in the field.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmCambiaPassword::fieldsChange()
{
    bool all = true;
    for (QLineEdit* f : m_fields)
        all = all && !ShortText::trimmed(f->text()).isEmpty();
    m_cmdOK->setEnabled(all);
}

void TfrmCambiaPassword::cmdOKClick()
{
    try {
        const QString stored = PasswordStore::read();
        // An empty stored value rejects every old password. Only the old field is cleared, so the
        // new values already typed stay.
        if (PasswordStore::normalised(m_txtPasswordOld->text()) != stored || stored.isEmpty()) {
            Msg::plain(this, QStringLiteral("Attenzione: vecchia password errata."));
            m_txtPasswordOld->clear();
            m_txtPasswordOld->setFocus();
            return;
        }
        const QString newPassword = m_txtPasswordNew->text();
        // Both are compared after trimming, so "abc" and " abc " count as confirmed.
        if (ShortText::trimmed(newPassword) != ShortText::trimmed(m_txtConferma->text())) {
            Msg::plain(this, QStringLiteral("Attenzione: la nuova password non è stata confermata "
                                            "correttamente. E' necessario reinserire entrambi i "
                                            "valori."));
            m_txtPasswordNew->clear();
            m_txtConferma->clear();
            m_txtPasswordNew->setFocus();
            return;
        }
        // A password the store cannot hold could never be typed back at login.
        if (!PasswordStore::storable(newPassword)) {
            Msg::warning(this, QStringLiteral("Attenzione: la nuova password può contenere al "
                                              "massimo 255 caratteri, scelti tra lettere, cifre e "
                                              "simboli dell'alfabeto latino occidentale."));
            m_txtPasswordNew->clear();
            m_txtConferma->clear();
            m_txtPasswordNew->setFocus();
            return;
        }
        // Reached only when all three checks pass.
        PasswordStore::write(newPassword);
    } catch (const Crypt::ConversionError&) {
        Msg::plain(this, ChangeError);
        return;
    } catch (const StorageError&) {
        Msg::plain(this, ChangeError);
        return;
    }
    Msg::plain(this, QStringLiteral("Modifica della password completata con successo."));
    // close() runs closeEvent, which brings back the login window.
    close();
}

void TfrmCambiaPassword::cmdEsciClick()
{
    close();
}

void TfrmCambiaPassword::closeEvent(QCloseEvent* event)
{
    // The login window is shown before this one goes, so that there is
    // always a window on screen.
    TfrmPassword* login = windows().password();
    login->reset();
    windows().showScreen(login);
    event->accept();
}
