/*
 * Picture keeps a Drawing callback and renders it for the widget's current device pixel ratio:
 * once at construction, and again from paintEvent whenever the shown pixmap's ratio differs from
 * the widget's. PictureButton adds a hand cursor and emits clicked on a left-button release inside
 * its rectangle. The text constructor leaves the drawing empty, so paintEvent never redraws over
 * the text.
 */
#include "PictureButton.h"

#include "Widgets.h"

#include <QMouseEvent>

Picture::Picture(QWidget* parent) : QLabel(parent) {}

Picture::Picture(const QString& objectName, Drawing drawing, QSize size, QWidget* parent)
    : QLabel(parent), m_drawing(std::move(drawing))
{
    setObjectName(objectName);
    setFixedSize(size);
    draw();
}

// The asset and size are captured in a Drawing, so at a new ratio the SVG is rendered again rather
// than an old pixmap scaled.
Picture::Picture(const QString& objectName, const QString& asset, QSize size, QWidget* parent)
    : Picture(
          objectName,
          [asset, size](qreal ratio) { return Widgets::svgPicture(asset, size, ratio); }, size,
          parent)
{}

void Picture::draw()
{
    setPixmap(m_drawing(devicePixelRatioF()));
}

void Picture::paintEvent(QPaintEvent* event)
{
    // The ratio is known for certain only once the window is on its screen,
    // and changes when it moves to another.
    if (m_drawing && !qFuzzyCompare(pixmap().devicePixelRatio(), devicePixelRatioF()))
        draw();
    QLabel::paintEvent(event);
}

PictureButton::PictureButton(const QString& objectName, const QString& asset, QSize size,
                             QWidget* parent)
    : Picture(objectName, asset, size, parent)
{
    setCursor(Qt::PointingHandCursor);
}

PictureButton::PictureButton(const QString& objectName, Drawing drawing, QSize size,
                             QWidget* parent)
    : Picture(objectName, std::move(drawing), size, parent)
{
    setCursor(Qt::PointingHandCursor);
}

PictureButton::PictureButton(const QString& objectName, const QString& text, QWidget* parent)
    : Picture(parent)
{
    setObjectName(objectName);
    setText(text);
    setCursor(Qt::PointingHandCursor);
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A press dragged off the picture and released outside it emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QLabel::mouseReleaseEvent(event);
}
