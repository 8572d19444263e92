/*
 * Prints the driver card. The constructor gives the base window its captions, its failure message
 * and the card template from DriverCard::make. The produce override fills that template from the
 * control texts and the current moment, prepares the pages and hands them to the platform's print.
 */
#include "StampaConduttore.h"

#include "DriverCard.h"
#include "Platform.h"

using namespace Qt::StringLiterals;

TfrmStampaConduttore::TfrmStampaConduttore(QWidget* editor, ControlTexts texts)
    : DocumentWindow(editor,
                     {.objectName = "frmStampaConduttore",
                      .caption = u" Stampa documento"_s,
                      .picture = u":/assets/stampa.svg"_s,
                      .heading = u"Stampa documento"_s,
                      .instructions = u"Premere il pulsante Stampa per stampare il documento, "
                                      u"oppure Annulla per tornare alla scheda."_s,
                      .command = u"Stampa"_s,
                      .failure = u"Attenzione: la stampa del documento non \u00E8 andata a buon "
                                 u"fine.\n\r\n\rSi consiglia di ridurre le dimensioni della "
                                 u"foto."_s},
                     DriverCard::make(), std::move(texts))
{}

void TfrmStampaConduttore::produce()
{
    // The clock is read once, so the footer written by fill and the date that prepare puts in
    // place of [DATE] come from the same moment.
    const QDateTime now = platform().now();
    DriverCard::fill(m_repDocumento, m_texts, now);
    platform().print(this, m_repDocumento.prepare(now));
}
