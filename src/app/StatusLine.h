#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QLabel;
class QWidget;

// A window's status line: hovering a watched control shows its text there;
// hovering a control watched with an empty text empties the line.
class StatusLine final : public QObject
{
    Q_OBJECT

public:
    explicit StatusLine(QLabel* line);

    void watch(QWidget* control, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_line;
    QHash<const QObject*, QString> m_texts;
};
