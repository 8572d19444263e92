#pragma once

#include <QObject>
#include <QPointer>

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
    // The frame may go first when their window is destroyed.
    QPointer<QWidget> m_frame;
};
