#include "Password.h"

#include <QApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1StringView(name));
    return l;
}

} // namespace

TfrmPassword::TfrmPassword(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmPassword"));
    setWindowTitle(QStringLiteral(" Velandra - Autenticazione"));

    auto* imgLogo = new QWidget(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    auto* padlock = label(imgLogo, "imgPadlock", QString());
    padlock->setPixmap(QIcon(QStringLiteral(":/assets/padlock.svg")).pixmap(72, 72));
    auto* heading = label(imgLogo, "lblTitolo", QStringLiteral("Password"));
    heading->setFont(QFont(QStringLiteral("Verdana"), 18, QFont::Bold));
    auto* intro = label(imgLogo, "lblIntro",
                        QStringLiteral("Proteggi l'accesso all'app con una password di tua "
                                       "scelta."));
    intro->setWordWrap(true);
    auto* hint = label(imgLogo, "lblPrimoAccesso",
                       QStringLiteral("Primo accesso: la password iniziale è \"riconoscimento\"."));
    hint->setWordWrap(true);
    auto* logoText = new QVBoxLayout;
    logoText->addWidget(heading);
    logoText->addWidget(intro);
    logoText->addWidget(hint);
    auto* logoRow = new QHBoxLayout(imgLogo);
    logoRow->addWidget(padlock, 0, Qt::AlignTop);
    logoRow->addLayout(logoText, 1);

    auto* lblRigo05 = label(this, "lblRigo05", QStringLiteral("Immetti la password e premi OK."));
    lblRigo05->setFont(QFont(QStringLiteral("Verdana"), 10));

    m_txtPassword = new QLineEdit(this);
    m_txtPassword->setObjectName(QStringLiteral("txtPassword"));
    m_txtPassword->setEchoMode(QLineEdit::Password);
    m_txtPassword->setFont(QFont(QStringLiteral("Verdana"), 14, QFont::Bold));

    m_cmdOK = new QPushButton(QStringLiteral("OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setEnabled(false);
    m_cmdEsci = new QPushButton(QStringLiteral("Esci"), this);
    m_cmdEsci->setObjectName(QStringLiteral("cmdEsci"));
    m_btnCambiaPassword = new QPushButton(QStringLiteral("Cambia password"), this);
    m_btnCambiaPassword->setObjectName(QStringLiteral("btnCambiaPassword"));
    m_lblMemory = label(this, "lblMemory", QString());
    m_lblMemory->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnCambiaPassword);
    buttons->addStretch(1);
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdEsci);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(imgLogo);
    layout->addSpacing(12);
    layout->addWidget(lblRigo05);
    layout->addWidget(m_txtPassword);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    setTabOrder(m_txtPassword, m_cmdOK);

    connect(m_cmdEsci, &QPushButton::clicked, this, &TfrmPassword::cmdEsciClick);
    setFixedSize(460, 300);
}

void TfrmPassword::cmdEsciClick()
{
    close();
    QApplication::quit();
}
