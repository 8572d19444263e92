/*
 * Drives real widgets as a user does, through Qt Test key and mouse events, the clipboard and
 * drag-and-drop events. Controls are found by object name, and a missing one ends the whole run
 * with qFatal rather than failing one test. editsHoldingControls builds on paste and drop to probe
 * every line edit of a window, and unsavedMarkShown checks that the mark widget and the window
 * title agree.
 */
#include "Gui.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <algorithm>

namespace Gui {

QWidget* findWidget(const QWidget* root, const QString& name)
{
    auto* w = root->findChild<QWidget*>(name);
    if (!w)
        qFatal("no control named %s", qPrintable(name));
    return w;
}

void type(QWidget* control, const QString& text)
{
    for (QChar c : text) {
        // Printable ASCII is typed through keyClick with its character; anything else is sent as a
        // Key_unknown press and release carrying the character as text.
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
            QTest::keyClick(control, char(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Press, control, Qt::Key_unknown, QString(c), {});
            QTest::sendKeyEvent(QTest::Release, control, Qt::Key_unknown, QString(c), {});
        }
    }
}

void paste(QLineEdit* edit, const QString& text)
{
    QApplication::clipboard()->setText(text);
    edit->setFocus();
    // Selecting everything first makes Ctrl+V replace the whole text.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

void drop(QLineEdit* edit, const QString& text)
{
    auto* data = new QMimeData;
    data->setText(text);
    const QPointF at = QRectF(edit->rect()).center();
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(edit, &enter);
    QDropEvent dropped(at, Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(edit, &dropped);
    // sendEvent delivers both events synchronously, so the data outlives them and is freed here.
    delete data;
}

QStringList editsHoldingControls(QWidget* window)
{
    // Controls first, so that the shortest edit takes some.
    const QString lines = QStringLiteral("\r\n\t\x01\x7FGenova,\r\nPorto Antico\nVarco\tEtiopia");
    const auto holds = [](const QLineEdit* e) {
        const QString text = e->text();
        return std::any_of(text.begin(), text.end(),
                           [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    };
    QStringList found;
    const QList<QLineEdit*> edits = window->findChildren<QLineEdit*>();
    for (QLineEdit* e : edits) {
        const QString before = e->text();
        bool holding = false;
        // setText tests what the program itself can store; paste and drop are tried only on edits
        // the user could change, each after a clear so one attempt's text does not count for the
        // next.
        e->setText(lines);
        holding = holding || holds(e);
        if (!e->isReadOnly() && e->isEnabled()) {
            e->clear();
            paste(e, lines);
            holding = holding || holds(e);
            e->clear();
            drop(e, lines);
            holding = holding || holds(e);
        }
        if (holding)
            found << e->objectName();
        e->setText(before);
    }
    return found;
}

bool unsavedMarkShown(QWidget* editor, const QString& caption)
{
    // Pending events run first, so a queued update of the mark is shown before it is read.
    QCoreApplication::processEvents();
    const bool shown = findWidget(editor, QStringLiteral("imgNonSalvato"))->isVisible();
    // A shown mark must come with the title caption + " *", and no mark with exactly the caption;
    // any other pairing ends the run.
    if (shown != (editor->windowTitle() == caption + QStringLiteral(" *")))
        qFatal("the dot and the caption disagree");
    if (!shown && editor->windowTitle() != caption)
        qFatal("the caption is not %s", qPrintable(caption));
    return shown;
}

void click(QWidget* control)
{
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
}

void click(const QWidget* root, const QString& name)
{
    click(findWidget(root, name));
}

bool activate(QWidget* window)
{
    window->activateWindow();
    // Some platform plugins say "active" at once; wait for the event itself.
    return QTest::qWaitFor([window] { return window->isActiveWindow(); }, 2000);
}

QWidget* focused()
{
    return QApplication::focusWidget();
}

bool hoverBareSpot(QWidget* control)
{
    QPoint at(1, 1);
    // Scans every other pixel, row by row from (1,1), for a point no child covers; the inner loop
    // stops on a bare point and the outer one then stops too, so a control covered everywhere ends
    // on a covered point and gives false.
    for (int y = 1; y < control->height() && control->childAt(at); y += 2) {
        for (int x = 1; x < control->width(); x += 2) {
            at = QPoint(x, y);
            if (!control->childAt(at))
                break;
        }
    }
    if (control->childAt(at))
        return false;
    // A move with no button pressed, sent straight to the control with its local and global
    // positions, as a hovering pointer produces.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), control->mapToGlobal(QPointF(at)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(control, &move);
    return true;
}

} // namespace Gui
