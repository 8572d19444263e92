/*
 * Gives line edits per-field rules through one event filter: a base colour with a sky-blue border,
 * yellow while focused, a filter on keys, and a clean-up of the text when the field is left.
 * Fields are registered with add(). setChain() gives the order in which Enter moves the focus,
 * wrapping back to the start, and Enter presses any button in that chain. finishEditing() ends the
 * edit in progress so that its text is cleaned up.
 */
#include "FieldEntry.h"

#include "ShortText.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

const QColor FieldEntry::Yellow = QColor(0xFF, 0xFF, 0x00);
const QColor FieldEntry::SkyBlue = QColor(0x87, 0xCE, 0xEB);

namespace {

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Keys that only move between controls or only modify others: they never
// count as typing.
bool isNavigationOrModifier(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

} // namespace

FieldEntry::FieldEntry(QObject* parent) : QObject(parent) {}

void FieldEntry::applyLook(QLineEdit* field, const QColor& fill) const
{
    // An invalid colour leaves the field's own style untouched, and FocusIn then skips the yellow
    // as well.
    if (!fill.isValid())
        return;
    field->setStyleSheet(QStringLiteral("QLineEdit { background-color: %1; border: 1px solid %2; "
                                        "padding: 0px; }")
                             .arg(fill.name(), SkyBlue.name()));
}

void FieldEntry::add(QLineEdit* field, const Rule& rule)
{
    m_rules.insert(field, rule);
    applyLook(field, rule.base);
    field->installEventFilter(this);
}

void FieldEntry::setChain(std::vector<QWidget*> chain)
{
    m_chain = std::move(chain);
    for (QWidget* w : m_chain) {
        if (!m_rules.contains(w))
            w->installEventFilter(this);
    }
}

void FieldEntry::finishEditing(QWidget* window)
{
    // clearFocus sends a FocusOut whose reason is not one of those skipped, so the field gets its
    // base look back and its text cleaned up.
    if (auto* field = qobject_cast<QLineEdit*>(window->focusWidget()); field && field->hasFocus())
        field->clearFocus();
}

void FieldEntry::moveOn(QObject* from)
{
    // A widget that is not in the chain moves nothing. Example: in a chain of four, Enter on the
    // fourth goes back to the first.
    for (std::size_t i = 0; i < m_chain.size(); ++i) {
        if (m_chain[i] == from) {
            m_chain[(i + 1) % m_chain.size()]->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool FieldEntry::eventFilter(QObject* watched, QEvent* event)
{
    const auto rule = m_rules.constFind(watched);
    if (rule == m_rules.constEnd()) {
        // A button of the chain: Enter presses it, as on Windows.
        if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event)->key())) {
            // Any other chain widget lets Enter through.
            if (auto* button = qobject_cast<QAbstractButton*>(watched)) {
                button->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
    // Not a line edit any more while it is being destroyed (its focus goes
    // then): nothing to do for it.
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (!field)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        if (rule->highlight && rule->base.isValid())
            applyLook(field, Yellow);
        break;
    case QEvent::FocusOut: {
        // Another window or a context menu taking over does not leave the
        // field: it is still the one the user is typing in.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            break;
        applyLook(field, rule->base);
        leave(field, *rule);
        break;
    }
    case QEvent::KeyPress:
        return filterKey(field, *rule, *static_cast<QKeyEvent*>(event));
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool FieldEntry::filterKey(QLineEdit* field, const Rule& rule, const QKeyEvent& key)
{
    // Enter moves on whatever the rule is, and never reaches the field.
    if (isEnter(key.key())) {
        moveOn(field);
        return true;
    }
    if (isNavigationOrModifier(key.key()))
        return false;
    const bool erase = key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete;
    switch (rule.keys) {
    case Keys::Any:
        return false;
    case Keys::Digits:
    case Keys::DigitsComma: {
        // Erasing keys and the arrows pass. Any other key must bring one digit, or a comma for
        // DigitsComma, with no Ctrl or Alt held. Example: "7" passes, while Ctrl+V and Home are
        // blocked.
        if (erase || key.key() == Qt::Key_Left || key.key() == Qt::Key_Right)
            return false;
        const QString text = key.text();
        const bool plain = !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        const bool accepted = plain && text.size() == 1 &&
                              ((text[0] >= u'0' && text[0] <= u'9') ||
                               (rule.keys == Keys::DigitsComma && text[0] == u','));
        return !accepted;
    }
    case Keys::Date:
        // Every key is consumed: an erasing key empties the field, and any other key goes to the
        // date callback, if one is set.
        if (erase)
            field->clear();
        else if (m_dateKey)
            m_dateKey(field);
        return true;
    case Keys::Total:
        // Typing is blocked; only an erasing key acts, and it empties the whole field.
        if (erase)
            field->clear();
        return true;
    }
    return false;
}

void FieldEntry::leave(QLineEdit* field, const Rule& rule)
{
    QString text;
    switch (rule.leaving) {
    case Leaving::None:
        return;
    case Leaving::Trim:
        text = ShortText::trimmed(field->text()).toString();
        break;
    case Leaving::Custom:
        text = rule.normalise(field->text());
        break;
    }
    // The text is written back only when the cleaned-up text differs.
    if (text != field->text())
        field->setText(text);
}
