#include "Avvisi.h"

#include "Formats.h"
#include "IniFile.h"
#include "ShortText.h"
#include "Widgets.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QSizePolicy>
#include <QThread>
#include <QToolButton>

#include <algorithm>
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
    if (m_sign) {
        m_sign->setText(u"⚠ %1"_s.arg(m_notices.size()));
        m_sign->setVisible(!m_notices.empty());
    }
    if (m_notices.empty()) {
        clear();
        setToolTip(QString());
        if (m_sign)
            m_sign->setToolTip(QString());
        hide();
        return;
    }
    QString line = u"⚠ "_s + m_notices.front().text;
    if (m_notices.size() > 1)
        line = u"⚠ %1 avvisi. %2 (Fare clic qui per l'elenco completo.)"_s.arg(m_notices.size())
                   .arg(m_notices.front().text);
    setText(line);
    // A table of a set width: a tip's own wrapping makes a narrow column of
    // sentences this long.
    QString list = u"<table width=\"460\" cellspacing=\"2\"><tr><td colspan=\"2\"><b>Avvisi "
                   u"sul foglio</b> (non impediscono il salvataggio):</td></tr>"_s;
    for (const SheetChecks::Notice& n : m_notices)
        list += u"<tr><td valign=\"top\" width=\"10\">•</td><td>"_s + n.text.toHtmlEscaped() +
                u"</td></tr>"_s;
    setToolTip(list + u"</table>"_s);
    if (m_sign)
        m_sign->setToolTip(toolTip());
    QLabel::show();
}

void NoticeStrip::addSign(QToolButton* sign, std::function<void()> reveal)
{
    m_sign = sign;
    sign->setObjectName(u"btnAvvisi"_s);
    sign->setFont(Widgets::font(u"Tahoma", 9, true));
    sign->setStyleSheet(u"QToolButton#btnAvvisi { background: #FFF4CE; color: #5C3B00; border: "
                        u"1px solid #E0B050; border-radius: 4px; padding: 2px 6px; }"_s);
    sign->setFocusPolicy(Qt::NoFocus); // the editor's keys stay with its fields
    sign->setAccessibleName(u"Avvisi sul foglio"_s);
    // As wide as its widest text, whether shown or not: nothing beside it moves.
    sign->setText(u"⚠ 99"_s);
    sign->setFixedSize(sign->sizeHint());
    QSizePolicy kept = sign->sizePolicy();
    kept.setRetainSizeWhenHidden(true);
    sign->setSizePolicy(kept);
    sign->hide();
    connect(sign, &QToolButton::clicked, this, [this, reveal = std::move(reveal)] {
        reveal();
        if (!m_notices.empty())
            showList();
    });
}

void NoticeStrip::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && !m_notices.empty())
        showList();
}

bool NoticeStrip::eventFilter(QObject* watched, QEvent* event)
{
    // A label does not close itself on Esc as a popup should.
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel)) {
        m_list->close();
        return true;
    }
    return QLabel::eventFilter(watched, event);
}

void NoticeStrip::showList()
{
    // A popup of its own, not the hover tip: a tip goes with the click that
    // would show it. Any click elsewhere or Esc closes it, as a menu.
    if (!m_list) {
        m_list = new QLabel(this, Qt::Popup);
        m_list->setObjectName(u"lblElencoAvvisi"_s);
        m_list->setTextFormat(Qt::RichText);
        m_list->setWordWrap(true);
        m_list->setFont(Widgets::font(u"Tahoma", 9));
        m_list->setStyleSheet(u"QLabel#lblElencoAvvisi { background: #FFFFE1; color: black; "
                              u"border: 1px solid #767676; padding: 4px; }"_s);
        m_list->installEventFilter(this);
    }
    m_list->setText(toolTip());
    // Polished first: the frame and padding of its style count in its height.
    m_list->ensurePolished();
    const QRect screen = this->screen()->availableGeometry();
    m_list->setFixedWidth(std::min(480, screen.width()));
    m_list->setFixedHeight(m_list->heightForWidth(m_list->width()));
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (at.y() + m_list->height() > screen.bottom())
        at.setY(mapToGlobal(QPoint(0, 0)).y() - m_list->height());
    at.setX(std::clamp(at.x(), screen.left(),
                       std::max(screen.left(), screen.right() - m_list->width())));
    at.setY(std::max(at.y(), screen.top()));
    m_list->move(at);
    m_list->show();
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
