#pragma once

// The file operations the storage layer needs below Qt: positioned reads and
// writes, flushing to the device, byte-range locks that never wait, atomic
// replacement and the system's own error texts. Both platforms live in
// NativeFile.cpp, which includes no Qt header so that the Windows branch can
// be compiled on its own by a cross compiler.

#include <cstddef>
#include <cstdint>
#include <string>

namespace NativeFile {

#ifdef _WIN32
using PathChar = wchar_t;
#else
using PathChar = char; // bytes in the system's file-name encoding
#endif
using Path = std::basic_string<PathChar>;

// What went wrong, as far as callers need to tell cases apart, and the
// system's text for it (UTF-8).
struct Error
{
    enum Kind
    {
        None,
        NotFound,     // the file or a folder on its path does not exist
        AccessDenied, // permissions, a read-only file system or share
        NoSpace,
        NotRegular, // a folder, device, pipe or a file of a pseudo file system
        Other
    };
    Kind kind = None;
    std::string text;

    bool failed() const { return kind != None; }
};

// The system's error for a full disk, as its own write would report it.
Error noSpace();

enum class Open
{
    ReadExisting,      // reading only; a missing file is an error
    ReadOrCreate,      // reading only; a missing file is created empty
    ReadWriteOrCreate, // a missing file is created empty, never truncated
    WriteTruncate,     // created or emptied, for a file written whole
};

// Whether a symbolic link at the path is followed to its target or refused.
// Files the storage layer keeps for itself beside a record file (journals)
// are opened without following: a link planted there must never make a
// save write somewhere else.
enum class Links
{
    Follow,
    Refuse,
};

// An open regular file; closed when destroyed.
class File
{
public:
    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens only regular files: a device or pipe is refused without
    // waiting on it, and so is a file that holds more than its size says
    // (the files of /proc and /sys).
    Error open(const Path& path, Open mode, Links links = Links::Follow);
    bool isOpen() const;
    void close();

    Error size(std::int64_t& bytes) const;
    // Whether any write permission is set (on Windows: the read-only
    // attribute is not), so that a file marked read-only is treated as such
    // even by an administrator.
    bool writable() const;

    // Reads up to n bytes at offset; fewer only at the end of the file.
    Error readAt(std::int64_t offset, void* data, std::size_t n, std::size_t& got) const;
    // Writes all n bytes at offset, or fails; "written" tells how many made it.
    Error writeAt(std::int64_t offset, const void* data, std::size_t n, std::size_t& written);
    Error truncate(std::int64_t bytes);
    // Returns once what was written has reached the device.
    Error sync();

    // Byte-range locks on single bytes, placed far beyond any data so that
    // they stop nobody from reading the file (Windows locks are mandatory).
    // They never wait; waiting, and for how long, is the caller's policy.
    // Workstations sharing the folder over the network see each other's
    // locks; a process that dies loses its locks.
    Error tryLock(std::int64_t offset, bool exclusive, bool& acquired);
    void unlock(std::int64_t offset);
    // Whether another handle holds an exclusive lock on that byte.
    Error heldExclusively(std::int64_t offset, bool& held) const;
    // Whether another handle holds any lock, shared or exclusive, on that
    // byte (never asked of a byte this handle holds).
    Error heldByOthers(std::int64_t offset, bool& held) const;

private:
#ifdef _WIN32
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};

bool exists(const Path& path);
// Whether the folder holds an entry of this name, a symbolic link included
// (one whose target is missing too).
bool entryExists(const Path& path);
bool isLink(const Path& path);
// Whether two paths name the same file (links followed: the same device and
// file number). A path that names nothing is no file's.
Error sameFile(const Path& a, const Path& b, bool& same);
// Removing a file that is not there is not an error.
Error remove(const Path& path);
// Puts "from" in the place of "to" in one step: a reader sees the old file or
// the new one, never a mix or none.
Error replace(const Path& from, const Path& to);
// Makes the creation, removal or renaming of files in the folder of "file"
// durable (a no-op where the system does so with the file itself).
Error syncFolderOf(const Path& file);

void sleepMicroseconds(std::int64_t us);

#ifdef _WIN32
// The system's own text of a Windows error code, in the system's language,
// in UTF-8: what an Error's text says for it.
std::string systemText(std::uint32_t code);
#endif

} // namespace NativeFile
