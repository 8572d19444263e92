#include "AutoBackup.h"

#include "Backup.h"
#include "Platform.h"
#include "StorageError.h"

#include <QCursor>
#include <QGuiApplication>
#include <QObject>
#include <QTimer>

namespace AutoBackup {
namespace {

bool said = false;

void sayFailure(const QString& reason)
{
    if (said)
        return;
    said = true;
    Msg::warning(nullptr, Backup::failureMessage(reason));
}

void makeNow()
{
    try {
        Backup::makeAndPrune(platform().programFolder(), platform().now());
    } catch (const StorageError& e) {
        sayFailure(e.message());
    }
}

} // namespace

void startIfDue(QObject* context)
{
    // Once the first window is up. In the window thread: a backup due at
    // start is rare (the last session's closing one failed or never ran),
    // and files unchanged since the last backup are only linked.
    QTimer::singleShot(0, context, [] {
        bool due = false;
        try {
            due = Backup::dueAtStart(platform().programFolder(), platform().now());
        } catch (const StorageError&) {
            return; // the closing backup will say what is wrong
        }
        if (!due)
            return;
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        makeNow();
        QGuiApplication::restoreOverrideCursor();
    });
}

void atExit()
{
    makeNow();
}

bool failureSaid()
{
    return said;
}

void newRun()
{
    said = false;
}

} // namespace AutoBackup
