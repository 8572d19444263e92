#include "StatusLine.h"

#include <QEvent>
#include <QLabel>

StatusLine::StatusLine(QLabel* line) : QObject(line), m_line(line) {}

void StatusLine::watch(QWidget* control, const QString& text)
{
    m_texts.insert(control, text);
    control->installEventFilter(this);
}

bool StatusLine::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter) {
        const auto it = m_texts.constFind(watched);
        if (it != m_texts.constEnd())
            m_line->setText(*it);
    }
    return QObject::eventFilter(watched, event);
}
