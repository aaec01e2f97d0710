#pragma once

#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <sys/types.h>
#ifdef _WIN32
#include <string>
#endif

#ifdef _WIN32
// The opening flags that the runs use and that Windows' C headers lack. FileIo maps them onto
// CreateFileW; handles are never inherited and never block on opening, so those two mean nothing.
#define O_NOFOLLOW 0x10000
#define O_DIRECTORY 0x20000
#define O_CLOEXEC 0
#define O_NONBLOCK 0
#define O_PATH 0
#endif

// The folder argument of FileIo's *At calls that means the current directory (names as given).
#ifdef _WIN32
constexpr int kCurrentFolder = -100;
#else
constexpr int kCurrentFolder = AT_FDCWD;
#endif

// Whether starting a write-back (SyncRange) can keep the caller waiting while the disk's queue is
// full; Windows writes back on its own, and its hints cost nothing.
#ifdef _WIN32
constexpr bool kWriteBackHintsWait = false;
#else
constexpr bool kWriteBackHintsWait = true;
#endif

// Whether ReadAt may be called on one descriptor from several threads at once: Windows' moves the
// handle's file position and puts it back.
#ifdef _WIN32
constexpr bool kReadsAtOnce = false;
#else
constexpr bool kReadsAtOnce = true;
#endif

// The system calls under the file streams. The runs reach the disk only through the object that
// Current() returns, so that tests can produce the read, write, flush and close failures that an
// operating system gives only on a full or failing disk. On Windows the descriptors number the
// handles that Open returned, and failures set errno to the nearest POSIX value (see SystemError.h).
class FileIo {
public:
    virtual ~FileIo() = default;

    virtual int Open(const char* path, int flags, mode_t mode);
    // Opens name inside the folder that the descriptor folder has open, wherever that folder has
    // moved since; name has no separator.
    virtual int OpenAt(int folder, const char* name, int flags, mode_t mode);
    virtual int RemoveAt(int folder, const char* name);
    // Renames from to to, both in folder. Without replace, a name to that exists is left alone and
    // the call fails with EEXIST.
    virtual int RenameAt(int folder, const char* from, const char* to, bool replace);
    // Takes an advisory lock on the whole file without waiting: shared or exclusive. Only programs
    // that ask for the lock see it; reading and writing are never blocked by it. Fails with
    // EWOULDBLOCK while another holder's lock stands in the way.
    virtual int Lock(int fd, bool exclusive);
    // Sets the permission bits of an open file.
    virtual int ChangeMode(int fd, mode_t mode);
    // Reads from the given offset, without moving the file position.
    virtual ssize_t ReadAt(int fd, void* buffer, std::size_t size, off_t offset);
    // A descriptor of its own for the process's standard input (0) or standard output (1), to be
    // closed like any other; the standard stream itself stays open.
    virtual int OpenStandard(int stream);
    virtual ssize_t Read(int fd, void* buffer, std::size_t size);
    virtual ssize_t Write(int fd, const void* buffer, std::size_t size);
    virtual int Sync(int fd);
    virtual int Close(int fd);
    virtual int Remove(const char* path);
    // Reserves disk space for the first length bytes without changing the file's size.
    virtual int Allocate(int fd, off_t length);
    // Copies up to size bytes from in to out inside the system, from and advancing both file positions.
    virtual ssize_t CopyRange(int in, int out, std::size_t size);
    // Starts writing the given bytes back to the disk, without waiting for it.
    virtual int SyncRange(int fd, off_t offset, off_t length);
    // Writes the given bytes back to the disk and waits until they are there. A step of the page
    // cache, not a flush: only Sync puts data on the disk for good.
    virtual int WaitForWriteBack(int fd, off_t offset, off_t length);
    // Tells the system that the given bytes will not be read again soon: their cached pages that
    // hold nothing unwritten are freed (length 0: to the end). Reads still see the file as it is.
    virtual int DropCached(int fd, off_t offset, off_t length);
    virtual int Truncate(int fd, off_t length);
    // Bytes of the given range (length 0: to the end) that the system holds in its page cache;
    // -1 where it cannot tell.
    virtual std::int64_t CachedBytes(int fd, off_t offset, off_t length);
    // Memory that the page cache can take for a run's files without taking anything from other
    // programs: the free memory, or the room left under the process's memory limit where that is
    // less; 0 where it cannot tell.
    virtual std::uint64_t FreeMemory();
    // Moves the file position as lseek does; returns the new position.
    virtual off_t Seek(int fd, off_t offset, int whence);
    // Makes reads and writes wait again on a descriptor that was opened with O_NONBLOCK.
    virtual int MakeBlocking(int fd);

    static FileIo& Current();
    // Makes io (nullptr: the plain system calls) the one that streams use from now on; returns the previous one.
    static FileIo* Install(FileIo* io);

#ifdef _WIN32
    // The system's handle behind a descriptor, and the full path of the file it has open (empty
    // where the handle is no file on a disk).
    static void* SystemHandle(int fd);
    static std::string PathOf(int fd);
#endif
};
