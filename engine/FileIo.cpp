/*
 * Outside Windows, passes each file operation straight to the system, and on every platform holds
 * the pointer that decides which FileIo object callers reach. Results and errno come back
 * untouched, so short counts and EINTR are the caller's to handle.
 */
#include "FileIo.h"

#ifndef _WIN32
#include <fcntl.h>
#include <linux/falloc.h>
#include <unistd.h>
#endif

namespace {

FileIo systemCalls;
FileIo* current = &systemCalls;

} // namespace

// The Windows versions of the calls are in FileIoWindows.cpp.
#ifndef _WIN32

int FileIo::Open(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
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

int FileIo::Truncate(int fd, off_t length) {
    return ::ftruncate(fd, length);
}

off_t FileIo::Seek(int fd, off_t offset, int whence) {
    return ::lseek(fd, offset, whence);
}

int FileIo::MakeBlocking(int fd) {
    // F_SETFL replaces the whole set of status flags, so the present ones are read first and kept.
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 ? 0 : -1;
}

#endif

FileIo& FileIo::Current() {
    return *current;
}

// The object is borrowed: it must outlive its time as current. Passing the returned pointer back
// restores the earlier one.
FileIo* FileIo::Install(FileIo* io) {
    FileIo* previous = current;
    current = io != nullptr ? io : &systemCalls;
    return previous;
}
