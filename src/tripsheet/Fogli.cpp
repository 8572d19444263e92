/*
 * Drives the trip-sheet editor. The constructor builds the controls through buildForm, then wires
 * each command to a slot or lambda and hooks up the status line, the unsaved mark and the field
 * entry rules. The on-screen fields held by m_form, together with the hidden lblPosizione label,
 * are the state that New, Save, browsing and the search windows change. An empty lblPosizione
 * means the sheet is not yet in the archive, while a number is its record position. Every path
 * that replaces or changes the sheet ends in checkSheet so the notices match what is shown, and
 * the paths that load or reset it also call m_unsaved->setStored.
 */
#include "Fogli.h"
#include "FogliCommands.h"

#include "AnteprimaFoglio.h"
#include "Avvisi.h"
#include "Calendario.h"
#include "DriverRegistry.h"
#include "ExpFogli.h"
#include "FieldEntry.h"
#include "FogliEntry.h"
#include "Formats.h"
#include "Guida.h"
#include "IniFile.h"
#include "Messages.h"
#include "Numerazione.h"
#include "PictureButton.h"
#include "Platform.h"
#include "RecordForm.h"
#include "SearchWindows.h"
#include "SheetMath.h"
#include "ShortText.h"
#include "StampaFoglio.h"
#include "StatusLine.h"
#include "StorageError.h"
#include "TripSheetArchive.h"
#include "TripSheetRecord.h"
#include "UnsavedMark.h"
#include "Widgets.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

// A field Save will not go without, with the warning shown when its trimmed text is empty.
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
    // Names are compared whole, so DataChiusura and OraChiusura are cleared even though they share
    // a prefix with the kept opening fields.
    return name == "Ufficio"_L1 || name == "DataApertura"_L1 || name == "OraApertura"_L1;
}

} // namespace

// buildForm must run first: every later step reads the controls and members it creates, among them
// m_form, m_panInfo, m_lblAvvisi and the pointers in c.
TfrmFogli::TfrmFogli(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"frmFogli"_s);
    setWindowTitle(u" Velandra - Archivio Fogli di Marcia"_s);
    Widgets::setGradientBackground(this);

    // c is only a local holder of pointers to controls that sit in the window's widget tree, so
    // the connections made below stay valid after c is gone.
    Commands c;
    buildForm(c);

    // Each command shows its hover text in m_panInfo; the window, frames and icons are watched
    // with an empty text, so moving off a command onto the background empties the line.
    auto* status = m_status = new StatusLine(m_panInfo);
    for (const auto& [control, text] : c.hoverTexts())
        status->watch(control, text);
    status->watch(this, QString());
    // findChild looks these up by object name, so each name must match the one buildForm gives the
    // frame or icon.
    for (const char* frame :
         {"shpContainer", "shpPulsanti01", "shpPulsanti02", "shpPulsanti03", "shpPulsanti04",
          "shpPulsanti05", "shpPulsanti06", "bkgNumFoglio", "bkgDataApertura", "bkgDataChiusura",
          "bkgUfficio", "bkgConduttore", "bkgVeicolo", "bkgTratte", "bkgRifornimenti",
          "bkgCalcoloKm", "icoRifornimenti", "icoCalcoloKm", "icoTotKm"})
        status->watch(findChild<QWidget*>(QLatin1StringView(frame)), QString());

    connect(c.cmdNuovo, &PictureButton::clicked, this, &TfrmFogli::cmdNuovoClick);
    connect(c.cmdSalva, &PictureButton::clicked, this, &TfrmFogli::cmdSalvaClick);
    // The four browse buttons share one slot and differ only in the direction handed to
    // SheetOps::browse.
    connect(c.cmdPrimo, &PictureButton::clicked, this, [this] { browse(SheetOps::Move::First); });
    connect(c.cmdIndietro, &PictureButton::clicked, this,
            [this] { browse(SheetOps::Move::Previous); });
    connect(c.cmdAvanti, &PictureButton::clicked, this, [this] { browse(SheetOps::Move::Next); });
    connect(c.cmdUltimo, &PictureButton::clicked, this, [this] { browse(SheetOps::Move::Last); });
    connect(c.cmdEsci, &PictureButton::clicked, this, &QWidget::close);
    connect(c.cmdGuida, &PictureButton::clicked, this,
            [this] { showHelp(this, HelpTopic::TripSheets); });
    // The search window gets loadSheet as its callback, so picking a found sheet puts it and its
    // record position on this screen.
    connect(c.cmdTrova, &PictureButton::clicked, this, [this] {
        TfrmTrovaFogli search(this, archivePath(),
                              [this](const Record& r, qint64 n) { loadSheet(r, n); });
        search.setMode(u"fogli"_s);
        platform().showModal(search);
    });
    connect(c.cmdFogliAperti, &PictureButton::clicked, this, [this] {
        TfrmRiepAperti summary(this, archivePath(),
                               [this](const Record& r, qint64 n) { loadSheet(r, n); });
        platform().showModal(summary);
    });
    connect(c.cmdEsporta, &PictureButton::clicked, this, [this] {
        TfrmExpFogli window(this, archivePath());
        platform().showModal(window);
    });
    // Only the second callback given to the registry search acts; it fills the driver and vehicle
    // fields from the chosen registry record.
    connect(c.impConduttore, &PictureButton::clicked, this, [this] {
        // The driver's name, mobile, make and model, and plate, each trimmed.
        TfrmTrovaAnagrafica search(
            this, DriverRegistry::pathIn(platform().programFolder()), [](const Record&, qint64) {},
            [this](const Record& d, qint64) {
                m_form->edit(u"Conduttore")->setText(d.text(u"Conducente"));
                m_form->edit(u"TelCel")->setText(d.text(u"TelCel"));
                // Make and model share the one Veicolo field, joined by a single space.
                m_form->edit(u"Veicolo")->setText(d.text(u"Marca") + u' ' + d.text(u"Modello"));
                m_form->edit(u"Targa")->setText(d.text(u"Targa"));
                // Noticed, never refused: the office may know better.
                if (d.text(u"Ferie") == u"Sì")
                    m_notices->setHolidayDriver(d.text(u"Conducente"));
                else
                    m_notices->forgetHolidayDriver();
                // setText does not count as leaving a field, so the notices are asked for again
                // here explicitly now that driver and plate have changed.
                checkSheet();
            });
        search.setMode(u"fogli"_s);
        platform().showModal(search);
    });
    connect(c.cmdStampa, &PictureButton::clicked, this, [this] {
        TfrmStampaFoglio window(this, controlTexts(this));
        platform().showModal(window);
    });
    connect(c.cmdAnteprima, &PictureButton::clicked, this, [this] {
        TfrmAnteprimaFoglio window(this, controlTexts(this));
        platform().showModal(window);
    });
    connect(c.cmdNumerazione, &PictureButton::clicked, this, &TfrmFogli::cmdNumerazioneClick);
    connect(c.btnCalcolaKm, &QPushButton::clicked, this, &TfrmFogli::btnCalcolaKmClick);
    connect(c.btnCalcolaRif, &QPushButton::clicked, this, &TfrmFogli::btnCalcolaRifClick);
    Widgets::editorKeys(this, {.nuovo = c.cmdNuovo,
                               .salva = c.cmdSalva,
                               .trova = c.cmdTrova,
                               .stampa = c.cmdStampa,
                               .esporta = c.cmdEsporta,
                               .primo = c.cmdPrimo,
                               .indietro = c.cmdIndietro,
                               .avanti = c.cmdAvanti,
                               .ultimo = c.cmdUltimo,
                               .guida = c.cmdGuida});
    // The state handed to the mark is the record bytes the fields would store, followed by the
    // position text in UTF-8; the same fields at another position therefore make a different
    // state.
    m_unsaved = new UnsavedMark(this, c.cmdSalva, [this] {
        TripSheetRecord shown;
        m_form->store(shown);
        return QByteArray(shown.data(), shown.size()) + m_lblPosizione->text().toUtf8();
    });

    // FogliEntry sets every field's rule and the Enter chain; the date-key and leaving hooks come
    // back to this window.
    FieldEntry* entry = FogliEntry::install(this, *m_form, c.btnCalcolaRif, c.btnCalcolaKm);
    entry->onDateKey([this](QLineEdit* field) { pickDate(field); });
    // Created before the leaving hook is set, so checkSheet always finds it; it writes into the
    // NoticeStrip made by buildForm.
    m_notices = new SheetNotices(m_lblAvvisi);
    entry->onLeft([this](QLineEdit* field) {
        // Only fields the checks read ask for a new check on leaving: leaving txtTarga does,
        // leaving txtVeicolo does not.
        if (FogliEntry::checkedOnLeaving(field->objectName()))
            checkSheet();
    });
    // The plate is kept upper case and trimmed as it is edited.
    Widgets::keepFiltered(m_form->edit(u"Targa"),
                          [](const QString& t) { return ShortText::upperTrimmed(t); });
}

TfrmFogli::~TfrmFogli() = default;

void TfrmFogli::setArchivePath(const QString& path)
{
    m_lblFile->setText(path);
}

QString TfrmFogli::archivePath() const
{
    // Trimmed, so stray spaces in the label's text do not reach the archive calls.
    return ShortText::trimmed(m_lblFile->text()).toString();
}

QString TfrmFogli::settingsPath() const
{
    // The settings file is found from the program folder, not from the archive path.
    return SheetOps::settingsPath(platform().programFolder());
}

void TfrmFogli::loadSheet(const Record& sheet, qint64 position)
{
    m_form->load(sheet);
    // Save later passes this text back to SheetOps::save, so the sheet is written to the record it
    // came from.
    m_lblPosizione->setText(QString::number(position));
    // A freshly loaded sheet counts as stored, and any holiday notice about a previously imported
    // driver is dropped.
    m_unsaved->setStored();
    m_notices->forgetHolidayDriver();
    checkSheet();
}

void TfrmFogli::checkSheet()
{
    TripSheetRecord shown;
    m_form->store(shown);
    bool stored = false;
    // An empty or non-numeric position, as on a new sheet, leaves stored false and the checks get
    // no position; "12" gives position 12.
    const qint64 position = ShortText::trimmed(m_lblPosizione->text()).toLongLong(&stored);
    m_notices->check(archivePath(), shown, stored ? std::optional<qint64>(position) : std::nullopt);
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
        // setText, unlike clear(), also forgets the field's edit history:
        // Undo must not bring back what the sheet before held.
        if (!keptByClear(TripSheetFields::Table[i].latin1Name()))
            m_form->edit(int(i))->setText(QString());
    }
    // An empty position makes Save treat the sheet as not yet in the archive.
    m_lblPosizione->clear();
}

void TfrmFogli::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return; // the window coming back from minimised is not a new showing
    // On each real showing the office is read from the settings before clearSheet runs, which
    // keeps that field, so the saved office is what the new sheet shows.
    m_form->showStored(u"Ufficio",
                       IniFile::read(settingsPath(), SheetOps::OfficeSection, SheetOps::OfficeKey));
    clearSheet();
    m_form->edit(u"NumFoglio")->setFocus();
    // Marked stored after the reset so a freshly cleared sheet is not reported as unsaved.
    m_unsaved->setStored();
    m_status->reset();
    // The notices read their settings before the first check runs.
    m_notices->configure(settingsPath());
    m_notices->forgetHolidayDriver();
    checkSheet();
}

void TfrmFogli::closeEvent(QCloseEvent* event)
{
    try {
        // The office is written trimmed, as it stands in the field, so the next showing proposes
        // it again.
        IniFile::write(settingsPath(), SheetOps::OfficeSection, SheetOps::OfficeKey,
                       ShortText::trimmed(m_form->edit(u"Ufficio")->text()));
    } catch (const StorageError& e) {
        // The editor stays open: closing would lose the office silently.
        Msg::error(this, Messages::settingsNotWritten(e.file()));
        event->ignore();
        return;
    }
    // Reached only after the write succeeded; a failed write has already ignored the event and
    // left the window open.
    Q_EMIT closed();
    event->accept();
}

void TfrmFogli::cmdNuovoClick()
{
    try {
        // The start and the archive count are read before clearSheet, so if either throws, the
        // fields of the sheet on screen are left as they were.
        const QString start = SheetOps::numberingStart(settingsPath());
        m_lblInizio->setText(start);
        const qint64 count = TripSheetArchive::count(archivePath());
        clearSheet();
        // proposedNumber derives the sheet number from the numbering start and the number of
        // records already in the archive.
        m_form->edit(u"NumFoglio")
            ->setText(QString::number(SheetOps::proposedNumber(start, count)));
        setOpeningNow();
        // The number is proposed, so the focus goes to the driver field.
        m_form->edit(u"Conduttore")->setFocus();
        m_unsaved->setStored();
        m_notices->forgetHolidayDriver();
        checkSheet();
    } catch (const std::runtime_error&) {
        // StorageError, or a numbering start that is not a number.
        Msg::error(this, Messages::archiveAccess());
    }
}

void TfrmFogli::cmdSalvaClick()
{
    // Fields are checked in table order; the first one whose trimmed text is empty gets the
    // warning and the focus, and nothing is stored.
    for (const Required& r : RequiredFields) {
        QLineEdit* e = m_form->edit(r.field);
        if (ShortText::trimmed(e->text()).isEmpty()) {
            Msg::warning(this, QString::fromUtf16(r.message));
            e->setFocus();
            return;
        }
    }
    // The field being edited finishes its leaving action before its text is
    // taken, and gets the focus back afterwards.
    QWidget* editing = focusWidget();
    FieldEntry::finishEditing(this);
    // The guard restores the focus on every exit, including the early return after a failed write.
    const auto refocus = qScopeGuard([editing] {
        if (editing)
            editing->setFocus();
    });

    TripSheetRecord sheet;
    m_form->store(sheet);
    // Taken before saving, because the label gets the new position afterwards; it picks the
    // wording of the final message.
    const bool stored = !ShortText::trimmed(m_lblPosizione->text()).isEmpty();
    try {
        // save returns the record position and the label takes it, so a second Save of the same
        // sheet passes a position rather than an empty text.
        const qint64 position = SheetOps::save(archivePath(), m_lblPosizione->text(), sheet);
        m_lblPosizione->setText(QString::number(position));
        m_unsaved->setStored();
        // The notices are told the archive was written before they are checked again.
        m_notices->archiveWritten();
        checkSheet();
    } catch (const std::runtime_error&) {
        // StorageError, or a record position that is not a number.
        Msg::warning(this, Messages::archiveAccess());
        // The confirmation follows only a write that succeeded.
        return;
    }
    Msg::information(this, Messages::recordSaved(stored));
}

void TfrmFogli::browse(SheetOps::Move move)
{
    try {
        // The move is computed from the current position text; the outcome says whether to load a
        // record, report an empty archive or do nothing.
        const SheetOps::Browse b = SheetOps::browse(archivePath(), move, m_lblPosizione->text());
        switch (b.outcome) {
        case SheetOps::Browse::Load:
            loadSheet(b.record, b.position);
            break;
        case SheetOps::Browse::EmptyArchive:
            // The position is cleared only when the browse result asks for it.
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

void TfrmFogli::cmdNumerazioneClick()
{
    TfrmNumerazione dialog(this);
    dialog.setMode(u"fogli"_s);
    dialog.setWindowTitle(u" Impostazione inizio numerazione Fogli di Marcia"_s);
    platform().showModal(dialog);
}

void TfrmFogli::pickDate(QLineEdit* field)
{
    TfrmCalendario picker(this, *m_form);
    // The edit's object name minus its three-letter txt prefix is the record name, e.g.
    // txtDataPar03 gives DataPar03, which identifierFor turns into fogli_datapar03.
    picker.setMode(TfrmCalendario::identifierFor(field->objectName().sliced(3)));
    platform().showModal(picker);
}

QLabel* TfrmFogli::scratch(const QString& name) const
{
    // Looks up the hidden mem labels that buildForm creates, by object name.
    return findChild<QLabel*>(name);
}

void TfrmFogli::btnCalcolaKmClick()
{
    // Pending edits finish first, so the odometer fields have had their trimming leave action
    // before they are read.
    FieldEntry::finishEditing(this);
    const SheetMath::KmTotals km = SheetMath::kmDriven(m_form->edit(u"KmPartenza")->text(),
                                                       m_form->edit(u"KmRientro")->text());
    // All three fields take kmDriven's results, so the two readings may come back reformatted as
    // well as the total.
    m_form->edit(u"KmPartenza")->setText(km.partenza);
    m_form->edit(u"KmRientro")->setText(km.rientro);
    m_form->edit(u"KmPercorsi")->setText(km.percorsi);
}

void TfrmFogli::btnCalcolaRifClick()
{
    FieldEntry::finishEditing(this);
    std::array<QString, 3> litri;
    std::array<QString, 3> importi;
    // Each of the three stops goes through its mem labels, reset first to 0 and 0,00; with stop 2
    // left blank, litri becomes {first, "0", third}.
    for (int stop = 1; stop <= 3; ++stop) {
        QLabel* memImporto = scratch(TripSheetFields::numbered(u"memImporto", stop));
        QLabel* memLitri = scratch(TripSheetFields::numbered(u"memLitri", stop));
        memImporto->setText(u"0,00"_s);
        memLitri->setText(u"0"_s);
        // An empty stop counts as zero; the fields themselves stay as typed.
        const QStringView importo =
            ShortText::trimmed(m_form->edit(TripSheetFields::numbered(u"Importo", stop))->text());
        if (!importo.isEmpty())
            memImporto->setText(importo.toString());
        const QStringView litro =
            ShortText::trimmed(m_form->edit(TripSheetFields::numbered(u"Litri", stop))->text());
        if (!litro.isEmpty())
            memLitri->setText(litro.toString());
        litri[std::size_t(stop - 1)] = memLitri->text();
        importi[std::size_t(stop - 1)] = memImporto->text();
    }
    // When every value is a number, the two totals are filled and the per-stop fields are left
    // alone.
    if (const auto totals = SheetMath::fuelTotals(litri, importi)) {
        m_form->edit(u"LitriTot")->setText(totals->litri);
        m_form->edit(u"ImportoTot")->setText(totals->importo);
        return;
    }
    // Something that is not a number: the eight fuel fields start again.
    for (const char16_t* group : {u"Importo", u"Litri"}) {
        for (int stop = 1; stop <= 3; ++stop)
            m_form->edit(TripSheetFields::numbered(group, stop))->clear();
    }
    m_form->edit(u"LitriTot")->clear();
    m_form->edit(u"ImportoTot")->clear();
}
