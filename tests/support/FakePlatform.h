#pragma once

#include "Platform.h"
#include "Report.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>

#include <deque>
#include <functional>

class QDialog;

// The platform of the tests: records every message box, shell request and
// print, answers confirmations and file choices from a script, runs a handler in
// place of each modal window, tells a fixed time and keeps the program
// folder in a temporary folder of its own. Installed for its lifetime.
class FakePlatform final : public Platform
{
public:
    struct Message
    {
        MessageKind kind;
        QString text;
        QPointer<QWidget> parent;
    };
    // Drives the dialog shown in place of the modal one: types, clicks, and
    // closes it (or leaves it open, which a real modal window could not be).
    using ModalHandler = std::function<void(QDialog&)>;

    FakePlatform();
    ~FakePlatform() override;

    // --- scripts
    void answerNextConfirmation(bool yes) { m_answers.push_back(yes); }
    // Answers the next file choice, to open or to save; an empty path cancels.
    void chooseNextFile(const QString& path) { m_files.push_back(path); }
    // The next print dialog is cancelled: nothing is printed.
    void cancelNextPrint() { m_cancelPrints.push_back(true); }
    // From now on every print raises the engine's error, as a printer that
    // fails does.
    void setPrinterFails(bool fails) { m_printerFails = fails; }
    // The next modal window is shown without waiting and handed to this
    // handler; the dialog's result is what the modal show returns.
    void onNextModal(ModalHandler handler) { m_modals.push_back(std::move(handler)); }
    // Shows the dialog as its caller would, driven by the handler; whether
    // it was still open when the handler returned.
    bool runModal(QDialog& dialog, ModalHandler drive)
    {
        onNextModal(std::move(drive));
        showModal(dialog);
        return modalLeftOpen;
    }
    void setNow(const QDateTime& now) { m_now = now; }
    // Points the program folder somewhere else (a missing folder, say).
    void setProgramFolder(const QString& folder) { m_folder = folder; }
    // Message boxes take the focus from their window while they are up, as
    // real ones do, and the window gets it back only later, from the event
    // loop: what the code does right after a message then happens while
    // its window is not the active one.
    void setBoxesTakeFocus(bool on) { m_boxesTakeFocus = on; }

    // --- what happened
    struct Print
    {
        PreparedReport report;
        QPointer<QWidget> parent;
    };
    struct FileChoice
    {
        QString caption;
        QString path; // proposed: the folder to open from, or the file to save
        QString filter;
    };
    QList<Message> messages;
    QStringList shellRequests;
    // What reached the printer: the prepared pages, as they were handed over.
    QList<Print> prints;
    // How the file dialogs, to open and to save, were asked for.
    QList<FileChoice> openChoices;
    QList<FileChoice> saveChoices;
    // Print dialogs shown, cancelled ones and failing prints included.
    int printDialogs = 0;
    // Modal windows that had no handler: a test that forgot one fails on it.
    // What the desktop answers to a shell open: false as where no program
    // opens that kind of file.
    bool shellOpens = true;
    int unexpectedModals = 0;
    // Whether the last modal window was still open when its handler returned.
    bool modalLeftOpen = false;
    bool quitRequested = false;

    // The path of a file in the program folder.
    QString file(const QString& name) const { return programFolder() + name; }

    bool message(MessageKind kind, QWidget* parent, const QString& text) override;
    int showModal(QDialog& dialog) override;
    bool shellOpen(const QString& target) override
    {
        shellRequests << target;
        return shellOpens;
    }
    QDateTime now() const override { return m_now; }
    QString programFolder() const override { return m_folder; }
    void quit() override { quitRequested = true; }
    QString chooseFile(QWidget* parent, const QString& caption, const QString& folder,
                       const QString& filter) override;
    QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& path,
                           const QString& filter) override;
    void print(QWidget* parent, const PreparedReport& report) override;

private:
    QString nextFile();

    QTemporaryDir m_dir;
    QString m_folder;
    QDateTime m_now;
    std::deque<bool> m_answers;
    std::deque<QString> m_files;
    std::deque<ModalHandler> m_modals;
    std::deque<bool> m_cancelPrints;
    bool m_printerFails = false;
    Platform* m_previous;
    bool m_boxesTakeFocus = false;
};

// Every line of the named item over all the pages of a printed report, in
// page order.
QStringList printedLines(const PreparedReport& report, const QString& item);
