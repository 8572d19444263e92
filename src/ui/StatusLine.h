#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QLabel;
class QWidget;

// A window's status line: the pointer on a watched control shows its text
// there; on a control watched with an empty text (a frame, the background)
// it empties the line; anywhere else the line stays as it is.
class StatusLine final : public QObject
{
    Q_OBJECT

public:
    explicit StatusLine(QLabel* line);

    void watch(QWidget* control, const QString& text);
    // The line shows again what it showed when it was made: on a window
    // shown anew, the last hover text of its previous showing is stale.
    void reset();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_line;
    QString m_first;
    QHash<const QObject*, QString> m_texts;
};
