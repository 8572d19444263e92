#include "Fogli.h"
#include "FogliCommands.h"

#include "Avvio.h"
#include "Formats.h"
#include "IniFile.h"
#include "Messages.h"
#include "PictureButton.h"
#include "Platform.h"
#include "RecordForm.h"
#include "ShortText.h"
#include "StatusLine.h"
#include "StorageError.h"
#include "TripSheetArchive.h"
#include "TripSheetRecord.h"
#include "Windows.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

struct Required
{
    QStringView field;
    const char16_t* message;
};

// Checked at Save in this order; the first empty one stops it.
constexpr Required RequiredFields[] = {
    {u"NumFoglio", u"Attenzione: per salvare la scheda è necessario indicare il numero "
                   u"progressivo del Foglio di Marcia."},
    {u"DataApertura", u"Attenzione: per salvare la scheda è necessario indicare la data di "
                      u"apertura del Foglio di Marcia."},
    {u"OraApertura", u"Attenzione: per salvare la scheda è necessario indicare l'ora di apertura "
                     u"del Foglio di Marcia."},
    {u"Ufficio", u"Attenzione: per salvare la scheda è necessario indicare l'Ufficio emittente."},
    {u"Conduttore", u"Attenzione: per salvare la scheda è necessario indicare il conduttore."},
    {u"TelCel", u"Attenzione: per salvare la scheda è necessario indicare il numero di cellulare "
                u"del conduttore."},
    {u"Veicolo", u"Attenzione: per salvare la scheda è necessario indicare la marca e il modello "
                 u"del veicolo."},
    {u"Targa", u"Attenzione: per salvare la scheda è necessario indicare il numero di targa del "
               u"veicolo."},
};

// Fields the clear routine leaves alone: the issuing office carries over,
// the opening date and time are proposed anew.
bool keptByClear(QLatin1StringView name)
{
    return name == "Ufficio"_L1 || name == "DataApertura"_L1 || name == "OraApertura"_L1;
}

} // namespace

TfrmFogli::TfrmFogli(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"frmFogli"_s);
    setWindowTitle(u" Velandra - Archivio Fogli di Marcia"_s);
    setStyleSheet(u"TfrmFogli { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                  u"stop:0 #4682B4, stop:1 #FFFFFF); }"_s);
    setAttribute(Qt::WA_StyledBackground);

    Commands c;
    buildForm(c);

    auto* status = new StatusLine(m_panInfo);
    for (const auto& [control, text] : c.hoverTexts())
        status->watch(control, text);
    for (const char* frame : {"shpContainer", "shpPulsanti01", "shpPulsanti02", "shpPulsanti03",
                              "shpPulsanti04", "shpPulsanti05", "shpPulsanti06", "bkgNumFoglio",
                              "bkgConduttore", "bkgTratte", "bkgRifornimenti", "bkgCalcoloKm"}) {
        if (auto* w = findChild<QWidget*>(QLatin1StringView(frame)))
            status->watch(w, QString());
    }

    connect(c.cmdNuovo, &PictureButton::clicked, this, &TfrmFogli::cmdNuovoClick);
    connect(c.cmdSalva, &PictureButton::clicked, this, &TfrmFogli::cmdSalvaClick);
    connect(c.cmdPrimo, &PictureButton::clicked, this, [this] { browse(SheetOps::Move::First); });
    connect(c.cmdIndietro, &PictureButton::clicked, this,
            [this] { browse(SheetOps::Move::Previous); });
    connect(c.cmdAvanti, &PictureButton::clicked, this, [this] { browse(SheetOps::Move::Next); });
    connect(c.cmdUltimo, &PictureButton::clicked, this, [this] { browse(SheetOps::Move::Last); });
    connect(c.cmdEsci, &PictureButton::clicked, this, &QWidget::close);
}

TfrmFogli::~TfrmFogli() = default;

void TfrmFogli::setArchivePath(const QString& path)
{
    m_lblFile->setText(path);
}

QString TfrmFogli::archivePath() const
{
    return ShortText::trimmed(m_lblFile->text()).toString();
}

QString TfrmFogli::settingsPath() const
{
    return SheetOps::settingsPath(platform().programFolder());
}

void TfrmFogli::loadSheet(const TripSheetRecord& sheet, qint64 position)
{
    m_form->load(sheet);
    m_lblPosizione->setText(QString::number(position));
}

void TfrmFogli::setOpeningNow()
{
    const QDateTime now = platform().now();
    m_form->edit(u"DataApertura")->setText(Formats::date(now.date()));
    m_form->edit(u"OraApertura")->setText(Formats::time(now.time()));
}

void TfrmFogli::clearSheet()
{
    setOpeningNow();
    // The closing date and time are emptied too: a new sheet must not
    // inherit them from the sheet shown before and count as closed.
    for (std::size_t i = 0; i < TripSheetFields::Table.size(); ++i) {
        if (!keptByClear(TripSheetFields::Table[i].latin1Name()))
            m_form->edit(int(i))->clear();
    }
    m_lblPosizione->clear();
}

void TfrmFogli::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return; // the window coming back from minimised is not a new showing
    m_form->edit(u"Ufficio")
        ->setText(IniFile::read(settingsPath(), SheetOps::OfficeSection, SheetOps::OfficeKey));
    clearSheet();
    m_form->edit(u"NumFoglio")->setFocus();
}

void TfrmFogli::closeEvent(QCloseEvent* event)
{
    try {
        IniFile::write(settingsPath(), SheetOps::OfficeSection, SheetOps::OfficeKey,
                       ShortText::trimmed(m_form->edit(u"Ufficio")->text()));
    } catch (const StorageError& e) {
        // The editor stays open: closing would lose the office silently.
        Msg::error(this, Messages::settingsNotWritten(e.file()));
        event->ignore();
        return;
    }
    windows().showScreen(windows().avvio());
    event->accept();
}

void TfrmFogli::cmdNuovoClick()
{
    try {
        const QString start = SheetOps::numberingStart(settingsPath());
        m_lblInizio->setText(start);
        const qint64 count = TripSheetArchive::count(archivePath());
        clearSheet();
        m_form->edit(u"NumFoglio")
            ->setText(QString::number(SheetOps::proposedNumber(start, count)));
        setOpeningNow();
        m_form->edit(u"Conduttore")->setFocus();
    } catch (const std::runtime_error&) {
        // StorageError, or a numbering start that is not a number.
        Msg::error(this, Messages::archiveAccess());
    }
}

void TfrmFogli::cmdSalvaClick()
{
    for (const Required& r : RequiredFields) {
        QLineEdit* e = m_form->edit(r.field);
        if (ShortText::trimmed(e->text()).isEmpty()) {
            Msg::warning(this, QString::fromUtf16(r.message));
            e->setFocus();
            return;
        }
    }
    // The field being edited finishes its leaving action before its text is taken.
    if (QWidget* editing = focusWidget())
        editing->clearFocus();

    TripSheetRecord sheet;
    m_form->store(sheet);
    const bool stored = !ShortText::trimmed(m_lblPosizione->text()).isEmpty();
    try {
        const qint64 position = SheetOps::save(archivePath(), m_lblPosizione->text(), sheet);
        m_lblPosizione->setText(QString::number(position));
    } catch (const std::runtime_error&) {
        // StorageError, or a record position that is not a number.
        Msg::warning(this, Messages::archiveAccess());
        return;
    }
    Msg::information(this, stored ? u"Le modifiche apportate alla scheda corrente sono state "
                                    u"salvate in archivio."_s
                                  : u"La scheda corrente è stata inserita in archivio."_s);
}

void TfrmFogli::browse(SheetOps::Move move)
{
    try {
        const SheetOps::Browse b = SheetOps::browse(archivePath(), move, m_lblPosizione->text());
        switch (b.outcome) {
        case SheetOps::Browse::Load:
            loadSheet(b.record, b.position);
            break;
        case SheetOps::Browse::EmptyArchive:
            if (b.clearPosition)
                m_lblPosizione->clear();
            Msg::information(this, Messages::emptyArchive());
            break;
        case SheetOps::Browse::Nothing:
            break;
        }
    } catch (const std::runtime_error&) {
        // StorageError or a position that is not a number.
        if (move == SheetOps::Move::First)
            Msg::warning(this, Messages::archiveAccess());
        else
            Msg::error(this, Messages::archiveAccess());
    }
}
