#pragma once

#include "ExportWindow.h"

// The export of the driver registry into "Conducenti.xls".
class TfrmExpAnagrafica final : public ExportWindow
{
    Q_OBJECT

public:
    // The registry of the program folder, whatever driver the editor shows.
    TfrmExpAnagrafica(QWidget* parent, const QString& registryPath);
};
