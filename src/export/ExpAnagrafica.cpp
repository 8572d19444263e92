/*
 * Opens the shared export window on the driver registry, with the driver columns and help topic.
 */
#include "ExpAnagrafica.h"

using namespace Qt::StringLiterals;

TfrmExpAnagrafica::TfrmExpAnagrafica(QWidget* parent, const QString& registryPath)
    : ExportWindow(parent, "frmExpAnagrafica", u" Esporta archivio conduttori in Excel"_s,
                   SpreadsheetExport::drivers(), registryPath, HelpTopic::DriverExport)
{}
