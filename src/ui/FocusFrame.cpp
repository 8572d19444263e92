/*
 * Shows a frame widget only while one field has the keyboard focus, by filtering that field's
 * events; the filter object is parented to the field.
 */
#include "FocusFrame.h"

#include <QEvent>
#include <QWidget>

FocusFrame::FocusFrame(QWidget* field, QWidget* frame) : QObject(field), m_frame(frame)
{
    m_frame->setVisible(field->hasFocus());
    field->installEventFilter(this);
}

bool FocusFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (m_frame && event->type() == QEvent::FocusIn)
        m_frame->show();
    else if (m_frame && (event->type() == QEvent::FocusOut || event->type() == QEvent::Hide))
        m_frame->hide();
    return QObject::eventFilter(watched, event);
}
