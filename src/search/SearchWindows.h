#pragma once

#include "ResultList.h"

// The trip-sheet search: ten criteria over the open year's archive; a
// double-clicked sheet goes to the trip-sheet editor when the mode is "fogli".
class TfrmTrovaFogli final : public CriteriaSearchWindow
{
    Q_OBJECT

public:
    TfrmTrovaFogli(QWidget* parent, const QString& archivePath, RecordAction loadSheet);

protected:
    void act(const Record& record, qint64 position) override;

private:
    RecordAction m_loadSheet;
};

// The driver search: ten criteria over the registry; a double-clicked driver
// goes to the driver editor (mode "anagrafica") or into the trip sheet's
// driver and vehicle fields (mode "fogli").
class TfrmTrovaAnagrafica final : public CriteriaSearchWindow
{
    Q_OBJECT

public:
    TfrmTrovaAnagrafica(QWidget* parent, const QString& registryPath, RecordAction loadDriver,
                        RecordAction fillTripSheet);

protected:
    void act(const Record& record, qint64 position) override;

private:
    RecordAction m_loadDriver;
    RecordAction m_fillTripSheet;
};

// The open year's sheets that have no closing date.
class TfrmRiepAperti final : public ResultListWindow
{
    Q_OBJECT

public:
    TfrmRiepAperti(QWidget* parent, const QString& archivePath, RecordAction loadSheet);

protected:
    void act(const Record& record, qint64 position) override;
    void build() override;

private:
    RecordAction m_loadSheet;
};

// The driver summaries: available for trips, on holiday, in service.
class DriverSummaryWindow : public ResultListWindow
{
    Q_OBJECT

public:
    // Lists the drivers whose flag field says yes (or no).
    DriverSummaryWindow(QWidget* parent, const Setup& setup, int flagField, bool yes,
                        RecordAction loadDriver);

protected:
    void act(const Record& record, qint64 position) override;
    void build() override;

private:
    int m_flagField;
    bool m_yes;
    RecordAction m_loadDriver;
};

class TfrmTrasferte final : public DriverSummaryWindow
{
    Q_OBJECT

public:
    TfrmTrasferte(QWidget* parent, const QString& registryPath, RecordAction loadDriver);
};

class TfrmFerie final : public DriverSummaryWindow
{
    Q_OBJECT

public:
    TfrmFerie(QWidget* parent, const QString& registryPath, RecordAction loadDriver);
};

class TfrmServizio final : public DriverSummaryWindow
{
    Q_OBJECT

public:
    TfrmServizio(QWidget* parent, const QString& registryPath, RecordAction loadDriver);
};
