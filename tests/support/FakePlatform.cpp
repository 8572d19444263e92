/*
 * Implements the test platform's recording and scripted answers. The constructor installs the
 * object as the current platform through setPlatform and keeps the one it replaced, which the
 * destructor puts back, so fake platforms nest by lifetime. Each script queue (confirmation
 * answers, files, modal handlers, print cancellations) is consumed from the front, one entry per
 * call, and has a fixed default when empty. Messages, file choices and prints are appended to
 * public lists for the tests to inspect.
 */
#include "FakePlatform.h"

#include "ReportError.h"

#include <QDialog>
#include <QTest>

// m_dir is declared before m_folder, so the temporary folder exists when its path is taken.
FakePlatform::FakePlatform()
    : m_folder(m_dir.path() + u'/'), m_now(QDate(2024, 3, 5), QTime(9, 7, 30)),
      m_previous(setPlatform(this))
{}

FakePlatform::~FakePlatform()
{
    setPlatform(m_previous);
}

bool FakePlatform::message(MessageKind kind, QWidget* parent, const QString& text)
{
    messages.append({kind, text, parent});
    if (m_boxesTakeFocus && parent && parent->isVisible()) {
        QDialog box(parent);
        box.show();
        box.activateWindow();
        if (!QTest::qWaitFor([&box] { return box.isActiveWindow(); }, 2000))
            qWarning("the stand-in message box did not become active");
        box.hide();
    }
    // Only confirmations consume a scripted answer; other kinds, and confirmations with no answer
    // left, return true.
    if (kind != MessageKind::Confirmation || m_answers.empty())
        return true;
    const bool yes = m_answers.front();
    m_answers.pop_front();
    return yes;
}

int FakePlatform::showModal(QDialog& dialog)
{
    if (m_modals.empty()) {
        ++unexpectedModals;
        return QDialog::Rejected;
    }
    ModalHandler handler = std::move(m_modals.front());
    m_modals.pop_front();
    // Rejected is set before the handler runs, so a handler that closes the dialog without
    // accepting it makes showModal return Rejected.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    dialog.activateWindow();
    // Activation arrives as an event of its own; wait for it, as exec() would.
    if (!QTest::qWaitFor([&dialog] { return dialog.isActiveWindow(); }, 2000))
        qWarning("the dialog in place of a modal window did not become active");
    handler(dialog);
    // Taken before hide(), which would make every dialog look closed.
    modalLeftOpen = dialog.isVisible();
    dialog.hide();
    return dialog.result();
}

QString FakePlatform::chooseFile(QWidget*, const QString& caption, const QString& folder,
                                 const QString& filter)
{
    openChoices.append({caption, folder, filter});
    return nextFile();
}

QString FakePlatform::nextFile()
{
    if (m_files.empty())
        return {};
    QString f = m_files.front();
    m_files.pop_front();
    return f;
}

QString FakePlatform::chooseSaveFile(QWidget*, const QString& caption, const QString& path,
                                     const QString& filter)
{
    saveChoices.append({caption, path, filter});
    return nextFile();
}

void FakePlatform::print(QWidget* parent, const PreparedReport& report)
{
    ++printDialogs;
    // A cancelled print still counts as a dialog shown, but nothing is recorded and the
    // failing-printer setting is not reached.
    if (!m_cancelPrints.empty()) {
        m_cancelPrints.pop_front();
        return;
    }
    if (m_printerFails)
        throw ReportError(QStringLiteral("La stampante non risponde."));
    prints.append({report, parent});
}

QStringList printedLines(const PreparedReport& report, const QString& item)
{
    QStringList lines;
    for (const PreparedPage& page : report.pages) {
        for (const ReportObject& object : page.items) {
            if (object.name == item)
                lines += object.lines;
        }
    }
    return lines;
}
