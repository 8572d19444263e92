#pragma once

#include <QLabel>

// A picture that acts as a command: a click runs it, the cursor is a hand.
class PictureButton final : public QLabel
{
    Q_OBJECT

public:
    PictureButton(const QString& objectName, const QString& asset, QSize size, QWidget* parent);
    PictureButton(const QString& objectName, const QString& text, QWidget* parent);
    PictureButton(const QString& objectName, const QPixmap& picture, QWidget* parent);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
