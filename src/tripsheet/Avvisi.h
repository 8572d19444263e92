#pragma once

#include "ArchiveHistory.h"
#include "SheetChecks.h"
#include "TripSheetRecord.h"

#include <QLabel>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QThread;
class QToolButton;

// The strip that shows the notices on the sheet in view: the first of them
// on an amber ground, all of them listed when pointed at or clicked.
// Invisible when there is nothing to say; it keeps its place in the layout
// either way, so that nothing around it moves.
class NoticeStrip final : public QLabel
{
    Q_OBJECT

public:
    explicit NoticeStrip(QWidget* parent);

    void setNotices(std::vector<SheetChecks::Notice> notices);
    // A small sign beside the commands that says how many notices there are
    // and, clicked, brings the strip into view with their list: where the
    // screen is small the strip may be scrolled away. Kept in place hidden.
    void addSign(QToolButton* sign, std::function<void()> reveal);
    const std::vector<SheetChecks::Notice>& notices() const { return m_notices; }
    // The list of every notice, as a click shows it (the hover text shows
    // the same).
    QLabel* list() const { return m_list; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showList();

    std::vector<SheetChecks::Notice> m_notices;
    QLabel* m_list = nullptr;
    QToolButton* m_sign = nullptr;
};

// The trip-sheet editor's notices: the sheet's own checks at once, and the
// checks against the archive on a history of it read in the background and
// kept while the file stays as it was.
class SheetNotices final : public QObject
{
    Q_OBJECT

public:
    // The settings file's section and keys: "Attivi=No" turns the notices
    // off, "KmNonDocumentati" sets how many kilometres between two sheets of
    // one vehicle are worth a notice.
    static constexpr QStringView Section = u"Avvisi";
    static constexpr QStringView OnKey = u"Attivi";
    static constexpr QStringView UnrecordedKmKey = u"KmNonDocumentati";

    explicit SheetNotices(NoticeStrip* strip);
    ~SheetNotices() override;

    // Reads the switch and the threshold from the settings file.
    void configure(const QString& settingsPath);
    bool enabled() const { return m_enabled; }
    // Whether the archive's history is being read now.
    bool reading() const { return m_thread != nullptr; }

    // Checks the sheet as shown; `position` is where it is stored, nothing
    // for a sheet not saved yet.
    void check(const QString& archivePath, const TripSheetRecord& sheet,
               std::optional<qint64> position);
    // The archive has just been written by this editor: its history is read
    // again at the next check, however the file's time reads.
    void archiveWritten();
    // A driver imported while on holiday: noticed while the sheet names them.
    void setHolidayDriver(const QString& name) { m_holidayDriver = name; }
    void forgetHolidayDriver() { m_holidayDriver.clear(); }

private:
    struct Reading;
    void startReading(const QString& path);
    void readingDone(const std::shared_ptr<Reading>& job);
    void stopReading();
    void recheck();

    NoticeStrip* m_strip;
    bool m_enabled = true;
    double m_unrecordedKm = SheetChecks::DefaultUnrecordedKm;
    QString m_holidayDriver;

    // The last sheet checked, checked again when the history arrives.
    QString m_path;
    TripSheetRecord m_sheet;
    std::optional<qint64> m_position;

    // The history of m_historyPath, as it was at its stamp.
    QString m_historyPath;
    std::shared_ptr<const ArchiveHistory> m_history;
    bool m_stale = false;
    std::shared_ptr<Reading> m_reading;
    QThread* m_thread = nullptr;
    // A history that could not be read is not asked for again until the
    // file changes.
    QString m_failedPath;
    ArchiveHistory::Stamp m_failedStamp;
};
