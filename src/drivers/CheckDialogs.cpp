/*
 * Builds the modal check dialog and its four configurations. The constructor stacks a drawn
 * heading, the instruction, one edit and the "Controlla"/"Chiudi" buttons, then sets up key entry
 * so Enter in the edit moves the focus to "Controlla". "Controlla" runs the configured check on
 * the edit's text and shows the message in an information or warning box. It closes the dialog
 * with accept only when the result is a verdict; otherwise the focus goes back to the edit. Each
 * subclass only supplies its Look: names, texts, length, key filter, trimming and the check
 * function.
 */
#include "CheckDialogs.h"

#include "CartaCheck.h"
#include "CodFiscCheck.h"
#include "FieldEntry.h"
#include "IbanCheck.h"
#include "PartitaIvaCheck.h"
#include "PictureButton.h"
#include "Platform.h"
#include "ShortText.h"
#include "Widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One size is shared by the banner drawing and the Picture that shows it, so the two always agree.
constexpr QSize HeadingSize(520, 60);

// The heading: the check mark and the dialog's title on a blue band.
Picture::Drawing headingBanner(const QString& text)
{
    // The banner is drawn per device pixel ratio, with the scaled size rounded to whole pixels; at
    // 1.5 the pixmap is 780x90 device pixels.
    return [text](qreal ratio) {
        QPixmap banner((QSizeF(HeadingSize) * ratio).toSize());
        banner.setDevicePixelRatio(ratio);
        banner.fill(Qt::transparent);
        QPainter painter(&banner);
        painter.setRenderHint(QPainter::Antialiasing);
        // The band is inset one pixel on every side so the antialiased rounded edge stays inside
        // the pixmap.
        const QRectF band = QRectF(QPointF(), QSizeF(HeadingSize)).adjusted(1, 1, -1, -1);
        QLinearGradient fill(band.topLeft(), band.bottomLeft());
        fill.setColorAt(0, QColor(0x46, 0x82, 0xB4));
        fill.setColorAt(1, QColor(0x1E, 0x4D, 0x78));
        QPainterPath rounded;
        rounded.addRoundedRect(band, 8, 8);
        painter.fillPath(rounded, fill);
        // With a height of 60 the mark is 44 pixels square. Drawn at y = 8, it leaves 8 pixels
        // below it and so sits centred vertically.
        const int mark = HeadingSize.height() - 16;
        painter.drawPixmap(QPointF(10, 8),
                           Widgets::svgPicture(u":/assets/spunta.svg"_s, QSize(mark, mark), ratio));
        painter.setFont(Widgets::font(u"Verdana", 15, true));
        painter.setPen(Qt::white);
        // The text starts mark + 22 pixels into the band, at x = 67, which is 13 pixels past the
        // mark's right edge at 54.
        painter.drawText(band.adjusted(mark + 22, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         text);
        return banner;
    };
}

} // namespace

CheckDialog::CheckDialog(QWidget* parent, const QString& text, const Look& look)
    : QDialog(parent, Widgets::FixedWindowFlags), m_check(look.check)
{
    setObjectName(QLatin1StringView(look.objectName));
    setWindowTitle(look.caption);
    setModal(true);

    auto* imgLogo = new Picture(u"imgLogo"_s, headingBanner(look.heading), HeadingSize, this);
    QLabel* lblTitolo = Widgets::label(this, "lblTitolo", look.instruction);
    lblTitolo->setWordWrap(true);
    lblTitolo->setFont(Widgets::font(u"Verdana", 9));

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QLatin1StringView(look.editName));
    Widgets::singleLine(m_edit);
    m_edit->setFont(Widgets::font(u"Courier New", 20, true));
    // A longer stored text is shown whole: cut, it could pass a check that
    // the stored value fails.
    Widgets::showStored(m_edit, text, look.maxLength);

    auto* btnControlla = Widgets::button(this, "btnControlla", u"Controlla"_s);
    auto* btnChiudi = Widgets::button(this, "btnChiudi", u"Chiudi"_s);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnControlla);
    buttons->addWidget(btnChiudi);

    auto* layout = new QVBoxLayout(this);
    // SetFixedSize fixes the dialog at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(imgLogo);
    layout->addWidget(lblTitolo);
    layout->addWidget(m_edit);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    setTabOrder(m_edit, btnControlla);
    setTabOrder(btnControlla, btnChiudi);

    auto* entry = new FieldEntry(this);
    entry->add(m_edit, {.base = {},
                        .highlight = false,
                        .keys = look.digitKeys ? FieldEntry::Keys::Digits : FieldEntry::Keys::Any});
    // Enter only brings the focus to "Controlla"; a second Enter presses it.
    entry->setChain({m_edit, btnControlla});
    // The filter is installed after the stored text has been placed, so that text is shown
    // unchanged; only later changes are trimmed and upper-cased.
    if (look.trimUpper) {
        Widgets::keepFiltered(m_edit, [](const QString& t) { return ShortText::upperTrimmed(t); });
    }

    connect(btnControlla, &QPushButton::clicked, this, &CheckDialog::btnControllaClick);
    connect(btnChiudi, &QPushButton::clicked, this, &QDialog::reject);
}

void CheckDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The focus is set here, after the base show, because before the dialog is visible there is no
    // window to hold the focus.
    m_edit->setFocus();
    // The text brought from the editor is selected: typing replaces it,
    // Enter and Enter check it as it is.
    m_edit->selectAll();
}

void CheckDialog::btnControllaClick()
{
    const Checks::CheckResult result = m_check(m_edit->text());
    if (result.box == Checks::CheckResult::Box::Information)
        Msg::information(this, result.message);
    else
        Msg::warning(this, result.message);
    // Valid and Wrong both end the dialog. NoVerdict, meaning an empty entry or a wrong length,
    // keeps it open and returns the focus to the edit.
    if (result.closesDialog()) {
        accept();
        return;
    }
    m_edit->setFocus();
}

// Sixteen characters, any keys, trimmed and upper-cased as typed.
TfrmCodFisc::TfrmCodFisc(QWidget* parent, const QString& text)
    : CheckDialog(
          parent, text,
          {.objectName = "frmCodFisc",
           .caption = u" Controllo codice fiscale"_s,
           .heading = u"Controllo codice fiscale"_s,
           .instruction = u"Immettere il codice fiscale e premere il pulsante di controllo."_s,
           .editName = "txtCodFisc",
           .maxLength = 16,
           .digitKeys = false,
           .trimUpper = true,
           .check = Checks::checkCodFisc})
{}

// Eleven characters; only digit keys get through.
TfrmPartitaIva::TfrmPartitaIva(QWidget* parent, const QString& text)
    : CheckDialog(parent, text,
                  {.objectName = "frmPartitaIva",
                   .caption = u" Controllo partita IVA"_s,
                   .heading = u"Controllo partita IVA"_s,
                   .instruction = u"Immettere il numero di partita IVA e premere il pulsante "
                                  u"di controllo."_s,
                   .editName = "txtPartitaIva",
                   .maxLength = 11,
                   .digitKeys = true,
                   .trimUpper = false,
                   .check = Checks::checkPartitaIva})
{}

// Up to 30 characters, though the check looks at digits only among the first 20.
TfrmCarta::TfrmCarta(QWidget* parent, const QString& text)
    : CheckDialog(parent, text,
                  {.objectName = "frmCarta",
                   .caption = u" Controllo carta di credito"_s,
                   .heading = u"Controllo carta di credito"_s,
                   .instruction = u"Immettere il numero di carta di credito e premere il "
                                  u"pulsante di controllo."_s,
                   .editName = "txtNumero",
                   .maxLength = 30,
                   .digitKeys = true,
                   .trimUpper = true,
                   .check = Checks::checkCarta})
{}

// Up to 27 characters, any keys, trimmed and upper-cased as typed.
TfrmIban::TfrmIban(QWidget* parent, const QString& text)
    : CheckDialog(parent, text,
                  {.objectName = "frmIban",
                   .caption = u" Controllo IBAN"_s,
                   .heading = u"Controllo IBAN"_s,
                   .instruction = u"Immettere l'IBAN e premere il pulsante di controllo."_s,
                   .editName = "txtIban",
                   .maxLength = 27,
                   .digitKeys = false,
                   .trimUpper = true,
                   .check = Checks::checkIban})
{}
