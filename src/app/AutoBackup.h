#pragma once

class QObject;

// The program's automatic backups of its folder (see Backup): one when the
// program ends, and one in the background at start when the last is older
// than a day. A backup that cannot be made is said once, in a message box
// through the platform, and the program goes on (or ends) as it would.
namespace AutoBackup {

// At start: the backup on a thread of its own when one is due; a failure is
// said in the window thread, through context.
void startIfDue(QObject* context);

// At the end: waits for a backup still running from the start, then makes
// the closing one.
void atExit();

// Whether a failure has been said in this run (one message a run), and a
// new run (for tests, which run the program many times in one process).
bool failureSaid();
void newRun();

} // namespace AutoBackup
