#pragma once

#include <cstddef>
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
#endif

// The system calls under the file streams. The runs reach the disk only through the object that
// Current() returns, so that tests can produce the read, write, flush and close failures that an
// operating system gives only on a full or failing disk. On Windows the descriptors number the
// handles that Open returned, and failures set errno to the nearest POSIX value (see SystemError.h).
class FileIo {
public:
    virtual ~FileIo() = default;

    virtual int Open(const char* path, int flags, mode_t mode);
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
    virtual int Truncate(int fd, off_t length);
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
