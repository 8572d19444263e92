#pragma once

#include <QObject>

#include <functional>
#include <initializer_list>

class QLabel;
class QWidget;

// A link made of an underlined text and the pictures beside it: each part
// reacts to the mouse. While a button is held on any part the text is
// orange; on release it turns dark blue, and a release inside the part that
// was pressed runs the action.
class Link final : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* PressedColour = "#FFA500";
    static constexpr const char* ReleasedColour = "#00008B";

    Link(QLabel* text, std::initializer_list<QWidget*> pictures, std::function<void()> action);

    QLabel* text() const { return m_text; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setColour(const char* colour);

    QLabel* m_text;
    std::function<void()> m_action;
};
