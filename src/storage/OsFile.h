#pragma once

#include <QString>

class QFile;

// The few file operations Qt does not offer; both platforms live in OsFile.cpp.
namespace OsFile {

// Blocks until this process holds a whole-file lock on the open file: shared
// lets other readers in, exclusive keeps everybody else out. Workstations
// sharing the program folder over the network see each other's locks.
// Returns an empty string on success, the system's reason otherwise.
QString lock(QFile& file, bool exclusive);
void unlock(QFile& file);

// Pushes what was written to the storage device; empty string on success.
QString sync(QFile& file);

} // namespace OsFile
