#include "ExpFogli.h"

using namespace Qt::StringLiterals;

// Opens the shared export window on a trip-sheet archive, with its columns and help topic.
TfrmExpFogli::TfrmExpFogli(QWidget* parent, const QString& archivePath)
    : ExportWindow(parent, "frmExpFogli", u" Esporta archivio Fogli di Marcia in Microsoft Excel"_s,
                   SpreadsheetExport::tripSheets(), archivePath, HelpTopic::TripSheetExport)
{}
