/*
 * Prints the trip sheet. The constructor gives the base window its texts, the shared print-failure
 * message and the TripSheetDocument template. The produce override fills the template from the
 * control texts, prepares it and hands the pages to the platform's print.
 */
#include "StampaFoglio.h"

#include "Messages.h"
#include "Platform.h"
#include "TripSheetDocument.h"

using namespace Qt::StringLiterals;

TfrmStampaFoglio::TfrmStampaFoglio(QWidget* editor, ControlTexts texts)
    : DocumentWindow(editor,
                     {.objectName = "frmStampaFoglio",
                      .caption = u" Stampa documento"_s,
                      .picture = u":/assets/stampa.svg"_s,
                      .heading = u"Stampa documento"_s,
                      .instructions = u"Premere il pulsante Stampa per stampare il documento, "
                                      u"oppure Annulla per tornare alla scheda."_s,
                      .command = u"Stampa"_s,
                      .failure = Messages::printFailed()},
                     TripSheetDocument::make(), std::move(texts))
{}

void TfrmStampaFoglio::produce()
{
    TripSheetDocument::fill(m_repDocumento, m_texts);
    // Of this moment, prepare uses only the date, which it writes wherever a text line holds
    // [DATE].
    platform().print(this, m_repDocumento.prepare(platform().now()));
}
