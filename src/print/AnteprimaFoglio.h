#pragma once

#include "DocumentWindow.h"

// Shows the trip sheet on the editor's screen, saved or not, in the preview
// window, from which it can be printed or saved as PDF.
class TfrmAnteprimaFoglio final : public DocumentWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmAnteprimaFoglio)

public:
    TfrmAnteprimaFoglio(QWidget* editor, ControlTexts texts);

private:
    void produce() override;
};
