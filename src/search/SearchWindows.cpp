/*
 * Builds the concrete result-list windows: the trip-sheet and driver searches, the summary of open
 * sheets and the three driver summaries. Each constructor hands ResultListWindow a Setup naming
 * its file, record layout, line layout and texts. The base draws the frame and finds the records
 * of the double-clicked line, and act passes each matched record to the callbacks given at
 * construction; the searches do so only in the modes they know. The summaries override build,
 * which runs when the window is shown: it fills the list through SearchOps::fill with a rule on
 * one field, then puts the focus in the find box.
 */
#include "SearchWindows.h"

#include "DriverRecord.h"
#include "SearchOps.h"
#include "TripSheetRecord.h"

#include <QLineEdit>
#include <QListView>

using namespace Qt::StringLiterals;

namespace {

// Looks up the field's index in the trip-sheet table by its stored name, so the criteria and the
// open-sheets rule follow the table's order.
int tripField(std::string_view name)
{
    return indexOfField(TripSheetFields::Table, name);
}

int driverField(std::string_view name)
{
    return indexOfField(DriverFields::Table, name);
}

// Each entry gives the control, the label above it, the record field searched and whether it is
// wide. They are listed in panel order, and here only the two place fields are wide.
std::vector<CriteriaSearchWindow::CriterionField> tripSheetCriteria()
{
    return {
        {"txtNumFoglio", u"Foglio di Marcia n."_s, tripField("NumFoglio"), false},
        {"txtUfficio", u"Ufficio emittente:"_s, tripField("Ufficio"), false},
        {"txtDataApertura", u"Data apertura (gg/mm/aaaa):"_s, tripField("DataApertura"), false},
        {"txtDataChiusura", u"Data chiusura (gg/mm/aaaa):"_s, tripField("DataChiusura"), false},
        {"txtConduttore", u"Conduttore:"_s, tripField("Conduttore"), false},
        {"txtTelCel", u"Tel. cellulare:"_s, tripField("TelCel"), false},
        {"txtVeicolo", u"Marca e modello veicolo:"_s, tripField("Veicolo"), false},
        {"txtTarga", u"Targa:"_s, tripField("Targa"), false},
        {"txtLuogoPar01", u"Luogo partenza (rigo 1):"_s, tripField("LuogoPar01"), true},
        {"txtLuogoArr01", u"Luogo arrivo (rigo 1):"_s, tripField("LuogoArr01"), true},
    };
}

std::vector<CriteriaSearchWindow::CriterionField> driverCriteria()
{
    return {
        {"txtConducente", u"Cognome e nome:"_s, driverField("Conducente"), false},
        {"txtCodFisc", u"Codice fiscale:"_s, driverField("CodFisc"), false},
        {"txtPatenti", u"Patenti di guida:"_s, driverField("Patenti"), false},
        {"txtCitta", u"Citt\u00E0:"_s, driverField("Citta"), false},
        {"txtVeicolo", u"Tipo veicolo assegnato:"_s, driverField("Veicolo"), false},
        {"txtTarga", u"Targa:"_s, driverField("Targa"), false},
        {"txtMarca", u"Marca:"_s, driverField("Marca"), false},
        {"txtModello", u"Modello:"_s, driverField("Modello"), false},
        {"txtProgramma", u"Programma ferie:"_s, driverField("Programma"), true},
        {"txtNote", u"Note:"_s, driverField("Note"), true},
    };
}

} // namespace

// Setup fields in declaration order: an unsorted list with a criteria panel. The instruction
// "icoIstruzioni" and this window's own wording of the hint replace the defaults.
TfrmTrovaFogli::TfrmTrovaFogli(QWidget* parent, const QString& archivePath, RecordAction loadSheet)
    : CriteriaSearchWindow(parent,
                           {"frmTrovaFogli", u" Trova Fogli di Marcia in archivio"_s,
                            u"Trova Fogli di Marcia in archivio"_s, u"Riepilogo Fogli di Marcia"_s,
                            false, true, archivePath, &TripSheetFields::layout(),
                            ResultLines::TripSheet, "icoIstruzioni",
                            u"Fare doppio clic su una voce in elenco per richiamare la scheda"_s},
                           tripSheetCriteria()),
      m_loadSheet(std::move(loadSheet))
{}

// Only the mode "fogli" loads the sheet; under any other mode label the matched records are passed
// over. When several records share the chosen line, each is loaded in file order, so the last one
// in the file is loaded last.
void TfrmTrovaFogli::act(const Record& record, qint64 position)
{
    if (mode() == u"fogli")
        m_loadSheet(record, position);
}

// A sorted list with the glowing find box, the default instruction and the default hint; one
// callback serves each mode.
TfrmTrovaAnagrafica::TfrmTrovaAnagrafica(QWidget* parent, const QString& registryPath,
                                         RecordAction loadDriver, RecordAction fillTripSheet)
    : CriteriaSearchWindow(parent,
                           {"frmTrovaAnagrafica", u" Trova conduttori in archivio"_s,
                            u"Trova conduttori in archivio"_s,
                            u"Riepilogo conduttori in archivio"_s, true, true, registryPath,
                            &DriverFields::layout(), ResultLines::Driver},
                           driverCriteria()),
      m_loadDriver(std::move(loadDriver)), m_fillTripSheet(std::move(fillTripSheet))
{}

// "anagrafica" opens the driver editor and "fogli" copies the driver into the trip sheet. Any
// other mode label does nothing with the record.
void TfrmTrovaAnagrafica::act(const Record& record, qint64 position)
{
    if (mode() == u"anagrafica")
        m_loadDriver(record, position);
    else if (mode() == u"fogli")
        m_fillTripSheet(record, position);
}

// No criteria panel: the list is built when the window is shown, in file order.
TfrmRiepAperti::TfrmRiepAperti(QWidget* parent, const QString& archivePath, RecordAction loadSheet)
    : ResultListWindow(parent, {"frmRiepAperti", u" Riepilogo Fogli di Marcia non ancora chiusi"_s,
                                u"Fogli di Marcia non ancora chiusi"_s,
                                u"Riepilogo Fogli di Marcia non ancora chiusi"_s, false, false,
                                archivePath, &TripSheetFields::layout(), ResultLines::TripSheet}),
      m_loadSheet(std::move(loadSheet))
{}

void TfrmRiepAperti::act(const Record& record, qint64 position)
{
    m_loadSheet(record, position);
}

// Lists the sheets whose closing-date field has empty text. A read failure partway through keeps
// the lines read so far, because fill catches it.
void TfrmRiepAperti::build()
{
    const int closing = tripField("DataChiusura");
    showLines(SearchOps::fill(
        m_setup.path, *m_setup.records,
        [closing](const Record& r) { return r.text(closing).isEmpty(); }, m_setup.layout));
    m_txtTrova->setFocus();
}

// The three subclasses differ only in their Setup, the flag field and whether that flag must say
// yes or no.
DriverSummaryWindow::DriverSummaryWindow(QWidget* parent, const Setup& setup, int flagField,
                                         bool yes, RecordAction loadDriver)
    : ResultListWindow(parent, setup), m_flagField(flagField), m_yes(yes),
      m_loadDriver(std::move(loadDriver))
{}

void DriverSummaryWindow::act(const Record& record, qint64 position)
{
    m_loadDriver(record, position);
}

// A driver is listed when DriverFields::flagIs finds the flag field matching m_yes. As with the
// open sheets, a failed read keeps the partial list.
void DriverSummaryWindow::build()
{
    showLines(SearchOps::fill(
        m_setup.path, *m_setup.records,
        [this](const Record& r) { return DriverFields::flagIs(r, m_flagField, m_yes); },
        m_setup.layout));
    m_txtTrova->setFocus();
}

// Drivers whose Trasferte flag says yes, shown in the plain driver line layout.
TfrmTrasferte::TfrmTrasferte(QWidget* parent, const QString& registryPath, RecordAction loadDriver)
    : DriverSummaryWindow(parent,
                          {"frmTrasferte", u" Riepilogo conduttori disponibili per trasferte"_s,
                           u"Conduttori disponibili per trasferte"_s,
                           u"Riepilogo conduttori disponibili per trasferte"_s, true, false,
                           registryPath, &DriverFields::layout(), ResultLines::Driver},
                          DriverFields::Trasferte, true, std::move(loadDriver))
{}

// Drivers whose Ferie flag says yes, shown in the holiday line layout.
TfrmFerie::TfrmFerie(QWidget* parent, const QString& registryPath, RecordAction loadDriver)
    : DriverSummaryWindow(parent,
                          {"frmFerie", u" Riepilogo conduttori in ferie"_s,
                           u"Conduttori in ferie"_s, u"Riepilogo conduttori in ferie"_s, true,
                           false, registryPath, &DriverFields::layout(),
                           ResultLines::HolidayDriver},
                          DriverFields::Ferie, true, std::move(loadDriver))
{}

// The same Ferie flag with yes false: a driver not on holiday counts as in service, and the
// holiday line layout is kept.
TfrmServizio::TfrmServizio(QWidget* parent, const QString& registryPath, RecordAction loadDriver)
    : DriverSummaryWindow(parent,
                          {"frmServizio", u" Riepilogo conduttori in servizio"_s,
                           u"Conduttori in servizio"_s, u"Riepilogo conduttori in servizio"_s, true,
                           false, registryPath, &DriverFields::layout(),
                           ResultLines::HolidayDriver},
                          DriverFields::Ferie, false, std::move(loadDriver))
{}
