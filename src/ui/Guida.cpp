/*
 * Builds the modal help window: an icon heading, a wrapping red title, a read-only text area, a
 * link to the PDF manual and a Close button that accepts. showHelp creates it on the stack, owned
 * by the calling window, fills it through setPage with the page helpPage returns, and runs it
 * through platform().showModal, so it is destroyed as showHelp returns. Its height follows the
 * screen it is shown on.
 */
#include "Guida.h"

#include "Link.h"
#include "OpenURL.h"
#include "PictureButton.h"
#include "Platform.h"
#include "Widgets.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

QString manualTarget()
{
    // The program folder is joined straight to the file name, so it must end with a separator; the
    // quotes keep a path with spaces as one target.
    return u'"' + platform().programFolder() + u"Guida.pdf"_s + u'"';
}

TfrmGuida::TfrmGuida(QWidget* parent) : QDialog(parent, Widgets::FixedWindowFlags)
{
    setObjectName(u"frmGuida"_s);
    setWindowTitle(u" Guida all'utilizzo del software"_s);
    setModal(true);
    Widgets::setGradientBackground(this);

    QFrame* imgLogo = Widgets::iconHeading(this, "imgLogo", u":/assets/guida.svg"_s,
                                           u"Guida all'utilizzo del software"_s, 18);

    m_lblTitolo = Widgets::label(this, "lblTitolo", u"Argomento della guida."_s);
    m_lblTitolo->setFont(Widgets::font(u"Arial", 16, true));
    m_lblTitolo->setStyleSheet(u"color: #DC143C;"_s);
    m_lblTitolo->setWordWrap(true);

    m_txtGuida = new QPlainTextEdit(this);
    m_txtGuida->setObjectName(u"txtGuida"_s);
    m_txtGuida->setReadOnly(true);
    m_txtGuida->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_txtGuida->setWordWrapMode(QTextOption::WordWrap);
    m_txtGuida->setFont(Widgets::font(u"Verdana", 12, true));
    // Click focus only keeps the text out of the Tab order, so Close keeps the initial focus.
    m_txtGuida->setFocusPolicy(Qt::ClickFocus);

    auto* imgPDF = new Picture(u"imgPDF"_s, u":/assets/pdf.svg"_s, QSize(32, 32), this);
    auto* lnkWeb = Widgets::label(this, "lnkWeb", u"Visualizza guida in formato PDF"_s);
    m_pdfLink = new Link(lnkWeb, {imgPDF}, [this] {
        TMisc::Open(this, manualTarget(),
                    u"il file "_s +
                        QDir::toNativeSeparators(platform().programFolder() + u"Guida.pdf"_s));
    });

    auto* btnChiudi = Widgets::button(this, "btnChiudi", u"Chiudi"_s);
    connect(btnChiudi, &QPushButton::clicked, this, &QDialog::accept);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(imgPDF);
    bottom->addWidget(lnkWeb);
    bottom->addStretch(1);
    bottom->addWidget(btnChiudi);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->addWidget(imgLogo);
    layout->addSpacing(6);
    layout->addWidget(m_lblTitolo);
    layout->addWidget(m_txtGuida, 1);
    layout->addLayout(bottom);
    // On a small screen at 150 % the window is shorter, its text scrolling
    // more, rather than its buttons falling off the screen; the allowance
    // is for the title bar.
    const QScreen* shownOn = parent ? parent->screen() : screen();
    // Example: an available height of 1040 gives 1000, held to 560; one of 500 gives 460, kept;
    // one of 300 gives 260, raised to 360. With no screen known the height is 560.
    const int room = shownOn ? shownOn->availableGeometry().height() - 40 : 560;
    setFixedSize(720, std::clamp(room, 360, 560));
    btnChiudi->setDefault(true);
    btnChiudi->setFocus();

    Widgets::centreOnScreen(this, shownOn);
}

void TfrmGuida::setPage(const HelpPage& page)
{
    m_lblTitolo->setText(page.title);
    m_txtGuida->setPlainText(page.text());
}

void showHelp(QWidget* owner, HelpTopic topic)
{
    TfrmGuida window(owner);
    window.setPage(helpPage(topic));
    platform().showModal(window);
}
