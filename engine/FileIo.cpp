// FileIo over the POSIX system calls.
#include "FileIo.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/falloc.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

int FileIo::Open(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}

int FileIo::OpenAt(int folder, const char* name, int flags, mode_t mode) {
    return ::openat(folder, name, flags, mode);
}

int FileIo::RemoveAt(int folder, const char* name) {
    return ::unlinkat(folder, name, 0);
}

int FileIo::RenameAt(int folder, const char* from, const char* to, bool replace) {
    if (replace)
        return ::renameat(folder, from, folder, to);
    constexpr unsigned kNoReplace = 1; // RENAME_NOREPLACE
    const long result = ::syscall(SYS_renameat2, folder, from, folder, to, kNoReplace);
    if (result == 0 || (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP))
        return static_cast<int>(result);
    // A file system without renameat2's flags: a new link fails on a name that exists, just as
    // the rename would, and the old name goes once the new one stands.
    if (::linkat(folder, from, folder, to, 0) == 0) {
        ::unlinkat(folder, from, 0);
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS && errno != EMLINK)
        return -1;
    // Nor links (FAT, exFAT, many FUSE and network file systems): a plain rename once the name is
    // found free. A file that another program puts there between the look and the rename is
    // replaced; nothing else can tell the two apart on such a file system.
    struct stat info {};
    if (::fstatat(folder, to, &info, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    if (errno != ENOENT)
        return -1;
    return ::renameat(folder, from, folder, to);
}

int FileIo::Lock(int fd, bool exclusive) {
    for (;;) {
        const int result = ::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
        if (result == 0 || errno != EINTR)
            return result;
    }
}

int FileIo::ChangeMode(int fd, mode_t mode) {
    return ::fchmod(fd, mode);
}

ssize_t FileIo::ReadAt(int fd, void* buffer, std::size_t size, off_t offset) {
    return ::pread(fd, buffer, size, offset);
}

int FileIo::OpenStandard(int stream) {
    return ::fcntl(stream, F_DUPFD_CLOEXEC, 3);
}

ssize_t FileIo::Read(int fd, void* buffer, std::size_t size) {
    return ::read(fd, buffer, size);
}

ssize_t FileIo::Write(int fd, const void* buffer, std::size_t size) {
    return ::write(fd, buffer, size);
}

int FileIo::Sync(int fd) {
    return ::fsync(fd);
}

int FileIo::Close(int fd) {
    return ::close(fd);
}

int FileIo::Remove(const char* path) {
    return ::unlink(path);
}

int FileIo::Allocate(int fd, off_t length) {
    return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length);
}

ssize_t FileIo::CopyRange(int in, int out, std::size_t size) {
    return ::copy_file_range(in, nullptr, out, nullptr, size, 0);
}

int FileIo::SyncRange(int fd, off_t offset, off_t length) {
    // Starting the write-back does not make the data durable; that takes Sync.
    return ::sync_file_range(fd, offset, length, SYNC_FILE_RANGE_WRITE);
}

int FileIo::WaitForWriteBack(int fd, off_t offset, off_t length) {
    return ::sync_file_range(fd, offset, length,
                             SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
}

int FileIo::DropCached(int fd, off_t offset, off_t length) {
    const int error = ::posix_fadvise(fd, offset, length, POSIX_FADV_DONTNEED);
    if (error == 0)
        return 0;
    errno = error;
    return -1;
}

int FileIo::Truncate(int fd, off_t length) {
    return ::ftruncate(fd, length);
}

std::int64_t FileIo::CachedBytes(int fd, off_t offset, off_t length) {
    // cachestat(2), Linux 6.5; its structures, which older C headers lack.
    struct Range {
        std::uint64_t offset;
        std::uint64_t length;
    } range{static_cast<std::uint64_t>(offset), static_cast<std::uint64_t>(length)};
    struct Counts {
        std::uint64_t cached, dirty, writeBack, evicted, recentlyEvicted;
    } counts{};
    constexpr long kCacheStat = 451;
    if (::syscall(kCacheStat, fd, &range, &counts, 0) != 0)
        return -1;
    return static_cast<std::int64_t>(counts.cached) * ::sysconf(_SC_PAGESIZE);
}

namespace {

// The first number in the file, or in its line that begins with label; false where there is none.
bool NumberIn(const std::string& path, const char* label, std::uint64_t& number) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[8192];
    const ssize_t size = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (size <= 0)
        return false;
    text[size] = '\0';
    const char* at = text;
    if (*label != '\0') {
        const std::string line = std::string("\n") + label;
        at = std::strncmp(text, label, std::strlen(label)) == 0 ? text : std::strstr(text, line.c_str());
        if (at == nullptr)
            return false;
        at += *at == '\n' ? line.size() : std::strlen(label);
    }
    char* end = nullptr;
    number = std::strtoull(at, &end, 10);
    return end != at;
}

// What the process's memory cgroup still lets it take: its limit less its use, on cgroup v2 or
// v1; false where there is no limit.
bool CgroupRoom(std::uint64_t& room) {
    char text[4096];
    const int fd = ::open("/proc/self/cgroup", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const ssize_t size = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (size <= 0)
        return false;
    text[size] = '\0';
    for (char* line = std::strtok(text, "\n"); line != nullptr; line = std::strtok(nullptr, "\n")) {
        // "0::/path" (v2), "N:memory:/path" or "N:cpu,memory:/path" (v1)
        char* first = std::strchr(line, ':');
        char* second = first != nullptr ? std::strchr(first + 1, ':') : nullptr;
        if (second == nullptr)
            continue;
        const std::string controllers(first + 1, second);
        const std::string path = second + 1;
        std::uint64_t limit = 0, used = 0;
        bool found = false;
        if (controllers.empty())
            found = NumberIn("/sys/fs/cgroup" + path + "/memory.max", "", limit) &&
                    NumberIn("/sys/fs/cgroup" + path + "/memory.current", "", used);
        else if (("," + controllers + ",").find(",memory,") != std::string::npos)
            found = NumberIn("/sys/fs/cgroup/memory" + path + "/memory.limit_in_bytes", "", limit) &&
                    NumberIn("/sys/fs/cgroup/memory" + path + "/memory.usage_in_bytes", "", used);
        // "max", or v1's "no limit" of nearly 2^63
        if (found && limit < (std::uint64_t{1} << 60)) {
            room = limit > used ? limit - used : 0;
            return true;
        }
    }
    return false;
}

} // namespace

std::uint64_t FileIo::FreeMemory() {
    // Free memory only: pages that the system must first take back from other files' cache cost
    // the run more than its own given back, and cost the other programs their cached files.
    std::uint64_t freeKiB = 0;
    if (!NumberIn("/proc/meminfo", "MemFree:", freeKiB))
        return 0;
    std::uint64_t room = freeKiB << 10;
    std::uint64_t cgroup = 0;
    if (CgroupRoom(cgroup))
        room = std::min(room, cgroup);
    return room;
}

off_t FileIo::Seek(int fd, off_t offset, int whence) {
    return ::lseek(fd, offset, whence);
}

int FileIo::MakeBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 ? 0 : -1;
}
