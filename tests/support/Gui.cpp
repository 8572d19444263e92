#include "Gui.h"

#include <QApplication>
#include <QTest>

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
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
            QTest::keyClick(control, char(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Press, control, Qt::Key_unknown, QString(c), {});
            QTest::sendKeyEvent(QTest::Release, control, Qt::Key_unknown, QString(c), {});
        }
    }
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
    for (int y = 1; y < control->height() && control->childAt(at); y += 2) {
        for (int x = 1; x < control->width(); x += 2) {
            at = QPoint(x, y);
            if (!control->childAt(at))
                break;
        }
    }
    if (control->childAt(at))
        return false;
    QMouseEvent move(QEvent::MouseMove, QPointF(at), control->mapToGlobal(QPointF(at)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(control, &move);
    return true;
}

} // namespace Gui
