/*
 * Previews the trip sheet. As a DocumentWindow, its command fills the sheet's report from the
 * editor's live control texts, prepares it with the platform's clock and shows the pages in a
 * ReportPreview through the platform's modal call, so unsaved edits appear too.
 */
#include "AnteprimaFoglio.h"

#include "Platform.h"
#include "ReportPreview.h"
#include "TripSheetDocument.h"

using namespace Qt::StringLiterals;

TfrmAnteprimaFoglio::TfrmAnteprimaFoglio(QWidget* editor, ControlTexts texts)
    : DocumentWindow(editor,
                     {.objectName = "frmAnteprimaFoglio",
                      .caption = u" Anteprima di stampa"_s,
                      .picture = u":/assets/anteprima.svg"_s,
                      .heading = u"Anteprima di stampa"_s,
                      .instructions = u"Premere il pulsante Mostra anteprima per vedere il "
                                      u"Foglio di Marcia come sar\u00E0 stampato."_s,
                      .command = u"Mostra anteprima"_s,
                      .failure = u"Attenzione: la visualizzazione dell'anteprima di stampa non "
                                 u"\u00E8 andata a buon fine."_s},
                     TripSheetDocument::make(), std::move(texts))
{}

void TfrmAnteprimaFoglio::produce()
{
    TripSheetDocument::fill(m_repDocumento, m_texts);
    // Its PDF is proposed under the sheet's number.
    const QString number = m_texts(u"txtNumFoglio"_s).trimmed();
    ReportPreview preview(this, m_repDocumento.prepare(platform().now()),
                          number.isEmpty() ? u"Foglio di Marcia"_s
                                           : u"Foglio di Marcia n. "_s + number);
    // Shown through the platform, so the picture build can handle the preview without it blocking.
    platform().showModal(preview);
}
