#pragma once

#include "DocumentWindow.h"

// Prints the driver on the editor's screen, saved or not, as a one-page
// card whose footer tells the moment of printing.
class TfrmStampaConduttore final : public DocumentWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmStampaConduttore)

public:
    TfrmStampaConduttore(QWidget* editor, ControlTexts texts);

private:
    void produce() override;
};
