#pragma once

#include "Record.h"
#include "ResultLines.h"

#include <QAbstractListModel>
#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QListView;
class QVBoxLayout;
class QPushButton;
class QWidget;

// The lines of a result list and nothing else: no record is kept. A list
// view over it with uniform item sizes lays out 100k lines at once.
class ResultListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setLines(std::vector<QString> lines);
    void clear() { setLines({}); }
    const std::vector<QString>& lines() const { return m_lines; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<QString> m_lines;
};

// What a result list window does with a chosen record: put it into an
// editor, with its 1-based position in the file.
using RecordAction = std::function<void(const Record& record, qint64 position)>;

// The frame every result list window shares: 862 x 560, the result panel
// with its banner, the in-list find, the list, the instruction and the
// Stampa and Chiudi buttons; double-clicking a line finds its records in
// the file and hands them to the window's action, then the window closes.
class ResultListWindow : public QDialog
{
    Q_OBJECT

public:
    struct Setup
    {
        const char* objectName;
        QString caption;
        QString heading;    // on the banner
        QString printTitle; // of the list print
        bool drivers;       // sorted list, and the find box glows
        bool search;        // a criteria panel comes first
        QString path;       // the file read
        const RecordLayout* records;
        ResultLines::Layout layout;
        // The instruction under the banner and the hint under the list,
        // which the trip-sheet search names and words its own way.
        const char* instructionName = "icoIstruzioni01";
        QString doubleClickHint =
            QStringLiteral("Fare doppio clic sulla voce in elenco per richiamare la scheda");
    };

    ResultListWindow(QWidget* parent, const Setup& setup);
    ~ResultListWindow() override;

    const std::vector<QString>& lines() const { return m_model->lines(); }

protected:
    // The lines shown, sorted for the driver windows; scroll bars shown.
    void showLines(std::vector<QString> lines);
    // The window's own action for a matched record.
    virtual void act(const Record& record, qint64 position) = 0;
    // The summaries build their list when shown.
    virtual void build() {}

    void showEvent(QShowEvent* event) override;
    void done(int result) override;

    const Setup m_setup;
    // The page of the designed size the panels stand on.
    QWidget* m_page = nullptr;
    // The page's panels (the list, and a search's criteria), one shown at a time.
    QVBoxLayout* m_panels = nullptr;
    QWidget* m_panContainer = nullptr;
    QLabel* m_lblTrovate = nullptr;
    QLineEdit* m_txtTrova = nullptr;
    QListView* m_lstRecords = nullptr;

private:
    void find();
    void chooseLine();
    bool eventFilter(QObject* watched, QEvent* event) override;

    ResultListModel* m_model = nullptr;
};

// A search window's criteria panel and search: ten criteria under their
// labels, each on its yellow glow, Enter moving round them; "Cerca" shows
// the wait notice on the press and runs the search on the click.
class CriteriaSearchWindow : public ResultListWindow
{
    Q_OBJECT

public:
    struct CriterionField
    {
        const char* control;
        QString label;
        int field;
        bool wide;
    };

    CriteriaSearchWindow(QWidget* parent, const Setup& setup,
                         const std::vector<CriterionField>& criteria);

    // The mode label: which caller opened the window.
    void setMode(const QString& mode);
    QString mode() const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void search();

    std::vector<CriterionField> m_fields;
    std::vector<QLineEdit*> m_criteria;
    QWidget* m_panAvvio = nullptr;
    QLabel* m_lblAttendere = nullptr;
    QLabel* m_lblConta = nullptr;
    QLabel* m_lblMemory = nullptr;
};
