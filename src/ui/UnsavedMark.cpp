/*
 * Compares a byte snapshot from the State callback with the snapshot taken at the last setStored.
 * Any edit's textChanged, or a checkable button's toggled, schedules one comparison for the next
 * event-loop turn. show then puts up or takes down the dot and the caption suffix together.
 * m_pending lets many signals in one turn share a single check, and lets setStored or check drop
 * one already queued.
 */
#include "UnsavedMark.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {
const QString Mark = u" *"_s;
} // namespace

UnsavedMark::UnsavedMark(QWidget* window, QWidget* saveCommand, State state)
    : QObject(window), m_window(window), m_state(std::move(state))
{
    m_dot = new QLabel(u"\u25CF"_s, saveCommand);
    m_dot->setObjectName(u"imgNonSalvato"_s);
    m_dot->setStyleSheet(u"color: #DC143C; background: transparent;"_s);
    QFont f = m_dot->font();
    f.setPixelSize(std::max(10, saveCommand->height() / 3));
    f.setBold(true);
    m_dot->setFont(f);
    m_dot->adjustSize();
    // Sits in the Save command's top-right corner and ignores the mouse, so a click on the dot
    // still reaches the command.
    m_dot->move(saveCommand->width() - m_dot->width(), 0);
    m_dot->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_dot->setToolTip(u"Modifiche non ancora salvate"_s);
    m_dot->hide();
    for (QLineEdit* e : window->findChildren<QLineEdit*>())
        connect(e, &QLineEdit::textChanged, this, &UnsavedMark::checkSoon);
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (b->isCheckable())
            connect(b, &QAbstractButton::toggled, this, &UnsavedMark::checkSoon);
    }
}

void UnsavedMark::setStored()
{
    m_pending = false;
    m_stored = m_state();
    show(false);
}

void UnsavedMark::check()
{
    m_pending = false;
    show(m_state() != m_stored);
}

// A record loaded changes every edit at once: one comparison for them all,
// once the change is done.
void UnsavedMark::checkSoon()
{
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_pending)
            check();
    });
}

void UnsavedMark::show(bool on)
{
    m_shown = on;
    m_dot->setVisible(on);
    if (!m_window)
        return;
    // The caption as the program last set it (the year menu names the year).
    QString caption = m_window->windowTitle();
    // Chopping first stops the caption from gaining a second " *" when show(true) runs twice.
    if (caption.endsWith(Mark))
        caption.chop(Mark.size());
    m_window->setWindowTitle(on ? caption + Mark : caption);
}
