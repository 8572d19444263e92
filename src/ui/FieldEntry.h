#pragma once

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QKeyEvent;
class QLineEdit;
class QWidget;

// The small rules every edit field of a form follows, written once and set
// field by field: a fill that turns yellow while the field has the focus, a
// frame, a key filter, an action when the field is left, and Enter moving
// along a fixed chain of controls.
class FieldEntry final : public QObject
{
    Q_OBJECT

public:
    enum class Keys
    {
        Any,
        Digits,      // 0-9 only; Backspace, Delete, Left and Right as usual
        DigitsComma, // the same, and ","
        Date,        // Backspace or Delete empties; any other key asks for a date
        Total,       // Backspace or Delete empties; nothing else
    };
    enum class Leaving
    {
        None,
        Trim,
        Custom
    };

    struct Rule
    {
        // The fill; an invalid colour leaves the field's look alone.
        QColor base;
        bool highlight = true; // turns yellow while it has the focus (needs a base)
        // The colour of the text; an invalid colour keeps the style's.
        QColor text = {};
        Keys keys = Keys::Any;
        Leaving leaving = Leaving::None;
        // For Leaving::Custom: the text the field is left with.
        std::function<QString(const QString&)> normalise = {};
    };

    static const QColor Yellow;
    static const QColor SkyBlue;

    explicit FieldEntry(QObject* parent);

    void add(QLineEdit* field, const Rule& rule);
    // Enter in a control of the chain moves the focus to the one after it;
    // the last goes back to the first. Buttons in the chain are pressed by
    // Enter once they have the focus.
    void setChain(std::vector<QWidget*> chain);
    // Called with the field when a date key is pressed in it.
    void onDateKey(std::function<void(QLineEdit*)> handler) { m_dateKey = std::move(handler); }
    // Called with a field once it has been left and its leaving action run.
    void onLeft(std::function<void(QLineEdit*)> handler) { m_left = std::move(handler); }

    // The leaving action of the field that has the focus, run now: before a
    // command takes the texts of the form.
    static void finishEditing(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyLook(QLineEdit* field, const Rule& rule, const QColor& fill) const;
    bool filterKey(QLineEdit* field, const Rule& rule, const QKeyEvent& key);
    void enter(QLineEdit* field, const Rule& rule);
    // The field is no longer the one being typed in: base fill, then its
    // leaving action, then (byUser) the onLeft handler. Does nothing for a
    // field that is not the current one.
    void release(QLineEdit* field, bool byUser = true);
    void focusChanged(QWidget* now);
    void leave(QLineEdit* field, const Rule& rule);
    void moveOn(QObject* from);

    QHash<const QObject*, Rule> m_rules;
    // The field the user is typing in. It stays current while another
    // window or a context menu has the focus, and is released as soon as
    // anything else of its own window gets the focus or the window hides,
    // so that only one field is ever yellow.
    QPointer<QLineEdit> m_current;
    std::vector<QWidget*> m_chain;
    std::function<void(QLineEdit*)> m_dateKey;
    std::function<void(QLineEdit*)> m_left;
};
