#pragma once

#include "ExportWindow.h"

// The export of a year's trip-sheet archive into "Fogli_di_Marcia.xls".
class TfrmExpFogli final : public ExportWindow
{
    Q_OBJECT

public:
    // The archive the trip-sheet editor has open.
    TfrmExpFogli(QWidget* parent, const QString& archivePath);
};
