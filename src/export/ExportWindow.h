#pragma once

#include "HelpPages.h"

#include "SpreadsheetExport.h"

#include <QAbstractTableModel>
#include <QDialog>

class QLabel;
class QTableView;

// The grid's rows as a model over the table of cell texts: column 0 is the
// record's position in the file, the others the table's cells. A view over
// it shows 100k rows without an object per cell.
class CellTableModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    CellTableModel(const SpreadsheetExport::Kind& kind, QObject* parent);

    void setTable(SpreadsheetExport::CellTable table);
    const SpreadsheetExport::CellTable& table() const { return m_table; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const SpreadsheetExport::Kind& m_kind;
    SpreadsheetExport::CellTable m_table;
};

// The export window both archives share: the banner, the three commands with
// their texts in the status line, the grid filled from the source file when
// the window is shown, and the export of the grid into the spreadsheet file
// of the program folder.
class ExportWindow : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExportWindow)

public:
    ~ExportWindow() override;

    // The file the export writes: the program folder and the kind's file.
    QString exportPath() const;
    // The workbook beside it: the same name, ending in .xlsx.
    QString workbookPath() const;
    const CellTableModel& model() const { return *m_model; }

protected:
    ExportWindow(QWidget* parent, const char* objectName, const QString& caption,
                 const SpreadsheetExport::Kind& kind, const QString& source, HelpTopic help);

    void showEvent(QShowEvent* event) override;

private:
    void fill();
    void cmdEsportaClick();
    // The same export as a workbook, with the same questions and messages.
    void cmdEsportaXlsxClick();
    void exportTo(const QString& path, bool workbook);

    const SpreadsheetExport::Kind& m_kind;
    const QString m_source;
    bool m_filled = false;
    CellTableModel* m_model = nullptr;
    QTableView* m_grdRecords = nullptr;
    QLabel* m_panInfo = nullptr;
};
