/*
 * Swaps in this platform while the manual's pictures are taken: the constructor installs it and
 * keeps the platform that setPlatform hands back, and the destructor reinstalls that one, so
 * instances must end in the reverse order they began.
 */
#include "ManualPlatform.h"

#include <QApplication>
#include <QDialog>

ManualPlatform::ManualPlatform(QString folder)
    : m_folder(std::move(folder)), m_previous(setPlatform(this))
{}

ManualPlatform::~ManualPlatform()
{
    setPlatform(m_previous);
}

bool ManualPlatform::message(MessageKind, QWidget*, const QString& text)
{
    messages << text;
    return true;
}

// The dialog never blocks: the oldest queued step, if any, works in it while shown; the result is
// whatever the step left, or the dialog's untouched result without one.
int ManualPlatform::showModal(QDialog& dialog)
{
    dialog.show();
    QApplication::processEvents();
    if (!m_steps.empty()) {
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        step(dialog);
    }
    dialog.hide();
    return dialog.result();
}

QDateTime ManualPlatform::now() const
{
    // A fixed moment, so that the pictures do not change from build to build.
    return QDateTime(QDate(2026, 3, 16), QTime(9, 30));
}
