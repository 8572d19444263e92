#include "StatusLine.h"

#include <QLabel>
#include <QMouseEvent>

StatusLine::StatusLine(QLabel* line) : QObject(line), m_line(line), m_first(line->text()) {}

void StatusLine::reset()
{
    m_line->setText(m_first);
}

void StatusLine::watch(QWidget* control, const QString& text)
{
    m_texts.insert(control, text);
    control->installEventFilter(this);
    // A frame must see the pointer move from one of its controls back onto itself.
    control->setMouseTracking(true);
}

bool StatusLine::eventFilter(QObject* watched, QEvent* event)
{
    // Only a real move of the pointer counts. A control is also "entered"
    // when it appears under a pointer that has not moved (a window shown, a
    // page scrolled), which must not wipe what the line says.
    if (event->type() != QEvent::MouseMove)
        return QObject::eventFilter(watched, event);
    auto* control = static_cast<QWidget*>(watched);
    const QPointF at = static_cast<QMouseEvent*>(event)->position();

    // Only the pointer on the control itself counts: over one of its
    // children (an edit, a command) that child decides.
    if (!control->childAt(at.toPoint())) {
        const QString& text = m_texts[watched];
        if (m_line->text() != text)
            m_line->setText(text);
    }
    return QObject::eventFilter(watched, event);
}
