#pragma once

#include "FleetStats.h"
#include "FleetTables.h"
#include "Report.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <array>

class QChartView;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

// One table of the statistics as a model: texts as the tables make them,
// numbers to the right, the total row in bold, a figure on few kilometres
// explained in its tooltip.
class StatsTableModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit StatsTableModel(QObject* parent) : QAbstractTableModel(parent) {}

    void setTable(FleetTables::Table table);
    const FleetTables::Table& table() const { return m_table; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    FleetTables::Table m_table;
};

// "Statistiche": what the trip-sheet archives say about the fleet, from the
// year chosen in the year menu or from every year of the program folder,
// over a period and for a plate or a driver. Tables, charts, print and
// export; it reads the archives and never changes them.
class TfrmStatistiche final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmStatistiche)

public:
    TfrmStatistiche(QWidget* parent, QString programFolder, QString year);
    ~TfrmStatistiche() override;

    const FleetStats::Result& result() const { return m_result; }
    // The tables in the order of the tabs.
    static constexpr std::array<FleetTables::Kind, 5> Tabs = {
        FleetTables::Kind::Vehicles, FleetTables::Kind::Drivers, FleetTables::Kind::Months,
        FleetTables::Kind::Gaps, FleetTables::Kind::Unreadable};

protected:
    void showEvent(QShowEvent* event) override;

private:
    void btnCalcolaClick();
    void btnAnteprimaClick();
    void btnStampaClick();
    void btnEsportaClick();
    // Reads the archives with the filter of the fields; false (after a
    // message) when a field does not say what it must.
    bool compute();
    void showResult();
    PreparedReport prepared();
    std::vector<FleetStats::Source> sources() const;
    QString heading() const;
    std::vector<FleetTables::Table> tables() const;

    const QString m_folder;
    const QString m_year;
    FleetStats::Filter m_filter;
    // The archives the figures on screen were read from.
    std::vector<FleetStats::Source> m_sources;
    FleetStats::Result m_result;
    bool m_computed = false;
    bool m_allYears = false;

    QLineEdit* m_txtDal = nullptr;
    QLineEdit* m_txtAl = nullptr;
    QLineEdit* m_txtTarga = nullptr;
    QLineEdit* m_txtConduttore = nullptr;
    QCheckBox* m_chkTuttiGliAnni = nullptr;
    QLabel* m_lblArchivi = nullptr;
    QLabel* m_lblNota = nullptr;
    QTabWidget* m_tabStatistiche = nullptr;
    std::array<StatsTableModel*, Tabs.size()> m_models{};
    std::array<QChartView*, 4> m_charts{};
};
