#pragma once

#include <QObject>

class QWidget;

// Shows a highlight (the yellow rectangle behind a password field) while its
// field has the focus, and hides it otherwise.
class FocusFrame final : public QObject
{
    Q_OBJECT

public:
    FocusFrame(QWidget* field, QWidget* frame);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_frame;
};
