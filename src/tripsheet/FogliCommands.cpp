/*
 * Builds the command controls of the trip-sheet editor from one table, in which each row binds a
 * Commands member to an object name, an SVG picture under :/assets and a status-line text. build
 * creates the table's buttons through member pointers and adds the position label, the driver
 * import arrow and the two CALCOLA buttons by hand. groups arranges the controls into the six
 * command-bar groups, and hoverTexts pairs them with their texts. build must run before groups or
 * hoverTexts, since every member starts out null.
 */
#include "FogliCommands.h"

#include "PictureButton.h"
#include "Widgets.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// A pointer to member lets one loop both set and read the Commands fields row by row.
struct CommandPicture
{
    PictureButton* TfrmFogli::Commands::*member;
    const char* name;
    // The picture's file name without folder or extension: "nuovo" becomes :/assets/nuovo.svg.
    const char* asset;
    const char16_t* hover;
};

using C = TfrmFogli::Commands;

// The command pictures: control, picture, and what the status line says
// while the pointer is over it.
const CommandPicture Pictures[] = {
    {&C::cmdNuovo, "cmdNuovo", "nuovo",
     u"Prepara la schermata per l'emissione di un nuovo Foglio di Marcia."},
    {&C::cmdSalva, "cmdSalva", "salva", u"Salva o aggiorna il Foglio di Marcia corrente."},
    {&C::cmdTrova, "cmdTrova", "trova", u"Trova Fogli di Marcia in archivio."},
    {&C::cmdAnteprima, "cmdAnteprima", "anteprima",
     u"Visualizza l'anteprima di stampa del Foglio di Marcia corrente."},
    {&C::cmdStampa, "cmdStampa", "stampa", u"Stampa il Foglio di Marcia corrente."},
    {&C::cmdPrimo, "cmdPrimo", "primo", u"Visualizza il primo Foglio di Marcia in archivio."},
    {&C::cmdIndietro, "cmdIndietro", "indietro",
     u"Visualizza il Foglio di Marcia precedente in archivio."},
    {&C::cmdAvanti, "cmdAvanti", "avanti",
     u"Visualizza il Foglio di Marcia successivo in archivio."},
    {&C::cmdUltimo, "cmdUltimo", "ultimo", u"Visualizza l'ultimo Foglio di Marcia in archivio."},
    {&C::cmdFogliAperti, "cmdFogliAperti", "aperti",
     u"Visualizza il riepilogo dei Fogli di Marcia non ancora chiusi."},
    {&C::cmdEsporta, "cmdEsporta", "esporta",
     u"Esporta le schede in archivio in un file di Excel."},
    {&C::cmdNumerazione, "cmdNumerazione", "numerazione",
     u"Imposta il numero iniziale per la numerazione automatica dei Fogli di Marcia."},
    {&C::cmdGuida, "cmdGuida", "guida", u"Visualizza la pagina della guida sensibile al contesto."},
    {&C::cmdEsci, "cmdEsci", "esci", u"Esci da questa schermata di lavoro."},
};

} // namespace

// The table buttons are 36 by 36 pixels; the driver import arrow is smaller at 22 by 22.
void TfrmFogli::Commands::build(QWidget* parent)
{
    for (const CommandPicture& p : Pictures) {
        // Writes through the member pointer, so this loop creates all fourteen table buttons; the
        // remaining controls follow below.
        this->*p.member = new PictureButton(QLatin1StringView(p.name),
                                            u":/assets/"_s + QLatin1StringView(p.asset) + u".svg"_s,
                                            QSize(36, 36), parent);
    }
    // A plain label rather than a picture, so it is made outside the table; it shows the record
    // position among the browse buttons.
    lblPosizione = Widgets::label(parent, "lblPosizione", QString());
    lblPosizione->setFont(Widgets::font(u"Verdana", 11, true));
    lblPosizione->setAlignment(Qt::AlignCenter);
    lblPosizione->setMinimumWidth(48);
    impConduttore =
        new PictureButton(u"impConduttore"_s, u":/assets/importa.svg"_s, QSize(22, 22), parent);
    btnCalcolaRif = Widgets::button(parent, "btnCalcolaRif", u"CALCOLA  >>"_s);
    btnCalcolaKm = Widgets::button(parent, "btnCalcolaKm", u"CALCOLA"_s);
}

// Six groups from left to right, with the position label between Back and Forward.
std::vector<std::vector<QWidget*>> TfrmFogli::Commands::groups() const
{
    return {
        {cmdNuovo, cmdSalva, cmdTrova},
        {cmdAnteprima},
        {cmdStampa},
        {cmdPrimo, cmdIndietro, lblPosizione, cmdAvanti, cmdUltimo},
        {cmdFogliAperti, cmdEsporta, cmdNumerazione},
        {cmdGuida, cmdEsci},
    };
}

std::vector<std::pair<QWidget*, QString>> TfrmFogli::Commands::hoverTexts() const
{
    std::vector<std::pair<QWidget*, QString>> texts;
    // The table entries come first, in table order, then the three controls outside the table.
    for (const CommandPicture& p : Pictures)
        texts.emplace_back(this->*p.member, QString::fromUtf16(p.hover));
    texts.emplace_back(impConduttore, u"Importa i dati dall'archivio dei conduttori."_s);
    texts.emplace_back(btnCalcolaRif, u"Calcola il totale dei litri di carburante e l'importo "
                                      u"complessivo pagato per i rifornimenti effettuati."_s);
    texts.emplace_back(btnCalcolaKm, u"Calcola il totale dei chilometri percorsi."_s);
    return texts;
}
