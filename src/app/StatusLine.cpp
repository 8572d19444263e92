#include "StatusLine.h"

#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>

StatusLine::StatusLine(QLabel* line) : QObject(line), m_line(line) {}

void StatusLine::watch(QWidget* control, const QString& text)
{
    m_texts.insert(control, text);
    control->installEventFilter(this);
    // A frame must see the pointer move from one of its controls back onto itself.
    control->setMouseTracking(true);
}

bool StatusLine::eventFilter(QObject* watched, QEvent* event)
{
    QPointF at;
    auto* control = static_cast<QWidget*>(watched);
    // A window is "entered" when it appears under a pointer that has not
    // moved; only a real move over its background empties the line.
    if (event->type() == QEvent::Enter && !control->isWindow())
        at = static_cast<QEnterEvent*>(event)->position();
    else if (event->type() == QEvent::MouseMove)
        at = static_cast<QMouseEvent*>(event)->position();
    else
        return QObject::eventFilter(watched, event);

    // Only the pointer on the control itself counts: over one of its
    // children (an edit, a command) that child decides.
    if (!control->childAt(at.toPoint())) {
        const QString& text = m_texts[watched];
        if (m_line->text() != text)
            m_line->setText(text);
    }
    return QObject::eventFilter(watched, event);
}
