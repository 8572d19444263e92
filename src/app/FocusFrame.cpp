/*
 * Shows a frame only while its field has the focus: the frame starts out matching the field's
 * focus, follows each focus change, and this object is deleted with the field.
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
    if (event->type() == QEvent::FocusIn)
        m_frame->show();
    else if (event->type() == QEvent::FocusOut)
        m_frame->hide();
    return QObject::eventFilter(watched, event);
}
