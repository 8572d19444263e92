#pragma once

class QObject;

// The program's automatic backups of its folder (see Backup): one when the
// program ends, and one at start when the last is older than a day. A
// backup that cannot be made is said once, in a message box through the
// platform, and the program goes on (or ends) as it would.
namespace AutoBackup {

// At start, as soon as context's event loop runs: the backup, when one is
// due, under a wait cursor.
void startIfDue(QObject* context);

// At the end: the closing backup.
void atExit();

// Whether a failure has been said in this run (one message a run), and a
// new run (for tests, which run the program many times in one process).
bool failureSaid();
void newRun();

} // namespace AutoBackup
