/*
 * Makes dated backup folders of the program folder's archives, restores one of them, and prunes
 * old ones. makeLocked copies each source into a temporary folder, record files by whole records
 * and other files by bytes, hard-linking any file whose manifest stamp matches the previous
 * backup, writes the manifest, then renames the folder to its dated name. A lock file in the
 * backup root lets one workstation at a time make or prune, and a lock on the running file tells
 * restore whether the program is open. restore first makes a byte-for-byte safety backup under
 * that root lock, then puts each file named in the chosen backup's manifest in place through a
 * temporary copy.
 */
#include "Backup.h"

#include "DriverRecord.h"
#include "DriverRegistry.h"
#include "IniFile.h"
#include "RecordFile.h"
#include "StorageError.h"
#include "StorageFaults.h"
#include "TripSheetRecord.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

using namespace Qt::StringLiterals;

namespace Backup {
namespace {

// Backup folders are named by the minute they were made, and list parses names back with this
// format, so a folder whose name does not parse, a suffixed one included, is neither listed nor
// pruned.
const QString NameFormat = u"yyyy-MM-dd hh.mm"_s;
const QString TempSuffix = u".tmp"_s;
const QString LockName = u"Velandra-copia.lock"_s;
const QString SettingsName = u"Fogli_di_Marcia.ini"_s;
const QString StoreName = u"unins000.dll"_s;
const QString AttachmentsName = u"Documenti_Allegati"_s;
// A workstation waits this long for another one's backup to end.
constexpr auto LockWait = std::chrono::minutes(5);
// Plain files are read and written one mebibyte at a time.
constexpr std::size_t PlainBlock = std::size_t(1) << 20;

QString reason(const NativeFile::Error& e)
{
    return QString::fromUtf8(e.text.data(), qsizetype(e.text.size()));
}

// Turns a failed native call into a StorageError on the given file, carrying the system's text.
void check(const NativeFile::Error& e, const QString& file)
{
    if (e.failed())
        throw StorageError(file, reason(e));
}

// A file of the program folder to back up: its name there ("2024.fdm",
// "Documenti_Allegati/x.pdf"), and its record size (0: copied as bytes).
struct Source
{
    QString name;
    int recordSize = 0;
};

// Sources come in a fixed order: the .fdm archives by name, then the driver registry, the settings
// and the store file when present, then every attachment, hidden ones and subfolders included,
// sorted by relative path. Only the .fdm archives and the driver registry carry a record size.
std::vector<Source> sourcesIn(const QString& programFolder)
{
    std::vector<Source> sources;
    const QDir dir(programFolder);
    for (const QString& name : dir.entryList({u"*.fdm"_s}, QDir::Files, QDir::Name))
        sources.push_back({name, TripSheetFields::RecordSize});
    for (const auto& [name, size] :
         {std::pair{DriverRegistry::FileName.toString(), DriverFields::RecordSize},
          std::pair{SettingsName, 0}, std::pair{StoreName, 0}}) {
        if (QFileInfo(dir.filePath(name)).isFile())
            sources.push_back({name, size});
    }
    const QString attachments = dir.filePath(AttachmentsName);
    // When the attachments folder does not exist, the iterator yields nothing.
    QDirIterator it(attachments, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    std::vector<Source> files;
    while (it.hasNext()) {
        it.next();
        files.push_back(
            {AttachmentsName + u'/' + QDir(attachments).relativeFilePath(it.filePath()), 0});
    }
    std::sort(files.begin(), files.end(),
              [](const Source& a, const Source& b) { return a.name < b.name; });
    sources.insert(sources.end(), files.begin(), files.end());
    return sources;
}

// A file's size and time as the manifest keeps them.
struct Stamp
{
    qint64 size = -1;
    qint64 modified = 0;
    // Two stamps match only when the size and the modification time in milliseconds are both
    // equal, which is the test for hard-linking a file.
    bool operator==(const Stamp&) const = default;
};

Stamp stampOf(const QString& path)
{
    const QFileInfo info(path);
    return {info.size(), info.lastModified().toMSecsSinceEpoch()};
}

QHash<QString, Stamp> readManifest(const QString& folder)
{
    QHash<QString, Stamp> stamps;
    // Each line is "name, tab, size, tab, time"; lines that do not split into three fields are
    // skipped, and a manifest that cannot be opened gives an empty hash, so nothing is linked.
    QFile file(QDir(folder).filePath(Manifest.toString()));
    if (!file.open(QIODevice::ReadOnly))
        return stamps;
    while (!file.atEnd()) {
        const QList<QByteArray> parts = file.readLine().trimmed().split('\t');
        if (parts.size() == 3)
            stamps.insert(QString::fromUtf8(parts[0]),
                          {parts[1].toLongLong(), parts[2].toLongLong()});
    }
    return stamps;
}

// Writes a new file at the running offset m_written, so each write follows the one before; finish
// syncs the data to disk before closing.
class Output
{
public:
    explicit Output(const QString& path) : m_path(path)
    {
        // Opening truncates any existing file; a failure throws, so no Output exists for a file
        // that did not open.
        check(m_file.open(RecordFile::nativePath(path), NativeFile::Open::WriteTruncate), path);
    }
    void write(const char* data, std::size_t n)
    {
        check(StorageFaults::write(m_file, StorageFaults::Stage::WriteCopy, m_written, data, n),
              m_path);
        m_written += qint64(n);
    }
    void finish()
    {
        check(StorageFaults::step(StorageFaults::Stage::SyncCopy, [&] { return m_file.sync(); }),
              m_path);
        m_file.close();
    }
    qint64 written() const { return m_written; }

private:
    QString m_path;
    NativeFile::File m_file;
    qint64 m_written = 0;
};

// Whole records, as many as the file had when the copy began, each block
// read under the shared lock: a save going on meanwhile waits for a block,
// never tears a record, and what it appends is not half copied.
qint64 copyRecords(const QString& from, const QString& to, int recordSize)
{
    // count is taken once before the loop: records appended by a save during the copy are left
    // out.
    RecordFile file(from, recordSize, RecordFile::Mode::Inspect);
    const qint64 count = file.count();
    const qint64 perBlock = RecordFile::recordsPerBlock(recordSize);
    std::vector<char> block(std::size_t(perBlock * recordSize));
    Output out(to);
    for (qint64 copied = 0; copied < count;) {
        const qint64 n = file.readBlock(block.data(), std::min(perBlock, count - copied));
        // A zero-record read ends the copy early; the byte count returned tells how much was
        // really written.
        if (n == 0)
            break;
        out.write(block.data(), std::size_t(n * recordSize));
        copied += n;
    }
    out.finish();
    return out.written();
}

qint64 copyBytes(const QString& from, const QString& to)
{
    NativeFile::File in;
    check(in.open(RecordFile::nativePath(from), NativeFile::Open::ReadExisting), from);
    std::vector<char> block(PlainBlock);
    Output out(to);
    for (;;) {
        std::size_t got = 0;
        // The read offset is the number of bytes written so far, so input and output stay in step;
        // a zero-byte read marks the end of the file.
        check(in.readAt(out.written(), block.data(), block.size(), got), from);
        if (got == 0)
            break;
        out.write(block.data(), got);
    }
    out.finish();
    return out.written();
}

// Returns false on any error, for example a backup root on a file system without hard links, and
// the caller then copies the file instead.
bool hardLink(const QString& existing, const QString& link)
{
    std::error_code error;
    std::filesystem::create_hard_link(std::filesystem::path(RecordFile::nativePath(existing)),
                                      std::filesystem::path(RecordFile::nativePath(link)), error);
    return !error;
}

// Held while a backup is made or pruned: one workstation at a time.
class FolderLock
{
public:
    explicit FolderLock(const QString& root)
    {
        const QString path = QDir(root).filePath(LockName);
        check(m_file.open(RecordFile::nativePath(path), NativeFile::Open::ReadWriteOrCreate), path);
        // retryUntil polls the non-blocking tryLock until LockWait runs out; an error from the
        // lock call itself throws at once through check.
        const bool got = RecordFile::retryUntil(
            [&] {
                bool acquired = false;
                check(m_file.tryLock(0, true, acquired), path);
                return acquired;
            },
            std::chrono::steady_clock::now() + LockWait);
        if (!got)
            throw StorageError(root, u"un'altra postazione sta facendo la copia di sicurezza"_s);
    }
    // The lock lasts as long as the FolderLock variable, which make, makeAndPrune and restore keep
    // in scope only for the work that needs it.
    ~FolderLock() { m_file.unlock(0); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    NativeFile::File m_file;
};

void makeFolder(const QString& path)
{
    if (!QDir().mkpath(path))
        throw StorageError(path, u"impossibile creare la cartella"_s);
}

// asTheyAre: every file byte for byte, a damaged end of a record file
// included (what a restore replaces, with no program at work).
Made makeLocked(const QString& programFolder, const QString& root, const QDateTime& now,
                const QString& suffix = {}, bool asTheyAre = false)
{
    const QDir rootDir(root);
    const QString name = now.toString(NameFormat) + suffix;
    const QString final = rootDir.filePath(name);
    // A backup with the same minute and suffix already exists: nothing is copied, and the result
    // carries that path, zero counts and the last flag set.
    if (QFileInfo::exists(final))
        return {final, 0, 0, 0, true};

    const std::vector<Found> earlier = list(root);
    // The newest listed backup is the one whose manifest decides which files can be linked rather
    // than copied.
    const QString previous = earlier.empty() ? QString() : earlier.back().folder;
    const QHash<QString, Stamp> previousStamps = readManifest(previous);

    const QString temp = final + TempSuffix;
    // A temporary folder left by an interrupted run with the same name is cleared before starting.
    QDir(temp).removeRecursively();
    makeFolder(temp);
    Made made{final, 0, 0, 0, false};
    try {
        QByteArray manifest;
        const QDir from(programFolder);
        const QDir into(temp);
        for (const Source& s : sourcesIn(programFolder)) {
            const QString source = from.filePath(s.name);
            const QString target = into.filePath(s.name);
            if (s.name.contains(u'/'))
                makeFolder(QFileInfo(target).absolutePath());
            const Stamp stamp = stampOf(source);
            const auto last = previousStamps.constFind(s.name);
            // A file is linked only when the previous manifest lists it with an equal stamp and
            // the link succeeds; otherwise it is copied.
            if (last != previousStamps.constEnd() && *last == stamp &&
                hardLink(QDir(previous).filePath(s.name), target)) {
                ++made.linked;
            } else {
                // Record files are copied by whole records, except when asTheyAre asks for raw
                // bytes so that a damaged tail is kept too.
                made.bytes += s.recordSize && !asTheyAre ? copyRecords(source, target, s.recordSize)
                                                         : copyBytes(source, target);
            }
            ++made.files;
            // The stamp is taken before the copy, so a file changed during the copy differs from
            // it at the next backup and is copied again instead of linked.
            manifest += s.name.toUtf8() + '\t' + QByteArray::number(stamp.size) + '\t' +
                        QByteArray::number(stamp.modified) + '\n';
        }
        Output list(into.filePath(Manifest.toString()));
        list.write(manifest.constData(), std::size_t(manifest.size()));
        list.finish();
        // The folder appears under its final name only after every file and the manifest are
        // written; until then its ".tmp" name does not parse, and list skips it.
        if (!QDir(root).rename(QFileInfo(temp).fileName(), name))
            throw StorageError(final, u"impossibile dare il nome definitivo alla copia"_s);
        NativeFile::syncFolderOf(RecordFile::nativePath(final));
    } catch (...) {
        // On any failure the temporary folder goes and the error is passed on, so no incomplete
        // backup is left behind.
        QDir(temp).removeRecursively();
        throw;
    }
    return made;
}

} // namespace

// An empty folder setting means DefaultFolder under the program folder, and a relative one is
// resolved against it; keep is taken only when it is a positive integer and months only when it is
// zero or more, otherwise the Settings defaults stay.
Settings settingsFor(const QString& programFolder)
{
    const QString ini = QDir(programFolder).filePath(SettingsName);
    Settings s;
    const QString folder = IniFile::read(ini, Section, FolderKey).trimmed();
    s.root = folder.isEmpty() ? QDir(programFolder).filePath(DefaultFolder.toString())
                              : QDir(programFolder).absoluteFilePath(folder);
    bool ok = false;
    if (const int keep = IniFile::read(ini, Section, KeepKey).trimmed().toInt(&ok); ok && keep > 0)
        s.keep = keep;
    if (const int months = IniFile::read(ini, Section, MonthsKey).trimmed().toInt(&ok);
        ok && months >= 0)
        s.months = months;
    return s;
}

Made make(const QString& programFolder, const QString& root, const QDateTime& now,
          const QString& suffix)
{
    makeFolder(root);
    const FolderLock lock(root);
    return makeLocked(programFolder, root, now, suffix);
}

Running::Running(const QString& programFolder)
{
    const QString path = QDir(programFolder).filePath(RunningName.toString());
    // When the lock call succeeds, m_held tells whether the lock was taken; when the call fails,
    // m_held ends false.
    if (!m_file.open(RecordFile::nativePath(path), NativeFile::Open::ReadWriteOrCreate).failed())
        m_held = !m_file.tryLock(0, false, m_held).failed() && m_held;
}

Running::~Running()
{
    if (m_held)
        m_file.unlock(0);
}

// A running file that cannot be opened, a missing one included, means the program is not running;
// otherwise the answer is whether another process holds its lock.
bool programRunning(const QString& programFolder)
{
    NativeFile::File file;
    const QString path = QDir(programFolder).filePath(RunningName.toString());
    if (file.open(RecordFile::nativePath(path), NativeFile::Open::ReadExisting).failed())
        return false;
    bool held = false;
    return !file.heldByOthers(0, held).failed() && held;
}

Restored restore(const QString& backupFolder, const QString& programFolder, const QDateTime& now)
{
    const QDir from(backupFolder);
    // Only a folder with a manifest counts as a backup, and the files restored are the manifest's
    // names, not whatever the folder holds.
    if (!QFileInfo(from.filePath(Manifest.toString())).isFile())
        throw StorageError(backupFolder,
                           u"non è una copia di sicurezza completa di Velandra (manca "
                           u"%1)"_s.arg(Manifest));
    const QStringList names = readManifest(backupFolder).keys();
    const QDir into(programFolder);
    if (programRunning(programFolder))
        throw StorageError(programFolder,
                           u"Velandra è aperto su questa cartella: chiudere Velandra "
                           u"su tutte le postazioni, poi ripetere il ripristino"_s);
    // Checks every .fdm in the program folder, the driver registry, and every .fdm the backup
    // names, so that no archive about to be replaced is in use.
    QStringList recordFiles = into.entryList({u"*.fdm"_s}, QDir::Files);
    recordFiles << DriverRegistry::FileName.toString();
    for (const QString& name : names) {
        if (name.endsWith(u".fdm"))
            recordFiles << name;
    }
    for (const QString& name : recordFiles) {
        if (RecordFile::inUse(into.filePath(name)))
            throw StorageError(into.filePath(name),
                               u"è in uso da un programma aperto (un salvataggio o una lettura "
                               u"in corso): chiudere Velandra su tutte le postazioni, poi ripetere "
                               u"il ripristino"_s);
    }
    Restored restored;
    const Settings s = settingsFor(programFolder);
    makeFolder(s.root);
    Made safety;
    {
        // The root lock is held only while the safety copy is made, and asTheyAre keeps damaged
        // files exactly as they are.
        const FolderLock lock(s.root);
        safety = makeLocked(programFolder, s.root, now, u" prima del ripristino"_s, true);
    }
    restored.safetyCopy = safety.folder;
    QStringList sorted = names;
    sorted.sort();
    for (const QString& name : sorted) {
        const QString target = into.filePath(name);
        if (name.contains(u'/'))
            makeFolder(QFileInfo(target).absolutePath());
        // Each file is first copied beside its target and only then replaces it; a failure removes
        // the temporary file and stops, leaving the files already restored in place. Files the
        // manifest does not name are left untouched.
        const QString temp = target + u".ripristino.tmp"_s;
        try {
            copyBytes(from.filePath(name), temp);
            check(NativeFile::replace(RecordFile::nativePath(temp), RecordFile::nativePath(target)),
                  target);
        } catch (...) {
            QFile::remove(temp);
            throw;
        }
        restored.files << name;
    }
    if (!sorted.isEmpty())
        NativeFile::syncFolderOf(RecordFile::nativePath(into.filePath(sorted.front())));
    return restored;
}

std::vector<Found> list(const QString& root)
{
    std::vector<Found> found;
    const QDir dir(root);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDateTime time = QDateTime::fromString(name, NameFormat);
        if (time.isValid())
            found.push_back({time, dir.filePath(name)});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.time < b.time; });
    return found;
}

// Keeps the newest keep backups, and within the last months calendar months (this month counts as
// one) the newest backup of each month; with months 3, this month and the two before qualify,
// while a month after today never does.
std::vector<bool> kept(const std::vector<QDateTime>& times, int keep, int months,
                       const QDate& today)
{
    std::vector<std::size_t> newestFirst(times.size());
    for (std::size_t i = 0; i < times.size(); ++i)
        newestFirst[i] = i;
    std::stable_sort(newestFirst.begin(), newestFirst.end(),
                     [&](std::size_t a, std::size_t b) { return times[a] > times[b]; });
    std::vector<bool> keepIt(times.size(), false);
    // Months as one running number, year times 12 plus month minus 1, so a difference crosses year
    // ends: December and the following January are 1 apart.
    const int thisMonth = today.year() * 12 + today.month() - 1;
    std::set<int> monthsTaken;
    for (std::size_t rank = 0; rank < newestFirst.size(); ++rank) {
        const std::size_t i = newestFirst[rank];
        if (int(rank) < keep)
            keepIt[i] = true;
        const QDate day = times[i].date();
        const int month = day.year() * 12 + day.month() - 1;
        // insert(...).second is true only for the first backup seen in a month, which the
        // newest-first order makes that month's newest.
        if (thisMonth - month < months && month <= thisMonth && monthsTaken.insert(month).second)
            keepIt[i] = true;
    }
    return keepIt;
}

QStringList prune(const QString& root, int keep, int months, const QDate& today)
{
    const std::vector<Found> found = list(root);
    std::vector<QDateTime> times;
    for (const Found& f : found)
        times.push_back(f.time);
    const std::vector<bool> keepIt = kept(times, keep, months, today);
    QStringList removed;
    for (std::size_t i = 0; i < found.size(); ++i) {
        // A folder that cannot be removed is kept and left out of the returned list.
        if (!keepIt[i] && QDir(found[i].folder).removeRecursively())
            removed << found[i].folder;
    }
    // A backup cut short (the machine went off) left its temporary folder.
    const QDir dir(root);
    // Only leftover folders whose name before ".tmp" parses as a backup time are removed.
    for (const QString& name : dir.entryList({u"*"_s + TempSuffix}, QDir::Dirs)) {
        if (QDateTime::fromString(name.chopped(TempSuffix.size()), NameFormat).isValid())
            QDir(dir.filePath(name)).removeRecursively();
    }
    return removed;
}

Made makeAndPrune(const QString& programFolder, const QDateTime& now)
{
    const Settings s = settingsFor(programFolder);
    makeFolder(s.root);
    // Making and pruning happen under one lock, so no other workstation can make or prune in
    // between; pruning counts months from the date of now.
    const FolderLock lock(s.root);
    const Made made = makeLocked(programFolder, s.root, now);
    prune(s.root, s.keep, s.months, now.date());
    return made;
}

bool dueAtStart(const QString& programFolder, const QDateTime& now)
{
    const std::vector<Found> found = list(settingsFor(programFolder).root);
    // A backup is due when none is listed or the newest is more than 24 hours old; suffixed
    // folders are not listed, so a safety copy does not count.
    return found.empty() || found.back().time.secsTo(now) > 24 * 60 * 60;
}

QString failureMessage(const QString& reason)
{
    return u"Attenzione: non è stato possibile fare la copia di sicurezza automatica degli "
           u"archivi.\n\r\n\r"_s +
           reason +
           u"\n\r\n\rNessuna copia incompleta è stata lasciata e gli archivi non sono stati "
           u"toccati. Controllare lo spazio libero e i permessi della cartella delle copie."_s;
}

} // namespace Backup
