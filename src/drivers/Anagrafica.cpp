/*
 * Runs the driver registry editor: the command, field and required-field tables drive how the form
 * is built, which hint each control shows, how each field is typed in and what Save checks. The
 * position label is the shared state: empty means a new entry, otherwise it holds the stored
 * entry's position, and save, duplicate and browse all read it. The UnsavedMark snapshots the
 * screen and compares it against the last stored state, so every load, save or reset calls
 * setStored, and edits outside the fields call check. The constructor must build the commands
 * before the form, and the form before the status line and the wiring, which look up its widgets.
 */
#include "Anagrafica.h"
#include "AnagraficaCommands.h"

#include "AllegaCartella.h"
#include "CheckDialogs.h"
#include "DriverRegistry.h"
#include "ExpAnagrafica.h"
#include "FieldEntry.h"
#include "Guida.h"
#include "Messages.h"
#include "OpenURL.h"
#include "PictureButton.h"
#include "Platform.h"
#include "RecordForm.h"
#include "RecordOps.h"
#include "SearchWindows.h"
#include "ShortText.h"
#include "StampaConduttore.h"
#include "StatusLine.h"
#include "UnsavedMark.h"
#include "Widgets.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

using C = TfrmAnagrafica::Commands;

// Each row gives a member pointer into Commands, so the constructor can reach the built button and
// register its hover text without naming it again.
const Command CommandTable[] = {
    {&C::cmdNuovo, "cmdNuovo", "nuovo", u"Nuovo",
     u"Prepara la schermata per la registrazione di una nuova scheda."},
    {&C::cmdDuplica, "cmdDuplica", "duplica", u"Duplica",
     u"Prepara la schermata per la registrazione di una nuova scheda duplicando i dati correnti."},
    {&C::cmdFile, "cmdFile", "allega", u"Allega file", u"Allega file alla scheda corrente."},
    {&C::cmdSalva, "cmdSalva", "salva", u"Salva", u"Salva la scheda corrente in archivio."},
    {&C::cmdTrova, "cmdTrova", "trova", u"Trova", u"Trova schede in archivio."},
    {&C::cmdStampa, "cmdStampa", "stampa", u"Stampa", u"Stampa la scheda corrente."},
    {&C::cmdEsporta, "cmdEsporta", "esporta", u"Esporta archivio",
     u"Esporta le schede in archivio in un file di Excel."},
    {&C::cmdFerie, "cmdFerie", "ferie", u"In ferie",
     u"Visualizza l'elenco dei conduttori attualmente in ferie."},
    {&C::cmdServizio, "cmdServizio", "servizio", u"In servizio",
     u"Visualizza l'elenco dei conduttori attualmente in servizio."},
    {&C::cmdTrasferte, "cmdTrasferte", "trasferte", u"S\u00EC trasferte",
     u"Visualizza l'elenco dei conduttori disponibili per trasferte."},
    {&C::cmdGuida, "cmdGuida", "guida", u"Guida",
     u"Visualizza la pagina della guida sensibile al contesto."},
    {&C::cmdEsci, "cmdEsci", "esci", u"Esci", u"Esci da questa schermata di lavoro."},
};

// The arrows have empty labels; the constructor connects each one to browse with the matching
// RecordOps::Move.
const Command ArrowTable[] = {
    {&C::cmdPrimo, "cmdPrimo", "primo", u"", u"Visualizza la prima scheda in archivio."},
    {&C::cmdIndietro, "cmdIndietro", "indietro", u"",
     u"Visualizza la scheda precedente in archivio."},
    {&C::cmdAvanti, "cmdAvanti", "avanti", u"", u"Visualizza la scheda successiva in archivio."},
    {&C::cmdUltimo, "cmdUltimo", "ultimo", u"", u"Visualizza l'ultima scheda in archivio."},
};

// The four check buttons share the "spunta" picture and differ only in which field openCheck is
// given.
const Command SmallTable[] = {
    {&C::btnCodFisc, "btnCodFisc", "spunta", u"", u"Controlla il codice fiscale."},
    {&C::btnCarta, "btnCarta", "spunta", u"", u"Controlla il numero di carta di credito."},
    {&C::btnPartitaIva, "btnPartitaIva", "spunta", u"", u"Controlla il numero di partita IVA."},
    {&C::btnIban, "btnIban", "spunta", u"", u"Controlla l'IBAN."},
    {&C::btnEmail, "btnEmail", "posta", u"", u"Invia una e-mail all'indirizzo indicato."},
};

// The text fields in tab (and Enter) order; PEC is shown in txtFax.
const std::array<EditField, 26> EditFields = {{
    {"Conducente"_L1, u"txtConducente"_s, u"Cognome e nome:", 50},
    {"Patenti"_L1, u"txtPatenti"_s, u"Patenti di guida:", 50},
    {"Recapito"_L1, u"txtRecapito"_s, u"Recapito preferenziale:", 50},
    {"Via"_L1, u"txtVia"_s, u"Via / Piazza e numero civico:", 120},
    {"Cap"_L1, u"txtCap"_s, u"CAP:", 12},
    {"Citta"_L1, u"txtCitta"_s, u"Citt\u00E0:", 50},
    {"Prov"_L1, u"txtProv"_s, u"Prov.", 2},
    {"Compensi"_L1, u"txtCompensi"_s, u"Compensi pattuiti:", 250},
    {"TelCasa"_L1, u"txtTelCasa"_s, u"Tel. casa:", 30},
    {"TelUff"_L1, u"txtTelUff"_s, u"Tel. ufficio:", 30},
    {"TelCel"_L1, u"txtTelCel"_s, u"Tel. cellulare:", 30},
    {"Pec"_L1, u"txtFax"_s, u"PEC:", 50},
    {"Email"_L1, u"txtEmail"_s, u"E-mail:", 50},
    {"CodFisc"_L1, u"txtCodFisc"_s, u"Codice fiscale:", 16},
    {"Carta"_L1, u"txtCarta"_s, u"Carta di credito n.", 30},
    {"ScadeCarta"_L1, u"txtScadeCarta"_s, u"Scadenza:", 30},
    {"PartitaIva"_L1, u"txtPartitaIva"_s, u"Partita IVA:", 11},
    {"Iban"_L1, u"txtIban"_s, u"IBAN:", 27},
    {"Veicolo"_L1, u"txtVeicolo"_s, u"Tipo veicolo assegnato:", 50},
    {"Marca"_L1, u"txtMarca"_s, u"Marca:", 50},
    {"Modello"_L1, u"txtModello"_s, u"Modello:", 50},
    {"Colore"_L1, u"txtColore"_s, u"Colore:", 50},
    {"Alimentazione"_L1, u"txtAlimentazione"_s, u"Alimentazione:", 50},
    {"Targa"_L1, u"txtTarga"_s, u"Targa:", 30},
    {"Programma"_L1, u"txtProgramma"_s, u"Programma ferie:", 250},
    {"Note"_L1, u"txtNote"_s, u"Note:", 250},
}};

// Pairs a control's object name with the warning shown when that control is blank at Save.
struct Required
{
    const char16_t* control;
    const char16_t* message;
};

// Checked at Save in this order; the first empty one stops it.
constexpr Required RequiredFields[] = {
    {u"txtConducente",
     u"Attenzione: per salvare la scheda \u00E8 necessario indicare il nome del conduttore."},
    {u"txtTelCel", u"Attenzione: per salvare la scheda \u00E8 necessario indicare il numero di "
                   u"cellulare del conduttore."},
    {u"txtMarca", u"Attenzione: per salvare la scheda \u00E8 necessario indicare la marca del "
                  u"veicolo abbinato al conduttore."},
    {u"txtModello", u"Attenzione: per salvare la scheda \u00E8 necessario indicare il modello del "
                    u"veicolo abbinato al conduttore."},
    {u"txtTarga", u"Attenzione: per salvare la scheda \u00E8 necessario indicare la targa del "
                  u"veicolo abbinato al conduttore."},
};

using ShortText::allDigits;
using ShortText::trimmedString;
using ShortText::upperTrimmed;

// The province combo: its list shows no selection while it is being typed
// in, and it is left trimmed and in upper case.
class ProvinceRule final : public QObject
{
public:
    // Parented to the combo, so it is deleted with it. Both the combo and its line edit are
    // filtered because focus events can reach either one.
    explicit ProvinceRule(QComboBox* combo) : QObject(combo), m_combo(combo)
    {
        combo->installEventFilter(this);
        combo->lineEdit()->installEventFilter(this);
    }

protected:
    // Clearing the index also clears the edit text, so the text is read first and put back. On
    // focus out, " mi " becomes "MI", and the text is set only when it differs, which avoids a
    // needless change. Returning false lets every event go on as usual.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            const QString text = m_combo->currentText();
            m_combo->setCurrentIndex(-1);
            m_combo->setEditText(text);
        } else if (event->type() == QEvent::FocusOut) {
            const QString text = upperTrimmed(m_combo->currentText());
            if (text != m_combo->currentText())
                m_combo->setEditText(text);
        }
        return false;
    }

private:
    QComboBox* m_combo;
};

} // namespace

std::span<const EditField> editFields()
{
    return EditFields;
}

// Linear search by object name; for example, "txtFax" returns the Pec entry.
const EditField* editField(QStringView control)
{
    const auto it = std::find_if(EditFields.begin(), EditFields.end(),
                                 [&](const EditField& f) { return f.control == control; });
    return it == EditFields.end() ? nullptr : &*it;
}

// These three return static tables, so the spans stay valid for the whole program run.
std::span<const Command> TfrmAnagrafica::Commands::commands()
{
    return CommandTable;
}

std::span<const Command> TfrmAnagrafica::Commands::arrows()
{
    return ArrowTable;
}

std::span<const Command> TfrmAnagrafica::Commands::smallButtons()
{
    return SmallTable;
}

TfrmAnagrafica::TfrmAnagrafica(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"frmAnagrafica"_s);
    setWindowTitle(u" Velandra - Archivio Conduttori"_s);
    Widgets::setGradientBackground(this);

    // Builds the buttons on this widget; buildForm needs them and must create m_panInfo, because
    // the StatusLine built next is placed in it.
    Commands c;
    c.build(this);
    buildForm(c);

    auto* status = m_status = new StatusLine(m_panInfo);
    // Registers the hover text of every button in the three tables, using each row's member
    // pointer on c.
    for (auto table : {Commands::commands(), Commands::arrows(), Commands::smallButtons()}) {
        for (const Command& cmd : table)
            status->watch(c.*cmd.member, QString::fromUtf16(cmd.hover));
    }
    status->watch(m_chkFerie, u"Spunta questa casella per annotare che il conduttore \u00E8 "
                              u"attualmente in ferie."_s);
    status->watch(m_chkTrasferte, u"Spunta questa casella per annotare che il conduttore \u00E8 "
                                  u"disposto ad effettuare lunghe trasferte."_s);
    // The window itself and the background areas are registered with an empty text, so the pointer
    // over them shows no hint.
    status->watch(this, QString());
    for (const char* area :
         {"shpSfondo", "shpContainer", "bkgAnagrafica", "bkgRecapiti", "bkgIdentificativi",
          "bkgVeicolo", "bkgFerie", "shpPulsanti", "panInfo", "lblPosizione"})
        status->watch(findChild<QWidget*>(QLatin1StringView(area)), QString());

    connect(c.cmdNuovo, &PictureButton::clicked, this, &TfrmAnagrafica::newEntry);
    connect(c.cmdDuplica, &PictureButton::clicked, this, &TfrmAnagrafica::duplicate);
    connect(c.cmdFile, &PictureButton::clicked, this, &TfrmAnagrafica::openAttachments);
    connect(c.cmdSalva, &PictureButton::clicked, this, &TfrmAnagrafica::save);
    connect(c.cmdEsci, &PictureButton::clicked, this, &QWidget::close);
    connect(c.cmdGuida, &PictureButton::clicked, this,
            [this] { showHelp(this, HelpTopic::Drivers); });
    connect(c.cmdPrimo, &PictureButton::clicked, this,
            [this] { browse(int(RecordOps::Move::First)); });
    connect(c.cmdIndietro, &PictureButton::clicked, this,
            [this] { browse(int(RecordOps::Move::Previous)); });
    connect(c.cmdAvanti, &PictureButton::clicked, this,
            [this] { browse(int(RecordOps::Move::Next)); });
    connect(c.cmdUltimo, &PictureButton::clicked, this,
            [this] { browse(int(RecordOps::Move::Last)); });
    connect(c.btnCodFisc, &PictureButton::clicked, this, [this] { openCheck("CodFisc"); });
    connect(c.btnCarta, &PictureButton::clicked, this, [this] { openCheck("Carta"); });
    connect(c.btnPartitaIva, &PictureButton::clicked, this, [this] { openCheck("PartitaIva"); });
    connect(c.btnIban, &PictureButton::clicked, this, [this] { openCheck("Iban"); });
    connect(c.btnEmail, &PictureButton::clicked, this, &TfrmAnagrafica::sendEmail);
    // One load action shared by the search and the three summaries: it puts the chosen record and
    // its position on screen. The search's second action does nothing.
    const RecordAction load = [this](const Record& r, qint64 n) { loadRecord(r, n); };
    connect(c.cmdTrova, &PictureButton::clicked, this, [this, load] {
        TfrmTrovaAnagrafica search(this, registryPath(), load, [](const Record&, qint64) {});
        search.setMode(u"anagrafica"_s);
        platform().showModal(search);
    });
    connect(c.cmdTrasferte, &PictureButton::clicked, this, [this, load] {
        TfrmTrasferte summary(this, registryPath(), load);
        platform().showModal(summary);
    });
    connect(c.cmdFerie, &PictureButton::clicked, this, [this, load] {
        TfrmFerie summary(this, registryPath(), load);
        platform().showModal(summary);
    });
    connect(c.cmdServizio, &PictureButton::clicked, this, [this, load] {
        TfrmServizio summary(this, registryPath(), load);
        platform().showModal(summary);
    });
    connect(c.cmdEsporta, &PictureButton::clicked, this, [this] {
        TfrmExpAnagrafica window(this, registryPath());
        platform().showModal(window);
    });
    connect(c.cmdStampa, &PictureButton::clicked, this, [this] {
        TfrmStampaConduttore window(this, controlTexts(this));
        platform().showModal(window);
    });
    Widgets::editorKeys(this, {.nuovo = c.cmdNuovo,
                               .salva = c.cmdSalva,
                               .duplica = c.cmdDuplica,
                               .trova = c.cmdTrova,
                               .stampa = c.cmdStampa,
                               .esporta = c.cmdEsporta,
                               .primo = c.cmdPrimo,
                               .indietro = c.cmdIndietro,
                               .avanti = c.cmdAvanti,
                               .ultimo = c.cmdUltimo,
                               .guida = c.cmdGuida});
    // The snapshot builds a record from the screen as Save would, then appends the position text,
    // so moving to another entry changes the snapshot even when the fields match.
    m_unsaved = new UnsavedMark(this, c.cmdSalva, [this] {
        DriverRecord shown;
        store(shown);
        return QByteArray(shown.data(), shown.size()) + m_lblPosizione->text().toUtf8();
    });

    wireFields();
}

TfrmAnagrafica::~TfrmAnagrafica() = default;

// Builds the Enter/tab chain in EditFields order and gives each line edit its typing rule.
void TfrmAnagrafica::wireFields()
{
    using Keys = FieldEntry::Keys;
    using Leaving = FieldEntry::Leaving;
    auto* entry = new FieldEntry(this);
    std::vector<QWidget*> chain;
    for (const EditField& f : EditFields) {
        // Prov is a combo, not a QLineEdit: it keeps its place in the chain but gets no FieldEntry
        // rule, and ProvinceRule handles it instead.
        if (f.field == "Prov"_L1) {
            chain.push_back(m_txtProv);
            continue;
        }
        QLineEdit* e = findChild<QLineEdit*>(f.control);
        chain.push_back(e);
        // The glow behind the field is its highlight: no fill of its own.
        FieldEntry::Rule rule{.base = {}, .highlight = false};
        if (f.field == "Carta"_L1) {
            rule.keys = Keys::Digits;
        } else if (f.field == "PartitaIva"_L1) {
            // A pasted text with anything but digits in it is dropped.
            rule.keys = Keys::Digits;
            rule.leaving = Leaving::Custom;
            // For example, "01234567890" is kept as is, while "0123 4567890" becomes empty when
            // the field is left.
            rule.normalise = [](const QString& t) { return allDigits(t) ? t : QString(); };
        }
        entry->add(e, rule);
    }
    entry->setChain(chain);

    // The fiscal code, IBAN, plate and province stay trimmed and in upper case; e-mail and PEC are
    // only trimmed.
    for (const char* name : {"txtCodFisc", "txtIban", "txtTarga"})
        Widgets::keepFiltered(findChild<QLineEdit*>(QLatin1StringView(name)), upperTrimmed);
    Widgets::keepFiltered(m_txtProv->lineEdit(), upperTrimmed);
    for (const char* name : {"txtEmail", "txtFax"})
        Widgets::keepFiltered(findChild<QLineEdit*>(QLatin1StringView(name)), trimmedString);
    new ProvinceRule(m_txtProv);
}

QString TfrmAnagrafica::registryPath()
{
    return DriverRegistry::pathIn(platform().programFolder());
}

// Only a show requested by the program resets the screen to a new entry. A spontaneous show, such
// as the window system restoring a minimised window, keeps the entry being edited.
void TfrmAnagrafica::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous()) {
        newEntry();
        m_status->reset();
    }
}

// Emits closed before accepting, so the listener runs while the editor still exists.
void TfrmAnagrafica::closeEvent(QCloseEvent* event)
{
    Q_EMIT closed();
    event->accept();
}

// Ends with setStored, so the empty screen becomes the baseline and an untouched new entry does
// not count as unsaved.
void TfrmAnagrafica::newEntry()
{
    // setText, unlike clear(), also forgets the edit history: Undo must not
    // bring back the entry shown before.
    for (const EditField& f : EditFields) {
        if (f.field != "Prov"_L1)
            findChild<QLineEdit*>(f.control)->setText(QString());
    }
    // Setting the index to -1 drops the list selection, and clearing the line edit removes any
    // typed province as well.
    m_txtProv->setCurrentIndex(-1);
    m_txtProv->lineEdit()->setText(QString());
    m_chkFerie->setChecked(false);
    m_chkTrasferte->setChecked(false);
    // The hidden attachment labels belong to the entry, so a new entry starts with none.
    for (QLabel* l : m_attachments)
        l->clear();
    m_lblPosizione->clear();
    findChild<QLineEdit*>(u"txtConducente"_s)->setFocus();
    m_unsaved->setStored();
}

// The form writes the text fields, then the two check boxes are written as flags.
void TfrmAnagrafica::store(DriverRecord& record) const
{
    m_form->store(record);
    record.setFlag(DriverFields::Ferie, m_chkFerie->isChecked());
    record.setFlag(DriverFields::Trasferte, m_chkTrasferte->isChecked());
}

// The position is set before setStored, so the stored snapshot already includes it.
void TfrmAnagrafica::loadRecord(const Record& record, qint64 n)
{
    m_form->load(record);
    // A flag that reads neither "Sì" nor "No" leaves its box as it was.
    for (auto [box, field] : {std::pair{m_chkFerie, DriverFields::Ferie},
                              std::pair{m_chkTrasferte, DriverFields::Trasferte}}) {
        const QString flag = record.text(field);
        if (flag == u"S\u00EC")
            box->setChecked(true);
        else if (flag == u"No")
            box->setChecked(false);
    }
    m_lblPosizione->setText(QString::number(n));
    m_unsaved->setStored();
}

// Only runtime_error is caught: the user gets the archive-access message, and nothing is loaded.
bool TfrmAnagrafica::loadEntry(qint64 n)
{
    try {
        loadRecord(DriverRegistry::read(registryPath(), n), n);
        return true;
    } catch (const std::runtime_error&) {
        Msg::error(this, Messages::archiveAccess());
        return false;
    }
}

void TfrmAnagrafica::save()
{
    // The field being typed in is left first: its leaving rule applies.
    FieldEntry::finishEditing(this);
    // Checks the fields in table order: the first blank or whitespace-only field gets its warning
    // and the focus, and nothing is written.
    for (const Required& r : RequiredFields) {
        QLineEdit* e = findChild<QLineEdit*>(QString::fromUtf16(r.control));
        if (ShortText::trimmed(e->text()).isEmpty()) {
            Msg::warning(this, QString::fromUtf16(r.message));
            e->setFocus();
            return;
        }
    }
    // Decided before saving, because a successful save fills the position label, and a new entry
    // would then look like an update.
    const bool update = !ShortText::trimmed(m_lblPosizione->text()).isEmpty();
    try {
        DriverRecord record;
        store(record);
        // Returns the position the record now has; it is shown so that later saves and browsing
        // use it.
        const qint64 n = RecordOps::save(registryPath(), m_lblPosizione->text(), record);
        m_lblPosizione->setText(QString::number(n));
        m_unsaved->setStored();
    } catch (const std::runtime_error&) {
        // StorageError, or a position that is not a number.
        Msg::error(this, Messages::archiveAccess());
        return;
    }
    // Reached only after a successful save; the message differs for a new entry and an update.
    Msg::information(this, Messages::recordSaved(update));
}

void TfrmAnagrafica::duplicate()
{
    // Only an entry that is already stored can be duplicated; a new, unsaved screen is refused.
    if (ShortText::trimmed(m_lblPosizione->text()).isEmpty()) {
        Msg::warning(this, u"Attenzione: la duplicazione di una scheda pu\u00F2 avvenire soltanto "
                           u"dopo che questa \u00E8 stata inserita in archivio."_s);
        return;
    }
    // The copy starts without attachments and is appended by the next Save.
    for (QLabel* l : m_attachments)
        l->clear();
    // With the position cleared, the next Save treats the screen as a new entry, and the changed
    // snapshot makes check mark it unsaved.
    m_lblPosizione->clear();
    m_unsaved->check(); // a copy not yet stored
    try {
        // Only the registry's reachability matters here; the count itself is discarded.
        DriverRegistry::count(registryPath()); // the registry must be reachable
    } catch (const std::runtime_error&) {
        Msg::error(this, Messages::archiveAccess());
        return;
    }
    findChild<QLineEdit*>(u"txtConducente"_s)->setFocus();
    Msg::information(this, u"E' ora possibile apportare le proprie modifiche alla scheda "
                           u"corrente.\n\r\n\rAl termine premere Salva per inserire la scheda in "
                           u"archivio."_s);
}

// The move arrives as an int from the arrow lambdas and is converted back to RecordOps::Move.
void TfrmAnagrafica::browse(int move)
{
    try {
        DriverRecord record;
        const RecordOps::Browse b = RecordOps::browse(registryPath(), RecordOps::Move(move),
                                                      m_lblPosizione->text(), record);
        switch (b.outcome) {
        case RecordOps::Browse::Load:
            loadRecord(record, b.position);
            break;
        // When the archive is empty, the position is cleared only if browse asks for it, and the
        // user is told in both cases.
        case RecordOps::Browse::EmptyFile:
            if (b.clearPosition)
                m_lblPosizione->clear();
            Msg::information(this, Messages::emptyArchive());
            break;
        // No new record to show, so the screen is left as it is.
        case RecordOps::Browse::Nothing:
            break;
        }
    } catch (const std::runtime_error&) {
        Msg::error(this, Messages::archiveAccess());
    }
}

// Chooses the dialog in this order: Carta, then Iban, then PartitaIva or any digits-only text,
// otherwise CodFisc. So btnCodFisc with "01234567890" opens the VAT dialog, and with letters or an
// empty field it opens the fiscal-code dialog.
void TfrmAnagrafica::openCheck(const char* field)
{
    const QString text =
        ShortText::trimmed(m_form->edit(QString::fromLatin1(field))->text()).toString();
    const QLatin1StringView name(field);
    // A fiscal code of digits only is a company's: its VAT number.
    const bool digitsOnly = !text.isEmpty() && allDigits(text);
    if (name == "Carta"_L1) {
        TfrmCarta dialog(this, text);
        platform().showModal(dialog);
    } else if (name == "Iban"_L1) {
        TfrmIban dialog(this, text);
        platform().showModal(dialog);
    } else if (name == "PartitaIva"_L1 || digitsOnly) {
        TfrmPartitaIva dialog(this, text);
        platform().showModal(dialog);
    } else {
        TfrmCodFisc dialog(this, text);
        platform().showModal(dialog);
    }
}

// The dialog edits m_attachments directly, and only its "Applica e chiudi" writes them back. check
// then compares the screen with the stored snapshot once the modal has closed.
void TfrmAnagrafica::openAttachments()
{
    TfrmAllegaCartella dialog(this, m_attachments);
    dialog.setMode(u"anagrafica"_s);
    platform().showModal(dialog);
    m_unsaved->check(); // the attachments are the record's too
}

void TfrmAnagrafica::sendEmail()
{
    const QString address = ShortText::trimmed(m_form->edit(u"Email")->text()).toString();
    // Builds a mailto target wrapped in double quotes from the trimmed address; the second
    // argument is the text describing what is being opened.
    TMisc::Open(this, u"\"mailto:"_s + address + u'"',
                u"un messaggio di posta elettronica per "_s + address);
}
