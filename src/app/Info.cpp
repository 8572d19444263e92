/*
 * Builds two fixed-size modal dialogs: the information box with the contact mail address, and the
 * splash with the web site. In each, a Link ties a label and its picture to a callback that opens
 * the target through TMisc::Open. A default Chiudi button accepts the dialog. Both dialogs centre
 * themselves on the screen of their parent, or on their own screen when they have no parent.
 */
#include "Info.h"

#include "Link.h"
#include "OpenURL.h"
#include "PictureButton.h"
#include "Product.h"
#include "Widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QHBoxLayout* closeRow(QDialog* dialog, int fontSize)
{
    auto* btnChiudi = Widgets::button(dialog, "btnChiudi", u"Chiudi"_s);
    // A size of 0 or less keeps the button's own font.
    if (fontSize > 0)
        btnChiudi->setFont(Widgets::font(u"Verdana", fontSize));
    // Default, so Enter closes the dialog.
    btnChiudi->setDefault(true);
    QObject::connect(btnChiudi, &QPushButton::clicked, dialog, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(btnChiudi);
    return row;
}

} // namespace

QString TfrmInfo::mailTarget()
{
    // The whole mailto text, subject and body included, is wrapped in double quotes.
    return u"\"mailto:"_s + Product::infoAddress() + u"?subject="_s + u"Software Velandra"_s +
           u"&body="_s +
           u"Salve, desidererei avere le seguenti informazioni sul software in oggetto:"_s + u'"';
}

TfrmInfo::TfrmInfo(QWidget* parent) : QDialog(parent, Widgets::FixedWindowFlags)
{
    setObjectName(u"frmInfo"_s);
    setWindowTitle(u" Informazioni su Velandra"_s);
    setModal(true);
    Widgets::setGradientBackground(this);

    QFrame* imgLogo = Widgets::iconHeading(this, "imgLogo", u":/assets/info.svg"_s,
                                           u"Informazioni sul programma"_s, 16);

    auto* imgEmail = new Picture(u"imgEmail"_s, u":/assets/posta.svg"_s, QSize(32, 32), this);
    auto* lnkWeb = Widgets::label(this, "lnkWeb", Product::infoAddress());
    m_link = new Link(lnkWeb, {imgEmail}, [this] {
        TMisc::Open(this, mailTarget(),
                    u"un messaggio di posta elettronica per "_s + Product::infoAddress());
    });
    auto* mail = new QHBoxLayout;
    mail->addStretch(1);
    mail->addWidget(imgEmail);
    mail->addWidget(lnkWeb);
    mail->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(imgLogo);
    layout->addStretch(1);
    layout->addLayout(mail);
    layout->addStretch(1);
    layout->addLayout(closeRow(this, 12));
    setFixedSize(520, 250);
    Widgets::centreOnScreen(this, parent ? parent->screen() : screen());
}

TfrmSplash::TfrmSplash(QWidget* parent) : QDialog(parent, Widgets::FixedWindowFlags)
{
    setObjectName(u"frmSplash"_s);
    setWindowTitle(u" Velandra"_s);
    setModal(true);
    setStyleSheet(u"TfrmSplash { background: white; }"_s);
    // Needed so that the white background from the stylesheet is painted on this subclass.
    setAttribute(Qt::WA_StyledBackground);

    auto* imgLogo = new Picture(u"imgLogo"_s, u":/assets/splash.svg"_s, QSize(520, 300), this);
    auto* imgWeb = new Picture(u"imgWeb"_s, u":/assets/globo.svg"_s, QSize(28, 28), this);
    auto* lnkWeb = Widgets::label(this, "lnkWeb", Product::webAddressShown());
    m_link = new Link(lnkWeb, {imgWeb}, [this] {
        TMisc::Open(this, Product::webAddress(), u"il sito "_s + Product::webAddressShown());
    });
    auto* web = new QHBoxLayout;
    web->addWidget(imgWeb);
    web->addWidget(lnkWeb);
    web->addStretch(1);
    QHBoxLayout* bottom = closeRow(this, 0);
    // The site link goes in front of the close row with stretch 1, so it sits on the left and
    // Chiudi on the right.
    bottom->insertLayout(0, web, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(imgLogo);
    layout->addLayout(bottom);
    // Fixed at the size the finished layout asks for: the 520 by 300 picture plus the margins and
    // the bottom row.
    setFixedSize(sizeHint());
    // Over the start screen, which opens it.
    Widgets::centreOnScreen(this, parent ? parent->screen() : screen());
}
