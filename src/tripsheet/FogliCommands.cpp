#include "FogliCommands.h"

#include "PictureButton.h"
#include "Widgets.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

PictureButton* command(QWidget* parent, const QString& name, const QString& asset)
{
    return new PictureButton(name, u":/assets/"_s + asset + u".svg"_s, QSize(36, 36), parent);
}

} // namespace

void TfrmFogli::Commands::build(QWidget* parent)
{
    cmdNuovo = command(parent, u"cmdNuovo"_s, u"nuovo"_s);
    cmdSalva = command(parent, u"cmdSalva"_s, u"salva"_s);
    cmdTrova = command(parent, u"cmdTrova"_s, u"trova"_s);
    cmdAnteprima = command(parent, u"cmdAnteprima"_s, u"anteprima"_s);
    cmdStampa = command(parent, u"cmdStampa"_s, u"stampa"_s);
    cmdPrimo = command(parent, u"cmdPrimo"_s, u"primo"_s);
    cmdIndietro = command(parent, u"cmdIndietro"_s, u"indietro"_s);
    lblPosizione = Widgets::label(parent, "lblPosizione", QString());
    lblPosizione->setFont(Widgets::font(u"Verdana", 11, true));
    lblPosizione->setAlignment(Qt::AlignCenter);
    lblPosizione->setMinimumWidth(48);
    cmdAvanti = command(parent, u"cmdAvanti"_s, u"avanti"_s);
    cmdUltimo = command(parent, u"cmdUltimo"_s, u"ultimo"_s);
    cmdFogliAperti = command(parent, u"cmdFogliAperti"_s, u"aperti"_s);
    cmdEsporta = command(parent, u"cmdEsporta"_s, u"esporta"_s);
    cmdNumerazione = command(parent, u"cmdNumerazione"_s, u"numerazione"_s);
    cmdGuida = command(parent, u"cmdGuida"_s, u"guida"_s);
    cmdEsci = command(parent, u"cmdEsci"_s, u"esci"_s);
    impConduttore =
        new PictureButton(u"impConduttore"_s, u":/assets/importa.svg"_s, QSize(22, 22), parent);
    btnCalcolaRif = Widgets::button(parent, "btnCalcolaRif", u"CALCOLA  >>"_s);
    btnCalcolaKm = Widgets::button(parent, "btnCalcolaKm", u"CALCOLA"_s);
}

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
    return {
        {cmdNuovo, u"Prepara la schermata per l'emissione di un nuovo Foglio di Marcia."_s},
        {cmdSalva, u"Salva o aggiorna il Foglio di Marcia corrente."_s},
        {cmdTrova, u"Trova Fogli di Marcia in archivio."_s},
        {cmdFogliAperti, u"Visualizza il riepilogo dei Fogli di Marcia non ancora chiusi."_s},
        {cmdStampa, u"Stampa il Foglio di Marcia corrente."_s},
        {cmdAnteprima, u"Visualizza l'anteprima di stampa del Foglio di Marcia corrente."_s},
        {cmdEsporta, u"Esporta le schede in archivio in un file di Excel."_s},
        {cmdNumerazione,
         u"Imposta il numero iniziale per la numerazione automatica dei Fogli di Marcia."_s},
        {cmdGuida, u"Visualizza la pagina della guida sensibile al contesto."_s},
        {cmdEsci, u"Esci da questa schermata di lavoro."_s},
        {cmdPrimo, u"Visualizza il primo Foglio di Marcia in archivio."_s},
        {cmdIndietro, u"Visualizza il Foglio di Marcia precedente in archivio."_s},
        {cmdAvanti, u"Visualizza il Foglio di Marcia successivo in archivio."_s},
        {cmdUltimo, u"Visualizza l'ultimo Foglio di Marcia in archivio."_s},
        {impConduttore, u"Importa i dati dall'archivio dei conduttori."_s},
        {btnCalcolaRif, u"Calcola il totale dei litri di carburante e l'importo complessivo "
                        u"pagato per i rifornimenti effettuati."_s},
        {btnCalcolaKm, u"Calcola il totale dei chilometri percorsi."_s},
    };
}
