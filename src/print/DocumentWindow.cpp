/*
 * Builds the small fixed window shared by print and preview commands and reads editor controls for
 * it. controlTexts gives a lookup that finds a control by name each time it is called, so texts
 * are current when produce() runs. The window lays out an instruction picture over "Annulla" and
 * the command button; the command calls the subclass's produce(), reports any exception with the
 * window's failure text, and always closes with accept.
 */
#include "DocumentWindow.h"

#include "PictureButton.h"
#include "Platform.h"
#include "ReportError.h"
#include "Widgets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

// The window cannot be resized; the picture takes 446 of its 470 pixels of width, leaving the
// 12-pixel margins on each side.
constexpr QSize WindowSize(470, 250);
constexpr QSize PictureSize(446, 170);

// The instruction picture: the command's picture, the heading and what to
// press, on a royal-blue band.
Picture* instructionPicture(QWidget* parent, const DocumentWindow::Setup& s)
{
    // The drawing is a function of the device pixel ratio, so the picture can be redrawn sharp at
    // any ratio; at 2 the pixmap is 892 by 340 but painted in 446 by 170 units.
    auto draw = [s](qreal dpr) {
        QPixmap pm(PictureSize * dpr);
        pm.setDevicePixelRatio(dpr);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, PictureSize.height());
        g.setColorAt(0, QColor(0x41, 0x69, 0xE1));
        g.setColorAt(1, QColor(0x46, 0x82, 0xB4));
        p.setBrush(g);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(PictureSize)), 8, 8);
        p.drawPixmap(QPoint(16, 16), Widgets::svgPicture(s.picture, QSize(56, 56), dpr));
        p.setPen(Qt::white);
        p.setFont(Widgets::font(u"Verdana", 16, true));
        p.drawText(QRect(88, 16, PictureSize.width() - 100, 56), Qt::AlignVCenter | Qt::AlignLeft,
                   s.heading);
        p.setFont(Widgets::font(u"Verdana", 9));
        p.drawText(QRect(16, 84, PictureSize.width() - 32, PictureSize.height() - 92),
                   Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap, s.instructions);
        return pm;
    };
    // The picture is parented to the window, which owns and deletes it.
    return new Picture(u"imgLogo01"_s, draw, PictureSize, parent);
}

} // namespace

ControlTexts controlTexts(const QWidget* editor)
{
    // A QPointer, so once the editor is destroyed the lookup finds no control and raises instead
    // of touching freed memory.
    return [window = QPointer<const QWidget>(editor)](const QString& name) {
        QWidget* control = window ? window->findChild<QWidget*>(name) : nullptr;
        // Only edits, combo boxes and labels give text; a control of any other type raises just
        // like a missing name.
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            return edit->text();
        if (auto* combo = qobject_cast<QComboBox*>(control))
            return combo->currentText();
        if (auto* label = qobject_cast<QLabel*>(control))
            return label->text();
        throw ReportError(u"Il campo %1 non \u00E8 nella scheda."_s.arg(name));
    };
}

DocumentWindow::DocumentWindow(QWidget* parent, const Setup& setup, Report document,
                               ControlTexts texts)
    : QDialog(parent, Widgets::FixedWindowFlags), m_repDocumento(std::move(document)),
      m_texts(std::move(texts)), m_failure(setup.failure)
{
    setObjectName(QLatin1StringView(setup.objectName));
    setWindowTitle(setup.caption);
    setModal(true);
    setFixedSize(WindowSize);
    Widgets::setGradientBackground(this);

    Picture* imgLogo01 = instructionPicture(this, setup);
    QPushButton* btnAnnulla = Widgets::button(this, "btnAnnulla", u"Annulla"_s);
    QPushButton* btnStampa = Widgets::button(this, "btnStampa", setup.command);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnAnnulla);
    buttons->addWidget(btnStampa);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(imgLogo01);
    layout->addStretch(1);
    layout->addLayout(buttons);

    // Annulla comes first and holds the focus, so Enter or Space alone does not start printing.
    setTabOrder(btnAnnulla, btnStampa);
    btnAnnulla->setFocus();

    connect(btnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnStampa, &QPushButton::clicked, this, &DocumentWindow::btnStampaClick);
}

DocumentWindow::~DocumentWindow() = default;

// accept is reached whether produce succeeds or throws any std::exception; exceptions of other
// types are not caught here.
void DocumentWindow::btnStampaClick()
{
    // Whatever fails, the window closes; no exception leaves the click.
    try {
        produce();
    } catch (const std::exception&) {
        Msg::warning(this, m_failure);
    }
    accept();
}
