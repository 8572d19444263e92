#include "Avvisi.h"

#include "Formats.h"
#include "IniFile.h"
#include "ShortText.h"
#include "Widgets.h"

#include <QMouseEvent>
#include <QSizePolicy>
#include <QThread>
#include <QToolTip>

#include <atomic>

using namespace Qt::StringLiterals;

NoticeStrip::NoticeStrip(QWidget* parent) : QLabel(parent)
{
    setObjectName(u"lblAvvisi"_s);
    setFont(Widgets::font(u"Tahoma", 8, true));
    setStyleSheet(u"QLabel#lblAvvisi { background: #FFF4CE; color: #5C3B00; border: 1px solid "
                  u"#E0B050; border-radius: 4px; padding: 2px 4px; }"_s);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
    setCursor(Qt::WhatsThisCursor);
    // It takes the room its place has and never asks for more: a long
    // notice is cut, listed whole when pointed at.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    QSizePolicy kept = sizePolicy();
    kept.setRetainSizeWhenHidden(true);
    setSizePolicy(kept);
    setAccessibleName(u"Avvisi sul foglio"_s);
    hide();
}

void NoticeStrip::setNotices(std::vector<SheetChecks::Notice> notices)
{
    m_notices = std::move(notices);
    if (m_notices.empty()) {
        clear();
        setToolTip(QString());
        hide();
        return;
    }
    QString line = u"⚠ "_s + m_notices.front().text;
    if (m_notices.size() > 1)
        line = u"⚠ %1 avvisi. %2 (Indicare qui per l'elenco completo.)"_s.arg(m_notices.size())
                   .arg(m_notices.front().text);
    setText(line);
    QString list = u"<b>Avvisi sul foglio</b> (non impediscono il salvataggio):<ul>"_s;
    for (const SheetChecks::Notice& n : m_notices)
        list += u"<li>"_s + n.text.toHtmlEscaped() + u"</li>"_s;
    setToolTip(list + u"</ul>"_s);
    QLabel::show();
}

void NoticeStrip::mouseReleaseEvent(QMouseEvent* event)
{
    // On the release: a tip shown on the press goes with the release.
    QLabel::mouseReleaseEvent(event);
    if (!m_notices.empty())
        QToolTip::showText(mapToGlobal(QPoint(0, height())), toolTip(), this);
}

struct SheetNotices::Reading
{
    QString path;
    std::atomic<bool> cancel = false;
    // Set in the window's thread: the archive was written during the reading.
    bool outdated = false;
    std::optional<ArchiveHistory> history;
};

SheetNotices::SheetNotices(NoticeStrip* strip) : QObject(strip), m_strip(strip) {}

SheetNotices::~SheetNotices()
{
    stopReading();
}

void SheetNotices::configure(const QString& settingsPath)
{
    const QString on = ShortText::trimmed(IniFile::read(settingsPath, Section, OnKey)).toString();
    m_enabled = on.compare(u"No", Qt::CaseInsensitive) != 0 && on != u"0";
    const auto km = Formats::parseNumber(IniFile::read(settingsPath, Section, UnrecordedKmKey));
    m_unrecordedKm = km && *km >= 0 ? *km : SheetChecks::DefaultUnrecordedKm;
    if (!m_enabled) {
        stopReading();
        m_history.reset();
        m_strip->setNotices({});
    }
}

void SheetNotices::check(const QString& archivePath, const TripSheetRecord& sheet,
                         std::optional<qint64> position)
{
    m_path = archivePath;
    m_sheet = sheet;
    m_position = position;
    if (!m_enabled)
        return;
    recheck();
}

void SheetNotices::archiveWritten()
{
    m_stale = true;
    if (m_reading)
        m_reading->outdated = true;
}

void SheetNotices::recheck()
{
    std::vector<SheetChecks::Notice> notices = SheetChecks::withinSheet(m_sheet.data());
    if (!m_path.isEmpty()) {
        const ArchiveHistory::Stamp stamp = ArchiveHistory::stampOf(m_path);
        const bool current =
            m_history && m_historyPath == m_path && m_history->stamp() == stamp && !m_stale;
        const bool failed = m_failedPath == m_path && m_failedStamp == stamp;
        if (!current && !failed && !m_thread)
            startReading(m_path);
        // Until the new reading arrives the one before serves: the sheet in
        // view is left out of it by its position, whatever it held then.
        if (m_history && m_historyPath == m_path) {
            std::vector<SheetChecks::Notice> across =
                SheetChecks::acrossArchive(m_sheet.data(), m_position, *m_history, m_unrecordedKm);
            notices.insert(notices.end(), std::make_move_iterator(across.begin()),
                           std::make_move_iterator(across.end()));
        }
    }
    if (!m_holidayDriver.isEmpty() &&
        ShortText::trimmed(m_sheet.text(u"Conduttore")) == ShortText::trimmed(m_holidayDriver))
        notices.push_back(SheetChecks::onHoliday(m_holidayDriver));
    m_strip->setNotices(std::move(notices));
}

void SheetNotices::startReading(const QString& path)
{
    m_stale = false;
    auto job = std::make_shared<Reading>();
    job->path = path;
    m_reading = job;
    m_thread = QThread::create([job] {
        try {
            job->history = ArchiveHistory::read(job->path, &job->cancel);
        } catch (const std::exception&) {
            // The archive cannot be read now (locked, gone): no notices
            // from it; the editor's own commands say what is wrong.
        }
    });
    connect(m_thread, &QThread::finished, this, [this, job] { readingDone(job); });
    m_thread->start(QThread::LowPriority);
}

void SheetNotices::readingDone(const std::shared_ptr<Reading>& job)
{
    if (job != m_reading)
        return;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_reading.reset();
    if (job->outdated)
        m_stale = true;
    if (!job->history) {
        m_failedPath = job->path;
        m_failedStamp = ArchiveHistory::stampOf(job->path);
        return;
    }
    m_historyPath = job->path;
    m_history = std::make_shared<const ArchiveHistory>(std::move(*job->history));
    if (m_enabled)
        recheck();
}

void SheetNotices::stopReading()
{
    if (!m_thread)
        return;
    m_reading->cancel = true;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_reading.reset();
}
