/*
 * Builds the modal dialog where the user sets the number the automatic document numbering starts
 * from, and keeps that start in the settings file. The caller picks the mode with setMode before
 * the dialog is shown. Only the word "fogli" makes showEvent load the stored start and makes
 * Applica write it back; in any other mode the dialog just accepts or rejects. The start field is
 * handed to FieldEntry with SheetMath::normaliseStart as its normaliser. A failed write shows an
 * error and leaves the dialog open.
 */
#include "Numerazione.h"

#include "FieldEntry.h"
#include "IniFile.h"
#include "Messages.h"
#include "PictureButton.h"
#include "Platform.h"
#include "SheetMath.h"
#include "SheetOps.h"
#include "ShortText.h"
#include "StorageError.h"
#include "Widgets.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// What the user may type; a longer start edited into the settings file by
// hand is still shown whole.
constexpr int StartLength = 5;
} // namespace

TfrmNumerazione::TfrmNumerazione(QWidget* parent) : QDialog(parent, Widgets::FixedWindowFlags)
{
    setObjectName(u"frmNumerazione"_s);
    setWindowTitle(u" Impostazione inizio numerazione"_s);
    setModal(true);
    Widgets::setGradientBackground(this);

    QFrame* shpSezione01 = Widgets::whiteBox(this, "shpSezione01", 6);
    auto* imgLogo = Widgets::label(
        shpSezione01, "imgLogo",
        u"<b>Numerazione automatica</b><ul>"
        u"<li>Questa funzione fa partire la numerazione automatica dei documenti da un numero "
        u"maggiore di 1.</li>"
        u"<li>Per usare la numerazione automatica premere Nuovo prima di compilare un "
        u"documento.</li></ul>"_s);
    imgLogo->setWordWrap(true);
    imgLogo->setFont(Widgets::font(u"Verdana", 9));
    auto* s1 = new QVBoxLayout(shpSezione01);
    s1->addWidget(imgLogo);

    QFrame* shpSezione02 = Widgets::whiteBox(this, "shpSezione02", 6);
    auto* icoMano = new Picture(u"icoMano"_s, u":/assets/mano.svg"_s, QSize(40, 40), shpSezione02);
    auto* grp = new QGroupBox(u" Inizia numerazione da: "_s, shpSezione02);
    grp->setObjectName(u"grpNumerazione"_s);
    // The field opens at "1", the same default that showEvent restores for an empty field and that
    // SheetOps::numberingStart gives when nothing is stored.
    m_txtInizio = new QLineEdit(u"1"_s);
    m_txtInizio->setObjectName(u"txtInizio"_s);
    Widgets::singleLine(m_txtInizio);
    m_txtInizio->setFont(Widgets::font(u"Verdana", 12, true));
    m_txtInizio->setAlignment(Qt::AlignCenter);
    m_txtInizio->setMaxLength(StartLength);
    auto* g = new QHBoxLayout(grp);
    g->addWidget(Widgets::focusFrame(grp, "effInizio", m_txtInizio));
    auto* s2 = new QHBoxLayout(shpSezione02);
    s2->addWidget(icoMano);
    s2->addWidget(grp, 1);

    auto* btnAnnulla = Widgets::button(this, "btnAnnulla", u"Annulla"_s);
    auto* btnApplica = Widgets::button(this, "btnApplica", u"Applica e chiudi"_s);
    // This hidden label holds the mode word set by setMode, and forTripSheets reads it back. It is
    // the dialog's only record of which numbering it edits.
    m_lblMemory = Widgets::hiddenLabel(this, "lblMemory");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnAnnulla);
    buttons->addWidget(btnApplica);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(shpSezione01);
    layout->addWidget(shpSezione02);
    layout->addLayout(buttons);
    // Tab goes from the start field to Annulla and then to Applica, the order the buttons are laid
    // out in.
    setTabOrder(m_txtInizio, btnAnnulla);
    setTabOrder(btnAnnulla, btnApplica);

    auto* entry = new FieldEntry(this);
    entry->add(m_txtInizio,
               {.base = {},
                .highlight = false,
                .keys = FieldEntry::Keys::Digits,
                .leaving = FieldEntry::Leaving::Custom,
                .normalise = [](const QString& t) { return SheetMath::normaliseStart(t); }});
    entry->setChain({m_txtInizio, btnApplica});
    connect(btnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnApplica, &QPushButton::clicked, this, &TfrmNumerazione::btnApplicaClick);
    // 420 by 300 is also the floor that changeEvent keeps, so a caption set later can only widen
    // the window.
    setFixedSize(420, 300);
}

void TfrmNumerazione::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::WindowTitleChange)
        return;
    // Title bars draw the caption in the system's font, a little larger at
    // most; room is left for the window's icon and the frame's buttons.
    QFont caption = QApplication::font();
    caption.setPointSizeF(caption.pointSizeF() * 1.2);
    // Example: a title 300 px wide in the enlarged font needs 460, so the window becomes 460 by
    // 300. A 200 px title needs 360, so the window stays 420.
    const int needed = QFontMetrics(caption).horizontalAdvance(windowTitle()) + 160;
    setFixedSize(std::max(420, needed), 300);
}

void TfrmNumerazione::setMode(const QString& word)
{
    m_lblMemory->setText(word);
}

bool TfrmNumerazione::forTripSheets() const
{
    // Trimming lets " fogli " match as well. The comparison is case-sensitive, so "Fogli" falls
    // back to the plain accept-or-reject mode.
    return ShortText::trimmed(m_lblMemory->text()) == u"fogli";
}

QString TfrmNumerazione::settingsPath() const
{
    return SheetOps::settingsPath(platform().programFolder());
}

void TfrmNumerazione::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // In the other modes the field keeps whatever text it already holds, since nothing is read
    // here.
    if (forTripSheets())
        Widgets::showStored(
            m_txtInizio,
            IniFile::read(settingsPath(), SheetOps::NumberingSection, SheetOps::NumberingKey),
            StartLength);
    // An empty stored value, or an empty field, shows "1" rather than a blank start.
    if (ShortText::trimmed(m_txtInizio->text()).isEmpty())
        m_txtInizio->setText(u"1"_s);
    m_txtInizio->setFocus();
}

void TfrmNumerazione::btnApplicaClick()
{
    if (forTripSheets()) {
        try {
            // The trimmed text is stored as it stands in the field. The same section and key are
            // read by showEvent and by SheetOps::numberingStart.
            IniFile::write(settingsPath(), SheetOps::NumberingSection, SheetOps::NumberingKey,
                           ShortText::trimmed(m_txtInizio->text()));
        } catch (const StorageError& e) {
            Msg::error(this, Messages::settingsNotWritten(e.file()));
            // Returning before accept keeps the dialog open, so the user can try again or press
            // Annulla.
            return;
        }
    }
    // Reached also in the other modes, where nothing has been stored.
    accept();
}
