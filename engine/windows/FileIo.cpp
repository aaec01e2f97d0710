// FileIo over the Windows API. No file is locked against other programs: every handle shares
// reading, writing and deletion. Failures set errno through SetErrnoFromWindows. Every name goes
// to the system in its long form (SystemName), so that a name of any length is reached.
#include "FileIo.h"
#include "DescriptorPath.h"

#include "PathNames.h"
#include "SystemError.h"
#include "WindowsText.h"

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <vector>
#include <windows.h>

namespace {

struct OpenHandle {
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool folder = false;
    std::wstring name; // as it was opened, in the long form; empty for a standard stream
};

// Descriptors are indexes into this table; a closed one is given out again.
std::mutex tableLock;
std::vector<OpenHandle> table;

int AddHandle(HANDLE handle, bool folder, const std::wstring& name) {
    std::lock_guard<std::mutex> lock(tableLock);
    for (std::size_t fd = 0; fd < table.size(); ++fd)
        if (table[fd].handle == INVALID_HANDLE_VALUE) {
            table[fd] = {handle, folder, name};
            return static_cast<int>(fd);
        }
    table.push_back({handle, folder, name});
    return static_cast<int>(table.size() - 1);
}

OpenHandle Lookup(int fd) {
    ForgetWindowsError();
    std::lock_guard<std::mutex> lock(tableLock);
    if (fd < 0 || static_cast<std::size_t>(fd) >= table.size())
        return {};
    return table[static_cast<std::size_t>(fd)];
}

// The handle of fd, or INVALID_HANDLE_VALUE with errno set to EBADF.
HANDLE HandleOf(int fd) {
    const HANDLE handle = Lookup(fd).handle;
    if (handle == INVALID_HANDLE_VALUE)
        errno = EBADF;
    return handle;
}

int Failed() {
    SetErrnoFromWindows(::GetLastError());
    return -1;
}

bool IsFolder(const std::wstring& name) {
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::string LongPathOf(const OpenHandle& open) {
    if (open.handle == INVALID_HANDLE_VALUE)
        return {};
    const std::string path = LongPathOfHandle(open.handle);
    if (path.empty() && ::GetLastError() == ERROR_MORE_DATA)
        return Utf8FromWide(open.name);
    return path;
}

} // namespace

std::string LongPathOfDescriptor(int fd) {
    return LongPathOf(Lookup(fd));
}

int FileIo::Open(const char* path, int flags, mode_t) {
    ForgetWindowsError();
    const std::wstring name = SystemName(path);
    const int access = flags & O_ACCMODE;
    DWORD desired = access == O_RDONLY   ? GENERIC_READ
                    : access == O_WRONLY ? GENERIC_WRITE
                                         : GENERIC_READ | GENERIC_WRITE;
    DWORD disposition = OPEN_EXISTING;
    if ((flags & O_CREAT) != 0)
        disposition = (flags & O_EXCL) != 0 ? CREATE_NEW : (flags & O_TRUNC) != 0 ? CREATE_ALWAYS : OPEN_ALWAYS;
    else if ((flags & O_TRUNC) != 0)
        disposition = TRUNCATE_EXISTING;
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    if ((flags & O_NOFOLLOW) != 0)
        attributes |= FILE_FLAG_OPEN_REPARSE_POINT;
    const bool folder = (flags & O_DIRECTORY) != 0;
    if (folder) {
        attributes |= FILE_FLAG_BACKUP_SEMANTICS; // the only way to open a folder
        desired = GENERIC_READ;
    } else if (access == O_RDONLY) {
        attributes |= FILE_FLAG_SEQUENTIAL_SCAN;
    }
    const HANDLE handle = ::CreateFileW(name.c_str(), desired, kShareAll, nullptr, disposition, attributes, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // Windows denies access to a folder opened as a file; POSIX says what it is.
        if (error == ERROR_ACCESS_DENIED && !folder && IsFolder(name)) {
            errno = disposition == CREATE_NEW ? EEXIST : EISDIR;
            return -1;
        }
        SetErrnoFromWindows(error);
        return -1;
    }
    if (folder) {
        BY_HANDLE_FILE_INFORMATION info{};
        if (!::GetFileInformationByHandle(handle, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            ::CloseHandle(handle);
            errno = ENOTDIR;
            return -1;
        }
    }
    return AddHandle(handle, folder, name);
}

namespace {

// The full name of name inside the folder that fd has open, wherever that folder is now, in the
// long form, which the system takes as it is: "." is the folder itself, and the name loses the
// trailing dots and blanks that Windows drops from names outside that form.
std::string NameInFolder(int folder, const char* name) {
    if (folder == kCurrentFolder)
        return name;
    const OpenHandle open = Lookup(folder);
    if (open.handle == INVALID_HANDLE_VALUE || !open.folder)
        return {};
    const std::string path = LongPathOf(open);
    if (path.empty() || std::string(name) == ".")
        return path;
    return PathInFolder(path, WindowsName(name));
}

// Locks one byte far past any end of file: Windows locks forbid reading and writing the bytes
// they cover, and this one no program ever reads or writes.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;
constexpr DWORD kLockOffsetLow = 0xFFFFFF00;

} // namespace

int FileIo::OpenAt(int folder, const char* name, int flags, mode_t mode) {
    const std::string path = NameInFolder(folder, name);
    if (path.empty()) {
        errno = EBADF;
        return -1;
    }
    return Open(path.c_str(), flags, mode);
}

int FileIo::RemoveAt(int folder, const char* name) {
    const std::string path = NameInFolder(folder, name);
    if (path.empty()) {
        errno = EBADF;
        return -1;
    }
    return Remove(path.c_str());
}

int FileIo::RenameAt(int folder, const char* from, const char* to, bool replace) {
    const std::string fromPath = NameInFolder(folder, from);
    const std::string toPath = NameInFolder(folder, to);
    if (fromPath.empty() || toPath.empty()) {
        errno = EBADF;
        return -1;
    }
    ForgetWindowsError();
    const std::wstring fromName = SystemName(fromPath);
    const std::wstring toName = SystemName(toPath);
    // A replace keeps what the replaced file had: its security descriptor, attributes and
    // alternate streams. Where that cannot be done (no file at the name any more, a file system
    // that refuses), the new file simply takes the name.
    if (replace && ::ReplaceFileW(toName.c_str(), fromName.c_str(), nullptr,
                                  REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr, nullptr))
        return 0;
    const DWORD flags = replace ? MOVEFILE_REPLACE_EXISTING : 0;
    return ::MoveFileExW(fromName.c_str(), toName.c_str(), flags) ? 0 : Failed();
}

int FileIo::Lock(int fd, bool exclusive) {
    const HANDLE handle = HandleOf(fd);
    if (handle == INVALID_HANDLE_VALUE)
        return -1;
    OVERLAPPED where{};
    where.Offset = kLockOffsetLow;
    where.OffsetHigh = kLockOffsetHigh;
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (::LockFileEx(handle, flags, 0, 1, 0, &where))
        return 0;
    const DWORD error = ::GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) {
        errno = EWOULDBLOCK;
        return -1;
    }
    return Failed();
}

// Windows has no permission bits: a new file gets the folder's default access.
int FileIo::ChangeMode(int fd, mode_t) {
    return HandleOf(fd) == INVALID_HANDLE_VALUE ? -1 : 0;
}

// A read at an offset moves a Windows file position: it is put back afterwards.
ssize_t FileIo::ReadAt(int fd, void* buffer, std::size_t size, off_t offset) {
    const off_t position = Seek(fd, 0, SEEK_CUR);
    if (position < 0 || Seek(fd, offset, SEEK_SET) < 0)
        return -1;
    const ssize_t count = Read(fd, buffer, size);
    const int error = errno;
    Seek(fd, position, SEEK_SET);
    errno = error;
    return count;
}

ssize_t FileIo::Read(int fd, void* buffer, std::size_t size) {
    const HANDLE handle = HandleOf(fd);
    if (handle == INVALID_HANDLE_VALUE)
        return -1;
    DWORD count = 0;
    const DWORD wanted = size > (DWORD{1} << 30) ? (DWORD{1} << 30) : static_cast<DWORD>(size);
    if (!::ReadFile(handle, buffer, wanted, &count, nullptr)) {
        const DWORD error = ::GetLastError();
        // A pipe whose writer has gone has simply ended.
        if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF)
            return 0;
        SetErrnoFromWindows(error);
        return -1;
    }
    return static_cast<ssize_t>(count);
}

ssize_t FileIo::Write(int fd, const void* buffer, std::size_t size) {
    const HANDLE handle = HandleOf(fd);
    if (handle == INVALID_HANDLE_VALUE)
        return -1;
    DWORD count = 0;
    const DWORD wanted = size > (DWORD{1} << 30) ? (DWORD{1} << 30) : static_cast<DWORD>(size);
    if (!::WriteFile(handle, buffer, wanted, &count, nullptr))
        return Failed();
    return static_cast<ssize_t>(count);
}

int FileIo::Sync(int fd) {
    const OpenHandle open = Lookup(fd);
    if (open.handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    // A folder has nothing to flush: NTFS keeps its names in its journal.
    if (open.folder)
        return 0;
    return ::FlushFileBuffers(open.handle) ? 0 : Failed();
}

int FileIo::Close(int fd) {
    ForgetWindowsError();
    HANDLE handle = INVALID_HANDLE_VALUE;
    {
        std::lock_guard<std::mutex> lock(tableLock);
        if (fd >= 0 && static_cast<std::size_t>(fd) < table.size()) {
            handle = table[static_cast<std::size_t>(fd)].handle;
            table[static_cast<std::size_t>(fd)] = {};
        }
    }
    if (handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    return ::CloseHandle(handle) ? 0 : Failed();
}

int FileIo::Remove(const char* path) {
    ForgetWindowsError();
    return ::DeleteFileW(SystemName(path).c_str()) ? 0 : Failed();
}

int FileIo::Allocate(int fd, off_t length) {
    const HANDLE handle = HandleOf(fd);
    if (handle == INVALID_HANDLE_VALUE)
        return -1;
    FILE_ALLOCATION_INFO info{};
    info.AllocationSize.QuadPart = length;
    return ::SetFileInformationByHandle(handle, FileAllocationInfo, &info, sizeof info) ? 0 : Failed();
}

// Windows has no call that copies a range between two open files inside the system: the runs
// take their ordinary read and write loop.
ssize_t FileIo::CopyRange(int, int, std::size_t) {
    errno = ENOSYS;
    return -1;
}

// Windows starts writing back on its own; there is nothing to ask for.
int FileIo::SyncRange(int fd, off_t, off_t) {
    return HandleOf(fd) == INVALID_HANDLE_VALUE ? -1 : 0;
}

// Sets the end of the file without moving the file position, as ftruncate does.
int FileIo::Truncate(int fd, off_t length) {
    const HANDLE handle = HandleOf(fd);
    if (handle == INVALID_HANDLE_VALUE)
        return -1;
    FILE_END_OF_FILE_INFO info{};
    info.EndOfFile.QuadPart = length;
    return ::SetFileInformationByHandle(handle, FileEndOfFileInfo, &info, sizeof info) ? 0 : Failed();
}

off_t FileIo::Seek(int fd, off_t offset, int whence) {
    const HANDLE handle = HandleOf(fd);
    if (handle == INVALID_HANDLE_VALUE)
        return -1;
    LARGE_INTEGER distance{};
    distance.QuadPart = offset;
    LARGE_INTEGER position{};
    const DWORD method = whence == SEEK_END ? FILE_END : whence == SEEK_CUR ? FILE_CURRENT : FILE_BEGIN;
    if (!::SetFilePointerEx(handle, distance, &position, method))
        return Failed();
    return static_cast<off_t>(position.QuadPart);
}

// Handles never block on opening: there is nothing to undo.
int FileIo::MakeBlocking(int fd) {
    return HandleOf(fd) == INVALID_HANDLE_VALUE ? -1 : 0;
}

void* FileIo::SystemHandle(int fd) {
    return Lookup(fd).handle;
}

std::string FileIo::PathOf(int fd) {
    return UsualForm(LongPathOfDescriptor(fd));
}

int FileIo::OpenStandard(int stream) {
    ForgetWindowsError();
    const HANDLE standard = ::GetStdHandle(stream == 0 ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE);
    HANDLE own = INVALID_HANDLE_VALUE;
    if (standard == nullptr || standard == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    if (!::DuplicateHandle(::GetCurrentProcess(), standard, ::GetCurrentProcess(), &own, 0, FALSE,
                           DUPLICATE_SAME_ACCESS))
        return Failed();
    return AddHandle(own, false, std::wstring());
}

// Windows writes back and manages its cache on its own; the hints have nothing to ask for.
int FileIo::WaitForWriteBack(int fd, off_t, off_t) {
    return HandleOf(fd) == INVALID_HANDLE_VALUE ? -1 : 0;
}

int FileIo::DropCached(int fd, off_t, off_t) {
    return HandleOf(fd) == INVALID_HANDLE_VALUE ? -1 : 0;
}

// Windows tells neither; the runs then give back what they would give back anyway, which is
// nothing there (DropCached above).
std::int64_t FileIo::CachedBytes(int, off_t, off_t) {
    return -1;
}

std::uint64_t FileIo::FreeMemory() {
    return 0;
}
