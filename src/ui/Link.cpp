/*
 * Turns a label and its pictures into one clickable link by filtering their mouse events: a press
 * recolours the text, and a release recolours it back and runs the action only when the release
 * point lies inside the widget that receives it. The filter is parented to the label.
 */
#include "Link.h"

#include "Widgets.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

using namespace Qt::StringLiterals;

Link::Link(QLabel* text, std::initializer_list<QWidget*> pictures, std::function<void()> action)
    : QObject(text), m_text(text), m_action(std::move(action))
{
    QFont font = Widgets::font(u"Tahoma", 14);
    font.setUnderline(true);
    m_text->setFont(font);
    setColour(ReleasedColour);
    m_text->setCursor(Qt::PointingHandCursor);
    m_text->installEventFilter(this);
    for (QWidget* picture : pictures) {
        picture->setCursor(Qt::PointingHandCursor);
        picture->installEventFilter(this);
    }
}

void Link::setColour(const char* colour)
{
    m_text->setStyleSheet(u"color: "_s + QLatin1StringView(colour) + u';');
}

bool Link::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        setColour(PressedColour);
        // Returning true swallows the press, so the label and pictures never handle it themselves.
        return true;
    case QEvent::MouseButtonRelease: {
        setColour(ReleasedColour);
        auto* widget = qobject_cast<QWidget*>(watched);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A press dragged off the link and released elsewhere is no click.
        if (widget && widget->rect().contains(mouse->position().toPoint()) && m_action)
            m_action();
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
