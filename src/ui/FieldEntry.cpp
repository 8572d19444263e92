#include "FieldEntry.h"

#include "ShortText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

const QColor FieldEntry::Yellow = QColor(0xFF, 0xFF, 0x00);
const QColor FieldEntry::SkyBlue = QColor(0x87, 0xCE, 0xEB);

namespace {

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Keys that only move between controls, only modify others, or close the
// window (Escape, left to the window): they never count as typing.
bool isNavigationOrModifier(int key)
{
    switch (key) {
    case Qt::Key_Escape:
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

FieldEntry::FieldEntry(QObject* parent) : QObject(parent)
{
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { focusChanged(now); });
}

void FieldEntry::applyLook(QLineEdit* field, const Rule& rule, const QColor& fill) const
{
    if (!fill.isValid())
        return;
    // One style sheet carries the whole look, so the text colour must be in
    // it too: a sheet without one would draw the text in the default black.
    const QString text =
        rule.text.isValid() ? QStringLiteral(" color: %1;").arg(rule.text.name()) : QString();
    field->setStyleSheet(QStringLiteral("QLineEdit { background-color: %1; border: 1px solid %2; "
                                        "padding: 0px;%3 }")
                             .arg(fill.name(), SkyBlue.name(), text));
}

void FieldEntry::add(QLineEdit* field, const Rule& rule)
{
    m_rules.insert(field, rule);
    applyLook(field, rule, rule.base);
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
    if (auto* field = qobject_cast<QLineEdit*>(window->focusWidget()); field && field->hasFocus())
        field->clearFocus();
}

void FieldEntry::moveOn(QObject* from)
{
    for (std::size_t i = 0; i < m_chain.size(); ++i) {
        if (m_chain[i] == from) {
            QWidget* next = m_chain[(i + 1) % m_chain.size()];
            // Moving with Enter is moving with the keyboard: the style then
            // draws the focus cue on a button, as it does after Tab.
            next->window()->setAttribute(Qt::WA_KeyboardFocusChange);
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void FieldEntry::enter(QLineEdit* field, const Rule& rule)
{
    // The focus may have reached this field while its window was not the
    // active one (after a message box, say): the field typed in before
    // never saw itself left.
    if (m_current && m_current != field)
        release(m_current);
    m_current = field;
    if (rule.highlight && rule.base.isValid())
        applyLook(field, rule, Yellow);
}

void FieldEntry::release(QLineEdit* field, bool byUser)
{
    if (!field || field != m_current)
        return;
    m_current = nullptr;
    const auto rule = m_rules.constFind(field);
    if (rule == m_rules.constEnd())
        return;
    applyLook(field, *rule, rule->base);
    leave(field, *rule);
    if (m_left && byUser)
        m_left(field);
}

void FieldEntry::focusChanged(QWidget* now)
{
    // Something else of the same window has the focus (a button, or a field
    // of no rule): the current field has been left, whatever moved the focus.
    if (m_current && now && now != m_current && now->window() == m_current->window())
        release(m_current);
}

bool FieldEntry::eventFilter(QObject* watched, QEvent* event)
{
    const auto rule = m_rules.constFind(watched);
    if (rule == m_rules.constEnd()) {
        // A button of the chain: Enter presses it, as on Windows; another
        // control of the chain (a combo box) passes the focus on.
        if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event)->key())) {
            if (auto* button = qobject_cast<QAbstractButton*>(watched)) {
                button->click();
                return true;
            }
            if (std::find(m_chain.begin(), m_chain.end(), watched) != m_chain.end()) {
                moveOn(watched);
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
        enter(field, *rule);
        break;
    case QEvent::FocusOut: {
        // Another window or a context menu taking over does not leave the
        // field: it is still the one the user is typing in.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            break;
        release(field);
        break;
    }
    case QEvent::Hide:
        // Its window closed: the next showing starts with no field yellow.
        // Not left by the user, and the window may be being taken down:
        // nothing more is asked of it.
        release(field, false);
        break;
    case QEvent::KeyPress:
        return filterKey(field, *rule, *static_cast<QKeyEvent*>(event));
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool FieldEntry::filterKey(QLineEdit* field, const Rule& rule, const QKeyEvent& key)
{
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
        if (erase)
            field->clear();
        else if (m_dateKey)
            m_dateKey(field);
        return true;
    case Keys::Total:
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
    if (text != field->text())
        field->setText(text);
}
