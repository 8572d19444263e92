#pragma once

#include "DocumentWindow.h"

// Prints the trip sheet on the editor's screen, saved or not: the
// document is filled from the editor's controls when "Stampa" is pressed.
class TfrmStampaFoglio final : public DocumentWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmStampaFoglio)

public:
    TfrmStampaFoglio(QWidget* editor, ControlTexts texts);

private:
    void produce() override;
};
