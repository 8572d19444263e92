/*
 * Turns a label into a clickable command that shows an icon drawn at a fixed size, a text, or a
 * ready picture. It emits clicked when the left button is released inside it.
 */
#include "PictureButton.h"

#include <QIcon>
#include <QMouseEvent>

PictureButton::PictureButton(const QString& objectName, const QString& asset, QSize size,
                             QWidget* parent)
    : QLabel(parent)
{
    setObjectName(objectName);
    // QIcon renders the asset at the requested size, and the label is fixed to that same size.
    setPixmap(QIcon(asset).pixmap(size));
    setFixedSize(size);
    setCursor(Qt::PointingHandCursor);
}

PictureButton::PictureButton(const QString& objectName, const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setObjectName(objectName);
    setCursor(Qt::PointingHandCursor);
}

PictureButton::PictureButton(const QString& objectName, const QPixmap& picture, QWidget* parent)
    : QLabel(parent)
{
    setObjectName(objectName);
    setPixmap(picture);
    // The device-independent size is used, so a 360-pixel picture with ratio 2 fixes the label at
    // 180.
    setFixedSize(picture.deviceIndependentSize().toSize());
    setCursor(Qt::PointingHandCursor);
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A release after dragging off the button is no click. The event still goes on to QLabel.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QLabel::mouseReleaseEvent(event);
}
