/*
 * Wraps the system's file calls behind one interface, with a Windows handle version and a POSIX
 * descriptor version chosen at build time. File owns one open handle: open chooses the access and
 * creation mode, then reads and writes go to absolute offsets, and locks cover the single byte at
 * a given offset, so different offsets act as separate locks. Free functions check existence,
 * links and identity, remove files, move a file into another's place, and flush a folder's entry
 * after such a move. Failures are returned as Error values carrying a kind and a text, never
 * thrown; the texts are in Italian where this code writes them.
 */
#include "NativeFile.h"

#include <chrono>
#include <thread>
#include <utility>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace NativeFile {

void sleepMicroseconds(std::int64_t us)
{
    std::this_thread::sleep_for(std::chrono::microseconds(us));
}

// A File owns its handle: destruction closes it, and a moved-from File holds no handle, so closing
// it does nothing.
File::~File()
{
    close();
}

#ifdef _WIN32

// From the system's message table, without the line break Windows puts at
// its end.
std::string systemText(std::uint32_t code)
{
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through the
    // pointer, which is why the address of buffer is cast; LocalFree below gives it back. Language
    // 0 lets the system choose.
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (n == 0 || buffer == nullptr)
        return "errore di sistema " + std::to_string(code);
    std::wstring text(buffer, n);
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.pop_back();
    // The first call only measures the UTF-8 length and the second fills the string; a failed
    // conversion yields an empty text.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                          nullptr, nullptr);
    std::string utf8(std::size_t(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), utf8.data(), bytes, nullptr,
                            nullptr);
    return utf8;
}

namespace {

// Only a few codes get their own kind, which callers test; the text always comes from the system's
// message table, so both are kept.
Error systemError(DWORD code)
{
    Error e;
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        e.kind = Error::NotFound;
        break;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        e.kind = Error::AccessDenied;
        break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        e.kind = Error::NoSpace;
        break;
    default:
        e.kind = Error::Other;
    }
    e.text = systemText(code);
    return e;
}

Error lastError()
{
    return systemError(GetLastError());
}

HANDLE handleOf(void* h)
{
    return static_cast<HANDLE>(h);
}

// Passing an OVERLAPPED to a synchronous handle makes the call start at its offset, split into
// 32-bit halves: 0x100000010 gives Offset 0x10 and OffsetHigh 1.
OVERLAPPED at(std::int64_t offset)
{
    OVERLAPPED ov{};
    ov.Offset = DWORD(std::uint64_t(offset) & 0xFFFFFFFFu);
    ov.OffsetHigh = DWORD(std::uint64_t(offset) >> 32);
    return ov;
}

} // namespace

// Used when a write makes no progress, so that the write loop reports it as a full disk instead of
// spinning.
Error noSpace()
{
    return systemError(ERROR_DISK_FULL);
}

File::File(File&& other) noexcept : m_handle(other.m_handle)
{
    other.m_handle = nullptr;
}

File& File::operator=(File&& other) noexcept
{
    if (this != &other) {
        close();
        m_handle = other.m_handle;
        other.m_handle = nullptr;
    }
    return *this;
}

Error File::open(const Path& path, Open mode, Links links)
{
    // Any handle already held is closed first, so a failed open leaves the File closed.
    close();
    // Here the link check is a separate lookup made before the open.
    if (links == Links::Refuse && isLink(path))
        return {Error::NotRegular, "non è un file normale (è un collegamento)"};
    // ReadExisting needs the file to exist; the OrCreate modes create it when missing;
    // WriteTruncate creates it or empties it.
    DWORD access = GENERIC_READ;
    DWORD disposition = OPEN_EXISTING;
    switch (mode) {
    case Open::ReadExisting:
        break;
    case Open::ReadOrCreate:
        disposition = OPEN_ALWAYS;
        break;
    case Open::ReadWriteOrCreate:
        access = GENERIC_READ | GENERIC_WRITE;
        disposition = OPEN_ALWAYS;
        break;
    case Open::WriteTruncate:
        access = GENERIC_WRITE;
        disposition = CREATE_ALWAYS;
        break;
    }
    // Other handles may read, write, rename or delete the file while this one is open.
    HANDLE h =
        CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return lastError();
    // Consoles, pipes and devices are refused: only disk files go on.
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        return {Error::NotRegular, "non è un file normale"};
    }
    m_handle = h;
    return {};
}

bool File::isOpen() const
{
    return m_handle != nullptr;
}

void File::close()
{
    if (m_handle != nullptr) {
        CloseHandle(handleOf(m_handle));
        m_handle = nullptr;
    }
}

Error File::size(std::int64_t& bytes) const
{
    LARGE_INTEGER s{};
    // Like every member below except isOpen and close, this expects an open handle.
    if (!GetFileSizeEx(handleOf(m_handle), &s))
        return lastError();
    bytes = s.QuadPart;
    return {};
}

bool File::writable() const
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handleOf(m_handle), &info))
        return false;
    // Only the read-only attribute counts; a failed query reads as not writable.
    return (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) == 0;
}

Error File::readAt(std::int64_t offset, void* data, std::size_t n, std::size_t& got) const
{
    got = 0;
    auto* p = static_cast<char*>(data);
    while (got < n) {
        OVERLAPPED ov = at(offset + std::int64_t(got));
        // Counts are DWORDs, so at most 1 GiB goes to each call: reading 3 GiB takes three calls.
        const DWORD chunk = DWORD(n - got > 0x40000000u ? 0x40000000u : n - got);
        DWORD read = 0;
        if (!ReadFile(handleOf(m_handle), p + got, chunk, &read, &ov)) {
            // Reading at or past the end is not an error: success is returned with got short of n,
            // and the caller must compare them.
            if (GetLastError() == ERROR_HANDLE_EOF)
                return {};
            return lastError();
        }
        if (read == 0)
            return {};
        got += read;
    }
    return {};
}

Error File::writeAt(std::int64_t offset, const void* data, std::size_t n, std::size_t& written)
{
    written = 0;
    const auto* p = static_cast<const char*>(data);
    while (written < n) {
        OVERLAPPED ov = at(offset + std::int64_t(written));
        const DWORD chunk = DWORD(n - written > 0x40000000u ? 0x40000000u : n - written);
        DWORD done = 0;
        if (!WriteFile(handleOf(m_handle), p + written, chunk, &done, &ov))
            return lastError();
        // A call that writes nothing would repeat forever, so it is reported as a full disk.
        if (done == 0)
            return noSpace();
        written += done;
    }
    return {};
}

Error File::truncate(std::int64_t bytes)
{
    LARGE_INTEGER to{};
    to.QuadPart = bytes;
    // Moves the file pointer to the new length and ends the file there, shortening or lengthening
    // it; readAt and writeAt pass their own offsets and do not depend on that pointer.
    if (!SetFilePointerEx(handleOf(m_handle), to, nullptr, FILE_BEGIN) ||
        !SetEndOfFile(handleOf(m_handle)))
        return lastError();
    return {};
}

Error File::sync()
{
    if (!FlushFileBuffers(handleOf(m_handle)))
        return lastError();
    return {};
}

Error File::tryLock(std::int64_t offset, bool exclusive, bool& acquired)
{
    OVERLAPPED ov = at(offset);
    // FAIL_IMMEDIATELY means the call never waits: a lock held elsewhere gives acquired false with
    // no error, and any other failure is an error.
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    acquired = LockFileEx(handleOf(m_handle), flags, 0, 1, 0, &ov) != 0;
    if (!acquired) {
        const DWORD code = GetLastError();
        if (code != ERROR_LOCK_VIOLATION && code != ERROR_IO_PENDING)
            return systemError(code);
    }
    return {};
}

void File::unlock(std::int64_t offset)
{
    OVERLAPPED ov = at(offset);
    // The result is not checked.
    UnlockFileEx(handleOf(m_handle), 0, 1, 0, &ov);
}

namespace {

// Whether a lock of the kind asked for would be refused: tried on the byte,
// and given back at once where it was granted.
Error probe(HANDLE handle, std::int64_t offset, DWORD kind, bool& held)
{
    OVERLAPPED ov = at(offset);
    // A lock that is granted is given back at once, so the probe leaves no lock behind.
    if (LockFileEx(handle, LOCKFILE_FAIL_IMMEDIATELY | kind, 0, 1, 0, &ov)) {
        OVERLAPPED again = at(offset);
        UnlockFileEx(handle, 0, 1, 0, &again);
        held = false;
        return {};
    }
    const DWORD code = GetLastError();
    if (code != ERROR_LOCK_VIOLATION && code != ERROR_IO_PENDING)
        return systemError(code);
    held = true;
    return {};
}

} // namespace

// A shared request is refused only by an exclusive lock, while the exclusive request in
// heldByOthers is refused by any lock.
Error File::heldExclusively(std::int64_t offset, bool& held) const
{
    return probe(handleOf(m_handle), offset, 0, held);
}

Error File::heldByOthers(std::int64_t offset, bool& held) const
{
    return probe(handleOf(m_handle), offset, LOCKFILE_EXCLUSIVE_LOCK, held);
}

bool exists(const Path& path)
{
    // GetFileAttributesW does not follow links, so on Windows exists and entryExists make the same
    // call.
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The attributes of a link are its own, not its target's.
bool entryExists(const Path& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Symbolic links and junctions only: a file a cloud folder (OneDrive) keeps
// as a placeholder is a reparse point too, and is an ordinary file here.
bool isLink(const Path& path)
{
    WIN32_FIND_DATAW found{};
    HANDLE h = FindFirstFileW(path.c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    FindClose(h);
    // FindFirstFileW reports the reparse tag in dwReserved0 when the reparse attribute is set.
    return (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
           (found.dwReserved0 == IO_REPARSE_TAG_SYMLINK ||
            found.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
}

Error sameFile(const Path& a, const Path& b, bool& same)
{
    same = false;
    BY_HANDLE_FILE_INFORMATION info[2]{};
    const Path* paths[2] = {&a, &b};
    for (int i = 0; i < 2; ++i) {
        // No access asked: the file's identity only, which even a file
        // opened elsewhere without sharing gives.
        HANDLE h = CreateFileW(paths[i]->c_str(), 0,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD code = GetLastError();
            // A missing file is simply not the same one: same stays false and no error is
            // returned.
            if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
                return {};
            return systemError(code);
        }
        const BOOL ok = GetFileInformationByHandle(h, &info[i]);
        // The code is read before CloseHandle, which could change it.
        const DWORD code = GetLastError();
        CloseHandle(h);
        if (!ok)
            return systemError(code);
    }
    // A file's identity is its volume serial number and its 64-bit file index; two paths naming
    // one file, such as a link and its target, compare the same.
    same = info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
           info[0].nFileIndexHigh == info[1].nFileIndexHigh &&
           info[0].nFileIndexLow == info[1].nFileIndexLow;
    return {};
}

Error remove(const Path& path)
{
    if (!DeleteFileW(path.c_str())) {
        const DWORD code = GetLastError();
        // A file already gone counts as removed.
        if (code != ERROR_FILE_NOT_FOUND)
            return systemError(code);
    }
    return {};
}

Error replace(const Path& from, const Path& to)
{
    // REPLACE_EXISTING overwrites the target; WRITE_THROUGH makes the call return only once the
    // move has reached the disk.
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return lastError();
    return {};
}

Error syncFolderOf(const Path&)
{
    // NTFS records the change of the folder in its own log.
    return {};
}

#else // POSIX

namespace {

// The program speaks Italian wherever it runs: Windows gives its reasons in
// the language of the installation, and here the common ones are given in
// Italian whatever the locale; any other keeps the system's own text.
std::string italianText(int err)
{
    switch (err) {
    case ENOENT:
        return "file o cartella inesistente";
    case ENOTDIR:
        return "una parte del percorso non è una cartella";
    case EISDIR:
        return "è una cartella";
    case EACCES:
    case EPERM:
        return "permesso negato";
    case EROFS:
        return "file system di sola lettura";
    case ENOSPC:
        return "spazio esaurito sul disco";
#ifdef EDQUOT
    case EDQUOT:
        return "quota del disco superata";
#endif
    case EIO:
        return "errore di lettura o scrittura sul dispositivo";
    case ELOOP:
        return "troppi collegamenti simbolici";
    case ENAMETOOLONG:
        return "nome del file troppo lungo";
    case EBUSY:
        return "dispositivo o risorsa occupata";
    case EMFILE:
    case ENFILE:
        return "troppi file aperti";
    case EFBIG:
        return "file troppo grande";
    case ETXTBSY:
        return "file in uso";
    case EXDEV:
        return "collegamento tra dispositivi diversi";
    case ENOLCK:
        return "nessun blocco disponibile";
    default:
        return std::strerror(err);
    }
}

// Read-only file systems count as AccessDenied, and a path through something that is not a folder
// counts as NotFound.
Error systemError(int err)
{
    Error e;
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        e.kind = Error::NotFound;
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        e.kind = Error::AccessDenied;
        break;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        e.kind = Error::NoSpace;
        break;
    default:
        e.kind = Error::Other;
    }
    e.text = italianText(err);
    return e;
}

Error lastError()
{
    return systemError(errno);
}

#ifdef F_OFD_SETLK
// Open-file-description locks belong to this handle alone: closing another
// handle on the same file does not drop them.
constexpr int SetLock = F_OFD_SETLK;
constexpr int GetLock = F_OFD_GETLK;
#else
constexpr int SetLock = F_SETLK;
constexpr int GetLock = F_GETLK;
#endif

// A lock of one byte, counted from the start of the file.
struct flock byteRange(std::int64_t offset, short type)
{
    struct flock fl
    {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(offset);
    fl.l_len = 1;
    return fl;
}

// Repeats the call while it fails because a signal interrupted it; the result keeps the call's own
// type (int or ssize_t).
template <class F> auto noEintr(F f)
{
    decltype(f()) rc;
    do {
        rc = f();
    } while (rc == -1 && errno == EINTR);
    return rc;
}

} // namespace

Error noSpace()
{
    return systemError(ENOSPC);
}

File::File(File&& other) noexcept : m_fd(other.m_fd)
{
    other.m_fd = -1;
}

File& File::operator=(File&& other) noexcept
{
    if (this != &other) {
        close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

Error File::open(const Path& path, Open mode, Links links)
{
    close();
    // Non-blocking, so that opening a pipe never waits for its other end.
    int flags = O_CLOEXEC | O_NONBLOCK;
    if (links == Links::Refuse)
        flags |= O_NOFOLLOW;
    switch (mode) {
    case Open::ReadExisting:
        flags |= O_RDONLY;
        break;
    case Open::ReadOrCreate:
        flags |= O_RDONLY | O_CREAT;
        break;
    case Open::ReadWriteOrCreate:
        flags |= O_RDWR | O_CREAT;
        break;
    case Open::WriteTruncate:
        flags |= O_WRONLY | O_CREAT | O_TRUNC;
        break;
    }
    // Permissions 0666 apply only when the file is created, and the process umask narrows them.
    const int fd = noEintr([&] { return ::open(path.c_str(), flags, 0666); });
    if (fd == -1) {
        // With O_NOFOLLOW, a link in the last part of the path makes open fail with ELOOP, which
        // is reported as a link.
        if (errno == ELOOP && links == Links::Refuse)
            return {Error::NotRegular, "non è un file normale (è un collegamento)"};
        return lastError();
    }
    struct stat st
    {};
    if (fstat(fd, &st) == -1) {
        // The error is taken before close, which could change errno.
        const Error e = lastError();
        ::close(fd);
        return e;
    }
    Error refused{Error::NotRegular, "non è un file normale"};
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return refused;
    }
    // The probe is skipped for write-only opens, since pread needs read access; WriteTruncate
    // empties the file in any case.
    if (st.st_size == 0 && (flags & O_ACCMODE) != O_WRONLY) {
        // An empty file that still has bytes to give is generated by the
        // system (/proc, /sys), not stored.
        char probe = 0;
        if (noEintr([&] { return ::pread(fd, &probe, 1, 0); }) > 0) {
            ::close(fd);
            refused.text = "non è un file normale (il suo contenuto è generato dal sistema)";
            return refused;
        }
    }
    // O_NONBLOCK is removed once the checks pass, so later calls on the regular file block as
    // usual; the result is not checked.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_fd = fd;
    return {};
}

bool File::isOpen() const
{
    return m_fd != -1;
}

void File::close()
{
    if (m_fd != -1) {
        ::close(m_fd);
        m_fd = -1;
    }
}

Error File::size(std::int64_t& bytes) const
{
    struct stat st
    {};
    if (fstat(m_fd, &st) == -1)
        return lastError();
    bytes = std::int64_t(st.st_size);
    return {};
}

bool File::writable() const
{
    struct stat st
    {};
    // Any write bit in the mode counts (owner, group or others), not whether this process may
    // write.
    return fstat(m_fd, &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

Error File::readAt(std::int64_t offset, void* data, std::size_t n, std::size_t& got) const
{
    got = 0;
    auto* p = static_cast<char*>(data);
    while (got < n) {
        const ssize_t r =
            noEintr([&] { return ::pread(m_fd, p + got, n - got, off_t(offset) + off_t(got)); });
        if (r == -1)
            return lastError();
        // End of file: success, with got short of n.
        if (r == 0)
            break;
        got += std::size_t(r);
    }
    return {};
}

Error File::writeAt(std::int64_t offset, const void* data, std::size_t n, std::size_t& written)
{
    written = 0;
    const auto* p = static_cast<const char*>(data);
    while (written < n) {
        const ssize_t w = noEintr([&] {
            return ::pwrite(m_fd, p + written, n - written, off_t(offset) + off_t(written));
        });
        if (w == -1)
            return lastError();
        // Zero bytes written is reported as a full disk, so that the loop cannot spin.
        if (w == 0)
            return noSpace();
        written += std::size_t(w);
    }
    return {};
}

Error File::truncate(std::int64_t bytes)
{
    // ftruncate shortens the file, or lengthens it with zeros.
    if (noEintr([&] { return ::ftruncate(m_fd, off_t(bytes)); }) == -1)
        return lastError();
    return {};
}

Error File::sync()
{
#ifdef __linux__
    // The data and what is needed to read it back (the size), without the
    // times: one device flush less on most file systems.
    if (noEintr([&] { return ::fdatasync(m_fd); }) == -1)
        return lastError();
#else
    if (noEintr([&] { return ::fsync(m_fd); }) == -1)
        return lastError();
#endif
    return {};
}

Error File::tryLock(std::int64_t offset, bool exclusive, bool& acquired)
{
    struct flock fl = byteRange(offset, exclusive ? F_WRLCK : F_RDLCK);
    // The set call never waits: EAGAIN or EACCES means another holder has the byte, giving
    // acquired false without an error.
    acquired = noEintr([&] { return fcntl(m_fd, SetLock, &fl); }) != -1;
    if (!acquired && errno != EAGAIN && errno != EACCES)
        return lastError();
    return {};
}

void File::unlock(std::int64_t offset)
{
    struct flock fl = byteRange(offset, F_UNLCK);
    // The result is ignored.
    noEintr([&] { return fcntl(m_fd, SetLock, &fl); });
}

namespace {

// Whether another handle holds a lock that one of this type would meet.
Error probe(int fd, std::int64_t offset, short type, bool& held)
{
    struct flock fl = byteRange(offset, type);
    // F_GETLK rewrites fl: its type becomes F_UNLCK when no other holder's lock would conflict; a
    // lock held through this same handle is never reported.
    if (noEintr([&] { return fcntl(fd, GetLock, &fl); }) == -1)
        return lastError();
    held = fl.l_type != F_UNLCK;
    return {};
}

} // namespace

// A shared probe meets only exclusive locks; an exclusive one meets any.
Error File::heldExclusively(std::int64_t offset, bool& held) const
{
    return probe(m_fd, offset, F_RDLCK, held);
}

Error File::heldByOthers(std::int64_t offset, bool& held) const
{
    return probe(m_fd, offset, F_WRLCK, held);
}

bool exists(const Path& path)
{
    // access follows links, so a link to nothing does not exist here, while entryExists sees the
    // link itself.
    return ::access(path.c_str(), F_OK) == 0;
}

bool entryExists(const Path& path)
{
    struct stat st
    {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool isLink(const Path& path)
{
    struct stat st
    {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

Error sameFile(const Path& a, const Path& b, bool& same)
{
    same = false;
    struct stat sa
    {};
    struct stat sb
    {};
    // stat follows links, so a link and its target compare the same; a missing path makes the
    // files different, with no error.
    for (auto [path, st] : {std::pair{&a, &sa}, std::pair{&b, &sb}}) {
        if (::stat(path->c_str(), st) == -1) {
            if (errno == ENOENT || errno == ENOTDIR)
                return {};
            return lastError();
        }
    }
    // Device and inode number identify a file.
    same = sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return {};
}

Error remove(const Path& path)
{
    // A file already gone counts as removed.
    if (::unlink(path.c_str()) == -1 && errno != ENOENT)
        return lastError();
    return {};
}

Error replace(const Path& from, const Path& to)
{
    // rename puts the file in the target's place in one step within one file system; across
    // devices it fails with EXDEV.
    if (::rename(from.c_str(), to.c_str()) == -1)
        return lastError();
    return {};
}

Error syncFolderOf(const Path& file)
{
    const std::size_t slash = file.rfind('/');
    // The folder is the text before the last slash: "/data/a.ini" gives "/data", "/a.ini" gives
    // "/", and a bare "a.ini" gives ".".
    const Path folder = slash == Path::npos ? Path(".") : file.substr(0, slash == 0 ? 1 : slash);
    const int fd = noEintr([&] { return ::open(folder.c_str(), O_RDONLY | O_CLOEXEC); });
    if (fd == -1)
        return lastError();
    Error e;
    // Flushing the folder makes a rename in it survive a power cut; EINVAL, from file systems that
    // cannot flush a folder, is not treated as an error.
    if (noEintr([&] { return ::fsync(fd); }) == -1 && errno != EINVAL)
        e = lastError();
    ::close(fd);
    return e;
}

#endif

} // namespace NativeFile
