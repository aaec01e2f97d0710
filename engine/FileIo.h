#pragma once

#include <cstddef>
#include <sys/types.h>

// The system calls under the file streams. The runs reach the disk only through the object that
// Current() returns, so that tests can produce the read, write, flush and close failures that an
// operating system gives only on a full or failing disk.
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

    static FileIo& Current();
    // Makes io (nullptr: the plain system calls) the one that streams use from now on; returns the previous one.
    static FileIo* Install(FileIo* io);
};
