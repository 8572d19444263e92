#include "AutoBackup.h"

#include "Backup.h"
#include "Platform.h"
#include "StorageError.h"

#include <QObject>
#include <QPointer>
#include <QThread>

#include <memory>

namespace AutoBackup {
namespace {

bool said = false;
QThread* running = nullptr;

void sayFailure(const QString& reason)
{
    if (said)
        return;
    said = true;
    Msg::warning(nullptr, Backup::failureMessage(reason));
}

} // namespace

void startIfDue(QObject* context)
{
    const QString folder = platform().programFolder();
    const QDateTime now = platform().now();
    try {
        if (running || !Backup::dueAtStart(folder, now))
            return;
    } catch (const StorageError&) {
        return; // the closing backup will say what is wrong
    }
    auto failure = std::make_shared<QString>();
    running = QThread::create([folder, now, failure] {
        try {
            Backup::makeAndPrune(folder, now);
        } catch (const StorageError& e) {
            *failure = e.message();
        }
    });
    QThread* thread = running;
    QObject::connect(thread, &QThread::finished, context, [thread, failure] {
        if (running == thread) {
            running->wait();
            delete running;
            running = nullptr;
        }
        if (!failure->isEmpty())
            sayFailure(*failure);
    });
    thread->start(QThread::LowPriority);
}

void atExit()
{
    if (running) {
        running->wait();
        delete running;
        running = nullptr;
    }
    try {
        Backup::makeAndPrune(platform().programFolder(), platform().now());
    } catch (const StorageError& e) {
        sayFailure(e.message());
    }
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
