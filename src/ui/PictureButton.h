#pragma once

#include <QLabel>

#include <functional>

// A picture drawn for the pixel ratio of the screen that shows it, so that
// it is sharp and takes its logical size at 125 % or 150 % as at 100 %.
// It is drawn again when the window moves to a screen with another ratio.
class Picture : public QLabel
{
    Q_OBJECT

public:
    // Draws the picture at its logical size for a device pixel ratio.
    using Drawing = std::function<QPixmap(qreal devicePixelRatio)>;

    explicit Picture(QWidget* parent);
    Picture(const QString& objectName, Drawing drawing, QSize size, QWidget* parent);
    // A picture of an SVG asset, scaled to the size.
    Picture(const QString& objectName, const QString& asset, QSize size, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void draw();

    Drawing m_drawing;
};

// A picture that acts as a command: a click runs it, the cursor is a hand.
class PictureButton final : public Picture
{
    Q_OBJECT

public:
    PictureButton(const QString& objectName, const QString& asset, QSize size, QWidget* parent);
    PictureButton(const QString& objectName, Drawing drawing, QSize size, QWidget* parent);
    // A text that acts as a command.
    PictureButton(const QString& objectName, const QString& text, QWidget* parent);

    // What a click does, for a key that stands for it.
    void click() { Q_EMIT clicked(); }

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
