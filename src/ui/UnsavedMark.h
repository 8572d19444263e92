#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QLabel;
class QWidget;

// Shows that what an editor has on screen differs from what is stored: a
// red dot on the Save command and " *" after the window's caption. New,
// browsing and closing still drop an unsaved record without a question, as
// they always have; the mark only makes it visible. It goes once the
// record is saved or a stored one is shown.
class UnsavedMark final : public QObject
{
    Q_OBJECT

public:
    // What the screen holds, as bytes to compare (the record as it would be
    // stored, and its position).
    using State = std::function<QByteArray()>;

    // Watches every edit and check box of the window.
    UnsavedMark(QWidget* window, QWidget* saveCommand, State state);

    // What the screen holds now is what is stored (after loading, saving or New).
    void setStored();
    // Compares again, now (after a change the edits do not signal).
    void check();
    bool isShown() const { return m_shown; }

private:
    void show(bool on);
    void checkSoon();

    QPointer<QWidget> m_window;
    QLabel* m_dot = nullptr;
    State m_state;
    QByteArray m_stored;
    bool m_shown = false;
    bool m_pending = false;
};
