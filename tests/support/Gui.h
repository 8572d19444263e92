#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QLineEdit;

// Finding and using the controls of a real window by their names.
namespace Gui {

// The child of that name; a missing one ends the test run at once, naming it.
QWidget* findWidget(const QWidget* root, const QString& name);

template <class T = QWidget> T* find(const QWidget* root, const QString& name)
{
    auto* w = qobject_cast<T*>(findWidget(root, name));
    if (!w)
        qFatal("%s is not of the expected kind", qPrintable(name));
    return w;
}

// Types the text key by key, as the user would; characters that have no key
// of their own (accented letters, other scripts) arrive as text.
void type(QWidget* control, const QString& text);

// Puts the text on the clipboard and pastes it with Ctrl+V over the edit's
// whole text, as the user does.
void paste(QLineEdit* edit, const QString& text);
// Drops the text on the edit, as dragged from another program.
void drop(QLineEdit* edit, const QString& text);
// The names of the window's edits that come to hold a line break, a tab or
// another control character when one is pasted, dropped or set by the
// program (each edit gets its own text back afterwards).
QStringList editsHoldingControls(QWidget* window);

// Whether an editor shows its unsaved mark (once pending changes are
// compared): the dot on Save and " *" after the caption, which must agree.
bool unsavedMarkShown(QWidget* editor, const QString& caption);

// A left click in the middle of the control, as the user makes it.
void click(QWidget* control);
void click(const QWidget* root, const QString& name);

// The pointer moved onto a point of the control that none of its children
// covers, as the user's mouse would; false when it has no such point.
bool hoverBareSpot(QWidget* control);

// Shows nothing new: waits until the window is the active one, so that focus
// questions have an answer.
bool activate(QWidget* window);

// The widget that has the keyboard focus now, or nullptr.
QWidget* focused();

} // namespace Gui
