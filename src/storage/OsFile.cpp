#include "OsFile.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace OsFile {

#ifdef Q_OS_WIN

namespace {

HANDLE nativeHandle(QFile& file)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
}

QString lastError()
{
    return QString::fromWCharArray(_wcserror(int(GetLastError())));
}

} // namespace

QString lock(QFile& file, bool exclusive)
{
    OVERLAPPED at{};
    const DWORD flags = exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0;
    if (!LockFileEx(nativeHandle(file), flags, 0, MAXDWORD, MAXDWORD, &at))
        return lastError();
    return {};
}

void unlock(QFile& file)
{
    OVERLAPPED at{};
    UnlockFileEx(nativeHandle(file), 0, MAXDWORD, MAXDWORD, &at);
}

QString sync(QFile& file)
{
    if (!FlushFileBuffers(nativeHandle(file)))
        return lastError();
    return {};
}

#else

namespace {

QString errnoText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

#ifdef F_OFD_SETLKW
// Open-file-description locks: unlike classic POSIX locks they belong to this
// handle alone (closing another handle on the same file does not drop them)
// and, unlike flock(), they work on network file systems.
int setLock(int fd, short type)
{
    struct flock fl
    {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0; // the whole file, however far it grows
    int rc;
    do {
        rc = fcntl(fd, type == F_UNLCK ? F_OFD_SETLK : F_OFD_SETLKW, &fl);
    } while (rc == -1 && errno == EINTR);
    return rc;
}
#endif

} // namespace

QString lock(QFile& file, bool exclusive)
{
#ifdef F_OFD_SETLKW
    if (setLock(file.handle(), exclusive ? F_WRLCK : F_RDLCK) == -1)
        return errnoText(errno);
#else
    int rc;
    do {
        rc = flock(file.handle(), exclusive ? LOCK_EX : LOCK_SH);
    } while (rc == -1 && errno == EINTR);
    if (rc == -1)
        return errnoText(errno);
#endif
    return {};
}

void unlock(QFile& file)
{
#ifdef F_OFD_SETLKW
    setLock(file.handle(), F_UNLCK);
#else
    flock(file.handle(), LOCK_UN);
#endif
}

QString sync(QFile& file)
{
    int rc;
    do {
        rc = fsync(file.handle());
    } while (rc == -1 && errno == EINTR);
    if (rc == -1)
        return errnoText(errno);
    return {};
}

#endif

} // namespace OsFile
