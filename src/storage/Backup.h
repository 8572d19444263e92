#pragma once

#include "NativeFile.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// Copies of the program folder's data that make themselves: every record
// file ("*.fdm", "Conducenti.pro"), the settings file, the password store
// and the attachments folder, into a folder of their own named after the
// minute ("Backup/2026-12-13 17.05"). A backup is made under a temporary
// name and takes its own only when whole, so that a folder with a backup's
// name is always a complete backup; a record file is copied under the
// storage layer's shared lock one block at a time, up to the records it had
// when the copy began, so that it holds whole records only, as they were
// before any save cut short. A file unchanged since the last backup is a
// hard link to its copy there (a copy where links cannot be made), so that
// each folder is complete on its own and an unchanged folder costs next to
// nothing. Failures throw StorageError and leave no half backup.
namespace Backup {

// The settings file's section and keys, written by hand by an office that
// wants another place or another retention.
inline constexpr QStringView Section = u"Copie di sicurezza";
inline constexpr QStringView FolderKey = u"Cartella";
inline constexpr QStringView KeepKey = u"Ultime";
inline constexpr QStringView MonthsKey = u"Mensili";
// Beside the program when the settings name no other folder.
inline constexpr QStringView DefaultFolder = u"Backup";
// In each backup: what was copied, with the size and time each file had.
inline constexpr QStringView Manifest = u"Velandra-copia.txt";

struct Settings
{
    QString root;    // where the backups go
    int keep = 10;   // the most recent ones kept
    int months = 12; // and the newest of each of these months
};
Settings settingsFor(const QString& programFolder);

struct Made
{
    QString folder; // empty when nothing was made
    int files = 0;
    int linked = 0;   // of which hard links to the last backup's copies
    qint64 bytes = 0; // copied, links not counted
    // Another workstation made the backup of this minute while this one
    // waited for it: it is complete and serves for both.
    bool madeByAnother = false;
};

// Makes the backup of the program folder into root, named after "now"
// (and the suffix, which keeps it out of the list and of pruning).
// Workstations sharing the folder make their backups one at a time.
Made make(const QString& programFolder, const QString& root, const QDateTime& now,
          const QString& suffix = {});

// The backups in root, by their names' times, oldest first.
struct Found
{
    QDateTime time;
    QString folder;
};
std::vector<Found> list(const QString& root);

// Which of the backups (by time) are kept: the `keep` most recent, and the
// newest of each of the `months` calendar months up to today's.
std::vector<bool> kept(const std::vector<QDateTime>& times, int keep, int months,
                       const QDate& today);

// Removes the backups retention does not keep; their folders, removed.
QStringList prune(const QString& root, int keep, int months, const QDate& today);

// The program's own: a backup at the end of each session, and one at the
// start when the last is older than a day. Makes it and prunes. Throws
// StorageError.
Made makeAndPrune(const QString& programFolder, const QDateTime& now);
bool dueAtStart(const QString& programFolder, const QDateTime& now);

// Held by a running program from its start to its end: a shared lock on a
// byte of "Velandra-in-uso.lock" in the program folder (made the first
// time), which a restore asks about. Where it cannot be had, nothing stops.
inline constexpr QStringView RunningName = u"Velandra-in-uso.lock";
class Running
{
public:
    explicit Running(const QString& programFolder);
    ~Running();
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    NativeFile::File m_file;
    bool m_held = false;
};
// Whether a program runs on the folder, on any workstation.
bool programRunning(const QString& programFolder);

// Puts a backup back into the program folder: refused (StorageError) while
// a program runs on it or a record file is being read or saved; first backs up what it replaces
// (beside the others, named "... prima del ripristino", never pruned); then
// each file whole through a temporary name. Files of the folder that the
// backup does not hold are left alone.
struct Restored
{
    QString safetyCopy;
    QStringList files;
};
Restored restore(const QString& backupFolder, const QString& programFolder, const QDateTime& now);

// What failed, said once, in the user's words.
QString failureMessage(const QString& reason);

} // namespace Backup
